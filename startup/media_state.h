// The media the main window has loaded, shared with the menu commands and the extraction dialog,
// and the one builder of the request texts the player movie understands. Portable (no <windows.h>).
#pragma once
#include <string>
#include <string_view>

namespace startup {

// "flv" while the current media plays through the player movie, "swf" while a Flash movie plays
// directly.
inline std::wstring gMediaKind;
// The path or address of the media now loaded; "" when nothing is loaded.
inline std::wstring gCurrentMedia;
// True after a stop: the next play restarts the item.
inline bool gStopped = false;

// The external-interface request that calls `function` of the player movie:
//   <invoke name="pauseVideo" returntype="xml"><arguments></arguments></invoke>
// and with a whole-number argument (the seek):
//   <invoke name="seekVideo" returntype="xml"><arguments><number>75</number></arguments></invoke>
std::wstring PlayerMovieRequest(std::wstring_view function);
std::wstring PlayerMovieRequest(std::wstring_view function, long number);

}  // namespace startup
