// Conversions at the boundary to ANSI files, the registry, INI files and wire formats. On Windows
// the ANSI code page is the system's (936 on the target); elsewhere the "ANSI" form is UTF-8 so the
// same code builds and runs natively.
#pragma once
#include <string>
#include <string_view>

namespace runtime {

// Characters the code page lacks become "?", as the system's own conversion does.
std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view bytes);
unsigned AnsiCodePage();  // the system's on Windows; 65001 elsewhere

// UTF-8 on every platform; malformed input becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

}  // namespace runtime
