#include "testsupport/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long long> g_deadline{0};  // steady-clock milliseconds, 0 while no test runs

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(int seconds) : limitMs_(seconds * 1000LL) {
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                long long d = g_deadline.load();
                if (d && NowMs() > d) {
                    std::fprintf(stderr, "watchdog: test hangs, aborting\n");
                    std::fflush(stderr);
                    std::_Exit(3);
                }
            }
        }).detach();
    }
    void OnTestStart(const ::testing::TestInfo&) override { g_deadline = NowMs() + limitMs_; }
    void OnTestEnd(const ::testing::TestInfo&) override { g_deadline = 0; }

private:
    long long limitMs_;
};

}  // namespace

void ExtendWatchdog(int seconds) {
    long long d = g_deadline.load();
    if (d) g_deadline.compare_exchange_strong(d, NowMs() + seconds * 1000LL);
}

void InstallWatchdog(int seconds) {
    static const bool installed = [seconds] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(seconds));
        return true;
    }();
    (void)installed;
}

}  // namespace testsupport
