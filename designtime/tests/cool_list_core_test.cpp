// The owner-drawn list's behaviour without a window: a fake surface with 12-pixel lines records
// what is painted and which events are raised; the scroll bar is a fake 16-bit client under
// CLongScroll. Expected values follow the list's item, selection, key, wheel and layout rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designtime/cool_list_core.h"
#include "designtime/tests/fake_scroll_client.h"
#include "runtime/core/error.h"
#include "testsupport/error_of.h"

using designtime::CoolListCore;
using designtime_test::FakeScrollClient;

namespace {

class List : public CoolListCore {
public:
    explicit List(int innerHeight = 120, int line = 12) : line_(line) {
        Scroller().Client(&bar);
        ResizeLayout(200, innerHeight);
        onClick = [this] { log.push_back(L"Click"); };
        onListIndexChange = [this] { log.push_back(L"ListIndexChange"); };
        onScroll = [this] { log.push_back(L"Scroll"); };
        onTopIndexChange = [this] { log.push_back(L"TopIndexChange"); };
        onKeyDown = [this](int& k, int&) { log.push_back(L"KeyDown" + std::to_wstring(k)); };
        onMouseDown = [this](int& b, int&, float&, float&) { log.push_back(L"MouseDown" + std::to_wstring(b)); };
        onMouseMove = [this](int&, int&, float&, float&) { log.push_back(L"MouseMove"); };
    }
    ~List() override { Scroller().Client(nullptr); }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) AddItem(L"item" + std::to_wstring(i));
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> t;
        for (long i = 0; i < ListCount(); ++i) t.push_back(ItemText(i));
        return t;
    }

    FakeScrollClient bar;
    std::vector<std::wstring> log;
    std::vector<long> painted;
    std::vector<int> timer;  // intervals the auto-scroll timer was started with; -1 stopped
    bool shown = false;

protected:
    void PaintItem(long a) override { painted.push_back(a); }
    int LineHeight() const override { return line_; }
    void ShowScrollBar(bool show) override { shown = show; }
    void StartAutoScrollTimer(int ms) override { timer.push_back(ms); }
    void StopAutoScrollTimer() override { timer.push_back(-1); }

private:
    int line_;
};

using testsupport::ErrorOf;

}  // namespace

