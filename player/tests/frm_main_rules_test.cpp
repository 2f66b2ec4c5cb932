// The main window's geometry and start-up rules, as tables of cases.
#include <gtest/gtest.h>

#include "commands/command_rules.h"
#include "player/frm_main_rules.h"
#include "runtime/core/encoding.h"
#include "startup/skin_layout.h"

namespace {

using namespace player::rules;
using namespace SubLoad;

// The default skin's layout, as the entry reads it from resources/skin/vista.xml.
SkinLayout VistaLayout() {
    SkinLayout l;
    l.ResizeLeft = 40, l.ResizeTop = 34, l.ResizeRight = 260, l.ResizeBottom = 218;
    l.MiniAlign = L"right", l.MiniX = L"90", l.MiniY = 6;
    l.MaxAlign = L"right", l.MaxX = 62, l.MaxY = 6;
    l.CloseAlign = L"right", l.CloseX = L"34", l.CloseY = 6;
    l.VolumeAlign = L"right", l.VolumeAlign2 = L"bottom", l.VolumeX = 104, l.VolumeY = 40;
    l.ProgressAlign = L"bottom", l.ProgressRight = 12, l.ProgressX = 12, l.ProgressY = 72;
    l.PrevAlign = L"left", l.PrevAlign2 = L"bottom", l.PrevX = 10, l.PrevY = 48;
    l.PlayAlign = L"left", l.PlayAlign2 = L"bottom", l.PlayX = 46, l.PlayY = 52;
    l.OpenAlign = L"left", l.OpenAlign2 = L"bottom", l.OpenX = 168, l.OpenY = 48;
    l.StopAlign = L"left", l.StopAlign2 = L"bottom", l.StopX = 90, l.StopY = 48;
    l.NextAlign = L"left", l.NextAlign2 = L"bottom", l.NextX = 126, l.NextY = 48;
    l.PlayListAlign = L"right", l.PlayListWidth = 240, l.VideoAlign = L"left";
    l.CenterLeft = 6, l.CenterTop = 34, l.CenterRight = 6, l.CenterBottom = 80;
    l.ToolsboxX = 100, l.ToolsboxY = 221, l.ToolsboxWidth = 100, l.ToolsboxHeight = 73;
    l.ClosePLAlign = L"right", l.ClosePLX = 6, l.ClosePLY = 5;
    l.MinWidth = 520, l.MinHeight = 360;
    l.HomePlaced = true, l.HomeAlign2 = L"bottom", l.HomeX = 14, l.HomeY = 22;
    return l;
}

LayoutInput Sizes(double W, double H) {
    LayoutInput in;
    in.W = W, in.H = H;
    in.bClosePLWidth = 18, in.PicPLTWidth = 240, in.PicPLTHeight = 28;
    in.PNetTitleWidth = 240, in.PNetTitleHeight = 28, in.PicInfoHeight = 22;
    in.Label2Left = 8, in.Label2Width = 36, in.bSearch2Width = 16;
    in.LogoWidth = 350, in.LogoHeight = 200, in.Label1Width = 50;
    return in;
}

TEST(PlayerRules, EveryPlacementRowOfTheDefaultSkin) {
    SkinLayout skin = VistaLayout();
    const Layout o = ComputeLayout(Sizes(640, 480), skin);
    struct Row {
        const char* name;
        Place got, want;
    } rows[] = {
        {"P1", o.P1, {0.0, 0.0, 640.0, 480.0}},
        {"P2", o.P2, {0.0, 480.0 - 73, 640.0, 73.0}},
        {"Image1", o.Image1, {{}, {}, 640.0, {}}},
        {"bClosePL", o.bClosePL, {240.0 - 6 - 18, 5.0, {}, {}}},
        {"bMini", o.bMini, {640.0 - 90, 6.0, {}, {}}},
        {"bMax", o.bMax, {640.0 - 62, 6.0, {}, {}}},
        {"bExit", o.bExit, {640.0 - 34, 6.0, {}, {}}},
        {"Volume", o.Volume, {640.0 - 104, 480.0 - 40, {}, {}}},
        {"bPrev", o.bPrev, {10.0, 480.0 - 48, {}, {}}},
        {"bSearch2", o.bSearch2, {220.0, 3.0, {}, {}}},
        {"bPlay", o.bPlay, {46.0, 480.0 - 52, {}, {}}},
        {"bStop", o.bStop, {90.0, 480.0 - 48, {}, {}}},
        {"bOpen", o.bOpen, {168.0, 480.0 - 48, {}, {}}},
        {"bNext", o.bNext, {126.0, 480.0 - 48, {}, {}}},
        {"Progress", o.Progress, {12.0, 480.0 - 72, 640.0 - 12 - 12, {}}},
        {"Progress2", o.Progress2, {{}, {}, 640.0 - 12, {}}},
        {"PicBox", o.PicBox, {6.0, 34.0, 628.0, 366.0}},
        {"PicInfo", o.PicInfo, {{}, 366.0 - 22, 628.0, {}}},
        {"PicList", o.PicList, {628.0 - 240, 0.0, 240.0, 344.0}},
        {"PicPLT", o.PicPLT, {{}, 0.0, 240.0, {}}},
        {"PListTitle", o.PListTitle, {{}, {}, 240.0, {}}},
        {"PNetTitle", o.PNetTitle, {{}, {}, 240.0, {}}},
        {"Label2", o.Label2, {{}, 6.0, {}, {}}},
        {"TxtSearch", o.TxtSearch, {8.0 + 36 + 5, 6.0, 240.0 - 36 - 16 - 23, 16.0}},
        {"PlayList (top)", o.PlayListTop, {0.0, 28.0, {}, 344.0 - 28 - 28}},  // ends with its page
        {"PList", o.PList, {0.0, 28.0, 240.0, 344.0 - 28}},
        {"PicNet", o.PicNet, {0.0, 28.0, 240.0, 344.0 - 28}},
        {"NetTree", o.NetTree, {0.0, 28.0, 240.0, 344.0 - 28 - 28}},
        {"PlayList (width)", o.PlayListWidth, {{}, {}, 240.0, {}}},
        {"PicShow", o.PicShow, {0.0, 0.0, 628.0 - 240 - 2, 344.0}},
        {"imgSplitter", o.imgSplitter, {386.0, 0.0, {}, 366.0}},
        {"picSplitter", o.picSplitter, {{}, 0.0, {}, 344.0}},
        {"Picture1", o.Picture1, {{}, {}, 678.0, {}}},
        {"Logo", o.Logo, {18.0, 72.0, {}, {}}},
        {"SWF", o.SWF, {0.0, 0.0, 386.0, 344.0}},
        {"Label1", o.Label1, {640.0 - 50 - 14, 480.0 - 22, {}, {}}},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(PlayerRules, AlignmentsAndTheirOddWords) {
    SkinLayout skin = VistaLayout();
    struct Case {
        const wchar_t *align, *align2;
        std::optional<double> left;
        double top;
    } cases[] = {
        {L"right", L"bottom", 600.0 - 10, 400.0 - 48},
        {L"left", L"top", 10.0, 48.0},
        {L"", L"", std::nullopt, 400.0 - 48},           // empty align2 means the bottom edge
        {L"centre", L"Top", std::nullopt, 400.0 - 48},  // only "top" in lower case is the top
    };
    for (const Case& c : cases) {
        skin.PrevAlign = c.align, skin.PrevAlign2 = c.align2;
        const Layout o = ComputeLayout(Sizes(600, 400), skin);
        EXPECT_EQ(o.bPrev.left, c.left) << c.align;
        EXPECT_EQ(o.bPrev.top, c.top) << c.align2;
    }
    // a window button moves its top only with a known alignment; an offset that is no number stays
    skin = VistaLayout();
    skin.MiniAlign = L"middle";
    skin.CloseX = L"";
    skin.MaxAlign = L"left";
    const Layout o = ComputeLayout(Sizes(600, 400), skin);
    EXPECT_EQ(o.bMini, Place{});
    EXPECT_EQ(o.bExit, Place{});
    EXPECT_EQ(o.bMax, (Place{62.0, 6.0, {}, {}}));
    // next aligned left while stop aligns right: each from its own values
    skin = VistaLayout();
    skin.StopAlign = L"right";
    const Layout o2 = ComputeLayout(Sizes(600, 400), skin);
    EXPECT_EQ(o2.bNext.left, 126.0);
    EXPECT_EQ(o2.bStop.left, 600.0 - 90);
}

TEST(PlayerRules, TheHomePageLinkShowsWhereTheSkinPlacesIt) {
    SkinLayout skin = VistaLayout();
    Layout o = ComputeLayout(Sizes(600, 400), skin);
    EXPECT_TRUE(o.Label1Shown);
    EXPECT_EQ(o.Label1, (Place{600.0 - 50 - 14, 400.0 - 22, {}, {}}));
    skin.HomeAlign2 = L"top", skin.HomeX = 120, skin.HomeY = 9;
    o = ComputeLayout(Sizes(600, 400), skin);
    EXPECT_EQ(o.Label1, (Place{600.0 - 50 - 120, 9.0, {}, {}}));
    // a skin without a place: hidden, 30 pixels from the right edge at its designed top
    skin.HomePlaced = false;
    o = ComputeLayout(Sizes(600, 400), skin);
    EXPECT_FALSE(o.Label1Shown);
    EXPECT_EQ(o.Label1, (Place{600.0 - 50 - 30, {}, {}, {}}));
}

TEST(PlayerRules, ResizingKeepsRightAndBottomDistances) {
    SkinLayout skin = VistaLayout();
    for (double W : {520.0, 777.0, 1024.0})
        for (double H : {360.0, 555.0}) {
            const Layout o = ComputeLayout(Sizes(W, H), skin);
            EXPECT_EQ(W - *o.bExit.left, 34.0);
            EXPECT_EQ(H - *o.bPlay.top, 52.0);
            EXPECT_EQ(W - (*o.Volume.left), 104.0);
            EXPECT_EQ(*o.PicShow.width + 2 + *o.PicList.width, *o.PicBox.width);
        }
}

TEST(PlayerRules, HiddenListAndVideoOnTheRight) {
    SkinLayout skin = VistaLayout();
    LayoutInput in = Sizes(640, 480);
    in.PicListVisible = false;
    EXPECT_EQ(ComputeLayout(in, skin).PicShow.width, 628.0);
    skin.VideoAlign = L"right";
    in.PicShowWidth = 300;
    EXPECT_EQ(ComputeLayout(in, skin).PicShow.left, 328.0);
    skin.VideoAlign = L"";
    EXPECT_EQ(ComputeLayout(in, skin).PicShow.left, std::nullopt);
    // a logo larger than the pane sits at the pane's corner
    skin = VistaLayout();
    in = Sizes(200, 200);
    const Layout small = ComputeLayout(in, skin);
    EXPECT_EQ(small.Logo.left, 0.0);
    EXPECT_EQ(small.Logo.top, 0.0);
    EXPECT_LT(*small.PicShow.width, 0.0);  // a negative size: the applier skips the step
}

TEST(PlayerRules, FrameSlicesJoinWithoutGapsOrMirrors) {
    // the default skin at its own size copies the picture one to one
    auto s = FrameSlices(400, 300, 400, 300, 40, 34, 260, 218);
    for (const Slice& c : s) {
        EXPECT_EQ(c.dx, c.sx);
        EXPECT_EQ(c.dy, c.sy);
        EXPECT_EQ(c.dw, c.sw);
        EXPECT_EQ(c.dh, c.sh);
    }
    // larger: the rows and columns tile the whole canvas
    s = FrameSlices(700, 500, 400, 300, 40, 34, 260, 218);
    const Slice want[9] = {
        {0, 0, 40, 34, 0, 0, 40, 34},         {40, 0, 520, 34, 40, 0, 220, 34},       {560, 0, 140, 34, 260, 0, 140, 34},
        {0, 34, 40, 384, 0, 34, 40, 184},     {40, 34, 520, 384, 40, 34, 220, 184},   {560, 34, 140, 384, 260, 34, 140, 184},
        {0, 418, 40, 82, 0, 218, 40, 82},     {40, 418, 520, 82, 40, 218, 220, 82},   {560, 418, 140, 82, 260, 218, 140, 82},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s[i].dx, want[i].dx) << i;
        EXPECT_EQ(s[i].dy, want[i].dy) << i;
        EXPECT_EQ(s[i].dw, want[i].dw) << i;
        EXPECT_EQ(s[i].dh, want[i].dh) << i;
        EXPECT_EQ(s[i].sx, want[i].sx) << i;
        EXPECT_EQ(s[i].sy, want[i].sy) << i;
        EXPECT_EQ(s[i].sw, want[i].sw) << i;
        EXPECT_EQ(s[i].sh, want[i].sh) << i;
        EXPECT_TRUE(s[i].Drawable());
    }
    // smaller than the frame's margins: the middle slices would mirror, so they are not drawn
    s = FrameSlices(150, 100, 400, 300, 40, 34, 260, 218);
    EXPECT_FALSE(s[1].Drawable());
    EXPECT_FALSE(s[4].Drawable());
    EXPECT_TRUE(s[0].Drawable());
}

TEST(PlayerRules, SplitterClamps) {
    struct Case {
        double x, box, laidOut, dragged;
    } cases[] = {
        {20, 628, 100, 150},   // a drag to 20 stops the bar at 150
        {300, 628, 300, 300},
        {600, 628, 528, 478},
        {20, 250, 100, 150},   // a 250-pixel area: 150 below, 100 above
        {130, 250, 130, 150},
        {170, 250, 150, 100},
        {50, 150, 50, 150},    // narrower than 200: the upper bound wins
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampSplitter(c.x, c.box), c.laidOut) << c.x << " in " << c.box;
        EXPECT_EQ(ClampSplitterDrag(c.x, c.box), c.dragged) << c.x << " in " << c.box;
    }
    const SplitterLayout s = SplitterPanes(150, 628);
    EXPECT_EQ(s.PicShowWidth, 150);
    EXPECT_EQ(s.PicListLeft, 152);
    EXPECT_EQ(s.PicListWidth, 476);
    EXPECT_EQ(s.PlayListWidth, 476);
}

TEST(PlayerRules, BorderZonesAndPointers) {
    const double W = 600, H = 400;
    using C = BorderCursor;
    struct Case {
        double x, y;
        int code;
        BorderCursor cursor;
    } cases[] = {
        {0, 200, 0, C::Unchanged},        // the outermost column belongs to no zone
        {3, 200, 10, C::SizeWE},
        {6, 200, 10, C::SizeWE},
        {7, 200, 0, C::Unchanged},        // 7 < x <= 8: outside both, not yet inside
        {300, 200, 0, C::Default},
        {596, 200, 11, C::SizeWE},
        {300, 3, 12, C::SizeNS},
        {300, H - 7, 15, C::Unchanged},   // resizes from the bottom, shows no sizing pointer
        {300, H - 3, 15, C::SizeNS},
        {3, 3, 13, C::SizeNWSE},
        {W - 3, 3, 14, C::SizeNESW},
        {3, H - 3, 16, C::SizeNESW},
        {W - 3, H - 3, 17, C::SizeNWSE},
        {7.5, 7.5, 13, C::SizeNWSE},      // the corners reach one pixel further than the edges
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BorderHitCode(c.x, c.y, W, H), c.code) << c.x << "," << c.y;
        EXPECT_EQ(BorderCursorAt(c.x, c.y, W, H), c.cursor) << c.x << "," << c.y;
    }
}

