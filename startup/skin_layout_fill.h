// Filling the skin layout (skin_layout.h) from the skin description. The rules are portable:
// the fill takes the attribute reader as a function, so it is tested without Windows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "startup/skin_layout.h"

namespace SubLoad {

// A number of the description: when the text is a number (IsNumeric) its value rounded half to
// even (" 20" gives 20, "2.5" 2); else, or when it does not fit 32 bits, 0 ("20px" gives 0).
std::int32_t SkinNumber(std::wstring_view text);
// An alignment word: the whole attribute in lower case.
std::wstring SkinAlign(std::wstring_view text);

// The main window's rectangle on the sprite sheet (player_window's "source": x,y,w,h) must be four
// numbers giving a picture of some size that lies on the sheet; a description without one (no XML,
// XML of something else, a window of size 0) is a damaged skin.
bool SkinWindowUsable(std::wstring_view source, std::int64_t sheetWidth, std::int64_t sheetHeight);

// Reads one attribute of the description: `element` empty for an attribute of player_window, else
// the child element of player_window. Missing ones read "".
using SkinAttrReader = std::function<std::wstring(std::wstring_view element, std::wstring_view attribute)>;

// The layout the description gives, read entry by entry in its order. `configPlayListWidth` gives
// player.playlistwidth of the configuration (read when its entry comes).
SkinLayout FillSkinLayout(const SkinAttrReader& skin, const std::function<std::wstring()>& configPlayListWidth);

}  // namespace SubLoad
