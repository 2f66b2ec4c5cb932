// The main window's geometry and start-up rules as pure functions: the nine frame slices, the
// placement of every skinned control at a resize, the splitter's clamps, the border zones and their
// pointers, the program's own maximised state, the start placement, the exit placement, the version
// test and the texts of the hand-over. Frmmain applies what these compute. Portable (no <windows.h>).
//
// Places inside the window are pixels (doubles: the controls keep fractions); the window's own
// rectangle is twips (15 to a pixel).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/update_rules.h"
#include "startup/skin_layout.h"

namespace player::rules {

// ---- frame ----------------------------------------------------------------------------------
// One stretched copy from the background picture (source) to the frame canvas (destination).
struct Slice {
    long dx, dy, dw, dh;
    long sx, sy, sw, sh;
    // A copy of size zero or less is skipped: a stretched copy would mirror it.
    bool Drawable() const { return dw > 0 && dh > 0 && sw > 0 && sh > 0; }
};
// The nine slices of a W x H frame from a SW x SH picture cut at L, T, R, B, in painting order
// (top row, middle row, bottom row). The middle row takes the band between the cut lines: source
// rows T to B, destination rows T to H - (SH - B).
std::array<Slice, 9> FrameSlices(long W, long H, long SW, long SH, long L, long T, long R, long B);

// ---- placement ------------------------------------------------------------------------------
// What a layout step sets on one control; a missing value is left as it is. A negative size is
// skipped by the applier (the step fails).
struct Place {
    std::optional<double> left, top, width, height;
    bool operator==(const Place&) const = default;
};

// The sizes of controls the placement reads (pixels; Logo in pixels too).
struct LayoutInput {
    double W = 0, H = 0;            // the window's inside
    double bClosePLWidth = 0;
    double PicPLTWidth = 0, PicPLTHeight = 0;  // before this layout
    double PNetTitleWidth = 0;                 // before this layout
    double PNetTitleHeight = 0;
    double PicInfoHeight = 0;
    bool PicListVisible = true;
    double PicShowWidth = 0;        // before this layout
    double PicShowLeft = 0;
    double PicListLeft = 0;
    double Label2Left = 0, Label2Width = 0;
    double bSearch2Width = 0;
    double LogoWidth = 0, LogoHeight = 0;
    double Label1Width = 0;
};

// Every control the resize handling places, in the order of its steps.
struct Layout {
    Place P1, P2, Image1;
    Place bClosePL, bMini, bMax, bExit, Volume, bPrev, bSearch2, bPlay, bStop, bOpen, bNext;
    Place Progress, Progress2;
    Place PicBox, PicInfo, PicList, PicPLT, PListTitle, PNetTitle, Label2, TxtSearch;
    Place PlayListTop;  // in PList
    Place PList, PicNet, NetTree;
    Place PlayListWidth;  // then the scroller
    Place PicShow, imgSplitter, picSplitter, Picture1, Logo, SWF, Label1;
    bool Label1Shown = false;  // the skin gives the home-page link a place
};
// The layout from the skin layout and the controls' sizes.
Layout ComputeLayout(const LayoutInput& in, const SubLoad::SkinLayout& skin);

// "right": W - X; "left": X; anything else: unchanged.
std::optional<double> AlignedLeft(std::wstring_view align, double X, double W);
// "top": Y; anything else (empty included): H - Y.
double AlignedTop(std::wstring_view align2, double Y, double H);

// ---- splitter -------------------------------------------------------------------------------
// The splitter position SizeControls lays out at: at least 100, at most the pane area - 100 (the
// upper bound wins when the area is narrower than 200).
double ClampSplitter(double x, double picBoxWidth);
// Where the drag bar goes for a candidate position: at least 150, else at most the area - 150.
double ClampSplitterDrag(double x, double picBoxWidth);

// What SizeControls(x) sets; x already clamped.
struct SplitterLayout {
    double PicShowWidth, imgSplitterLeft, PicListLeft, PicListWidth;
    long PlayListWidth;
};
SplitterLayout SplitterPanes(double x, double picBoxWidth);

// ---- border zones ---------------------------------------------------------------------------
// The hit-test code (HTLEFT 10 ... HTBOTTOMRIGHT 17) for a press at x, y of a W x H window; 0 none.
int BorderHitCode(double x, double y, double W, double H);
enum class BorderCursor { Unchanged, Default, SizeWE, SizeNS, SizeNWSE, SizeNESW };
BorderCursor BorderCursorAt(double x, double y, double W, double H);

// ---- the full-screen bar --------------------------------------------------------------------
// What the full-screen watch does at a tick, from the pointer's desktop row and the desktop row of
// the window's inside (a monitor above the primary has negative rows): with the bar down, the
// pointer on the inside's bottom row or below raises it; with the bar up, the pointer above its
// top lowers it. Heights and the bar's top are in the inside's pixels.
enum class BarWatch { Hold, Raise, Lower };
BarWatch WatchBar(bool barUp, long pointerY, long insideTop, double insideHeight, double barTop);

// ---- the window's rectangle -----------------------------------------------------------------
struct WinRect {
    long left = 0, top = 0, width = 0, height = 0;  // twips
    bool operator==(const WinRect&) const = default;
};

// A rectangle in pixels of the whole desktop (right and bottom outside it); a monitor left of or
// above the primary one has negative coordinates.
struct ScreenArea {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenArea&) const = default;
};
// A monitor: the whole of it and its work area (what taskbars and panels leave). The primary one
// stands at 0,0.
struct Monitor {
    ScreenArea whole, work;
    bool operator==(const Monitor&) const = default;
};
// The monitor that holds the rectangle (twips): the one it overlaps most, else the nearest; on a
// tie the primary, then the first listed. The list is never empty.
const Monitor& MonitorOf(const WinRect& rect, const std::vector<Monitor>& monitors);
// The primary monitor of the list (the first when none stands at 0,0).
const Monitor& PrimaryMonitor(const std::vector<Monitor>& monitors);
// The program's own maximised place on a monitor: its work area, so that a panel on any side of
// any monitor stays uncovered (with the taskbar at the bottom, the screen above it).
WinRect MaximisedPlace(const Monitor& monitor);
// The whole monitor (twips): where full screen goes.
WinRect WholeMonitor(const Monitor& monitor);
// A w x h window (twips) centred on a monitor's whole area.
WinRect CentredOn(const Monitor& monitor, long widthTw, long heightTw);
// The program's own maximise toggle: returns the rectangle to take; flips `maximised` and keeps
// `restore` (the rectangle to return to). The window fills the monitor that holds it.
WinRect ToggleMaximised(bool& maximised, WinRect& restore, const WinRect& current,
                        const std::vector<Monitor>& monitors);
