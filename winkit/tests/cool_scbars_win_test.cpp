// Flat scroll bars on real list and tree views under Wine: where the overlays lie for every border
// and a left scroll bar, the thumb and the checkerboard track, the custom-draw order, what reaches
// the owner, and a destroyed owner leaves nothing behind.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/error.h"
#include "runtime/subclass/window_hooks.h"
#include "testsupport/error_of.h"
#include "testsupport/gdicount.h"
#include "winkit/cool_scbars.h"
#include "winkit/tests/cool_scbars_test_util.h"
#include "winkit/tests/infra_test_support.h"
#include "winkit/thunk_arena.h"

using infratest::PixelOf;
using winkit::cCoolScbars;
using winkit::CoolScbarsPtr;
using namespace cooltest;

namespace {

using testsupport::ErrorOf;

TEST_F(CoolFixture, OverlaysLieOverTheBars) {
    struct Case {
        const char* what;
        DWORD style, exStyle;
        int border;
    };
    const Case cases[] = {
        {"no border", 0, 0, 0},
        {"a line", WS_BORDER, 0, 1},
        {"sunken", 0, WS_EX_CLIENTEDGE, 2},
        {"both", WS_BORDER, WS_EX_CLIENTEDGE, 3},
        {"sunken, bar at the left", 0, WS_EX_CLIENTEDGE | WS_EX_LEFTSCROLLBAR, 2},
    };
    const int cxv = GetSystemMetrics(SM_CXVSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
    for (const Case& c : cases) {
        HWND list = MakeList(c.style, c.exStyle, {20, 30, 260, 230}, 100);
        CoolScbarsPtr bars = cCoolScbars::Create();
        ASSERT_TRUE(bars->InitializeCoolSB(list)) << c.what;
        EXPECT_TRUE(bars->Initialized());
        const bool left = (c.exStyle & WS_EX_LEFTSCROLLBAR) != 0;
        EXPECT_EQ(bars->HasLeftScrollbar(), left) << c.what;
        RECT cr{};
        GetClientRect(list, &cr);
        const int x = 20 + c.border, y = 30 + c.border;
        const RECT vertical{x + (left ? 0 : cr.right), y, x + (left ? 0 : cr.right) + cxv, y + cr.bottom};
        const RECT horizontal{x + (left ? cxv : 0), y + cr.bottom, x + (left ? cxv : 0) + cr.right, y + cr.bottom + cyh};
        const RECT sizeBox{vertical.left, horizontal.top, vertical.left + cxv, horizontal.top + cyh};
        EXPECT_EQ(PlaceIn(bars->Overlay(1)), vertical) << c.what;
        EXPECT_EQ(PlaceIn(bars->Overlay(0)), horizontal) << c.what;
        EXPECT_EQ(PlaceIn(bars->Overlay(2)), sizeBox) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsWindowVisible(bars->Overlay(i))) << c.what << " overlay " << i;
        EXPECT_FALSE(bars->HasSizer()) << "the list does not fill its parent";
        EXPECT_EQ(GetParent(bars->Overlay(1)), parent_);

        // The overlays follow the owner.
        SetWindowPos(list, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(PlaceIn(bars->Overlay(1)).top, 50 + c.border) << c.what;
        EXPECT_TRUE(bars->UninitializeCoolSB());
        EXPECT_FALSE(bars->UninitializeCoolSB());
        DestroyWindow(list);
    }

    // Too few rows for a vertical bar, and a list that fills its parent: a size grip only then.
    HWND wide = MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 260, 230}, 3);
    CoolScbarsPtr bars = cCoolScbars::Create();
    ASSERT_TRUE(bars->InitializeCoolSB(wide));
    EXPECT_FALSE(IsWindowVisible(bars->Overlay(1))) << "no vertical bar";
    EXPECT_TRUE(IsWindowVisible(bars->Overlay(0)));
    EXPECT_FALSE(IsWindowVisible(bars->Overlay(2))) << "no size box with one bar";
    bars->UninitializeCoolSB();
    DestroyWindow(wide);
    RECT inside{};
    GetClientRect(parent_, &inside);
    HWND filling = MakeList(0, WS_EX_CLIENTEDGE, inside, 100);
    ASSERT_TRUE(bars->InitializeCoolSB(filling));
    EXPECT_TRUE(bars->HasSizer());
    bars->UninitializeCoolSB();
    DestroyWindow(filling);
}

