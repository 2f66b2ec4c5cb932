// The skin layout table: values of the skin description that the main window needs at every
// resize, filled once by the start-up before the main window exists.
#pragma once

namespace SubLoad {

// Smallest size of the main window in pixels (the skin's player_window.minsize).
inline long gSkinMinWidth = 0;
inline long gSkinMinHeight = 0;

}  // namespace SubLoad
