// cMemory and CTimeout: ownership of a global memory block, and the tick count of each timeout.
// Ticks are given by calling the timer callback, so nothing waits for real seconds.
#include <gtest/gtest.h>

#include "winkit/memory.h"
#include "winkit/down_load.h"
#include "winkit/timeout.h"

using winkit::cMemory;
using winkit::CTimeout;

namespace {

void Tick(const CTimeout& t, int n = 1) {
    for (int i = 0; i < n; ++i) ModDownLoad::TimeoutTimerProc(nullptr, WM_TIMER, t.TimerID(), 0);
}

TEST(Utility, MemoryBlockOwnership) {
    cMemory m;
    EXPECT_EQ(m.Pointer(), nullptr);
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_FALSE(m.LockMemory());
    ASSERT_TRUE(m.AllocateMemory(100, GMEM_MOVEABLE | GMEM_ZEROINIT));
    HGLOBAL first = m.Handle();
    EXPECT_GE(m.Size(), 100u);

    // Pointer locks once; a second read gives the same address without a second lock.
    void* p = m.Pointer();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m.Pointer(), p);
    EXPECT_EQ(GlobalFlags(first) & GMEM_LOCKCOUNT, 1u);
    EXPECT_FALSE(m.LockMemory()) << "locked already";
    m.UnlockMemory();
    EXPECT_EQ(GlobalFlags(first) & GMEM_LOCKCOUNT, 0u);
    EXPECT_TRUE(m.LockMemory());
    static_cast<char*>(m.Pointer())[0] = 'Z';

    // Setting the block it holds again changes nothing: the block is neither freed nor lost.
    m.Handle(first);
    EXPECT_EQ(m.Handle(), first);
    EXPECT_EQ(GlobalSize(first), m.Size());
    EXPECT_EQ(static_cast<char*>(m.Pointer())[0], 'Z');

    // Another block: the one held is freed first.
    HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 16);
    m.Handle(other);
    EXPECT_EQ(m.Handle(), other);
    EXPECT_EQ(GlobalSize(first), 0u) << "the old block was freed";

    // Given away: it outlives the object.
    {
        cMemory giver;
        ASSERT_TRUE(giver.AllocateMemory(32, GMEM_FIXED));
        HGLOBAL kept = giver.Handle();
        giver.ReleaseDontFreeMemory();
        EXPECT_EQ(giver.Handle(), nullptr);
        first = kept;
    }
    EXPECT_GE(GlobalSize(first), 32u);
    GlobalFree(first);

    m.FreeMemory();
    EXPECT_EQ(m.Handle(), nullptr);
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_FALSE(m.AllocateMemory(static_cast<SIZE_T>(-1) / 2, GMEM_FIXED)) << "a failed allocation holds nothing";
    EXPECT_EQ(m.Handle(), nullptr);
}

TEST(Utility, TimeoutsCountTheirOwnTicks) {
    struct Case {
        short limit;
        int ticks;
        bool timedOut;
    };
    const Case cases[] = {{5, 0, false}, {5, 5, false}, {5, 6, true}, {0, 0, false}, {0, 1, true}, {-1, 0, true}};
    for (const Case& c : cases) {
        CTimeout t;
        t.TimeoutValue(c.limit);
        t.StartTimer();
        ASSERT_NE(t.TimerID(), 0u);
        Tick(t, c.ticks);
        EXPECT_EQ(t.Timeout(), c.timedOut) << c.limit << " after " << c.ticks;
        if (c.timedOut) {
            EXPECT_EQ(t.Ticks(), 0) << "the first true read stops the run";
            EXPECT_FALSE(t.Timeout() && c.limit >= 0) << "and the next read is false again";
        }
    }

    // Two timeouts at once: each counts only its own timer.
    CTimeout a, b;
    a.TimeoutValue(2);
    b.TimeoutValue(2);
    a.StartTimer();
    b.StartTimer();
    ASSERT_NE(a.TimerID(), b.TimerID());
    Tick(a, 2);
    Tick(b, 1);
    EXPECT_EQ(a.Ticks(), 2);
    EXPECT_EQ(b.Ticks(), 1);
    EXPECT_FALSE(a.Timeout());
    a.Reset();
    EXPECT_EQ(b.Ticks(), 1) << "Reset of one leaves the other";
    Tick(b, 2);
    EXPECT_TRUE(b.Timeout());
    UINT_PTR stopped = b.TimerID();
    EXPECT_EQ(stopped, b.TimerID()) << "the identifier is kept";
    ModDownLoad::TimeoutTimerProc(nullptr, WM_TIMER, stopped, 0);
    EXPECT_EQ(b.Ticks(), 0) << "a stopped timer counts nothing";

    // The count stops at 32767.
    CTimeout long_;
    long_.TimeoutValue(32767);
    long_.StartTimer();
    Tick(long_, 32770);
    EXPECT_EQ(long_.Ticks(), 32767);
    EXPECT_FALSE(long_.Timeout());

    // A real tick arrives through the message loop.
    CTimeout real;
    real.StartTimer();
    MSG msg;
    const ULONGLONG start = GetTickCount64();
    while (real.Ticks() == 0 && GetTickCount64() - start < 3000) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(real.Ticks(), 1);
    EXPECT_TRUE(real.Timeout());
}

}  // namespace
