// The queue test behind the extraction's message pumping (Windows only).
#include <gtest/gtest.h>

#include <windows.h>

#include "flvextract/queue_status.h"

namespace {

void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(QueueStatus, PostedMessagesCountTimersDoNot) {
    Drain();
    EXPECT_FALSE(modAPI::InputPending());
    UINT_PTR timer = SetTimer(nullptr, 0, 1, nullptr);
    Sleep(30);
    EXPECT_FALSE(modAPI::InputPending());
    KillTimer(nullptr, timer);
    Drain();
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0));
    EXPECT_TRUE(modAPI::InputPending());
    Drain();
    EXPECT_FALSE(modAPI::InputPending());
}

}  // namespace
