// The menu control's window-free rules: placement of popup windows, mnemonics, automatic columns,
// colour blending and luminance, item heights, the junction systems and the shadow weights.
#include <gtest/gtest.h>

#include <cmath>

#include "menuskin/menu_layout.h"

namespace {

using namespace menuskin;

TEST(MenuLayout, PopupPlacement) {
    // bar item (100, 20)-(160, 40); window 120 x 200 at Windows' proposal; the work area is the
    // whole 1024 x 768 screen
    auto base = [] {
        PlacementIn in;
        in.hasParent = true;
        in.barPopup = true;
        in.itemLeft = 100, in.itemTop = 20, in.itemRight = 160, in.itemBottom = 40;
        in.winLeft = 0;
        in.width = 120, in.height = 200;
        in.monitorLeft = 0, in.monitorRight = 1024;
        in.workLeft = 0, in.workTop = 0, in.workRight = 1024, in.workBottom = 768;
        in.x = 100, in.y = 40;
        return in;
    };
    struct Case {
        const char* name;
        PlacementIn in;
        long x, y;
        bool write, columnsAbove, barPopup;
        long junction;
    };
    std::vector<Case> cases;
    cases.push_back({"bar popup below: pulled up one pixel", base(), 100, 39, true, false, true, 0});
    {
        PlacementIn in = base();
        in.itemTop = 300, in.itemBottom = 320;
        in.y = 100;  // Windows opened it above
        in.autoColumn = 3;
        cases.push_back({"bar popup above: bottom 4 px below item top", in, 100, 300 - 196, true, true, true, 0});
    }
    {
        PlacementIn in = base();
        in.y = 10;
        cases.push_back({"above without columns", in, 100, 0, true, false, true, 0});
        cases.back().y = 0;  // 20 - 196 < 0 becomes 0
        cases.back().columnsAbove = false;
    }
    {
        PlacementIn in = base();
        in.displayShadow = true;
        cases.push_back({"bar popup not moved right by the shadow", in, 100, 39, true, false, true, 0});
    }
    {
        PlacementIn in = base();
        in.rightJustify = true;
        cases.push_back({"right-justified bar item: 5 px right", in, 105, 39, true, false, true, 0});
    }
    {
        PlacementIn in = base();
        in.x = 80;  // left of the item by 20
        cases.push_back({"popup left of its item", in, 80, 39, true, false, true, 20});
    }
    {
        PlacementIn in = base();
        in.barPopup = false;
        in.itemTop = 300;
        in.x = 200;
        in.y = 300;
        in.displayShadow = true;
        cases.push_back({"submenu moved 4 px right by the shadow", in, 204, 300, true, false, false, 0});
    }
    {
        PlacementIn in = base();
        in.barPopup = false;
        in.itemTop = 600;
        in.x = 200;
        cases.push_back({"submenu at the screen bottom", in, 200, 568, true, false, false, 0});
    }
    {
        PlacementIn in = base();
        in.barPopup = false;
        in.itemTop = -30;
        in.x = 200;
        cases.push_back({"submenu above the screen top", in, 200, 0, true, false, false, 0});
    }
    {
        PlacementIn in = base();
        in.hasParent = false;  // after the system menu
        in.x = 7, in.y = 9;
        cases.push_back({"system menu: not moved, only recorded", in, 7, 9, false, false, false, 0});
    }
    {
        PlacementIn in = base();
        in.noMove = true;
        cases.push_back({"SWP_NOMOVE", in, 100, 40, false, false, false, 0});
    }
    // the work area of the popup's monitor bounds every popup
    auto submenu = [&](long itemLeft, long itemTop, long x, long y) {
        PlacementIn in = base();
        in.barPopup = false;
        in.itemLeft = itemLeft, in.itemTop = itemTop, in.itemRight = itemLeft + 90, in.itemBottom = itemTop + 22;
        in.x = x, in.y = y;
        return in;
    };
    {
        // Wine makes a popup window 0 x 0 and gives its size with its place: the size that
        // counts is the one the window gets
        PlacementIn in = submenu(100, 700, 190, 500);
        cases.push_back({"submenu low: its bottom on the work area's", in, 190, 568, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(100, 700, 190, 500);
        in.workBottom = 728;  // a task bar below
        cases.push_back({"submenu low above a task bar", in, 190, 528, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(100, 10, 190, 10);
        in.workTop = 40;  // a task bar above
        cases.push_back({"submenu under a task bar above", in, 190, 40, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(900, 300, 990, 300);
        cases.push_back({"submenu without room on the right: on its item's left", in, 780, 300, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(1100, 300, 1190, 300);
        in.workLeft = 1024, in.workRight = 2048;  // a second monitor on the right
        cases.push_back({"on a monitor right of the first", in, 1190, 300, true, false, false, 0});
        PlacementIn edge = submenu(1900, 300, 1990, 300);
        edge.workLeft = 1024, edge.workRight = 2048;
        cases.push_back({"its right edge: on its item's left", edge, 1780, 300, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(-1024, 300, -934, 300);
        in.workLeft = -1024, in.workRight = 0;  // a monitor left of the first
        cases.push_back({"submenu kept off the next monitor", in, -1024 + 90, 300, true, false, false, 0});
        // Wine's popup ends on the monitor's edge; the shadow's 4 px would cross it
        in.displayShadow = true;
        in.itemLeft = -220, in.itemRight = -130;
        in.x = -120;
        cases.push_back({"the shadow's shift crossing the edge: on its item's left", in, -340, 300, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(20, 300, 110, 300);
        in.width = 1000;  // no room on either side: at the work area's right edge, then its left
        cases.push_back({"wider than the room on either side", in, 24, 300, true, false, false, 0});
    }
    {
        PlacementIn in = submenu(100, 300, 190, 300);
        in.height = 900;  // taller than the work area: its top stays visible
        cases.push_back({"taller than the work area", in, 190, 0, true, false, false, 0});
    }
    {
        PlacementIn in = base();
        in.hasParent = false;
        in.x = 980, in.y = 700;
        cases.push_back({"top menu over the corner: moved in", in, 904, 568, true, false, false, 0});
        in.x = 300, in.y = 200;
        cases.push_back({"top menu inside: left where it is", in, 300, 200, false, false, false, 0});
    }
    {
        PlacementIn in = base();
        in.itemLeft = 950, in.itemRight = 1000;
        in.x = 950;
        cases.push_back({"bar popup at the right edge: the item stands inside", in, 904, 39, true, false, true, 46});
    }
    // a bar item on another monitor is placed as the same item on the first: only an item that
    // leaves its own monitor counts as off the screen
    {
        PlacementIn in = base();
        in.x = 97;
        cases.push_back({"bar popup 3 px left of its item", in, 97, 39, true, false, true, 0});
        for (long shift : {1024L, -1024L}) {
            PlacementIn there = in;
            there.itemLeft += shift, there.itemRight += shift, there.x += shift;
            there.monitorLeft += shift, there.monitorRight += shift, there.workLeft += shift, there.workRight += shift;
            cases.push_back({shift > 0 ? "the same on a monitor right of the first"
                                       : "the same on a monitor left of the first",
                             there, 97 + shift, 39, true, false, true, 0});
        }
        PlacementIn off = in;
        off.itemLeft = -10, off.itemRight = 50, off.x = -13;
        cases.push_back({"a bar item off the monitor's left edge: the popup at the edge", off, 0, 39, true, false,
                         true, -10});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacementOut o = PlacePopup(c.in);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
        EXPECT_EQ(o.write, c.write);
        EXPECT_EQ(o.columnsAbove, c.columnsAbove);
        EXPECT_EQ(o.barPopup, c.barPopup);
        if (o.junctionSet) { EXPECT_EQ(o.junctionOffset, c.junction); }
    }
}

TEST(MenuLayout, Mnemonics) {
    struct Case {
        const wchar_t* caption;
        wchar_t typed;
        bool match;
    };
    const Case cases[] = {
        {L"播放文件(&A)", 97, true},
        {L"播放文件(&A)", 65, true},  // Shift or Caps Lock: lower-cased both sides
        {L"播放文件(&A)", L'b', false},
        {L"Save && Exit", L'e', false},   // only doubled: no mnemonic
        {L"Save && Exit", L'&', false},
        {L"&&Tom &x", L'x', true},        // a doubled marker does not hide the single one
        {L"&&Tom &x", L'X', true},
        {L"&First &Second", L's', true},  // the last marker counts
        {L"&First &Second", L'f', false},
        {L"trailing &", L'&', false},
        {L"中&文", L'文', true},             // compared as it stands
        {L"中&文", L'a', false},
        {L"", L'a', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << static_cast<int>(c.typed));
        EXPECT_EQ(MnemonicMatches(c.caption, c.typed), c.match);
    }
}

TEST(MenuLayout, CaptionsAndColumns) {
    EXPECT_EQ(CleanCaption(L"&&Tom"), L"&Tom");
    EXPECT_EQ(CleanCaption(L"&File"), L"File");
    EXPECT_EQ(CleanCaption(L"Save && Exit"), L"Save & Exit");
    EXPECT_EQ(CleanCaption(L"Open &Recent"), L"Open &Recent");
    EXPECT_EQ(CleanCaption(L"&Open\tCtrl+O"), L"Open");
    EXPECT_TRUE(CaptionColumns(L"").empty());
    EXPECT_EQ(CaptionColumns(L"a\tb\tc").size(), 3u);
    EXPECT_EQ(CaptionColumns(L"a\t").size(), 2u);

    // eight items, the third a separator, three per column: breaks on the fifth and the eighth
    const std::vector<bool> sep = {false, false, true, false, false, false, false, false};
    const std::vector<bool> expect = {false, false, false, false, true, false, false, true};
    EXPECT_EQ(AutoColumnBreaks(sep, 3), expect);
    EXPECT_EQ(AutoColumnBreaks(sep, 0), std::vector<bool>(8, false));
}

TEST(MenuLayout, ColoursHeightsJunctionShadow) {
    struct Blend {
        std::uint32_t a, b;
        int w;
        std::uint32_t out;
    };
    const Blend blends[] = {
        {0xFFFFFF, 0x000000, 255, 0xFFFFFF}, {0xFFFFFF, 0x000000, 0, 0x000000},
        {0xFFFFFF, 0x000000, 128, 0x808080}, {0xFFFFFF, 0x000000, 70, 0x464646},
        {0x0000FF, 0xFF0000, 128, 0x7F0080},  // 255*128/255 = 128; 255*127/255 = 127
    };
    for (const Blend& b : blends) EXPECT_EQ(BlendRgb(b.a, b.b, b.w), b.out) << b.w;
    // against the formula in floating point for every weight
    for (int w = 0; w <= 255; ++w) {
        const std::uint32_t got = BlendRgb(0x102030, 0xF0E0D0, w);
        const int r = static_cast<int>(std::lround((0x30 * w + 0xD0 * (255 - w)) / 255.0));
        EXPECT_EQ(static_cast<int>(got & 0xFF), r) << w;
    }
    EXPECT_EQ(LuminanceRgb(0xFFFFFF), 255);
    EXPECT_EQ(LuminanceRgb(0x0000FF), 76);
    EXPECT_EQ(LuminanceRgb(0x00FF00), 150);
    EXPECT_EQ(LuminanceRgb(0xFF0000), 29);

    struct H {
        long text, bmp, row, item;
    };
    const H heights[] = {{13, 16, 20, 23}, {13, 32, 20, 39}, {20, 8, 27, 27}};
    for (const H& h : heights) {
        const ItemHeights got = ComputeItemHeights(h.text, h.bmp);
        EXPECT_EQ(got.textRow, h.row);
        EXPECT_EQ(got.item, h.item);
    }
    EXPECT_TRUE(IsJunctionSystem(0x500));
    EXPECT_TRUE(IsJunctionSystem(0x501));
    EXPECT_FALSE(IsJunctionSystem(0x40A));
    EXPECT_FALSE(IsJunctionSystem(0x601));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(kShadowWeights[k], static_cast<int>(std::lround(64 - 64.0 / 3 * k)));
}

}  // namespace
