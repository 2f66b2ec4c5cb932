#include "winkit/magnetic_rules.h"

#include <algorithm>
#include <cstdlib>

namespace winkit::magnetic {

namespace {

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// UnionRect: an empty rectangle adds nothing.
Rect Union(const Rect& a, const Rect& b) {
    if (Empty(a)) return Empty(b) ? Rect{} : b;
    if (Empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Near(long a, long b, long snap) { return std::labs(a - b) < snap; }

// One target's say on dx and dy for a rectangle at `r` (while the window moves).
void SnapAgainst(const Rect& r, const Rect& t, long snap, long& dx, long& dy) {
    if (r.top < t.bottom + snap && r.bottom > t.top - snap) {
        if (Near(r.left, t.left, snap)) dx = t.left - r.left;
        else if (Near(r.left, t.right, snap)) dx = t.right - r.left;
        else if (Near(r.right, t.left, snap)) dx = t.left - r.right;
        else if (Near(r.right, t.right, snap)) dx = t.right - r.right;
    }
    if (r.left < t.right + snap && r.right > t.left - snap) {
        if (Near(r.top, t.top, snap)) dy = t.top - r.top;
        else if (Near(r.top, t.bottom, snap)) dy = t.bottom - r.top;
        else if (Near(r.bottom, t.top, snap)) dy = t.top - r.bottom;
        else if (Near(r.bottom, t.bottom, snap)) dy = t.bottom - r.bottom;
    }
}

Rect Shifted(Rect r, long dx, long dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

}  // namespace

bool Connected(const Rect& a, const Rect& b) {
    Rect u = Union(a, b);
    bool apart = u.Width() > a.Width() + b.Width() || u.Height() > a.Height() + b.Height();
    if (apart) return false;
    return a.left == b.left || a.left == b.right || a.right == b.left || a.right == b.right || a.top == b.top ||
           a.top == b.bottom || a.bottom == b.top || a.bottom == b.bottom;
}

std::size_t Model::IndexOf(Handle hwnd) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].hwnd == hwnd) return i + 1;
    return 0;
}

bool Model::Add(Handle hwnd, Handle parent) {
    if (IndexOf(hwnd)) return false;
    entries_.push_back({hwnd, parent, false});
    rects_.push_back({});
    return true;
}

bool Model::Remove(Handle hwnd) {
    std::size_t i = IndexOf(hwnd);
    if (!i) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
    for (Entry& e : entries_)
        if (e.parent == hwnd) e.parent = 0;
    return true;
}

bool Model::GluedChildOf(std::size_t index, Handle parent) const {
    const Entry& e = entries_[index - 1];
    return e.glued && e.parent == parent;
}

void Model::BeginMove(const Rect& workArea, const std::vector<Rect>& windowRects, Handle moving, Point cursor) {
    rects_[0] = workArea;
    for (std::size_t i = 1; i <= entries_.size() && i <= windowRects.size(); ++i) {
        rects_[i] = windowRects[i - 1];
        if (entries_[i - 1].hwnd == moving) {
            start_ = cursor;
            offset_ = {rects_[i].left - cursor.x, rects_[i].top - cursor.y};
        }
    }
}

void Model::Sizing(Handle hwnd, int edge, Rect& r) const {
    const Rect r0 = r;
    const long s = snapWidth;
    const std::size_t self = IndexOf(hwnd);
    const bool left = edge == 1 || edge == 4 || edge == 7;
    const bool right = edge == 2 || edge == 5 || edge == 8;
    const bool top = edge == 3 || edge == 4 || edge == 5;
    const bool bottom = edge == 6 || edge == 7 || edge == 8;
    for (std::size_t t = 0; t < rects_.size(); ++t) {
        if (t == self && t != 0) continue;
        const Rect& T = rects_[t];
        if (r.top < T.bottom + s && r.bottom > T.top - s) {
            if (left) {
                if (Near(r0.left, T.left, s)) r.left = T.left;
                else if (Near(r0.left, T.right, s)) r.left = T.right;
            } else if (right) {
                if (Near(r0.right, T.left, s)) r.right = T.left;
                else if (Near(r0.right, T.right, s)) r.right = T.right;
            }
        }
        if (r.left < T.right + s && r.right > T.left - s) {
            if (top) {
                if (Near(r0.top, T.top, s)) r.top = T.top;
                else if (Near(r0.top, T.bottom, s)) r.top = T.bottom;
            } else if (bottom) {
                if (Near(r0.bottom, T.top, s)) r.bottom = T.top;
                else if (Near(r0.bottom, T.bottom, s)) r.bottom = T.bottom;
            }
        }
    }
}

std::vector<ChildMove> Model::Moving(Handle hwnd, Point cursor, Rect& r) const {
    const long s = snapWidth;
    const std::size_t w = IndexOf(hwnd);
    // The unsnapped place always follows the cursor, so a snapped window lets go in time.
    r = Shifted(r, cursor.x + offset_.x - r.left, cursor.y + offset_.y - r.top);

    long dx = 0, dy = 0;
    for (std::size_t t = 0; t < rects_.size(); ++t) {
        if (t != 0 && (t == w || GluedChildOf(t, hwnd))) continue;
        SnapAgainst(r, rects_[t], s, dx, dy);
    }
    std::vector<std::size_t> children;
    if (w) {
        for (std::size_t g = 1; g < rects_.size(); ++g)
            if (GluedChildOf(g, hwnd)) children.push_back(g);
    }
    for (std::size_t g : children) {
        Rect moved = Shifted(rects_[g], cursor.x - start_.x, cursor.y - start_.y);
        for (std::size_t t = 0; t < rects_.size(); ++t) {
            if (t != 0 && (t == g || t == w || entries_[t - 1].glued)) continue;
            SnapAgainst(moved, rects_[t], s, dx, dy);
        }
    }
    r = Shifted(r, dx, dy);

    std::vector<ChildMove> moves;
    for (std::size_t g : children) {
        const Rect& c = rects_[g];
        moves.push_back({entries_[g - 1].hwnd,
                         {c.left - rects_[w].left + r.left, c.top - rects_[w].top + r.top}});
    }
    return moves;
}

void Model::CheckGlueing(const std::vector<Rect>& windowRects) {
    const std::size_t n = entries_.size();
    for (std::size_t i = 1; i <= n; ++i) {
        if (i <= windowRects.size()) rects_[i] = windowRects[i - 1];
        entries_[i - 1].glued = false;
    }
    // A child whose parent is not registered stays loose.
    for (std::size_t i = 1; i <= n; ++i) {
        Entry& e = entries_[i - 1];
        if (!e.parent) continue;
        std::size_t p = IndexOf(e.parent);
        e.glued = p != 0 && Connected(rects_[p], rects_[i]);
    }
    // A window touching a glued sibling is glued too, across chains of any length.
    for (std::size_t round = 0; round < n; ++round) {
        for (std::size_t j = 1; j <= n; ++j) {
            if (!entries_[j - 1].glued) continue;
            for (std::size_t k = 1; k <= n; ++k) {
                Entry& K = entries_[k - 1];
                if (k == j || K.glued || K.parent != entries_[j - 1].parent) continue;
                K.glued = Connected(rects_[j], rects_[k]);
            }
        }
    }
}

}  // namespace winkit::magnetic