TEST(CoolListCore, StoreSelectionSortFindAndErrors) {
    // Each row: a list built from `items`, one call, and the texts / result / error it gives.
    struct Case {
        const char* what;
        std::vector<std::wstring> items;
        std::function<long(List&)> call;
        long result;
        long error;
    };
    const Case cases[] = {
        {"separator a\\t-\\tk", {L"a\t-\tk"}, [](List& l) { return l.ItemSeperator(0) ? 1L : 0L; }, 1, 0},
        {"separator - alone", {L"-"}, [](List& l) { return l.ItemSeperator(0) ? 1L : 0L; }, 0, 0},
        {"separator \\t-", {L"\t-"}, [](List& l) { return l.ItemSeperator(0) ? 1L : 0L; }, 1, 0},
        {"insert into empty", {}, [](List& l) { l.InsertItem(0, L"x"); return l.ListCount(); }, 0, 381},
        {"insert at count appends", {L"a", L"b", L"c"}, [](List& l) { l.InsertItem(3, L"d"); return l.ListCount(); }, 4, 0},
        {"insert negative", {L"a"}, [](List& l) { l.InsertItem(-1, L"d"); return 0L; }, 0, 9},
        {"remove past end", {L"a"}, [](List& l) { l.RemoveItem(1); return 0L; }, 0, 381},
        {"ItemText at count", {L"a"}, [](List& l) { l.ItemText(1); return 0L; }, 0, 381},
        {"ItemData at count reads 0", {L"a"}, [](List& l) { return static_cast<long>(l.ItemData(1)); }, 0, 0},
        {"ItemData negative reads 0", {L"a"}, [](List& l) { return static_cast<long>(l.ItemData(-4)); }, 0, 0},
        // the setter checks the index the getter does not
        {"ItemData set at count", {L"a"}, [](List& l) { l.ItemData(1, 5); return 0L; }, 0, 381},
        {"ItemData set negative", {L"a"}, [](List& l) { l.ItemData(-1, 5); return 0L; }, 0, 9},
        {"ItemSeperator at count", {L"a"}, [](List& l) { return l.ItemSeperator(1) ? 1L : 0L; }, 0, 0},
        {"ItemSeperator negative", {L"a"}, [](List& l) { return l.ItemSeperator(-1) ? 1L : 0L; }, 0, 9},
        {"ListIndex = count", {L"a"}, [](List& l) { l.ListIndex(1); return 0L; }, 0, 380},
        {"ListIndex -1 on empty", {}, [](List& l) { l.ListIndex(-1); return l.ListIndex(); }, -1, 0},
        {"find bc not at start", {L"abc", L"bcd"}, [](List& l) { return l.FindFirst(L"bc"); }, 0, 0},
        {"find bc at start", {L"abc", L"bcd"}, [](List& l) { return l.FindFirst(L"bc", 0, true); }, 1, 0},
        // Any occurrence matches: "ab" is found at the start of "abc".
        {"find ab anywhere", {L"abc"}, [](List& l) { return l.FindFirst(L"ab"); }, 0, 0},
        {"find ignores case", {L"xabc"}, [](List& l) { return l.FindFirst(L"ABC"); }, 0, 0},
        {"find past end", {L"abc"}, [](List& l) { return l.FindFirst(L"a", 5); }, -1, 0},
        {"find negative start", {L"abc"}, [](List& l) { return l.FindFirst(L"a", -1); }, 0, 9},
        {"find on empty", {}, [](List& l) { return l.FindFirst(L"a"); }, 0, 381},
        {"icon 70000", {L"a"}, [](List& l) { l.AddItem(L"b", 70000); return 0L; }, 0, 6},
        {"item data -40000", {L"a"}, [](List& l) { l.AddItem(L"b", 0, 0, -40000); return 0L; }, 0, 6},
        {"TopIndex 0 when all fit", {L"a", L"b", L"c"}, [](List& l) { l.TopIndex(0); return 0L; }, 0, 380},
    };
    for (const auto& c : cases) {
        List l;
        for (const auto& t : c.items) l.AddItem(t);
        long count = l.ListCount();
        long got = 0;
        long err = ErrorOf([&] { got = c.call(l); });
        EXPECT_EQ(err, c.error) << c.what;
        if (c.error == 0) {
            EXPECT_EQ(got, c.result) << c.what;
        } else {
            EXPECT_EQ(l.ListCount(), count) << c.what;  // a failing call changes nothing
        }
    }
}

TEST(CoolListCore, OrderAscendingAndDescending) {
    struct Case {
        long type;
        std::vector<std::wstring> expect;
    } cases[] = {{0, {L"B", L"a", L"b"}}, {1, {L"b", L"a", L"B"}}};
    for (const auto& c : cases) {
        List l;
        l.AddItem(L"b");
        l.AddItem(L"B");
        l.AddItem(L"a");
        l.SelectMode(1);
        l.ItemSelected(2, true);
        l.ListIndex(1);
        l.OrderType(c.type);
        l.Order();
        EXPECT_EQ(l.Texts(), c.expect) << c.type;
        EXPECT_EQ(l.ListIndex(), -1);
        EXPECT_EQ(l.SelectedCount(), 0);
    }
}

TEST(CoolListCore, InsertAndRemoveKeepTheCurrentItem) {
    List l;
    l.Fill(3);
    l.ListIndex(1);
    l.log.clear();
    l.InsertItem(0, L"new");
    EXPECT_EQ(l.ListIndex(), 2);
    EXPECT_EQ(l.log, std::vector<std::wstring>{L"ListIndexChange"});
    l.RemoveItem(2);
    EXPECT_EQ(l.ListIndex(), -1);
    l.ListIndex(0);
    l.log.clear();
    l.ListIndex(0);  // the same value raises again
    EXPECT_EQ(l.log, std::vector<std::wstring>{L"ListIndexChange"});
}

