// The decisions of the menu commands that need no window: titles of opened files, the add-folder
// filter, the folder of an open dialog's result, the fields of playlist lines and recent entries,
// the recent-plays submenu, the pop-up menus' kinds and names, the Flash window's class. No
// <windows.h>: tested natively.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace commands::rules {

// The title of an opened file: its name without folder, every "." & extension removed
// (a.flv.flv gives a).
std::wstring TitleOf(std::wstring_view name);

// The add-folder filter: a name with the extension "flv" or "swf", in any letter case.
bool IsVideoFileName(std::wstring_view name);

// The folder of an open dialog's result: the text before the first NUL of a multiple selection,
// else the chosen file's folder ("C:\" for a file in a drive's root).
std::wstring DialogFolder(std::wstring_view result);

// A playlist line or recent entry: title, "|" and address.
struct Entry {
    std::wstring title;
    std::wstring address;
};
// Split at the last "|", so a title may hold "|", tabs and no-break spaces, or be empty; blanks,
// tabs, line breaks and no-break spaces around the address are dropped. A line without "|" is
// split as the shared field rule does (tab, CR, LF and no-break space count as "|").
Entry SplitEntry(std::wstring_view line);
// The line of an entry as written: CR and LF (which would end it) become blanks.
std::wstring JoinEntry(const Entry& entry);

// The most characters of a path or address Windows can use (a "\\?\" path's). A row whose address
// is longer cannot be played: it fails before it reaches the player movie.
constexpr std::size_t kMaxAddressChars = 32767;
bool UsableAddress(std::wstring_view address);
// A recent entry ("RecPlayList" key: title "|" address) that the recent plays keep: no longer than
// an address may be. A longer one (a playlist file's broken line) would make InfoList.dat, and
// every later start, megabytes larger.
bool KeptInRecentPlays(std::wstring_view key);

// The recent-plays submenu built from the keys of "RecPlayList" in file order: at most ten
// entries, the newest (last key) first.
std::vector<Entry> RecentEntries(const std::vector<std::wstring>& keysInFileOrder);

// The address of a channel node: its key without the prefix "Search" of the channel-search node.
std::wstring ChannelAddress(std::wstring_view key);
// The new-download kind of a playlist row: "Swf" for an address ending in ".swf" (any case),
// else "Local".
std::wstring DownloadKind(std::wstring_view address);
// The file name proposed for a search result: its title without trailing blanks, then ".flv".
std::wstring DownloadName(std::wstring_view title);

// The Flash control's window: exactly "MacromediaFlashPlayerActiveX", or a name beginning with
// "ATL:" (letter case counts).
bool IsFlashClassName(std::wstring_view className);

}  // namespace commands::rules
