#include <gtest/gtest.h>
#include <windows.h>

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