TEST(CoolListCore, ModifyAndSingleSelection) {
    List l;
    l.Fill(3);
    l.ModifyItem(0, L"new");
    EXPECT_EQ(l.ItemText(0), L"new");
    l.ModifyItem(0, L"0", 5);
    EXPECT_EQ(l.ItemText(0), L"new");
    EXPECT_EQ(l.ItemIcon(0), 5);
    l.ModifyItem(0, L"", -1, 7);
    EXPECT_EQ(l.ItemIcon(0), 5);
    EXPECT_EQ(l.ItemIconSelected(0), 7);
    l.ItemSelected(2, true);
    EXPECT_EQ(l.ListIndex(), 2);
    l.ItemSelected(2, false);
    EXPECT_TRUE(l.ItemSelected(2));
    EXPECT_EQ(l.SelectedCount(), 1);
}

TEST(CoolListCore, SetTabs) {
    struct Case {
        std::wstring text;
        std::vector<long> stops;
    } cases[] = {{L"30", {0, 0}}, {L"30, 150", {30, 150, 0}}, {L"x, 150", {0, 150, 0}}};
    for (const auto& c : cases) {
        List l;
        l.SetTabs(c.text);
        EXPECT_EQ(l.TabStops(), c.stops);
    }
}

TEST(CoolListCore, KeysMoveTheCurrentItem) {
    struct Case {
        int key;
        long from, to;
        bool click;
    } cases[] = {
        {34, 38, 48, true}, {34, 39, 49, true}, {33, 15, 5, true}, {33, 10, 0, true}, {38, 0, 0, false},
        {40, 49, 49, false}, {40, 3, 4, true},  {36, 20, 0, true}, {35, 20, 49, true},
    };
    for (const auto& c : cases) {
        List l;  // 120 pixels of 12-pixel rows: 10 visible
        l.Fill(50);
        l.ListIndex(c.from);
        l.log.clear();
        l.KeyDown(c.key, 0);
        EXPECT_EQ(l.ListIndex(), c.to) << c.key << " from " << c.from;
        bool clicked = std::find(l.log.begin(), l.log.end(), L"Click") != l.log.end();
        EXPECT_EQ(clicked, c.click) << c.key << " from " << c.from;
        EXPECT_EQ(l.log.back(), L"KeyDown" + std::to_wstring(c.key));
    }
    List none;
    none.Fill(5);
    none.KeyDown(40, 0);
    EXPECT_EQ(none.ListIndex(), -1);
    EXPECT_EQ(none.log, std::vector<std::wstring>{L"KeyDown40"});
}

TEST(CoolListCore, SpaceTogglesInMultipleModes) {
    List l;
    l.Fill(3);
    l.SelectMode(2);
    l.ListIndex(1);
    l.KeyDown(32, 0);
    EXPECT_TRUE(l.ItemSelected(1));
    l.KeyDown(32, 0);
    EXPECT_FALSE(l.ItemSelected(1));
}

TEST(CoolListCore, Wheel) {
    List l;
    l.Fill(3);
    l.ListIndex(0);
    l.log.clear();
    l.Wheel(-120 << 16);
    EXPECT_EQ(l.ListIndex(), 2);
    EXPECT_EQ(l.log, (std::vector<std::wstring>{L"ListIndexChange", L"Click"}));
    l.log.clear();
    l.Wheel(-120 << 16);
    EXPECT_EQ(l.log, std::vector<std::wstring>{L"ListIndexChange"});

    List fresh;
    fresh.Fill(20);
    fresh.Wheel(-120 << 16);
    EXPECT_EQ(fresh.ListIndex(), 4);
    fresh.Wheel(120 << 16);
    EXPECT_EQ(fresh.ListIndex(), 0);
}

