// The rules of window snapping, apart from the windows themselves: which edges snap while a
// registered window is moved or sized, which windows are glued to their parent, and where glued
// children go. Portable (no <windows.h>); cMagneticWnd feeds it rectangles and applies its answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace winkit::magnetic {

// Screen rectangle, right and bottom exclusive.
struct Rect {
    long left = 0, top = 0, right = 0, bottom = 0;
    long Width() const { return right - left; }
    long Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    long x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

using Handle = std::uintptr_t;

struct Entry {
    Handle hwnd = 0;
    Handle parent = 0;  // 0: none
    bool glued = false;
};

// Two rectangles that touch or overlap and share an edge line.
bool Connected(const Rect& a, const Rect& b);

struct ChildMove {
    Handle hwnd = 0;
    Point topLeft;
};

class Model {
public:
    long snapWidth = 10;

    // Windows 1 .. n in order of registration (entries[i - 1] is window i).
    const std::vector<Entry>& Entries() const { return entries_; }
    // Rectangles 0 .. n: 0 the work area of the last move, i window i as last taken.
    const std::vector<Rect>& Rects() const { return rects_; }
    // 1-based position of the window in the list; 0 when it is not registered.
    std::size_t IndexOf(Handle hwnd) const;

    // Appends the window (not glued) with an empty rectangle; false when it is registered already.
    bool Add(Handle hwnd, Handle parent);
    // Drops the window; windows that named it as their parent lose their parent.
    bool Remove(Handle hwnd);

    // A move or resize of `moving` begins: the work area, every window's rectangle (1 .. n, in
    // list order; a maximised one as the work area) and the cursor.
    void BeginMove(const Rect& workArea, const std::vector<Rect>& windowRects, Handle moving, Point cursor);
    // WM_SIZING: snaps the edges named by `edge` (WMSZ_LEFT 1 .. WMSZ_BOTTOMRIGHT 8) of `r`.
    void Sizing(Handle hwnd, int edge, Rect& r) const;
    // WM_MOVING: puts `r` where the cursor takes it, snapped; returns where the glued children of
    // the window go.
    std::vector<ChildMove> Moving(Handle hwnd, Point cursor, Rect& r) const;
    // Takes the windows' current rectangles (1 .. n) and recomputes the glued flags.
    void CheckGlueing(const std::vector<Rect>& windowRects);

private:
    bool GluedChildOf(std::size_t index, Handle parent) const;

    std::vector<Entry> entries_;
    std::vector<Rect> rects_{Rect{}};
    Point start_;
    Point offset_;
};

}  // namespace winkit::magnetic
