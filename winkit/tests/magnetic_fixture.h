// The fixture of the window-snapping tests under Wine: top-level windows destroyed at the end, and
// the thunk blocks live beyond those at the start.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "winkit/tests/infra_test_support.h"
#include "winkit/thunk_arena.h"

namespace magtest {

inline RECT RectOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

class Magnetic : public ::testing::Test {
protected:
    void SetUp() override { blocks_ = winkit::ThunkArena::Shared().LiveBlocks(); }
    void TearDown() override {
        for (HWND h : windows_)
            if (IsWindow(h)) DestroyWindow(h);
        infratest::Pump();
    }
    HWND Window(const RECT& r, infratest::WindowLog* log = nullptr, bool caption = false) {
        HWND h = infratest::MakeTopWindow(r, log, caption);
        windows_.push_back(h);
        return h;
    }
    std::size_t ExtraBlocks() const { return winkit::ThunkArena::Shared().LiveBlocks() - blocks_; }
    std::vector<HWND> windows_;
    std::size_t blocks_ = 0;
};

}  // namespace magtest
