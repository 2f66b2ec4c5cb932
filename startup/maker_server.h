// The maker's web server and web portal: help pages, forum, channel lists and updates live on the
// server; the portal is what the home-page command sets. Both are settings of "Config.xml"
// (`player.server`, `player.portal`, "http://host[:port]"); the environment variables
// ZAVFLV_SERVER and ZAVFLV_PORTAL override them (tests point them at a local server).
#pragma once
#include <string>
#include <string_view>

#include "startup/settings.h"

namespace SubLoad {

inline constexpr wchar_t kDefaultServer[] = L"http://www.zavflv.example";

// "http://host[:port]" without a trailing "/", so a path ("/flvplayer/") is appended as it stands.
std::wstring MakerServer(const startup::Settings& settings);
// The portal's address; the server when no portal is set.
std::wstring PortalAddress(const startup::Settings& settings);

namespace rules {

// The first usable of the candidates, in order: a candidate is usable when, blanks trimmed, it is
// an http:// or https:// address (letter case ignored) with a host; trailing "/" are removed.
// `fallback` is taken as it stands when no candidate is usable.
std::wstring ServerAddress(std::wstring_view environment, std::wstring_view configured, std::wstring_view fallback);

}  // namespace rules
}  // namespace SubLoad
