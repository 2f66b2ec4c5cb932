// The list store's own reading of "InfoList.dat", its turn from ANSI to UTF-16 and the escaping
// of its keys. No <windows.h>: the line rules are tested natively as well.
#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PubModel {

class CodePages;

// A section name that holds "[", "]" or "=" lists nothing.
bool IsValidIniName(std::wstring_view section);

// The lines of a file, empty ones dropped and every other kept as it stands (blanks included).
// CR LF, CR and LF all end a line. As the profile API reads it: UTF-16 (either byte order) or UTF-8
// after their byte-order mark, else ANSI in the code page of the system.
std::vector<std::wstring> IniTextLines(std::string_view bytes);

// Whether the bytes begin with a byte-order mark the profile API reads (UTF-16 either way, UTF-8):
// such a file holds Unicode, and the API keeps writing it in its own encoding.
bool HasByteOrderMark(std::string_view bytes);

// What an ANSI file becomes before the profile API is asked to write what the code page cannot
// hold: the same text in UTF-16 LE after its byte-order mark, the form in which the API then keeps
// writing Unicode. Each line is decoded by `decodeLine` (the system's reading of the code page) and
// keeps its line end (CR LF, LF or CR) and its place, blank lines and comments included; no bytes
// at all give the mark alone. nullopt for a file with a byte-order mark: it stays as it is.
std::optional<std::string> IniFileAsUtf16(std::string_view bytes,
                                          const std::function<std::wstring(std::string_view line)>& decodeLine);

// The bytes a list file must hold before the profile API writes `texts` (the section, the key and
// the value) into it; nullopt while it stays as it is: every text fits the code page exactly, or
// the file holds Unicode already. A missing file (`bytes` nullopt) that must hold Unicode starts as
// the UTF-16 byte-order mark alone.
std::optional<std::string> IniBytesBeforeWrite(std::optional<std::string_view> bytes,
                                               std::initializer_list<std::wstring_view> texts, const CodePages& pages,
                                               unsigned codePage,
                                               const std::function<std::wstring(std::string_view line)>& decodeLine);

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