// The full-screen bar's watch on a 1280 x 1024 window covering a monitor at the origin, above,
// below and left of the primary: the same rows of the window do the same on each.
TEST(PlayerRules, TheFullScreenBarWatchesTheWindowsOwnRows) {
    struct Where {
        const char* what;
        long top;
    } monitors[] = {{"the primary", 0}, {"above", -1024}, {"below", 1024}, {"left, lower", 300}};
    const double H = 1024, down = 1024, up = 1024 - 60;
    struct Case {
        bool barUp;
        long row;  // in the window
        double barTop;
        BarWatch watch;
    } cases[] = {
        {false, 1023, down, BarWatch::Raise}, {false, 1022, down, BarWatch::Hold}, {false, 0, down, BarWatch::Hold},
        {false, 512, down, BarWatch::Hold},   {false, -1, down, BarWatch::Hold},   {true, 1023, up, BarWatch::Hold},
        {true, static_cast<long>(up), up, BarWatch::Hold}, {true, static_cast<long>(up) - 1, up, BarWatch::Lower},
        {true, 0, up, BarWatch::Lower},       {true, 0, 1000, BarWatch::Lower},    {true, 1000, 1000, BarWatch::Hold},
    };
    for (const Where& m : monitors)
        for (const Case& c : cases)
            EXPECT_EQ(WatchBar(c.barUp, m.top + c.row, m.top, H, c.barTop), c.watch)
                << m.what << ", row " << c.row << (c.barUp ? ", bar up" : ", bar down");
}

