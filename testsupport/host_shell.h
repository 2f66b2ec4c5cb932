// A shell command run on the Linux side from a test under Wine (Wine starts Unix programs; the
// test's display is inherited): ImageMagick, the X server's own pointer and keys (xdotool).
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Runs `command` with /bin/sh and returns what it wrote to its standard output and error once it
// has ended; nothing when it did not end within `timeoutMs`. Double quotes must not appear in the
// command. `idle` runs between looks (a message pump); without it the thread sleeps a moment.
std::optional<std::string> HostShell(const std::string& command, unsigned timeoutMs = 20000,
                                     const std::function<void()>& idle = {});

}  // namespace testsupport
