#include "winkit/cool_geometry.h"

#include <cstdint>

namespace winkit::coolsb {

BarGeometry ComputeBar(long length, long arrow) {
    BarGeometry g;
    const long L = length, A = arrow;
    if (L >= 2 * A + 8) {
        g.hasTrack = true;
        g.first = {0, A};
        g.second = {L - A, L};
    } else if (L > 2 * A) {
        g.first = {0, A};
        g.second = {L - A, L};
        g.hasMiddle = true;
        g.middle = {A, L - A};
    } else {
        g.first = {0, L / 2};
        g.second = {L / 2 + L % 2, L};
        if (L % 2) {
            g.hasMiddle = true;
            g.middle = {L / 2, L / 2 + 1};
        }
    }
    g.trackStart = g.first.end;
    g.trackLength = g.second.start - g.trackStart;
    return g;
}

long MulDiv(long a, long b, long c) {
    if (c == 0) return -1;
    std::int64_t p = static_cast<std::int64_t>(static_cast<std::int32_t>(a)) * static_cast<std::int32_t>(b);
    std::int64_t d = static_cast<std::int32_t>(c);
    bool negative = (p < 0) != (d < 0);
    std::uint64_t up = p < 0 ? static_cast<std::uint64_t>(-p) : static_cast<std::uint64_t>(p);
    std::uint64_t ud = d < 0 ? static_cast<std::uint64_t>(-d) : static_cast<std::uint64_t>(d);
    std::uint64_t q = (up + ud / 2) / ud;
    if (q > 0x7FFFFFFFull) return -1;
    return negative ? -static_cast<long>(q) : static_cast<long>(q);
}

Thumb ComputeThumb(const BarGeometry& bar, const ScrollValues& si, bool dragging) {
    Thumb t;
    if (static_cast<long long>(si.nPage) > si.nMax) {
        t.position = bar.trackStart;
        return t;
    }
    const long range = si.nMax - si.nMin + 1;
    const long page = static_cast<long>(si.nPage);
    t.length = MulDiv(page, bar.trackLength, range);
    if (t.length < 8) t.length = 8;
    const long value = dragging ? si.nTrackPos : si.nPos;
    // With nothing left to scroll the thumb stays at the track's start.
    t.position = range - page <= 0
                     ? bar.trackStart
                     : bar.trackStart + MulDiv(value - si.nMin, bar.trackLength - t.length, range - page);
    return t;
}

}  // namespace winkit::coolsb
