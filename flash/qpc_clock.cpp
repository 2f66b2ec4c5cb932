// The stand-in's clock: QueryPerformanceCounter in microseconds.
#include <windows.h>

#include "flash/win_media.h"

namespace flash {

QpcClock::QpcClock() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = f.QuadPart > 0 ? f.QuadPart : 1;
}

int64_t QpcClock::NowMicros() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<int64_t>(static_cast<long double>(c.QuadPart) * 1000000.0L / frequency_);
}

Clock& SystemClock() {
    static QpcClock clock;
    return clock;
}

}  // namespace flash
