// The snapping rules on their own: which edges snap, which target wins, when a snapped window lets
// go, and which windows are glued.
#include <gtest/gtest.h>

#include <vector>

#include "winkit/magnetic_rules.h"

using namespace winkit::magnetic;

namespace winkit::magnetic {
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace winkit::magnetic

namespace {

const Rect kWork{0, 0, 1024, 768};
constexpr Handle W = 0x100, X = 0x200, Y = 0x300, Z = 0x400, Q = 0x500;

// A model with `rects` registered in order (handles W, X, Y, ...) and a move of W begun with the
// cursor at the window's top-left corner plus (10, 10).
Model Begin(const std::vector<Rect>& rects, const std::vector<Handle>& parents = {}) {
    Model m;
    const Handle handles[] = {W, X, Y, Z, Q};
    for (size_t i = 0; i < rects.size(); ++i) m.Add(handles[i], i < parents.size() ? parents[i] : 0);
    m.CheckGlueing(rects);
    m.BeginMove(kWork, rects, W, {rects[0].left + 10, rects[0].top + 10});
    return m;
}

// Drags W so that its unsnapped top-left corner lands on `topLeft`; returns where it goes.
Rect DragTo(const Model& m, Point topLeft, std::vector<ChildMove>* children = nullptr) {
    Rect r = m.Rects()[1];
    auto moves = m.Moving(W, {topLeft.x + 10, topLeft.y + 10}, r);
    if (children) *children = moves;
    return r;
}

TEST(MagneticRules, Moving) {
    struct Case {
        const char* what;
        std::vector<Rect> windows;  // W first
        Point to;                   // unsnapped top-left of W
        Point expected;
    };
    const Case cases[] = {
        {"9 pixels from the work area's left edge snap", {{100, 100, 300, 200}}, {9, 100}, {0, 100}},
        {"10 pixels do not", {{100, 100, 300, 200}}, {10, 100}, {10, 100}},
        {"-9 beyond the left edge snap back", {{100, 100, 300, 200}}, {-9, 100}, {0, 100}},
        {"right edge 9 from the work area's right", {{100, 100, 300, 200}}, {1024 - 200 - 9, 100}, {824, 100}},
        {"top and bottom at once: the bottom wins as the later test", {{100, 100, 300, 868}}, {100, 5}, {100, 0}},
        {"bottom edge near the work area's bottom", {{100, 100, 300, 200}}, {100, 768 - 100 - 8}, {100, 668}},
        {"the later target wins: X's left over the work area's left",
         {{100, 100, 300, 200}, {207, 50, 400, 300}}, {3, 100}, {7, 100}},
        {"no snap without overlap across: X far below",
         {{100, 100, 300, 200}, {405, 500, 600, 600}}, {400, 100}, {400, 100}},
        {"overlap within SnapWidth counts: X 9 below, both edges snap",
         {{100, 100, 300, 200}, {405, 209, 600, 600}}, {400, 100}, {405, 109}},
        {"right edge to X's left edge", {{100, 100, 300, 200}, {500, 100, 700, 300}}, {305, 150}, {300, 150}},
        {"top to X's bottom", {{100, 100, 300, 200}, {500, 100, 700, 300}}, {520, 306}, {520, 300}},
    };
    for (const Case& c : cases) {
        Model m = Begin(c.windows);
        Rect r = DragTo(m, c.to);
        EXPECT_EQ((Point{r.left, r.top}), c.expected) << c.what;
        EXPECT_EQ(r.Width(), c.windows[0].Width()) << c.what;
        EXPECT_EQ(r.Height(), c.windows[0].Height()) << c.what;
    }
}

TEST(MagneticRules, SnappedWindowLetsGoPastSnapWidth) {
    Model m = Begin({{100, 100, 300, 200}});
    // Dragged leftwards towards the edge and away again: held while the unsnapped left is less than
    // 10 pixels off, then it follows the cursor at the offset it had at the start.
    const long lefts[] = {30, 9, 3, -4, 5, 9, 10, 25};
    const long expected[] = {30, 0, 0, 0, 0, 0, 10, 25};
    for (size_t i = 0; i < std::size(lefts); ++i) EXPECT_EQ(DragTo(m, {lefts[i], 100}).left, expected[i]) << lefts[i];
}

TEST(MagneticRules, Sizing) {
    struct Case {
        const char* what;
        int edge;
        Rect proposed;
        Rect expected;
    };
    const Rect w{100, 100, 300, 200};
    const Case cases[] = {
        {"top-left corner snaps left and top", 4, {6, 8, 300, 200}, {0, 0, 300, 200}},
        {"left edge alone never moves top or bottom", 1, {6, 4, 300, 763}, {0, 4, 300, 763}},
        {"bottom edge alone", 6, {100, 100, 300, 760}, {100, 100, 300, 768}},
        {"right edge to X's left", 2, {100, 100, 495, 200}, {100, 100, 500, 200}},
        {"right edge 10 from X: no snap", 2, {100, 100, 490, 200}, {100, 100, 490, 200}},
        {"bottom-right corner", 8, {100, 100, 1020, 765}, {100, 100, 1024, 768}},
        {"top edge to X's bottom", 3, {510, 305, 600, 400}, {510, 300, 600, 400}},
    };
    for (const Case& c : cases) {
        Model m = Begin({w, {500, 100, 700, 300}});
        Rect r = c.proposed;
        m.Sizing(W, c.edge, r);
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

TEST(MagneticRules, ConnectedRectangles) {
    struct Case {
        Rect a, b;
        bool connected;
    };
    const Rect a{100, 100, 200, 200};
    const Case cases[] = {
        {a, {200, 120, 300, 180}, true},   // side by side
        {a, {201, 120, 300, 180}, false},  // one pixel apart
        {a, {120, 200, 180, 300}, true},   // below
        {a, {200, 200, 300, 300}, true},   // corner to corner
        {a, {150, 100, 250, 150}, true},   // overlapping, top edges on one line
        {a, {150, 150, 250, 250}, false},  // overlapping, no shared edge line
        {a, {300, 100, 400, 200}, false},  // edge lines shared but far apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Connected(c.a, c.b), c.connected) << c.b.left << "," << c.b.top;
        EXPECT_EQ(Connected(c.b, c.a), c.connected) << "swapped";
    }
}

TEST(MagneticRules, GlueChainsAndGluedChildrenFollow) {
    // W the parent; X touches W; Y touches X (not W); Z touches Y; Q is apart.
    std::vector<Rect> rects = {{100, 100, 300, 300},
                               {300, 100, 400, 200},
                               {400, 100, 500, 200},
                               {500, 100, 600, 200},
                               {700, 500, 800, 600}};
    Model m = Begin(rects, {0, W, W, W, W});
    EXPECT_FALSE(m.Entries()[0].glued);
    EXPECT_TRUE(m.Entries()[1].glued) << "touches its parent";
    EXPECT_TRUE(m.Entries()[2].glued) << "touches a glued sibling";
    EXPECT_TRUE(m.Entries()[3].glued) << "end of a chain";
    EXPECT_FALSE(m.Entries()[4].glued) << "apart";

    // Dragging W by (+20, +30) moves the glued children by the same amount; they are no targets
    // for W, so W does not snap to X's edges on the way.
    std::vector<ChildMove> children;
    Rect r = DragTo(m, {120, 130}, &children);
    EXPECT_EQ((Point{r.left, r.top}), (Point{120, 130}));
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].hwnd, X);
    EXPECT_EQ(children[0].topLeft, (Point{320, 130}));
    EXPECT_EQ(children[2].hwnd, Z);
    EXPECT_EQ(children[2].topLeft, (Point{520, 130}));

    // A glued child near the work area's edge makes the whole group snap: dragged by 418, Z's
    // right edge comes 6 pixels from the work area's right edge, so everything shifts by 6 more.
    r = DragTo(m, {518, 130}, &children);
    EXPECT_EQ(r.left, 524);
    EXPECT_EQ(children[2].topLeft.x + 100, 1024);

    // Removing the parent frees the children; a parent that is not registered glues nothing.
    m.Remove(W);
    m.CheckGlueing({rects[1], rects[2], rects[3], rects[4]});
    for (const Entry& e : m.Entries()) {
        EXPECT_EQ(e.parent, 0u);
        EXPECT_FALSE(e.glued);
    }
    Model loose;
    loose.Add(X, 0x999);
    loose.CheckGlueing({rects[1]});
    EXPECT_FALSE(loose.Entries()[0].glued);
}

TEST(MagneticRules, RegistrationRules) {
    Model m;
    EXPECT_TRUE(m.Add(W, 0));
    EXPECT_FALSE(m.Add(W, X)) << "registered already";
    EXPECT_TRUE(m.Add(X, W));
    EXPECT_EQ(m.IndexOf(X), 2u);
    EXPECT_EQ(m.Rects().size(), 3u);
    EXPECT_FALSE(m.Remove(Y));
    EXPECT_TRUE(m.Remove(W));
    EXPECT_EQ(m.IndexOf(X), 1u);
    EXPECT_EQ(m.Rects().size(), 2u);
}

}  // namespace