TEST(PlayerRules, MaximiseRoundTrip) {
    bool max = false;
    WinRect restore;
    const WinRect start{1500, 1200, 9600, 7200};
    const std::vector<Monitor> one{{{0, 0, 1024, 768}, {0, 0, 1024, 738}}};
    const WinRect big = ToggleMaximised(max, restore, start, one);
    EXPECT_TRUE(max);
    EXPECT_EQ(big, (WinRect{0, 0, 15360, 11520 - 450}));
    EXPECT_EQ(ToggleMaximised(max, restore, big, one), start);
    EXPECT_FALSE(max);
}

TEST(PlayerRules, StartPlacement) {
    const long sw = 1024 * 15, sh = 768 * 15;
    const WinRect centred{(sw - 520 * 15) / 2, (sh - 360 * 15) / 2, 520 * 15, 360 * 15};
    const std::vector<Monitor> screen{{{0, 0, 1024, 768}, {0, 0, 1024, 738}}};
    struct Case {
        const wchar_t *max, *wnd;
        bool maximised;
        WinRect rect, restore;
    } cases[] = {
        {L"true", L"10,20,640,480", true, {0, 0, sw, sh - 30 * 15}, {150, 300, 9600, 7200}},
        {L"true", L"", true, {0, 0, sw, sh - 30 * 15}, centred},
        {L"TRUE", L"10,20,640,480", false, {150, 300, 9600, 7200}, {}},
        {L"false", L"", false, centred, {}},
        {L"false", L"10,20", false, centred, {}},
        {L"false", L"a,b,c,d", false, centred, {}},
        // a place no monitor shows is unset, the restore of a maximised window's too
        {L"false", L"-2000,-2000,640,480", false, centred, {}},
        {L"false", L"3000,2000,520,360", false, centred, {}},
        {L"true", L"3000,2000,520,360", true, {0, 0, sw, sh - 30 * 15}, centred},
    };
    for (const Case& c : cases) {
        const StartPlacement p = StartPlacementOf(c.max, c.wnd, 520, 360, screen);
        EXPECT_EQ(p.maximised, c.maximised) << c.wnd;
        EXPECT_EQ(p.rect, c.rect) << c.wnd;
        if (c.maximised) {
            EXPECT_EQ(p.restore, c.restore) << c.wnd;
        }
    }
    EXPECT_EQ(PlacementText({1800, 1200, 9600, 7200}), L"120,80,640,480");
    EXPECT_EQ(PlacementText({-30000, 22, 9600, 7}), L"-2000,1,640,0");  // 22/15 and 7/15 to the nearest
}