// Some monitor shows at least 40 x 40 pixels of the rectangle (twips): enough to take it by its
// caption strip and bring it back.
bool ShownOnAMonitor(const WinRect& rect, const std::vector<ScreenArea>& workAreas);

struct StartPlacement {
    WinRect rect;
    bool maximised = false;
    WinRect restore;  // set when maximised
};
// player.max, player.playerwnd and the skin's minimum size (pixels) on the monitors there are; a
// player.playerwnd that is not four numbers, or that no monitor shows (a hand edit, a monitor gone
// since), is unset, and the window then takes the minimum size centred on the primary monitor. A
// maximised start fills the monitor of the place it restores to.
StartPlacement StartPlacementOf(std::wstring_view maxText, std::wstring_view playerWnd, long minWidthPx,
                                long minHeightPx, const std::vector<Monitor>& monitors);
// player.playerwnd's four numbers, or nothing.
std::optional<WinRect> StoredPlacement(std::wstring_view playerWnd);
// The rectangle (twips) as player.playerwnd writes it: pixels, half to even, joined by ",".
std::wstring PlacementText(const WinRect& rect);

// ---- update check: the update window's own verdict ------------------------------------------
using online::IsNewerVersion;
using online::kOwnVersion;

// ---- command line and hand-over -------------------------------------------------------------
// The command line with every double quote removed.
std::wstring CommandLineName(std::wstring_view commandLine);
// It ends in ".flv" in any letter case: Windows names ignore case and the association sends them so.
bool EndsWithFlv(std::wstring_view name);
// A window handle as the hand-over record keeps it: 32-bit decimal text, so 32-bit and 64-bit
// copies read each other's.
std::wstring HandleText(std::uintptr_t handle);
// The record's text as a handle (sign-extended as the system does); 0 for anything that is not
// a whole number within 32 signed bits.
std::uintptr_t HandleFromText(std::wstring_view text);

}  // namespace player::rules
