// The shared routines that are pure text rules: paths and backslashes, fields of "|" and ","
// lists, time texts, the split of an open dialog's result. No <windows.h>: built and tested
// natively as well.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PubModel {

// "\" for an empty text; else a backslash is added when the last character is not one.
std::wstring AddBackslash(std::wstring_view path);
// The text when it ends with a backslash, else the text & "\".
std::wstring EnsureBackslash(std::wstring_view path);

// Up to and including the last ":" or "\"; "" when there is neither.
std::wstring GetFolderPart(std::wstring_view path);
// After the last "\"; the whole text when there is none.
std::wstring GetFileName(std::wstring_view path);
// After the last "/"; the whole text when there is none.
std::wstring GetUrlFileName(std::wstring_view address);
// After the last "." (without it); the whole text when there is no dot.
std::wstring GetExtension(std::wstring_view name);

// Tab, LF, CR and the no-break space (160) become the separator.
std::wstring WhitespaceToBar(std::wstring_view text);
std::wstring WhitespaceToComma(std::wstring_view text);

// Field n (1-based) of a separated text: runs of separators count as one, leading ones are
// skipped, and only the field past a trailing separator is empty. "" when there is no field n.
std::wstring GetBarField(std::wstring_view text, long n);
std::wstring GetCommaField(std::wstring_view text, long n);

// True when `part` occurs in `text`, ignoring letter case; an empty part always occurs.
bool ContainsText(std::wstring_view text, std::wstring_view part);
std::wstring DefaultIfEmpty(std::wstring_view text, std::wstring_view defaultText);

// "mm:ss", or "h:mm:ss" from one hour on. The flag changes nothing visible.
std::wstring FormatSeconds(std::int32_t seconds, bool flag = false);

// The files chosen in a multi-select open dialog. Names is 1-based: entry 0 is empty and entries
// 1..Count hold the names relative to Folder (which ends with a backslash).
struct OpenFileList {
    std::int16_t Count = 0;
    std::wstring Folder;
    std::vector<std::wstring> Names{std::wstring()};
};

// Splits a dialog result given the current folder the dialog left behind.
OpenFileList SplitOpenFileNames(std::wstring_view result, std::wstring_view currentFolder);

// Decisions of the Windows routines, kept here so they are tested without Windows.
namespace rules {

// A folder with exactly one trailing backslash ("C:" and "C:\\" both give "C:\").
std::wstring WithOneTrailingBackslash(std::wstring_view folder);
// The folders CreateFolderTree creates, in order: every prefix up to a backslash of the path
// (with a backslash added when missing).
std::vector<std::wstring> FolderTreePrefixes(std::wstring_view path);
// A folder browser's result as the program returns it: a drive root "C:\" becomes "C:", no
// trailing backslash otherwise.
std::wstring BrowsedFolderPath(std::wstring_view path);
// Only http:// and https:// addresses are handed to the shell.
bool IsWebAddress(std::wstring_view target);
// The command line of the system's Open With dialog for `file`, run by `rundll32` (a full path).
// "" when the file cannot be quoted safely.
std::wstring OpenWithCommandLine(std::wstring_view rundll32, std::wstring_view file);

}  // namespace rules
}  // namespace PubModel

namespace SubLoad {

// "" when shorter than 2 characters; else a backslash is added when the last one is not one.
std::wstring NormalizeFolder(std::wstring_view text);

}  // namespace SubLoad
