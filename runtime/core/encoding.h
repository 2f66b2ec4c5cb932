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

// Bytes of a named code page (936, 65001, 1252, ...); bytes the code page cannot map become a
// replacement character. Away from Windows only 936 (as GBK) and 65001 are known; others give "".
std::wstring FromCodePage(unsigned codePage, std::string_view bytes);

// UTF-8 on every platform; malformed input becomes U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);
// UTF-16 bytes (no byte-order mark) in either order; an unpaired surrogate becomes U+FFFD and an
// odd last byte is dropped.
std::wstring FromUtf16(std::string_view bytes, bool bigEndian);

}  // namespace runtime