TEST_F(CoolFixture, MisuseAndErrorNine) {
    CoolScbarsPtr bars = cCoolScbars::Create();
    EXPECT_EQ(ErrorOf([&] { bars->Refresh(); }), 9) << "no bar records before the first attach";
    EXPECT_EQ(ErrorOf([&] { bars->Enabled(1); }), 9);
    EXPECT_EQ(ErrorOf([&] { bars->CustomDraw(true); }), 9);
    EXPECT_EQ(ErrorOf([&] { bars->CustomDraw(false); }), 0) << "a set to the same value does nothing";
    EXPECT_FALSE(bars->InitializeCoolSB(reinterpret_cast<HWND>(0x5678))) << "no window";
    EXPECT_FALSE(bars->UninitializeCoolSB());
    HWND list = MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 260, 230}, 100);
    ASSERT_TRUE(bars->InitializeCoolSB(list));
    HWND other = MakeList(0, WS_EX_CLIENTEDGE, {300, 30, 400, 230}, 100);
    EXPECT_FALSE(bars->InitializeCoolSB(other)) << "attached already";
    EXPECT_EQ(ErrorOf([&] { bars->Enabled(2); }), 9);
    EXPECT_EQ(ErrorOf([&] { bars->Enabled(-1); }), 9);
    EXPECT_EQ(ErrorOf([&] { bars->Refresh(); }), 0);
    bars->UninitializeCoolSB();
    EXPECT_EQ(ErrorOf([&] { bars->Enabled(1); }), 0) << "the records stay after detaching";
}

