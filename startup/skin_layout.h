// The skin layout table: values of the skin description that the main window needs at every
// resize, filled once by the start-up (SubLoad::ReadSkinLayout) before the main window exists.
// Numbers are 32-bit (pixels), texts are the description's words; alignments are lower case.
// Only the splitter changes an entry afterwards (gPlayListWidth).
#pragma once
#include <string>

namespace SubLoad {

// Cut lines of the window background picture (player_window.resize_rect).
inline long gSkinResizeLeft = 0;
inline long gSkinResizeTop = 0;
inline long gSkinResizeRight = 0;
inline long gSkinResizeBottom = 0;

// Window buttons. gSkinMiniX and gSkinCloseX keep the field's text; the layout converts them.
inline std::wstring gSkinMiniAlign;
inline std::wstring gSkinMiniX;
inline long gSkinMiniY = 0;
inline std::wstring gSkinMaxAlign;
inline long gSkinMaxX = 0;
inline long gSkinMaxY = 0;
inline std::wstring gSkinCloseAlign;
inline std::wstring gSkinCloseX;
inline long gSkinCloseY = 0;

// Sliders.
inline std::wstring gSkinVolumeAlign;
inline std::wstring gSkinVolumeAlign2;
inline long gSkinVolumeX = 0;
inline long gSkinVolumeY = 0;
inline std::wstring gSkinProgressAlign;
inline long gSkinProgressRight = 0;
inline long gSkinProgressX = 0;
inline long gSkinProgressY = 0;

// Playback buttons.
inline std::wstring gSkinPrevAlign;
inline std::wstring gSkinPrevAlign2;
inline long gSkinPrevX = 0;
inline long gSkinPrevY = 0;
inline std::wstring gSkinPlayAlign;
inline std::wstring gSkinPlayAlign2;
inline long gSkinPlayX = 0;
inline long gSkinPlayY = 0;
inline std::wstring gSkinOpenAlign;
inline std::wstring gSkinOpenAlign2;
inline long gSkinOpenX = 0;
inline long gSkinOpenY = 0;
inline std::wstring gSkinStopAlign;
inline std::wstring gSkinStopAlign2;
inline long gSkinStopX = 0;
inline long gSkinStopY = 0;
inline std::wstring gSkinNextAlign;
inline std::wstring gSkinNextAlign2;
inline long gSkinNextX = 0;
inline long gSkinNextY = 0;

// Panes.
inline std::wstring gSkinPlayListAlign;
inline long gPlayListWidth = 0;  // also written by the splitter
inline std::wstring gSkinVideoAlign;
inline long gSkinCenterTop = 0;
inline long gSkinCenterBottom = 0;
inline long gSkinCenterLeft = 0;
inline long gSkinCenterRight = 0;

// The part of the background picture stretched over the full-screen bar (its height is the bar's).
inline long gSkinToolsboxX = 0;
inline long gSkinToolsboxY = 0;
inline long gSkinToolsboxWidth = 0;
inline long gSkinToolsboxHeight = 0;

// The list pane's close button.
inline std::wstring gSkinClosePLAlign;
inline long gSkinClosePLX = 0;
inline long gSkinClosePLY = 0;

// Smallest size of the main window in pixels (the skin's player_window.minsize).
inline long gSkinMinWidth = 0;
inline long gSkinMinHeight = 0;

// The home-page link's place (homepage.place: X the gap between its right edge and the window's, Y;
// homepage.align2 as the buttons'). A skin without the element leaves the link no room: it stays hidden.
inline bool gSkinHomePlaced = false;
inline std::wstring gSkinHomeAlign2;
inline long gSkinHomeX = 0;
inline long gSkinHomeY = 0;

}  // namespace SubLoad
