// Window snapping on real windows with the real cursor: the move and size messages, glued
// children, the glue check's messages, destroyed windows, and a real drag.
#include <gtest/gtest.h>
#include <thread>

#include "winkit/magnetic_wnd.h"
#include "winkit/tests/magnetic_fixture.h"

using infratest::WindowLog;
using magtest::Magnetic;
using magtest::RectOf;
using winkit::cMagneticWnd;

namespace {

// A move of `w` as the system's move loop runs it: the cursor at the start, WM_ENTERSIZEMOVE, the
// cursor at `to`, WM_MOVING with the rectangle the loop proposes; returns what came back.
RECT Drag(HWND w, POINT from, POINT to) {
    SetCursorPos(from.x, from.y);
    SendMessageW(w, WM_ENTERSIZEMOVE, 0, 0);
    SetCursorPos(to.x, to.y);
    RECT r = RectOf(w);
    OffsetRect(&r, to.x - from.x, to.y - from.y);
    SendMessageW(w, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST_F(Magnetic, MovingAndSizingSnapWithTheRealCursor) {
    const RECT work = infratest::WorkArea();
    cMagneticWnd mag;
    WindowLog log;
    HWND w = Window({work.left + 100, work.top + 100, work.left + 300, work.top + 250}, &log);
    ASSERT_TRUE(mag.AddWindow(w, nullptr));

    struct Case {
        const char* what;
        int dx, dy;      // the cursor's way
        LONG left, top;  // where the window lands, from the work area
    };
    const Case cases[] = {
        {"9 from the left edge: on it", -91, 0, 0, 100},
        {"10 from it: not", -90, 0, 10, 100},
        {"9 from the top: on it", 0, -91, 100, 0},
        {"free", 50, 50, 150, 150},
    };
    for (const Case& c : cases) {
        const POINT from{work.left + 150, work.top + 110};
        RECT r = Drag(w, from, {from.x + c.dx, from.y + c.dy});
        EXPECT_EQ(r.left - work.left, c.left) << c.what;
        EXPECT_EQ(r.top - work.top, c.top) << c.what;
        EXPECT_EQ(r.right - r.left, 200) << c.what;
    }
    EXPECT_EQ(log.Count(WM_MOVING), 0) << "answered before the window's procedure";
    EXPECT_EQ(log.Count(WM_ENTERSIZEMOVE), static_cast<int>(std::size(cases)));

    // Sizing from the top-left corner snaps both edges; from the left edge alone top and bottom stay.
    SendMessageW(w, WM_ENTERSIZEMOVE, 0, 0);
    RECT s{work.left + 6, work.top + 4, work.left + 300, work.top + 250};
    EXPECT_EQ(SendMessageW(w, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&s)), 1);
    EXPECT_EQ(s.left, work.left);
    EXPECT_EQ(s.top, work.top);
    s = {work.left + 6, work.top + 4, work.left + 300, work.top + 250};
    SendMessageW(w, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&s));
    EXPECT_EQ(s.left, work.left);
    EXPECT_EQ(s.top, work.top + 4);
    EXPECT_EQ(s.bottom, work.top + 250);

}

TEST_F(Magnetic, GlueAndTheMessagesThatCheckIt) {
    cMagneticWnd mag;
    WindowLog childLog;
    // The child swallows system commands so they change nothing but the glue check's timing.
    childLog.answer = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return msg == WM_SYSCOMMAND;
    };
    HWND parent = Window({200, 200, 400, 300});
    HWND child = Window({400, 200, 500, 260}, &childLog);
    ASSERT_TRUE(mag.AddWindow(parent, nullptr));
    ASSERT_TRUE(mag.AddWindow(child, parent));
    EXPECT_TRUE(mag.Glued(child));

    // The parent dragged by (+30, +40) takes the child along.
    Drag(parent, {250, 210}, {280, 250});
    RECT c = RectOf(child);
    EXPECT_EQ(c.left, 430);
    EXPECT_EQ(c.top, 240);