TEST_F(CoolFixture, ThumbAndCheckerboardTrack) {
    HWND list = MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 260, 330}, 200);
    CoolScbarsPtr bars = cCoolScbars::Create();
    ASSERT_TRUE(bars->InitializeCoolSB(list));
    PaintNow(*bars);
    HWND v = bars->Overlay(1);
    RECT c{};
    GetClientRect(v, &c);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const int trackStart = arrow, trackLength = c.bottom - 2 * arrow;

    // The thumb from the list's own scroll information, with the system's MulDiv.
    auto thumb = [&] {
        SCROLLINFO si{sizeof si, SIF_ALL};
        GetScrollInfo(list, SB_VERT, &si);
        const int range = si.nMax - si.nMin + 1;
        const int length = std::max(MulDiv(static_cast<int>(si.nPage), trackLength, range), 8);
        const int pos = trackStart + MulDiv(si.nPos - si.nMin, trackLength - length, range - static_cast<int>(si.nPage));
        return std::pair<int, int>(pos, length);
    };
    auto [pos, length] = thumb();
    ASSERT_GT(length, 0);
    EXPECT_TRUE(bars->Enabled(1));
    // Track after the thumb: a one-pixel checkerboard of the window and button-face colours.
    const int y = pos + length + 6;
    const COLORREF a = PixelOf(v, 4, y), b = PixelOf(v, 5, y);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == GetSysColor(COLOR_WINDOW) && b == GetSysColor(COLOR_BTNFACE)) ||
                (b == GetSysColor(COLOR_WINDOW) && a == GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(PixelOf(v, 4, y + 1), b) << "the next row is shifted";
    EXPECT_EQ(PixelOf(v, 5, y + 1), a);
    // Inside the thumb no checkerboard: a flat button face.
    const int mid = pos + length / 2;
    EXPECT_EQ(PixelOf(v, c.right / 2, mid), PixelOf(v, c.right / 2 + 1, mid)) << "the thumb's face";
    EXPECT_EQ(PixelOf(v, c.right / 2, mid), GetSysColor(COLOR_BTNFACE));

    // Scrolled down a page: the thumb moves, the old place shows the track.
    SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    PaintNow(*bars);
    auto [pos2, length2] = thumb();
    EXPECT_GT(pos2, pos);
    EXPECT_EQ(PixelOf(v, c.right / 2, pos2 + length2 / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(PixelOf(v, 4, pos + 2), PixelOf(v, 5, pos + 2)) << "track where the thumb was";

    // A disabled owner: the bar is inactive and not enabled; so is one without a thumb.
    EnableWindow(list, FALSE);
    PaintNow(*bars);
    EXPECT_FALSE(bars->Enabled(1));
    EnableWindow(list, TRUE);
    PaintNow(*bars);
    EXPECT_TRUE(bars->Enabled(1));
    infratest::Shot(parent_, "cool_list");
    bars->UninitializeCoolSB();
}

TEST_F(CoolFixture, CustomDrawOrder) {
    // 40 pixels of horizontal bar: between 2A and 2A + 8 for the usual arrow size: no track.
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    const int width = 2 * a + 4 + GetSystemMetrics(SM_CXVSCROLL) + 4;  // client 2A + 4 wide
    HWND list = MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 20 + width, 330}, 200);
    CoolScbarsPtr bars = cCoolScbars::Create();
    std::vector<std::pair<long, long>> calls;
    std::vector<RECT> rects;
    bars->OnPaint = [&](HDC, long bar, long x1, long y1, long x2, long y2, long part, bool) {
        calls.emplace_back(bar, part);
        rects.push_back({x1, y1, x2, y2});
    };
    ASSERT_TRUE(bars->InitializeCoolSB(list, true));
    calls.clear();
    auto paint = [&](int overlay) {
        calls.clear();
        rects.clear();
        RedrawWindow(bars->Overlay(overlay), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    };
    paint(1);
    EXPECT_EQ(calls, (std::vector<std::pair<long, long>>{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 5}}));
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[2].bottom, rects[4].top) << "the track before ends where the thumb begins";
    EXPECT_EQ(rects[4].bottom, rects[3].top);
    paint(0);
    EXPECT_EQ(calls, (std::vector<std::pair<long, long>>{{0, 0}, {0, 1}, {0, 4}}));
    paint(2);
    EXPECT_EQ(calls, (std::vector<std::pair<long, long>>{{-1, 6}}));

    // Switched off: nothing raised; on again: raised again.
    bars->CustomDraw(false);
    paint(1);
    EXPECT_TRUE(calls.empty());
    bars->CustomDraw(true);
    paint(1);
    EXPECT_EQ(calls.size(), 5u);
    bars->UninitializeCoolSB();
}

