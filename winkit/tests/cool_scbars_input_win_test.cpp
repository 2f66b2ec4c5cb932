// Flat scroll bars with the real pointer: a click on the down arrow's overlay goes through to the
// list's own scroll bar, and a double click there scrolls twice.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>

#include "winkit/cool_scbars.h"
#include "winkit/tests/cool_scbars_test_util.h"
#include "winkit/tests/infra_test_support.h"

using winkit::cCoolScbars;
using winkit::CoolScbarsPtr;
using namespace cooltest;

namespace {

INPUT Mouse(POINT p, DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

TEST_F(CoolFixture, RealClicksGoThroughTheOverlay) {
    HWND list = MakeList(0, WS_EX_CLIENTEDGE, {20, 30, 260, 330}, 200);
    CoolScbarsPtr bars = cCoolScbars::Create();
    ASSERT_TRUE(bars->InitializeCoolSB(list));
    SetForegroundWindow(parent_);
    PaintNow(*bars);
    RECT v{};
    GetWindowRect(bars->Overlay(1), &v);
    const POINT down{(v.left + v.right) / 2, v.bottom - 4};
    ASSERT_EQ(WindowFromPoint(down), list) << "the overlay lets the pointer through";
    auto top = [&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0); };
    ASSERT_EQ(top(), 0);

    INPUT click[] = {Mouse(down, MOUSEEVENTF_LEFTDOWN), Mouse(down, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(2, click, sizeof(INPUT)), 2u);
    EXPECT_TRUE(infratest::PumpUntil([&] { return top() == 1; }, 3000)) << "one line down";

    // A double click: the second press comes as a double click, which the bars turn into a press.
    INPUT twice[] = {Mouse(down, MOUSEEVENTF_LEFTDOWN), Mouse(down, MOUSEEVENTF_LEFTUP),
                     Mouse(down, MOUSEEVENTF_LEFTDOWN), Mouse(down, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(4, twice, sizeof(INPUT)), 4u);
    EXPECT_TRUE(infratest::PumpUntil([&] { return top() == 3; }, 3000)) << "two more lines, at " << top();
    EXPECT_FALSE(KillTimer(list, cCoolScbars::kPressTimer)) << "the press feedback ended with the capture";
    bars->UninitializeCoolSB();
}

}  // namespace