TEST(CoolListCore, MouseSelection) {
    List l;
    l.Fill(8);
    l.MouseDown(2, 0, 5, 30);  // right button: no current item
    EXPECT_EQ(l.ListIndex(), -1);
    EXPECT_EQ(l.log, std::vector<std::wstring>{L"MouseDown2"});
    l.MouseUp(2, 0, 5, 30);

    l.SelectMode(1);
    l.ItemSelected(0, true);
    l.ItemSelected(1, true);
    l.ItemSelected(2, true);
    l.ItemSelected(3, true);
    l.MouseDown(1, 0, 5, 6);  // presses selected row 0: clears it
    EXPECT_FALSE(l.ItemSelected(0));
    EXPECT_FALSE(l.DragSelection());
    for (float y : {18.f, 30.f, 42.f}) l.MouseMove(1, 0, 5, y);
    EXPECT_EQ(l.SelectedCount(), 0);
    EXPECT_EQ(l.ListIndex(), 3);
    l.MouseUp(1, 0, 5, 42);
    EXPECT_TRUE(l.DragSelection());

    List hover;
    hover.Fill(8);
    hover.HoverSelection(true);
    hover.MouseMove(0, 0, 5, 2);
    hover.log.clear();
    hover.MouseMove(0, 0, 5, 26);
    EXPECT_EQ(hover.ListIndex(), 2);
    EXPECT_EQ(hover.log, (std::vector<std::wstring>{L"ListIndexChange", L"MouseMove"}));
    hover.log.clear();
    hover.MouseMove(0, 0, 5, 30);
    EXPECT_EQ(hover.log, std::vector<std::wstring>{L"MouseMove"});
}

TEST(CoolListCore, AutoScrollIntervals) {
    struct Case {
        int y, height, ms;
    } cases[] = {{150, 120, 40}, {123, 120, 460}, {-1, 120, 480}, {-30, 120, 40}, {121, 120, 500}};
    for (const auto& c : cases) EXPECT_EQ(CoolListCore::AutoScrollInterval(c.y, c.height), c.ms) << c.y;
}

TEST(CoolListCore, AutoScrollStepsOnEveryMoveAndStopsOnRelease) {
    List l;
    l.Fill(30);
    l.MouseDown(1, 0, 5, 114);  // row 9
    EXPECT_EQ(l.ListIndex(), 9);
    l.MouseMove(1, 0, 5, 123);  // 3 below: one step at once, then every 460 ms
    EXPECT_EQ(l.ListIndex(), 10);
    EXPECT_EQ(l.TopIndex(), 1);
    l.MouseMove(1, 0, 5, 150);  // further: another step, interval 40
    EXPECT_EQ(l.ListIndex(), 11);
    l.AutoScrollTick();
    EXPECT_EQ(l.ListIndex(), 12);
    EXPECT_EQ(l.timer, (std::vector<int>{460, 40}));
    l.MouseUp(1, 0, 5, 150);
    EXPECT_EQ(l.timer.back(), -1);
    l.AutoScrollTick();  // a late tick after release does nothing
    EXPECT_EQ(l.ListIndex(), 12);
}

TEST(CoolListCore, ResizeLayoutAndScrollBar) {
    List l(100, 12);
    EXPECT_EQ(l.VisibleRows(), 8);
    EXPECT_EQ(l.ResizeLayout(200, 100), 96);
    EXPECT_FALSE(l.shown);
    l.Fill(8);
    EXPECT_FALSE(l.shown);
    l.AddItem(L"ninth");
    EXPECT_TRUE(l.shown);
    EXPECT_EQ(l.Scroller().Max(), 1);
    EXPECT_EQ(l.Scroller().LargeChange(), 8);
    EXPECT_EQ(l.RowRect(0).right, 200 - 16);
    l.ListIndex(8);
    EXPECT_EQ(l.TopIndex(), 1);
    l.Clear();
    EXPECT_FALSE(l.shown);
    EXPECT_EQ(l.TopIndex(), 0);

    List tiny(5, 12);  // lower than a row: no rows, nothing fails
    EXPECT_EQ(tiny.VisibleRows(), 0);
    tiny.Fill(3);
    tiny.ListIndex(2);
    EXPECT_EQ(tiny.ListIndex(), 2);
}

TEST(CoolListCore, HeightOffsetsAndBoxOffset) {
    List l(120, 12);
    l.ItemHeightAuto(false);
    l.ItemHeight(10);
    EXPECT_EQ(l.RowHeight(), 12);
    EXPECT_EQ(l.ItemHeight(), 10);
    l.BoxOffset(7);
    EXPECT_EQ(l.BoxOffset(), 1);
    l.BoxOffset(6);
    EXPECT_EQ(l.BoxOffset(), 6);
    l.ItemOffset(13);
    EXPECT_EQ(l.ItemOffset(), 0);
    l.ItemOffset(12);
    EXPECT_EQ(l.ItemOffset(), 12);
}
