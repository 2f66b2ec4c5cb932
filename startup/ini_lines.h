// The list store's own reading of "InfoList.dat" and the escaping of its keys. No <windows.h>:
// the line rules are tested natively as well.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace PubModel {

// A section name that holds "[", "]" or "=" lists nothing.
bool IsValidIniName(std::wstring_view section);

// The lines of a file, empty ones dropped and every other kept as it stands (blanks included).
// CR LF, CR and LF all end a line. As the profile API reads it: UTF-16 (either byte order) or UTF-8
// after their byte-order mark, else ANSI in the code page of the system.
std::vector<std::wstring> IniTextLines(std::string_view bytes);

// Index of the first line that begins with "[" & section & "]" (letter case ignored); -1 if none.
long FindIniSection(const std::vector<std::wstring>& lines, std::wstring_view section);

// The entries of a section in file order: the text before the first "=" of every line with one,
// up to the next line that begins with "[", unescaped. Empty when there is nothing to list.
std::vector<std::wstring> IniSectionKeys(const std::vector<std::wstring>& lines, std::wstring_view section);

// Keys may hold what the INI format cannot: "%", "=", CR and LF are written as %25, %3D, %0D and
// %0A, and a "[" that begins the key (after any blanks) as %5B, so no key reads back as a section
// header. Unescaping turns only those back, "%5B" only where it begins the key, so keys written
// before escaping existed (a bare "%", "%20", "a%5Bb") read unchanged.
std::wstring EscapeIniKey(std::wstring_view key);
std::wstring UnescapeIniKey(std::wstring_view key);

}  // namespace PubModel
