#include "controls/skin/mask_runs.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define ZAVFLV_MASKRUNS_SSE2 1
#endif

namespace controls::maskruns {

namespace {

// Block skips: the first block from x on that may hold a pixel of the other kind (masked false:
// a masked pixel; true: a kept one); the caller finds the exact place pixel by pixel.
#ifdef ZAVFLV_MASKRUNS_SSE2
__attribute__((target("sse2"))) int SkipSse2(const std::uint32_t* p, int x, int w, std::uint32_t rgb, bool masked) {
    const __m128i key = _mm_set1_epi32(static_cast<int>(rgb));
    const __m128i low = _mm_set1_epi32(0xFFFFFF);
    // Spelled out: a lambda would not inherit the sse2 target on 32-bit builds.
    for (; x + 16 <= w; x += 16) {
        const __m128i* at = reinterpret_cast<const __m128i*>(p + x);
        __m128i a = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at), low), key);
        __m128i b = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at + 1), low), key);
        __m128i c = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at + 2), low), key);
        __m128i d = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at + 3), low), key);
        if (masked) {
            if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) != 0xFFFF) break;
        } else if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
            break;
        }
    }
    return x;
}

bool HasSse2() {
#if defined(__x86_64__)
    return true;
#else
    return __builtin_cpu_supports("sse2");
#endif
}
#endif

// Two pixels per 64-bit word, each XORed with the key and cut to 24 bits: a masked pixel is a zero
// lane, and a lane of at most 24 bits borrows into its top bit only when it is zero (a borrow from
// the lane below happens only when that lane is zero itself).
int SkipPortable(const std::uint32_t* p, int x, int w, std::uint32_t rgb, bool masked) {
    const std::uint64_t key = (static_cast<std::uint64_t>(rgb) << 32) | rgb;
    constexpr std::uint64_t kLow24 = 0x00FFFFFF00FFFFFFull, kOnes = 0x0000000100000001ull,
                            kTops = 0x8000000080000000ull;
    auto lanes = [&](int i) {
        std::uint64_t v;
        std::memcpy(&v, p + i, sizeof v);
        return (v ^ key) & kLow24;
    };
    if (masked) {
        while (x + 4 <= w && (lanes(x) | lanes(x + 2)) == 0) x += 4;
    } else {
        while (x + 4 <= w && (((lanes(x) - kOnes) | (lanes(x + 2) - kOnes)) & kTops) == 0) x += 4;
    }
    return x;
}

int Skip(const std::uint32_t* p, int x, int w, std::uint32_t rgb, bool masked, Search search) {
#ifdef ZAVFLV_MASKRUNS_SSE2
    static const bool sse2 = HasSse2();
    if (sse2 && search == Search::Best) return SkipSse2(p, x, w, rgb, masked);
#endif
    return SkipPortable(p, x, w, rgb, masked);
}

}  // namespace

void RowRuns32(const std::uint32_t* p, int w, std::uint32_t rgb, std::vector<Run>& runs, Search search) {
    runs.clear();
    rgb &= 0xFFFFFF;
    int x = 0;
    while (x < w) {
        x = Skip(p, x, w, rgb, true, search);
        while (x < w && (p[x] & 0xFFFFFFu) == rgb) ++x;
        if (x == w) break;
        int start = x;
        x = Skip(p, x, w, rgb, false, search);
        while (x < w && (p[x] & 0xFFFFFFu) != rgb) ++x;
        runs.push_back({start, x});
    }
}

void RowRuns24(const std::uint8_t* row, int w, std::uint32_t rgb, std::vector<Run>& runs) {
    runs.clear();
    const std::uint8_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
    auto masked = [&](int i) {
        const std::uint8_t* q = row + static_cast<std::ptrdiff_t>(i) * 3;
        return q[0] == b && q[1] == g && q[2] == r;
    };
    int x = 0;
    while (x < w) {
        while (x < w && masked(x)) ++x;
        if (x == w) break;
        int start = x;
        while (x < w && !masked(x)) ++x;
        runs.push_back({start, x});
    }
}

}  // namespace controls::maskruns