// Whether a stored place shows on the monitors there are: 40 x 40 pixels of it on one monitor's
// work area keep it as stored.
TEST(PlayerRules, StoredPlaceOnTheMonitors) {
    const ScreenArea primary{0, 0, 1280, 994};     // a taskbar of 30 below
    const ScreenArea leftOf{-1920, 0, 0, 1050};    // a monitor left of the primary one
    const ScreenArea above{0, -1024, 1280, 0};     // and one above it
    const ScreenArea secondRight{1280, 0, 2560, 1024};
    auto px = [](long l, long t, long w, long h) { return WinRect{l * 15, t * 15, w * 15, h * 15}; };
    struct Case {
        const char* what;
        WinRect place;
        std::vector<ScreenArea> monitors;
        bool shown;
    } cases[] = {
        {"on the primary monitor", px(120, 80, 640, 480), {primary}, true},
        {"half off its right edge", px(1000, 300, 640, 480), {primary}, true},
        {"below its work area (on the taskbar)", px(100, 994, 640, 480), {primary}, false},
        {"far off", px(3000, 2000, 520, 360), {primary}, false},
        {"left of it, no monitor there", px(-2000, -2000, 640, 480), {primary}, false},
        {"on a monitor left of it", px(-1500, 100, 640, 480), {primary, leftOf}, true},
        {"on a monitor above it", px(200, -700, 640, 480), {primary, above}, true},
        {"exactly 40 x 40 showing at the top left", px(-600, -440, 640, 480), {primary}, true},
        {"39 x 40 showing at the top left", px(-601, -440, 640, 480), {primary}, false},
        {"40 x 39 showing at the bottom right", px(1240, 955, 640, 480), {primary}, false},
        {"exactly 40 x 40 showing at the bottom right", px(1240, 954, 640, 480), {primary}, true},
        {"on a second monitor", px(1500, 200, 640, 480), {primary, secondRight}, true},
        {"on a second monitor gone since", px(1500, 200, 640, 480), {primary}, false},
        // 20 and 20 on two monitors make no 40 on one
        {"astride two monitors, 20 on each", px(1260, 200, 40, 480), {primary, secondRight}, false},
        {"no monitor at all", px(120, 80, 640, 480), {}, false},
        {"near the ends of the numbers", WinRect{2147483000L, 2147483000L, 2147483000L, 2147483000L}, {primary}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownOnAMonitor(c.place, c.monitors), c.shown) << c.what;

    // on a monitor left of the primary one, negative coordinates stay as stored
    const long sw = 1280 * 15, sh = 1024 * 15;
    const Monitor primaryMonitor{{0, 0, 1280, 1024}, primary}, leftMonitor{leftOf, leftOf};
    const StartPlacement left =
        StartPlacementOf(L"false", L"-1500,100,640,480", 520, 360, {primaryMonitor, leftMonitor});
    EXPECT_EQ(left.rect, px(-1500, 100, 640, 480));
    const StartPlacement gone = StartPlacementOf(L"false", L"-1500,100,640,480", 520, 360, {primaryMonitor});
    EXPECT_EQ(gone.rect, (WinRect{(sw - 520 * 15) / 2, (sh - 360 * 15) / 2, 520 * 15, 360 * 15}));
}

// Where the window maximises, goes full screen and centres on layouts of several monitors: on the
// monitor that holds it, filling that monitor's work area (whatever side its panels take) or, in
// full screen, the whole monitor.
TEST(PlayerRules, PlacesOnTheWindowsMonitor) {
    auto px = [](long l, long t, long w, long h) { return WinRect{l * 15, t * 15, w * 15, h * 15}; };
    // taskbars and panels leave work areas smaller than their monitors, on any side
    const Monitor primary{{0, 0, 1280, 1024}, {0, 0, 1280, 994}};
    const Monitor right{{1280, 0, 2560, 1024}, {1280, 0, 2560, 1000}};
    const Monitor leftOf{{-1920, 0, 0, 1080}, {-1880, 0, 0, 1080}};  // a panel on its left
    const Monitor above{{0, -900, 1600, 0}, {0, -870, 1600, 0}};      // a panel on its top
    const Monitor below{{200, 1024, 1000, 1624}, {200, 1024, 1000, 1624}};
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        WinRect window;
        Monitor holds;
        WinRect maximised, full, centred;  // centred: a 400 x 300 dialog
    } cases[] = {
        {"one monitor", {primary}, px(100, 100, 640, 480), primary, px(0, 0, 1280, 994), px(0, 0, 1280, 1024),
         px(440, 362, 400, 300)},
        {"one monitor, the window off it", {primary}, px(3000, 3000, 640, 480), primary, px(0, 0, 1280, 994),
         px(0, 0, 1280, 1024), px(440, 362, 400, 300)},
        {"on the second, right of the primary", {primary, right}, px(1500, 200, 640, 480), right,
         px(1280, 0, 1280, 1000), px(1280, 0, 1280, 1024), px(1720, 362, 400, 300)},
        {"the second listed first", {right, primary}, px(1500, 200, 640, 480), right, px(1280, 0, 1280, 1000),
         px(1280, 0, 1280, 1024), px(1720, 362, 400, 300)},
        {"on the primary with a second", {right, primary}, px(100, 100, 640, 480), primary, px(0, 0, 1280, 994),
         px(0, 0, 1280, 1024), px(440, 362, 400, 300)},
        {"left of the primary, negative places", {primary, leftOf}, px(-1500, 100, 640, 480), leftOf,
         px(-1880, 0, 1880, 1080), px(-1920, 0, 1920, 1080), px(-1160, 390, 400, 300)},
        {"above the primary", {primary, above}, px(200, -700, 640, 480), above, px(0, -870, 1600, 870),
         px(0, -900, 1600, 900), px(600, -600, 400, 300)},
        {"below, smaller than the primary", {primary, below}, px(300, 1100, 640, 480), below,
         px(200, 1024, 800, 600), px(200, 1024, 800, 600), px(400, 1174, 400, 300)},
        {"astride, mostly on the second", {primary, right}, px(1000, 200, 640, 480), right, px(1280, 0, 1280, 1000),
         px(1280, 0, 1280, 1024), px(1720, 362, 400, 300)},
        {"astride, mostly on the primary", {primary, right}, px(800, 200, 640, 480), primary, px(0, 0, 1280, 994),
         px(0, 0, 1280, 1024), px(440, 362, 400, 300)},
        {"astride, half on each", {right, primary}, px(960, 200, 640, 480), primary, px(0, 0, 1280, 994),
         px(0, 0, 1280, 1024), px(440, 362, 400, 300)},
        {"on none, nearest the left one", {primary, leftOf, right}, px(-3000, 100, 640, 480), leftOf,
         px(-1880, 0, 1880, 1080), px(-1920, 0, 1920, 1080), px(-1160, 390, 400, 300)},
        {"on none, nearest the second", {primary, right}, px(2700, 100, 640, 480), right, px(1280, 0, 1280, 1000),
         px(1280, 0, 1280, 1024), px(1720, 362, 400, 300)},
        {"near the ends of the numbers", {primary, right}, WinRect{2147483000L, 0, 2147483000L, 9000}, right,
         px(1280, 0, 1280, 1000), px(1280, 0, 1280, 1024), px(1720, 362, 400, 300)},
    };
    for (const Case& c : cases) {
        const Monitor& m = MonitorOf(c.window, c.monitors);
        EXPECT_EQ(m, c.holds) << c.what;
        EXPECT_EQ(MaximisedPlace(m), c.maximised) << c.what;
        EXPECT_EQ(WholeMonitor(m), c.full) << c.what;
        EXPECT_EQ(CentredOn(m, 400 * 15, 300 * 15), c.centred) << c.what;
        // the toggle fills the same place and comes back to the window's own
        bool max = false;
        WinRect restore;
        EXPECT_EQ(ToggleMaximised(max, restore, c.window, c.monitors), c.maximised) << c.what;
        EXPECT_EQ(ToggleMaximised(max, restore, c.maximised, c.monitors), c.window) << c.what;
    }
    // a panel on any side of the primary leaves the caption strip and the edges below, beside or above it
    struct Panel {
        const char* what;
        ScreenArea work;
        WinRect maximised;
    } panels[] = {
        {"the taskbar at the bottom", {0, 0, 1280, 994}, px(0, 0, 1280, 994)},
        {"no taskbar", {0, 0, 1280, 1024}, px(0, 0, 1280, 1024)},
        {"a panel at the top", {0, 20, 1280, 1024}, px(0, 20, 1280, 1004)},
        {"a panel on the left", {60, 0, 1280, 1024}, px(60, 0, 1220, 1024)},
        {"a panel on the right", {0, 0, 1240, 1024}, px(0, 0, 1240, 1024)},
        {"panels at the top and the bottom", {0, 24, 1280, 994}, px(0, 24, 1280, 970)},
    };
    for (const Panel& p : panels) {
        const std::vector<Monitor> one{{{0, 0, 1280, 1024}, p.work}};
        EXPECT_EQ(MaximisedPlace(one.front()), p.maximised) << p.what;
        bool max = false;
        WinRect restore;
        EXPECT_EQ(ToggleMaximised(max, restore, px(100, 100, 640, 480), one), p.maximised) << p.what;
        EXPECT_EQ(StartPlacementOf(L"true", L"100,100,640,480", 520, 360, one).rect, p.maximised) << p.what;
    }

    // a maximised start fills the monitor of its restore place, which stays as stored
    const std::vector<Monitor> two{primary, right}, four{primary, leftOf, above, right};
    struct Start {
        const wchar_t* wnd;
        std::vector<Monitor> monitors;
        WinRect rect, restore;
    } starts[] = {
        {L"1500,200,640,480", two, px(1280, 0, 1280, 1000), px(1500, 200, 640, 480)},
        {L"100,100,640,480", two, px(0, 0, 1280, 994), px(100, 100, 640, 480)},
        {L"-1500,100,640,480", four, px(-1880, 0, 1880, 1080), px(-1500, 100, 640, 480)},
        {L"200,-700,640,480", four, px(0, -870, 1600, 870), px(200, -700, 640, 480)},
        // the second monitor gone since: centred on the primary, maximised there
        {L"1500,200,640,480", {primary}, px(0, 0, 1280, 994), px(380, 332, 520, 360)},
    };
    for (const Start& s : starts) {
        const StartPlacement p = StartPlacementOf(L"true", s.wnd, 520, 360, s.monitors);
        EXPECT_TRUE(p.maximised) << s.wnd;
        EXPECT_EQ(p.rect, s.rect) << s.wnd;
        EXPECT_EQ(p.restore, s.restore) << s.wnd;
    }
}

