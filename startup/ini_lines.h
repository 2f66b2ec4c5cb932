// The list store's own reading of "InfoList.dat" and the escaping of its keys. No <windows.h>:
// the line rules are tested natively as well.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace PubModel {

// A section name that holds "[", "]" or "=" lists nothing.
bool IsValidIniName(std::wstring_view section);

// The lines of an ANSI file in the code page of the system, empty ones dropped and every other
// kept as it stands (blanks included). CR LF, CR and LF all end a line.
std::vector<std::wstring> IniTextLines(std::string_view bytes);

// Index of the first line that begins with "[" & section & "]" (letter case ignored); -1 if none.
long FindIniSection(const std::vector<std::wstring>& lines, std::wstring_view section);

// The entries of a section in file order: the text before the first "=" of every line with one,
// up to the next line that begins with "[", unescaped. Empty when there is nothing to list.
std::vector<std::wstring> IniSectionKeys(const std::vector<std::wstring>& lines, std::wstring_view section);

// Keys may hold what the INI format cannot: "%", "=", CR and LF are written as %25, %3D, %0D and
// %0A. Unescaping turns only those four back, so keys written before escaping existed (a bare
// "%", "%20") read unchanged.
std::wstring EscapeIniKey(std::wstring_view key);
std::wstring UnescapeIniKey(std::wstring_view key);

}  // namespace PubModel
