// Shared by the flat-scroll-bar tests: a parent window with list and tree views in it.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "winkit/cool_scbars.h"
#include "winkit/tests/infra_test_support.h"

namespace cooltest {

class CoolFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A report-view list view (one column 600 pixels wide, `rows` rows) or a tree view (`nodes`
    // nodes) at `r` in the parent.
    HWND MakeList(DWORD style, DWORD exStyle, const RECT& r, int rows);
    HWND MakeTree(const RECT& r, int nodes);
    // A plain window with both standard scroll bars (range 0 .. 99, page 10) and a line border.
    HWND MakeScroller(const RECT& r);
    // Where a child window lies in the parent.
    RECT PlaceIn(HWND child) const;
    // Static windows among the parent's children.
    int StaticChildren() const;

    HWND parent_ = nullptr;
};

// Lets pending paints run: the owner first, then the overlays.
void PaintNow(winkit::cCoolScbars& bars);

// A window hook beneath the bars: records (message, wParam, lParam) into the vector its context
// names, and swallows left presses so that no scroll loop starts.
LRESULT OwnerLog(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace cooltest