TEST(PlayerRules, VersionTexts) {
    struct Case {
        const wchar_t* reply;
        bool newer;
    } cases[] = {
        {L"1.10", false}, {L"1.6", false}, {L"1.06", false}, {L"", false}, {L"<html>", false},
        {L"1.7", true},   {L"2", true},    {L"1.7\r\n", true}, {L" 1.7 ", true}, {L"1.61", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNewerVersion(c.reply), c.newer) << c.reply;
}

TEST(PlayerRules, CommandLinesTitlesAndHandles) {
    EXPECT_EQ(CommandLineName(L"\"C:\\My Videos\\a b.flv\""), L"C:\\My Videos\\a b.flv");
    EXPECT_EQ(CommandLineName(L"C:\\x\"y\".flv"), L"C:\\xy.flv");
    struct Case {
        const wchar_t* name;
        bool flv;
    } names[] = {{L"a.flv", true},   {L"a.FLV", true},  {L"视频.Flv", true},   {L".fLv", true},
                 {L"a.swf", false},  {L"flv", false},   {L"a.flv x", false}, {L"a.flvx", false},
                 {L"a_flv", false}};
    for (const Case& c : names) EXPECT_EQ(EndsWithFlv(c.name), c.flv) << c.name;
    // as the open dialogs title a file, in any letter case of its extension
    struct Title {
        const wchar_t* path;
        const wchar_t* title;
    } titles[] = {{L"C:\\v\\song.flv.flv", L"song"}, {L"C:\\v\\Song.FLV", L"Song"}, {L"C:\\v\\CLIP.Flv", L"CLIP"},
                  {L"C:\\v\\a.FLV.b.FLV", L"a.b"},    {L"C:\\v\\x.flv.FLV", L"x.flv"}, {L"C:\\视频\\片 [1].fLv", L"片 [1]"}};
    for (const Title& t : titles) EXPECT_EQ(commands::rules::TitleOf(t.path), t.title) << runtime::ToUtf8(t.path);

    struct Handle {
        const wchar_t* text;
        std::uintptr_t value;
    } handles[] = {
        {L"131234", 131234},
        {L"0", 0},
        {L"", 0},
        {L"12a", 0},
        {L" 12", 0},
        {L"2147483647", 2147483647u},
        {L"2147483648", 0},
        {L"99999999999", 0},
        {L"-", 0},
        {L"-2", static_cast<std::uintptr_t>(static_cast<std::intptr_t>(-2))},
    };
    for (const Handle& h : handles) EXPECT_EQ(HandleFromText(h.text), h.value) << h.text;
    // every handle the system gives has 32 significant bits: the text round-trips
    const std::uintptr_t values[] = {0x10062, 0x7FFFFFFF,
                                     static_cast<std::uintptr_t>(static_cast<std::intptr_t>(INT32_MIN + 1))};
    for (std::uintptr_t v : values) EXPECT_EQ(HandleFromText(HandleText(v)), v);
}

}  // namespace