    // Moved apart without a message the glue stays as it was; SC_MAXIMIZE does not check it, the
    // others do.
    SetWindowPos(child, nullptr, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(mag.Glued(child)) << "SC_MAXIMIZE";
    SendMessageW(child, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(mag.Glued(child)) << "SC_RESTORE";
    SetWindowPos(child, nullptr, 250, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_COMMAND, 0, 0);
    EXPECT_TRUE(mag.Glued(child)) << "WM_COMMAND: touching the parent's bottom";
    SetWindowPos(child, nullptr, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(mag.Glued(child)) << "WM_EXITSIZEMOVE";

    // A destroyed window is no target and no parent: dragging near its old edge does not snap.
    RECT old = RectOf(child);
    DestroyWindow(child);
    EXPECT_FALSE(mag.RemoveWindow(child)) << "dropped with its window";
    HWND w = Window({100, 100, 200, 150});
    ASSERT_TRUE(mag.AddWindow(w, nullptr));
    RECT r = Drag(w, {150, 110}, {150 + old.left - 200 - 5, 110 + old.top - 100});
    EXPECT_EQ(r.right, old.left - 5);

    EXPECT_FALSE(mag.AddWindow(w, nullptr)) << "registered already";
    EXPECT_FALSE(mag.AddWindow(reinterpret_cast<HWND>(0x4321), nullptr)) << "no window";
    EXPECT_FALSE(mag.AddWindow(Window({0, 0, 10, 10}), reinterpret_cast<HWND>(0x4321))) << "parent no window";
    DWORD pid = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &pid);
    if (pid != GetCurrentProcessId()) {
        EXPECT_FALSE(mag.AddWindow(GetDesktopWindow(), nullptr)) << "another process's";
    }
}

TEST_F(Magnetic, RealDragLandsOnTheScreenEdge) {
    const RECT work = infratest::WorkArea();
    WindowLog log;
    HWND w = Window({work.left + 300, work.top + 300, work.left + 500, work.top + 420}, &log, true);
    SetForegroundWindow(w);
    ASSERT_TRUE(winkit::gMagneticWnd().AddWindow(w, nullptr));
    EXPECT_EQ(&winkit::gMagneticWnd(), &winkit::gMagneticWnd()) << "one object";

    // Press on the caption, move in steps to 7 pixels right of the work area's left edge, release.
    RECT wr = RectOf(w);
    POINT grip{wr.left + 60, wr.top};
    while (grip.y < wr.top + 40 && SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)) != HTCAPTION) ++grip.y;
    ASSERT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCAPTION);
    grip.y += 3;
    SetCursorPos(grip.x, grip.y);
    infratest::Pump();
    const int sx = GetSystemMetrics(SM_CXSCREEN) - 1, sy = GetSystemMetrics(SM_CYSCREEN) - 1;
    auto input = [&](LONG x, LONG y, DWORD flags) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = MulDiv(x, 65535, sx);
        in.mi.dy = MulDiv(y, 65535, sy);
        in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        return in;
    };
    // The press starts the system's move loop; the moves and the release come from another thread
    // once the loop holds the capture, so they reach the window wherever the pointer is. The
    // release waits until the loop has taken the last move: on a busy machine a release queued
    // with the moves may end the loop before the last of them is handled.
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE placed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    log.answer = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_ENTERSIZEMOVE) SetEvent(entered);
        if (msg == WM_MOVE) {
            const RECT now = RectOf(w);
            if (now.left == work.left && now.top == wr.top - 20) SetEvent(placed);
        }
        return false;
    };
    const LONG targetX = grip.x - (wr.left - work.left) + 7;
    INPUT down = input(grip.x, grip.y, MOUSEEVENTF_LEFTDOWN);
    ASSERT_EQ(SendInput(1, &down, sizeof(INPUT)), 1u);
    std::thread mover([&] {
        WaitForSingleObject(entered, 5000);
        std::vector<INPUT> moves;
        for (int i = 1; i <= 8; ++i) moves.push_back(input(grip.x + (targetX - grip.x) * i / 8, grip.y - 20 * i / 8, 0));
        SendInput(static_cast<UINT>(moves.size()), moves.data(), sizeof(INPUT));
        WaitForSingleObject(placed, 5000);
        INPUT up = input(targetX, grip.y - 20, MOUSEEVENTF_LEFTUP);
        SendInput(1, &up, sizeof(INPUT));
    });
    const bool ended = infratest::PumpUntil([&] { return log.Count(WM_EXITSIZEMOVE) > 0; }, 5000);
    mover.join();
    CloseHandle(entered);
    CloseHandle(placed);
    EXPECT_TRUE(ended) << "the move loop ran";
    infratest::Pump();
    EXPECT_EQ(RectOf(w).left, work.left) << "snapped to the edge";
    EXPECT_EQ(RectOf(w).top, wr.top - 20);
    DestroyWindow(w);
    EXPECT_EQ(ExtraBlocks(), 0u) << "the registered window's hook went with it";
}

}  // namespace