TEST_F(CoolFixture, WhatReachesTheOwner) {
    HWND list = MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 260, 330}, 200);
    // Beneath the bars: logs what the list's own procedure would get, and keeps presses from
    // starting its scroll loop.
    std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> owner;
    runtime::WindowHook beneath;
    ASSERT_TRUE(beneath.Attach(list, &OwnerLog, &owner));
    CoolScbarsPtr bars = cCoolScbars::Create();
    ASSERT_TRUE(bars->InitializeCoolSB(list));
    PaintNow(*bars);
    auto count = [&](UINT msg) {
        int n = 0;
        for (auto& m : owner) n += m.first == msg;
        return n;
    };
    RECT v{};
    GetWindowRect(bars->Overlay(1), &v);
    const LPARAM downArrow = MAKELPARAM(v.left + 3, v.bottom - 3);

    // A double click: consumed, and posted back as a second press at the same spot.
    owner.clear();
    SendMessageW(list, WM_NCLBUTTONDBLCLK, HTVSCROLL, downArrow);
    EXPECT_EQ(count(WM_NCLBUTTONDBLCLK), 0);
    infratest::Pump();
    ASSERT_EQ(count(WM_NCLBUTTONDOWN), 1);
    for (auto& m : owner)
        if (m.first == WM_NCLBUTTONDOWN) {
            EXPECT_EQ(m.second.first, static_cast<WPARAM>(HTVSCROLL));
            EXPECT_EQ(m.second.second, downArrow);
        }

    // The press timer is ours alone; the list's own timers pass.
    KillTimer(list, cCoolScbars::kPressTimer);
    owner.clear();
    SendMessageW(list, WM_TIMER, cCoolScbars::kPressTimer, 0);
    SendMessageW(list, WM_TIMER, 1, 0);
    ASSERT_EQ(count(WM_TIMER), 1);
    EXPECT_EQ(owner[0].second.first, 1u) << "timer 1 belongs to the list";
    // A press on an arrow starts it; only a capture released to no window stops it.
    SendMessageW(list, WM_NCLBUTTONDOWN, HTVSCROLL, downArrow);
    SendMessageW(list, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(parent_));
    EXPECT_TRUE(KillTimer(list, cCoolScbars::kPressTimer)) << "running while another window takes the capture";
    SendMessageW(list, WM_NCLBUTTONDOWN, HTVSCROLL, downArrow);
    SendMessageW(list, WM_CAPTURECHANGED, 0, 0);
    EXPECT_FALSE(KillTimer(list, cCoolScbars::kPressTimer)) << "stopped when the capture was released";

    // Right presses on the bars reach an enabled owner only.
    owner.clear();
    SendMessageW(list, WM_NCRBUTTONDOWN, HTVSCROLL, downArrow);
    EXPECT_EQ(count(WM_NCRBUTTONDOWN), 1);
    EnableWindow(list, FALSE);
    owner.clear();
    SendMessageW(list, WM_NCRBUTTONDOWN, HTVSCROLL, downArrow);
    EXPECT_EQ(count(WM_NCRBUTTONDOWN), 0);
    EnableWindow(list, TRUE);
    bars->UninitializeCoolSB();
    beneath.Detach();
}

TEST_F(CoolFixture, DestroyedOwnerLeavesNothing) {
    enum Kind { kList, kTree, kPlain };
    auto round = [&](Kind kind) {
        HWND owner = kind == kList   ? MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 260, 330}, 200)
                     : kind == kTree ? MakeTree({20, 30, 200, 200}, 100)
                                     : MakeScroller({20, 30, 260, 330});
        auto alive = std::make_shared<int>(0);
        {
            CoolScbarsPtr bars = cCoolScbars::Create();
            bars->OnPaint = [alive](HDC, long, long, long, long, long, long, bool) {};
            ASSERT_TRUE(bars->InitializeCoolSB(owner));
            PaintNow(*bars);
        }
        // Only the hooks hold it now, and it keeps working.
        EXPECT_EQ(alive.use_count(), 2) << "alive while its owner is";
        EXPECT_EQ(StaticChildren(), 3);
        SendMessageW(owner, WM_VSCROLL, SB_PAGEDOWN, 0);
        infratest::Pump();
        DestroyWindow(owner);
        EXPECT_EQ(alive.use_count(), 1) << "released with its owner";
        EXPECT_EQ(StaticChildren(), 0) << "no overlay left";
    };
    const std::size_t blocks = winkit::ThunkArena::Shared().LiveBlocks();
    for (Kind kind : {kList, kTree}) round(kind);
    EXPECT_EQ(winkit::ThunkArena::Shared().LiveBlocks(), blocks) << "no live thunk block";

    // Drawing objects: counted with a plain scrolling window as the owner, since Wine's list and
    // tree views keep an object of their own for every one that was painted.
    round(kPlain);  // warm-up
    infratest::LoadPointerShapes();
    const testsupport::GdiObjects gdi;
    for (int i = 0; i < 3; ++i) round(kPlain);
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});
    EXPECT_EQ(winkit::ThunkArena::Shared().LiveBlocks(), blocks);
}

}  // namespace
