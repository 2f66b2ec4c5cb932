// Playlist files (".PLF"): one line per row, title "|" address, CR LF after each. No <windows.h>:
// tested natively (where the "ANSI" form is UTF-8).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_rules.h"

namespace commands::plf {

// A larger file counts as unreadable.
constexpr std::size_t kMaxFileBytes = 16u * 1024 * 1024;

// The file's text: a UTF-8 or UTF-16 (either byte order) byte-order mark is honoured, anything else
// is the ANSI code page. NUL characters are dropped; bytes that do not decode become U+FFFD (or the
// code page's default character), and reading goes on.
std::wstring DecodeText(std::string_view bytes);

// The rows of a file's bytes, in order: lines end at CR LF, CR or LF; lines that are empty or blank
// give no row; each line is split by rules::SplitEntry.
std::vector<rules::Entry> ReadRows(std::string_view bytes);

// The bytes of a file holding `rows`: in the ANSI code page when every character converts to it
// and back unchanged, else UTF-8 with its byte-order mark.
std::string WriteRows(const std::vector<rules::Entry>& rows);

}  // namespace commands::plf
