// Window snapping under another subclasser: the window taken out of the list while a procedure
// lies on top of the hook keeps both running; the object's end unhooks what is registered.
#include <gtest/gtest.h>

#include "winkit/magnetic_wnd.h"
#include "winkit/tests/magnetic_fixture.h"

using infratest::WindowLog;
using magtest::Magnetic;
using winkit::cMagneticWnd;

namespace {

WNDPROC g_below = nullptr;
int g_topCalls = 0;

LRESULT CALLBACK OnTop(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    ++g_topCalls;
    return CallWindowProcW(g_below, h, m, wp, lp);
}

TEST_F(Magnetic, RemoveUnderAnotherSubclasserKeepsTheChain) {
    WindowLog log;
    HWND w = Window({100, 100, 300, 200}, &log);
    {
        cMagneticWnd mag;
        ASSERT_TRUE(mag.AddWindow(w, nullptr));
        // Another procedure on top of the snapping hook.
        g_below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OnTop)));
        ASSERT_TRUE(mag.RemoveWindow(w));
        EXPECT_FALSE(mag.RemoveWindow(w));
        g_topCalls = 0;
        log.messages.clear();
        RECT r{4, 4, 204, 104};
        SendMessageW(w, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(g_topCalls, 1) << "the procedure on top still runs";
        EXPECT_EQ(log.Count(WM_MOVING), 1) << "and the window's own below the pass-through";
        EXPECT_EQ(r.left, 4) << "no snapping any more";
        EXPECT_EQ(ExtraBlocks(), 1u) << "the pass-through stays until the window goes";
    }
    DestroyWindow(w);
    EXPECT_EQ(ExtraBlocks(), 0u);

    // Destroying the object unhooks what is registered: the window's procedure is its own again.
    HWND v = Window({100, 100, 300, 200});
    const LONG_PTR own = GetWindowLongPtrW(v, GWLP_WNDPROC);
    {
        cMagneticWnd mag;
        ASSERT_TRUE(mag.AddWindow(v, nullptr));
        EXPECT_NE(GetWindowLongPtrW(v, GWLP_WNDPROC), own);
    }
    EXPECT_EQ(GetWindowLongPtrW(v, GWLP_WNDPROC), own);
    EXPECT_EQ(ExtraBlocks(), 0u);
}

}  // namespace
