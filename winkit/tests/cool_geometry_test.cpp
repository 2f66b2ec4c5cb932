// Flat scroll bar geometry and thumb, the system's MulDiv rounding, and the colour blend of the
// flat borders.
#include <gtest/gtest.h>

#include "winkit/colour_mix.h"
#include "winkit/cool_geometry.h"

using namespace winkit::coolsb;

namespace winkit::coolsb {
void PrintTo(const Span& s, std::ostream* os) { *os << "[" << s.start << ", " << s.end << ")"; }
void PrintTo(const Thumb& t, std::ostream* os) { *os << "at " << t.position << " length " << t.length; }
}  // namespace winkit::coolsb

namespace {

TEST(CoolGeometry, ArrowsTrackAndMiddleStrip) {
    struct Case {
        long length, arrow;
        bool track, middle;
        Span first, second, mid;
    };
    const Case cases[] = {
        {42, 17, true, false, {0, 17}, {25, 42}, {}},      // L = 2A + 8: a track of 8
        {200, 17, true, false, {0, 17}, {183, 200}, {}},   // plenty
        {41, 17, false, true, {0, 17}, {24, 41}, {17, 24}},  // between: a strip, no thumb
        {35, 17, false, true, {0, 17}, {18, 35}, {17, 18}},  // 2A + 1
        {34, 17, false, false, {0, 17}, {17, 34}, {}},     // L = 2A, even: two halves
        {33, 17, false, true, {0, 16}, {17, 33}, {16, 17}},  // odd: a one-pixel strip
        {20, 17, false, false, {0, 10}, {10, 20}, {}},
        {0, 17, false, false, {0, 0}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        BarGeometry g = ComputeBar(c.length, c.arrow);
        EXPECT_EQ(g.hasTrack, c.track) << c.length;
        EXPECT_EQ(g.hasMiddle, c.middle) << c.length;
        EXPECT_EQ(g.first, c.first) << c.length;
        EXPECT_EQ(g.second, c.second) << c.length;
        if (c.middle) {
            EXPECT_EQ(g.middle, c.mid) << c.length;
        }
        EXPECT_EQ(g.trackStart, c.first.end);
        EXPECT_EQ(g.trackLength, c.second.start - c.first.end);
    }
}

TEST(CoolGeometry, Thumb) {
    const BarGeometry bar = ComputeBar(134, 17);  // track [17, 117): 100 pixels
    struct Case {
        const char* what;
        ScrollValues si;
        bool dragging;
        Thumb expected;
    };
    const Case cases[] = {
        {"page > max: no thumb", {0, 9, 20, 0, 0}, false, {17, 0}},
        {"a tenth of the range", {0, 99, 10, 45, 0}, false, {17 + 45, 10}},
        {"at the end", {0, 99, 10, 90, 0}, false, {17 + 90, 10}},
        {"tiny page: 8 pixels at least", {0, 9999, 1, 0, 0}, false, {17, 8}},
        {"tiny page at the end", {0, 9999, 1, 9999, 0}, false, {17 + 92, 8}},
        {"dragging follows the tracking position", {0, 99, 10, 0, 30}, true, {17 + 30, 10}},
        {"not dragging ignores it", {0, 99, 10, 0, 30}, false, {17, 10}},
        {"range = page: the track's start, not one before it", {10, 109, 100, 10, 0}, false, {17, 100}},
        {"page beyond the range", {50, 99, 60, 50, 0}, false, {17, 120}},
        {"nMin above 0", {10, 109, 10, 55, 0}, false, {17 + 45, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(ComputeThumb(bar, c.si, c.dragging), c.expected) << c.what;
}

TEST(CoolGeometry, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        long a, b, c, expected;
    };
    const Case cases[] = {
        {7, 3, 2, 11}, {-7, 3, 2, -11}, {7, -3, 2, -11}, {-7, -3, -2, -11}, {5, 1, 2, 3}, {-3, 1, 2, -2},
        {10, 100, 100, 10}, {5, 0, 0, -1}, {1L << 30, 4, 1, -1}, {-(1L << 30), 4, 2, -1},
        {0, -5, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(CoolGeometry, MixColourOfTheFlatBorders) {
    const std::uint32_t hot = 0xB99D7F, white = 0xFFFFFF;
    const std::uint32_t hotFill = winkit::MixColour(hot, white, 70);
    EXPECT_EQ(hotFill, 0xD4C2B0u);  // red 176, green 194, blue 212
    EXPECT_EQ(winkit::MixColour(hot, hotFill, 70), 0xC3AB92u);  // red 146, green 171, blue 195
    EXPECT_EQ(winkit::MixColour(hot, white, 0), white);
    EXPECT_EQ(winkit::MixColour(hot, white, 113), hot);
}

}  // namespace
