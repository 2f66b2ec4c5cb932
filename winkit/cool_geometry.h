// Where the parts of a flat scroll bar lie: its arrows, the track between them or the strip that
// replaces a track on a short bar, and the thumb. Portable (no <windows.h>); cCoolScbars lays the
// parts out across its overlay windows.
#pragma once

namespace winkit::coolsb {

// A stretch along the bar, end exclusive.
struct Span {
    long start = 0, end = 0;
    bool operator==(const Span&) const = default;
};

struct BarGeometry {
    bool hasTrack = false;   // long enough for a track between the arrows
    bool hasMiddle = false;  // a strip without a thumb between (or under) the arrows
    Span first;              // up or left arrow
    Span second;             // down or right arrow
    Span middle;
    long trackStart = 0;     // the end of the first arrow
    long trackLength = 0;    // up to the start of the second arrow
};

// A bar `length` pixels long whose arrows are `arrow` pixels long where there is room.
BarGeometry ComputeBar(long length, long arrow);

// The system's MulDiv: a * b / c rounded half away from zero; -1 when c is 0 or the result lies
// outside -2147483647 .. 2147483647.
long MulDiv(long a, long b, long c);

// What the owner's scroll information says (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS).
struct ScrollValues {
    long nMin = 0, nMax = 0;
    unsigned long nPage = 0;
    long nPos = 0, nTrackPos = 0;
};

struct Thumb {
    long position = 0;  // along the bar
    long length = 0;    // 0: no thumb
    bool operator==(const Thumb&) const = default;
};

// The thumb of a bar; while the thumb is dragged it follows the tracking position.
Thumb ComputeThumb(const BarGeometry& bar, const ScrollValues& si, bool dragging);

}  // namespace winkit::coolsb
