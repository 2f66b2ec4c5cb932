// The menu control's rules that need no window: colour blending and luminance, item heights,
// mnemonic matching, automatic column breaks, the cleaned caption its events carry, the placement
// of a popup window beside its item and inside its monitor's work area, and the shadow weights of
// the frame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace menuskin {

// w/255 of a and (255 - w)/255 of b per channel (0x00BBGGRR), rounded to the nearest.
std::uint32_t BlendRgb(std::uint32_t a, std::uint32_t b, int weight);
// (R*76 + G*150 + B*29) \ 255.
int LuminanceRgb(std::uint32_t rgb);

struct ItemHeights {
    long textRow;  // text height of "ABCH" + 7
    long item;     // the larger of textRow and bitmapSize + 7
};
ItemHeights ComputeItemHeights(long textHeight, long bitmapSize);

// The mnemonic of a caption: the character after the last single "&" ("&&" is a literal ampersand),
// lower-cased; 0 when there is none.
wchar_t MnemonicOf(const std::wstring& caption);
// Whether a typed character picks the caption. Both sides are lower-cased, as standard menus do,
// so Shift and Caps Lock do not matter; characters outside ASCII compare exactly.
bool MnemonicMatches(const std::wstring& caption, wchar_t typed);

// The first tab column with a leading "&" removed and every "&&" made "&" (what events carry).
std::wstring CleanCaption(const std::wstring& caption);
// A caption split at tab characters; an empty caption gives no column.
std::vector<std::wstring> CaptionColumns(const std::wstring& caption);

// Which items get a column break when each column holds `perColumn` non-separator items.
std::vector<bool> AutoColumnBreaks(const std::vector<bool>& isSeparator, int perColumn);

// The popup placement of WM_WINDOWPOSCHANGING. Whatever the skin's own rules do, the popup ends
// inside the work area of its monitor: a submenu without room below moves up, one without room on
// the right opens on its item's left, as the system's own menus do.
struct PlacementIn {
    long x = 0, y = 0;          // proposed by Windows
    long width = 0, height = 0; // the size the window gets (Wine sizes and shows it in one step)
    bool noMove = false;        // SWP_NOMOVE
    bool hasParent = false;     // an item was selected last outside the system menu
    bool barPopup = false;      // the parent menu is the host's menu bar
    long winLeft = 0;           // the window's current left edge
    long itemLeft = 0, itemTop = 0, itemRight = 0, itemBottom = 0;
    bool displayShadow = false, rightJustify = false;
    int autoColumn = 0;
    long monitorLeft = 0, monitorRight = 0;  // the whole monitor of the popup
    long workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;  // of the popup's monitor
};
struct PlacementOut {
    long x = 0, y = 0;
    bool write = false;  // the structure gets x and y
    long junctionOffset = 0;
    bool junctionSet = false;  // junctionOffset holds a new value
    bool barPopup = false, popupLeftOfItem = false, columnsAbove = false;
};
PlacementOut PlacePopup(const PlacementIn& in);

// The three shadow weights (out of 255) beside a pressed bar item and a popup frame.
constexpr int kShadowWeights[3] = {64, 43, 21};

// Windows 2000 and XP draw the junction their own way.
constexpr bool IsJunctionSystem(long osVersion) { return osVersion == 0x500 || osVersion == 0x501; }

}  // namespace menuskin
