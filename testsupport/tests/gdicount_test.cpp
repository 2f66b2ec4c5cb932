#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "testsupport/gdicount.h"

namespace {

// Creates 30 objects and a memory DC, checking the count after each step. The first round also
// warms up what the system makes once per process (the screen DC's cache).
void Round(bool check) {
    long start = testsupport::LiveGdiObjects();
    ASSERT_GT(start, 0);
    std::vector<HGDIOBJ> objects;
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 10; ++i) {
        objects.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
        objects.push_back(CreateSolidBrush(RGB(0, i, 0)));
        objects.push_back(CreateCompatibleBitmap(screen, 8 + i, 8));
    }
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    long created = testsupport::LiveGdiObjects();
    for (HGDIOBJ o : objects) DeleteObject(o);
    long oneLeft = testsupport::LiveGdiObjects();
    DeleteDC(mem);
    if (!check) return;
    EXPECT_EQ(created, start + 31);
    EXPECT_EQ(oneLeft, start + 1);
    EXPECT_EQ(testsupport::LiveGdiObjects(), start);
}

TEST(GdiCount, MovesWithEveryCreateAndDeleteAndComesBack) {
    Round(false);
    Round(true);
}

TEST(GdiCount, ExhaustionRefusesNewObjectsUntilReleased) {
    long start = testsupport::LiveGdiObjects();
    {
        testsupport::GdiExhaustion full;
        EXPECT_GT(full.Held(), 1000u);
        EXPECT_EQ(CreateSolidBrush(RGB(1, 2, 3)), nullptr);
        EXPECT_EQ(testsupport::LiveGdiObjects(), start + static_cast<long>(full.Held()));
    }
    EXPECT_EQ(testsupport::LiveGdiObjects(), start);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_NE(b, nullptr);
    DeleteObject(b);
}

}  // namespace

namespace {

bool Contains(const std::vector<void*>& handles, HGDIOBJ h) {
    for (void* x : handles)
        if (x == h) return true;
    return false;
}

// The snapshot sees every kind of leak the code could make (an object, a memory DC, a window DC
// taken and never given back) and names it, and only those.
TEST(GdiCount, SnapshotNamesWhatWasKeptAndNothingElse) {
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ReleaseDC(w, GetDC(w));  // warm-up: the window's cache DC
    HBRUSH replaced = CreateSolidBrush(RGB(9, 9, 9));
    testsupport::GdiObjects before;
    EXPECT_TRUE(before.Kept().empty());

    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(Contains(testsupport::GdiObjects::Handles(), brush));
    EXPECT_EQ(testsupport::GdiObjects::Describe(brush), "brush style 0 colour 030201");
    ASSERT_EQ(before.Kept().size(), 1u);
    EXPECT_EQ(before.Kept()[0], "brush style 0 colour 030201");
    DeleteObject(brush);
    EXPECT_TRUE(before.Kept().empty());

    // one brush given up for another: no leak
    DeleteObject(replaced);
    replaced = CreateSolidBrush(RGB(8, 8, 8));
    EXPECT_TRUE(before.Kept().empty());

    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(before.Kept(), std::vector<std::string>{"memory DC"});
    DeleteDC(mem);

    HDC dc = GetDC(w);
    EXPECT_EQ(before.Kept(), std::vector<std::string>{"display DC, held"});
    ReleaseDC(w, dc);
    EXPECT_EQ(testsupport::GdiObjects::Describe(dc), "display DC, free in the cache");
    EXPECT_TRUE(before.Kept().empty());

    // A second DC of the window while the first is held: the cache grows by one DC with its
    // visible region, and keeps them.
    HDC first = GetDC(w), second = GetDC(w);
    EXPECT_EQ(before.Kept(), (std::vector<std::string>{"display DC, held", "display DC, held"}));
    ReleaseDC(w, second);
    ReleaseDC(w, first);
    EXPECT_TRUE(before.Kept().empty());
    EXPECT_GT(testsupport::GdiObjects().Size(), before.Size());

    HRGN region = CreateRectRgn(1, 2, 3, 4);
    // (all regions made since are named, the cache DC's among them)
    EXPECT_THAT(before.Kept(), testing::Contains("region (1,2)-(3,4)"));
    DeleteObject(region);

    HBITMAP bmp = CreateBitmap(16, 8, 1, 32, nullptr);
    EXPECT_EQ(before.Kept(), std::vector<std::string>{"bitmap 16x8 32 bpp"});
    DeleteObject(bmp);
    DeleteObject(replaced);
    DestroyWindow(w);
    EXPECT_TRUE(before.Kept().empty());
}

}  // namespace

namespace {

// A window of the process taking the focus for the first time makes the input method's icons,
// which used to show up as a test's leak whenever another program's window closing handed the
// focus over in the middle of a count.
TEST(GdiCount, FirstFocusOfTheProcessIsNoLeak) {
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(w);
    const testsupport::GdiObjects gdi;
    SetFocus(w);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});
    DestroyWindow(w);
}

// The pointer's first stop over a button shows the shared hand cursor, which keeps its bitmaps.
TEST(GdiCount, FirstSharedCursorOfTheProcessIsNoLeak) {
    const testsupport::GdiObjects gdi;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    EXPECT_EQ(gdi.Kept(), std::vector<std::string>{});
}

}  // namespace
