// The playlist model with a fake measurer: every character 6 pixels wide (CJK 12), labels 12 pixels
// high, so rows are 14 pixels apart. Expected values come from the row, scroll and input rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlist/playlist_model.h"
#include "runtime/core/error.h"
#include "testsupport/error_of.h"

using playlist::Color;
using playlist::PlayListModel;

namespace {

class FakeMeasurer : public playlist::TextMeasurer {
public:
    int TextWidth(const std::wstring&, bool, bool, std::wstring_view text) override {
        int w = 0;
        for (wchar_t c : text) w += c >= 0x2E80 ? 12 : 6;
        return w;
    }
    int TextHeight(const std::wstring&, bool, bool) override { return 12; }
};

// The model as a control's host sees it: events are logged in order.
class List : public PlayListModel {
public:
    List() : PlayListModel(measurer_) {
        ControlResized(200, 140);
        onRePlay = [this](const std::wstring& f) { log.push_back("RePlay " + Narrow(f)); };
        onPlayAgain = [this] { log.push_back("PlayAgain"); };
        onShowMenu = [this] { log.push_back("ShowMenu"); };
        onAddList = [this] { log.push_back("AddList " + std::to_string(ListCount)); };
        onDurationChange = [this](std::int32_t d) { log.push_back("Duration " + std::to_string(d)); };
    }
    static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
    void Add(int n) {
        for (int i = 0; i < n; ++i) {
            std::wstring t = std::to_wstring(RowCount() + 1);
            AddItem(L"file" + t, L"", t, L"0", 0, L"", L"");
        }
        log.clear();
    }
    // Titles in row order ("1 3 4").
    std::string Titles() const {
        std::string s;
        for (int r = 1; r <= RowCount(); ++r) s += (r > 1 ? " " : "") + Narrow(Item(r).Title);
        return s;
    }
    // Marked flags in row order: "I" marked, "." not.
    std::string Marks() const {
        std::string s;
        for (int r = 1; r <= RowCount(); ++r) s += Look(r).Marked ? "I" : ".";
        return s;
    }
    std::string Highlights() const {
        std::string s;
        for (int r = 1; r <= RowCount(); ++r) s += Look(r).Highlight ? "I" : ".";
        return s;
    }
    std::string Separators() const {
        std::string s;
        for (int r = 1; r <= RowCount(); ++r) s += Look(r).Separators ? "-" : ".";
        return s;
    }
    // The skin's scrollbar (15 wide, arrows 16 high, thumb 30 high), as the skin loader sets it up.
    void Skin() {
        ScorllBarHeight = 30;
        SetScroller(15, true, true, true, 15, 16, 15, 16, 30);
    }
    // Drags row `from` and releases it over the middle of row `to` (rows 14 pixels apart).
    void Drag(int from, float toY) {
        lblIzbor_MouseDown(from, 1, 0, 5, 7);
        lblIzbor_MouseMove(from, 1, 0, 5, toY);
        lblIzbor_MouseUp(from, 1, 0, 5, toY);
    }
    float OverRow(int from, int to) const { return static_cast<float>((to - from) * 14 + 7); }
    std::vector<std::string> log;

private:
    FakeMeasurer measurer_;
};

using testsupport::ErrorOf;

}  // namespace

// ---------------------------------------------------------------- rows and items

TEST(PlayListRows, AddRemoveClearEventsTotalsAndNumbers) {
    List l;
    std::vector<std::string> seen;
    l.onDurationChange = [&](std::int32_t d) {
        // the new row exists but is not filled or shown yet
        seen.push_back("Duration " + std::to_string(d) + " count " + std::to_string(l.ListCount) + " title '" +
                       List::Narrow(l.Item(l.ListCount).Title) + "' shown " + std::to_string(l.Look(l.ListCount).Shown));
    };
    l.onAddList = [&] { seen.push_back("AddList " + std::to_string(l.ListCount)); };
    l.AddItem(L"a.flv", L"", L"A", L"0", 30, L"", L"");
    l.AddItem(L"b.flv", L"", L"B", L"0", 0, L"", L"");
    EXPECT_EQ(seen, (std::vector<std::string>{"Duration 30 count 1 title '' shown 0", "AddList 1",
                                              "Duration 30 count 2 title '' shown 0", "AddList 2"}));
    EXPECT_TRUE(l.ContentVisible());
    EXPECT_EQ(l.ContentHeight(), 29) << "(hT + 2) x n + 1";
    EXPECT_EQ(PlayListModel::NumberText(1), L"01. ");
    EXPECT_EQ(PlayListModel::NumberText(9), L"09. ");
    EXPECT_EQ(PlayListModel::NumberText(100), L"100. ");
    EXPECT_EQ(l.Selected, 0) << "adding neither selects nor plays";
    EXPECT_EQ(l.Playing, 0);

    l.GetData(1);
    EXPECT_EQ(l.gFileName, L"a.flv");
    EXPECT_EQ(l.gTimeInSeconds, 30);
    // a broken row's megabytes copied into the public fields go when a short row's replace them,
    // and when the list is cleared
    l.AddItem(L"C:\\" + std::wstring(1u << 20, L'a') + L".flv", L"", std::wstring(1u << 20, L't'), L"0", 0, L"", L"");
    l.GetData(3);
    EXPECT_EQ(l.gFileName.size(), (1u << 20) + 7);
    l.GetData(2);
    EXPECT_EQ(l.gFileName, L"b.flv");
    EXPECT_LT(l.gFileName.capacity() + l.gTitle.capacity(), 4096u);
    l.GetData(3);
    l.GetData(0);
    EXPECT_LT(l.gFileName.capacity() + l.gTitle.capacity(), 4096u);
    l.GetData(3);
    l.Clear();
    EXPECT_LT(l.gFileName.capacity() + l.gTitle.capacity(), 4096u);
    l.AddItem(L"a.flv", L"", L"A", L"0", 30, L"", L"");
    l.AddItem(L"b.flv", L"", L"B", L"0", 0, L"", L"");
    std::vector<std::int32_t> durations;
    l.onDurationChange = [&](std::int32_t d) { durations.push_back(d); };
    l.Remove(1);
    EXPECT_EQ(l.SkupensSekund, 0);
    EXPECT_EQ(l.Titles(), "B");
    l.Clear();
    EXPECT_EQ(durations, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(l.ListCount, 0);
    EXPECT_FALSE(l.ContentVisible());
    EXPECT_EQ(l.gTime, L"0");
    EXPECT_EQ(l.gFileName, L"");
}

TEST(PlayListRows, RemoveAboveAtAndBelowThePlayingRow) {
    struct Case {
        int remove;
        std::string titles;
        int playing;
    } cases[] = {
        {2, "1 3 4 5", 2},  // the playing item moves up with the rows below
        {3, "1 2 4 5", 0},  // the playing row goes: nothing plays, nothing is raised
        {4, "1 2 3 5", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        List l;
        l.Add(5);
        l.Play(3);
        l.SelectIndex(c.remove);
        l.log.clear();
        l.Remove(c.remove);
        EXPECT_EQ(l.Titles(), c.titles);
        EXPECT_EQ(l.Playing, c.playing);
        EXPECT_EQ(l.Selected, 0);
        EXPECT_FALSE(l.NePredvajaj);
        EXPECT_EQ(l.log, (std::vector<std::string>{"Duration 0"})) << "no RePlay";
        for (int r = 1; r <= l.RowCount(); ++r) {
            Color want = r == c.playing ? l.PlayedTitleTextColor() : l.TitleTextColor();
            EXPECT_EQ(l.Look(r).Title.ForeColor, want) << "row " << r;
        }
        EXPECT_EQ(l.PlayingFrame().Visible, false);
    }
}

TEST(PlayListRows, DeleteWithThreeMarkedRowsOfSixLeavesTheOthersUnmarked) {
    List l;
    l.Add(6);
    l.SelectIndex(2);
    int k = 17;
    l.OnKeyDown(k, 2);  // Ctrl held: clicks add rows
    l.lblIzbor_MouseDown(4, 1, 2, 5, 5);
    l.lblIzbor_MouseDown(6, 1, 2, 5, 5);
    l.OnKeyUp(k, 0);
    EXPECT_EQ(l.Marks(), ".I.I.I");
    int del = 46;
    l.OnKeyDown(del, 0);
    EXPECT_EQ(l.Titles(), "1 3 5");
    EXPECT_EQ(l.Marks(), "...");
    EXPECT_EQ(l.Highlights(), "...");
    EXPECT_EQ(l.ListCount, 3);
}

// Mended: the rows that moved up show the mark they now carry, so Delete removes what looks selected.
TEST(PlayListRows, RowsMovedByRemoveLookAsTheirMarksSay) {
    List l;
    l.Add(6);
    l.SelectIndex(1);
    l.NanMultiSelect = 2;
    l.ms(3);
    l.ms(5);
    l.Remove(1);
    EXPECT_EQ(l.Titles(), "2 3 4 5 6");
    EXPECT_EQ(l.Marks(), ".I.I.");
    EXPECT_EQ(l.Highlights(), l.Marks());
    for (int r = 1; r <= l.RowCount(); ++r) {
        EXPECT_EQ(l.Look(r).TimeCellMarked, l.Look(r).Marked) << r;
        EXPECT_EQ(l.Look(r).TimeFill, l.Look(r).Marked ? l.SelectedTimeBackColor() : l.BackgroundTimeColor()) << r;
    }
}

// Mended: indexes that name no row fail before anything changes; totals that do not fit 32 bits too.
TEST(PlayListRows, BadIndexesAndOverflowFailBeforeAnythingChanges) {
    List l;
    l.Add(6);
    l.SelectIndex(2);
    struct Case {
        const char* what;
        std::function<void()> call;
        long error;
    } cases[] = {
        {"SelectIndex(7)", [&] { l.SelectIndex(7); }, 340},
        {"SelectIndex(-1)", [&] { l.SelectIndex(-1); }, 340},
        {"Remove(7)", [&] { l.Remove(7); }, 340},
        {"RefreshTitle(x, 7)", [&] { l.RefreshTitle(L"x", 7); }, 340},
        {"ms(9)", [&] { l.ms(9); }, 340},
        {"GetData(7)", [&] { l.GetData(7); }, 340},
        {"RefreshTime(5, 0:05, 7)", [&] { l.RefreshTime(5, L"0:05", 7); }, 340},
        {"AddFileName2(x, 7)", [&] { l.AddFileName2(L"x", 7); }, 340},
        {"Play(7)", [&] { l.Play(7); }, 0},
        {"Remove(0)", [&] { l.Remove(0); }, 0},
        {"AddItem beyond 32 bits", [&] { l.AddItem(L"f", L"", L"t", L"0", INT32_MAX, L"", L""); l.AddItem(L"f", L"", L"t", L"0", 1, L"", L""); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string titles = l.Titles();
        std::int32_t count = l.ListCount, total = l.SkupensSekund;
        long got = ErrorOf(c.call);
        EXPECT_EQ(got, c.error);
        if (c.error == 6) {
            EXPECT_EQ(l.ListCount, count + 1) << "the first add fits";
            EXPECT_EQ(l.SkupensSekund, INT32_MAX);
            continue;
        }
        EXPECT_EQ(l.Titles(), titles);
        EXPECT_EQ(l.ListCount, count);
        EXPECT_EQ(l.SkupensSekund, total);
        EXPECT_EQ(l.Selected, 2);
        EXPECT_EQ(l.Playing, 0);
        EXPECT_EQ(l.Marks(), ".I....");
    }
}

// ---------------------------------------------------------------- selection and playing row

TEST(PlayListSelection, SelectAndPlayRules) {
    List l;
    l.Add(8);
    // reselecting changes nothing: an earlier multi-selection stays, the list does not scroll
    l.SelectIndex(2);
    l.NanMultiSelect = 2;
    l.ms(4);
    l.SelectIndex(2);
    EXPECT_EQ(l.Marks(), ".I.I....");
    EXPECT_TRUE(l.ZatMS);

    // the playing row, selected, shows highlight and marked time cell but keeps its text colours
    l.Play(5);
    l.SelectIndex(5);
    const playlist::RowLook& five = l.Look(5);
    EXPECT_TRUE(five.Highlight);
    EXPECT_TRUE(five.TimeCellMarked);
    EXPECT_EQ(five.Title.ForeColor, l.PlayedTitleTextColor());
    EXPECT_EQ(l.Marks(), "....I...") << "SelectIndex leaves one marked row";
    l.SelectIndex(6);
    EXPECT_FALSE(l.Look(5).Highlight);
    EXPECT_FALSE(l.Look(5).TimeCellMarked);
    EXPECT_EQ(l.Look(5).TimeFill, l.BackgroundTimeColor());
    EXPECT_EQ(l.Look(5).Title.ForeColor, l.PlayedTitleTextColor());

    // Playing already names the row while RePlay runs
    std::int32_t inside = -1;
    l.onRePlay = [&](const std::wstring& f) {
        inside = l.Playing;
        l.GetData(l.Playing);
    };
    l.Play(7);
    EXPECT_EQ(inside, 7);
    EXPECT_EQ(l.gFileName, L"file7");
    EXPECT_EQ(l.Look(5).Title.ForeColor, l.TitleTextColor()) << "the old playing row is normal again";

    l.log.clear();
    l.Play(0);
    EXPECT_EQ(l.Playing, 7) << "Play(0) while a row plays does nothing";
    EXPECT_TRUE(l.log.empty());
    l.onRePlay = nullptr;
    l.Play(7);
    EXPECT_EQ(l.log, (std::vector<std::string>{"PlayAgain"}));
    l.log.clear();
    l.NePredvajaj = true;
    l.Play(7);
    EXPECT_TRUE(l.log.empty()) << "with NePredvajaj nothing is raised";
    EXPECT_EQ(l.Look(7).Title.ForeColor, l.PlayedTitleTextColor());
    l.NePredvajaj = false;

    List empty;
    empty.Play(0);
    EXPECT_EQ(empty.log, (std::vector<std::string>{"PlayAgain"}));

    // GetData(0) empties every field; RefreshTime with the same seconds changes nothing
    l.GetData(0);
    EXPECT_EQ(l.gFileName, L"");
    EXPECT_EQ(l.gTimeInSeconds, 0);
    l.log.clear();
    l.RefreshTime(0, L"9:99", 3);
    EXPECT_TRUE(l.log.empty());
    EXPECT_EQ(l.Item(3).Time, L"0");
    l.RefreshTime(60, L"1:00", 3);
    EXPECT_EQ(l.log, (std::vector<std::string>{"Duration 60"}));
    EXPECT_EQ(l.Item(3).Time, L"1:00");
}

TEST(PlayListSelection, ShiftRangesAndCtrlAdditions) {
    List l;
    l.Add(8);
    l.SelectIndex(3);
    l.NanMultiSelect = 2;
    l.ms(8);  // a Ctrl mark outside the coming range
    l.ms(8);
    EXPECT_EQ(l.Marks(), "..I....I") << "Ctrl never removes a mark";

    l.NanMultiSelect = 1;
    l.ms(6);
    EXPECT_EQ(l.Marks(), "..IIII..");
    EXPECT_EQ(l.Separators(), "..---...") << "under 3, 4 and 5 only";
    EXPECT_EQ(l.Selected, 3);
    EXPECT_EQ(l.prvaMultiSelect, 3);

    l.ms(4);  // a step toward the anchor shrinks the range
    EXPECT_EQ(l.Marks(), "..II....");
    EXPECT_EQ(l.Separators(), "..-.....");
    l.ms(1);  // and across it
    EXPECT_EQ(l.Marks(), "III.....");
    EXPECT_EQ(l.Separators(), "--......");

    l.NoMS();
    EXPECT_EQ(l.Marks(), "..I.....") << "NoMS keeps the selected row";
    EXPECT_EQ(l.Separators(), "........");
    EXPECT_FALSE(l.ZatMS);
}

// ---------------------------------------------------------------- scrolling

TEST(PlayListScroll, ThumbAndContentStayTied) {
    List l;  // 200 x 140
    l.Skin();
    l.Add(20);  // C = 281
    const auto& p = l.Scroll();
    EXPECT_TRUE(p.picScroll.Visible);
    EXPECT_EQ(l.ContentWidth(), 185) << "the strip narrows the rows";
    EXPECT_EQ(p.PicScorllBG.Top, 16);
    EXPECT_EQ(p.PicScorllBG.Height, 108) << "between the arrows";
    EXPECT_EQ(p.PicDol.Top, 124);
    EXPECT_TRUE(p.PicDrsnik.Visible);
    EXPECT_EQ(p.PicDrsnik.Height, 30) << "the skin's height whatever the list";

    struct Case {
        std::int32_t set;
        std::int32_t value;
        float thumb;
        float top;
    } cases[] = {
        {39, 39, 39, -141.0f * 39 / 78},
        {-5, 0, 0, 0},
        {1000, 78, 78, -141},
        {78, 78, 78, -141},
        {20, 20, 20, -141.0f * 20 / 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        l.Value(c.set);
        EXPECT_EQ(l.Value(), c.value);
        EXPECT_FLOAT_EQ(l.ThumbTop(), c.thumb);
        EXPECT_FLOAT_EQ(l.ContentTop(), c.top);
    }
    // the thumb follows the content when rows are brought into view
    l.SelectIndex(1);
    EXPECT_EQ(l.ContentTop(), 0);
    EXPECT_FLOAT_EQ(l.ThumbTop(), 0);
    l.SelectIndex(20);
    EXPECT_EQ(l.ContentTop(), 140 - 20 * 14 - 1) << "the row's bottom one pixel above the view's";
    EXPECT_FLOAT_EQ(l.ThumbTop(), 78);
    l.SelectIndex(12);
    EXPECT_EQ(l.ContentTop(), 140 - 20 * 14 - 1) << "row 12 is in view";
    l.SelectIndex(3);
    EXPECT_EQ(l.ContentTop(), -28) << "the row's top at the view's top";
    EXPECT_FLOAT_EQ(l.ThumbTop(), 78.0f * -28 / -141);

    // thumb drag: the grabbed point stays under the pointer, the ends hold
    l.PicDrsnik_MouseDown(1, 0, 5, 10);
    l.PicDrsnik_MouseMove(1, 0, 5, 10 + 500);
    EXPECT_FLOAT_EQ(l.ThumbTop(), 78);
    EXPECT_FLOAT_EQ(l.ContentTop(), -141);
    EXPECT_TRUE(l.Scroll().PicDrsnikD);
    l.PicDrsnik_MouseMove(1, 0, 5, 10 - 1000);
    EXPECT_FLOAT_EQ(l.ThumbTop(), 0);
    EXPECT_FLOAT_EQ(l.ContentTop(), 0);
    l.PicDrsnik_MouseUp(1, 0, 5, 10);
    EXPECT_FALSE(l.Scroll().PicDrsnikD);

    // a list that fits: the strip goes, Value changes nothing
    List small;
    small.Skin();
    small.Add(5);
    EXPECT_FALSE(small.Scroll().picScroll.Visible);
    EXPECT_EQ(small.ContentWidth(), 200);
    EXPECT_FALSE(small.Scroll().PicDrsnik.Visible);
    small.Value(10);
    EXPECT_EQ(small.Value(), 0);
    small.AlwaysShowScroller(true);
    EXPECT_TRUE(small.Scroll().picScroll.Visible);
    EXPECT_EQ(small.ContentWidth(), 185);
}

TEST(PlayListScroll, RepeatStepsPagesAndResizes) {
    List l;
    l.Skin();
    l.Add(20);  // R = 78, step p = round(78 / (141 / 20) / 2) = 6
    l.Arrow_MouseDown(PlayListModel::Arrow::Down, 1, 0, 3, 3);
    EXPECT_TRUE(l.ScrollTimerOn());
    EXPECT_EQ(l.ScrollMode(), L"DOL");
    EXPECT_EQ(l.ThumbTop(), 0) << "the first step comes with the first tick";
    l.tmrScroll_Timer();
    EXPECT_FLOAT_EQ(l.ThumbTop(), 6);
    EXPECT_FLOAT_EQ(l.ContentTop(), -141.0f * 6 / 78);
    l.Arrow_MouseMove(PlayListModel::Arrow::Down, 1, 0, 3, 40);  // off the arrow: pause
    EXPECT_FALSE(l.ScrollTimerOn());
    l.Arrow_MouseMove(PlayListModel::Arrow::Down, 1, 0, 3, 3);
    EXPECT_TRUE(l.ScrollTimerOn());
    for (int i = 0; i < 20; ++i) l.tmrScroll_Timer();
    EXPECT_FLOAT_EQ(l.ThumbTop(), 78);
    EXPECT_FLOAT_EQ(l.ContentTop(), -141);
    l.Arrow_MouseUp(PlayListModel::Arrow::Down, 1, 0, 3, 3);
    EXPECT_FALSE(l.ScrollTimerOn());

    // a page press below the thumb stops with the thumb's centre on the pressed point
    l.Value(1);
    l.Value(0);
    l.PicScorllBG_MouseDown(1, 0, 5, 60);
    EXPECT_EQ(l.ScrollMode(), L"MDOL");
    std::vector<float> stops;
    for (int i = 0; i < 20 && l.ScrollTimerOn(); ++i) {
        l.tmrScroll_Timer();
        stops.push_back(l.ThumbTop());
    }
    EXPECT_EQ(stops, (std::vector<float>{6, 12, 18, 24, 30, 36, 42, 45, 45}));
    EXPECT_FALSE(l.ScrollTimerOn());
    l.PicScorllBG_MouseUp(1, 0, 5, 60);
    EXPECT_EQ(l.ScrollMode(), L"");
    // and a page press above it likewise
    l.PicScorllBG_MouseDown(1, 0, 5, 20);
    EXPECT_EQ(l.ScrollMode(), L"MGOR");
    stops.clear();
    for (int i = 0; i < 20 && l.ScrollTimerOn(); ++i) {
        l.tmrScroll_Timer();
        stops.push_back(l.ThumbTop());
    }
    EXPECT_EQ(stops, (std::vector<float>{39, 33, 27, 21, 15, 9, 5, 5})) << "stops with the centre on 20";
    l.PicScorllBG_MouseUp(1, 0, 5, 20);

    // enlarging the control while scrolled to the bottom slides the content down, then to the top
    l.Value(78);
    EXPECT_EQ(l.ContentTop(), -141);
    l.ControlResized(200, 200);
    EXPECT_EQ(l.ContentTop(), 200 - 281);
    l.ControlResized(200, 300);
    EXPECT_EQ(l.ContentTop(), 0);
    EXPECT_FALSE(l.Scroll().picScroll.Visible);
}

// Mended: a zero divisor moves nothing (a step that rounds to 0, a track with no travel, an empty
// list), and skin sizes are never negative.
TEST(PlayListScroll, ZeroStepsAndBadSkinSizesMoveNothing) {
    struct Case {
        const char* what;
        int arrowHeight;
        int thumb;
        int rows;
        bool travel;  // the thumb can still be dragged
    } cases[] = {
        {"step rounds to 0", 54, 30, 20, true},  // track 32, R = 2: p = round(2 / 7.05 / 2) = 0
        {"no travel", 40, 60, 20, false},        // track 60 = thumb
        {"thumb taller than the track", 40, 90, 20, false},
        {"no rows", 16, 30, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List l;
        l.ScorllBarHeight = c.thumb;
        l.SetScroller(15, true, true, true, 15, c.arrowHeight, 15, c.arrowHeight, c.thumb);
        l.AlwaysShowScroller(true);
        l.Add(c.rows);
        l.Arrow_MouseDown(PlayListModel::Arrow::Down, 1, 0, 3, 3);
        for (int i = 0; i < 5; ++i) l.tmrScroll_Timer();
        l.Arrow_MouseUp(PlayListModel::Arrow::Down, 1, 0, 3, 3);
        l.PicScorllBG_MouseDown(1, 0, 5, 50);
        for (int i = 0; i < 5; ++i) l.tmrScroll_Timer();
        l.PicScorllBG_MouseUp(1, 0, 5, 50);
        EXPECT_EQ(l.ThumbTop(), 0);
        EXPECT_EQ(l.ContentTop(), 0);
        if (c.travel) continue;
        l.PicDrsnik_MouseDown(1, 0, 5, 5);
        l.PicDrsnik_MouseMove(1, 0, 5, 40);
        l.PicDrsnik_MouseUp(1, 0, 5, 40);
        l.Value(5);
        EXPECT_EQ(l.ThumbTop(), 0);
        EXPECT_EQ(l.ContentTop(), 0);
    }
    // with no rows the forced thumb moves, the (hidden) content does not
    List none;
    none.Skin();
    none.AlwaysShowScroller(true);
    none.PicDrsnik_MouseDown(1, 0, 5, 5);
    none.PicDrsnik_MouseMove(1, 0, 5, 40);
    EXPECT_EQ(none.ThumbTop(), 35);
    EXPECT_EQ(none.ContentTop(), 0);
    List l;
    l.SetScroller(-15, true, true, true, -3, -16, 99999, 99999, 30);
    EXPECT_EQ(l.Scroll().picScroll.Width, 0);
    EXPECT_EQ(l.Scroll().PicGor.Height, 0);
    EXPECT_EQ(l.Scroll().PicDol.Height, PlayListModel::kTrackImageHeight);
    EXPECT_EQ(l.Scroll().PicScorllBG.Height, 0);
}

// Mended: counts and places are 32-bit; the list goes on where 16-bit values overflowed.
TEST(PlayListScroll, LongListsKeepTheirPlaces) {
    List l;
    l.Skin();
    l.Add(40000);
    EXPECT_EQ(l.ListCount, 40000);
    EXPECT_EQ(l.ContentHeight(), 40000 * 14 + 1);
    l.SelectIndex(40000);
    EXPECT_EQ(l.ContentTop(), 140 - 40000 * 14 - 1);
    EXPECT_FLOAT_EQ(l.ThumbTop(), 78);
    EXPECT_EQ(l.RowAt(10, 138), 40000);
    EXPECT_EQ(l.RowAt(10, 139), 0) << "the content box's last pixel row";
    l.SelectIndex(2400);
    EXPECT_EQ(l.ContentTop(), -2399 * 14);
    EXPECT_EQ(l.RowAt(10, 0), 2400);
}

// ---------------------------------------------------------------- keyboard and mouse

TEST(PlayListInput, DragReordering) {
    struct Case {
        int from;
        float y;  // relative to the dragged row
        std::string titles;
        int selected;
        float marker;
    } cases[] = {
        {2, 3 * 14 + 7, "1 3 4 5 2 6", 5, 4 * 14 - 1},
        {5, -3 * 14 + 7, "1 5 2 3 4 6", 2, 1 * 14 - 1},
        {3, -500, "3 1 2 4 5 6", 1, -1},      // above the first row
        {3, 500, "1 2 4 5 6 3", 6, 5 * 14 - 1},  // below the last
        {3, 7, "1 2 3 4 5 6", 3, 2 * 14 - 1},    // onto itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        List l;
        l.Add(6);
        l.lblIzbor_MouseDown(c.from, 1, 0, 5, 7);
        l.lblIzbor_MouseMove(c.from, 1, 0, 5, c.y);
        EXPECT_TRUE(l.DropMarkerShown());
        EXPECT_EQ(l.DropMarkerTop(), c.marker);
        l.lblIzbor_MouseUp(c.from, 1, 0, 5, c.y);
        EXPECT_FALSE(l.DropMarkerShown());
        EXPECT_EQ(l.Titles(), c.titles);
        EXPECT_EQ(l.Selected, c.selected);
        EXPECT_FALSE(l.NePredvajaj);
    }

    // the playing item keeps playing wherever it goes, without RePlay
    struct Play {
        int playing, from, to;
        std::string titles;
        int after;
    } plays[] = {
        {2, 2, 5, "1 3 4 5 2 6", 5},   // the playing row itself
        {4, 6, 1, "6 1 2 3 4 5", 5},   // another row across it, upwards
        {4, 1, 6, "2 3 4 5 6 1", 3},   // downwards
        {4, 5, 6, "1 2 3 4 6 5", 4},   // below it: nothing changes
    };
    for (const Play& c : plays) {
        SCOPED_TRACE(c.from);
        List l;
        l.Add(6);
        l.Play(c.playing);
        l.log.clear();
        l.Drag(c.from, l.OverRow(c.from, c.to));
        EXPECT_EQ(l.Titles(), c.titles);
        EXPECT_EQ(l.Playing, c.after);
        EXPECT_EQ(l.Item(l.Playing).Title, std::to_wstring(c.playing));
        EXPECT_EQ(l.Look(l.Playing).Title.ForeColor, l.PlayedTitleTextColor());
        EXPECT_TRUE(l.log.empty()) << l.log.front();
    }

    // Mended: a Shift press released before the drag moves the row; the playing row elsewhere stays
    List l;
    l.Add(6);
    l.Play(1);
    l.SelectIndex(1);
    int shift = 16;
    l.OnKeyDown(shift, 1);
    l.lblIzbor_MouseDown(4, 1, 1, 5, 7);  // a Shift range 1..4; Selected stays 1
    l.OnKeyUp(shift, 0);
    l.lblIzbor_MouseMove(4, 1, 0, 5, l.OverRow(4, 6));
    l.lblIzbor_MouseUp(4, 1, 0, 5, l.OverRow(4, 6));
    EXPECT_EQ(l.Titles(), "1 2 3 5 6 4");
    EXPECT_EQ(l.Playing, 1) << "item 1 still plays at row 1";

    // while Shift or Ctrl is held no drag starts and a double click does nothing
    List held;
    held.Add(6);
    int ctrl = 17;
    held.OnKeyDown(ctrl, 2);
    held.lblIzbor_MouseDown(2, 1, 2, 5, 7);
    held.lblIzbor_MouseMove(2, 1, 2, 5, 50);
    EXPECT_FALSE(held.DropMarkerShown());
    held.lblIzbor_DblClick(2);
    EXPECT_TRUE(held.log.empty());
}

TEST(PlayListInput, KeysClicksAndRestarts) {
    List l;
    l.Add(6);
    auto key = [&](int code, int shift) {
        l.OnKeyDown(code, shift);
        l.OnKeyUp(code, 0);
    };
    key(38, 0);
    EXPECT_EQ(l.Selected, 1) << "Up with nothing selected selects row 1";
    key(38, 0);
    EXPECT_EQ(l.Selected, 1);
    for (int i = 0; i < 8; ++i) key(40, 0);
    EXPECT_EQ(l.Selected, 6) << "Down stops at the last row";

    // Enter plays; on the playing row it asks the host with PlayAgain, the first time too
    key(13, 0);
    key(13, 0);
    key(13, 0);
    EXPECT_EQ(l.log, (std::vector<std::string>{"RePlay file6", "PlayAgain", "PlayAgain"}));
    l.log.clear();
    List d;
    d.Add(3);
    d.lblIzbor_DblClick(2);
    d.lblIzbor_DblClick(2);
    d.lblIzbor_DblClick(2);
    d.lblIzbor_DblClick(3);
    d.lblIzbor_DblClick(3);
    EXPECT_EQ(d.log, (std::vector<std::string>{"RePlay file2", "PlayAgain", "PlayAgain", "RePlay file3", "PlayAgain"}));

    // Ctrl+A marks every row; releasing any key ends the Shift/Ctrl mode
    int ctrl = 17, a = 65;
    l.OnKeyDown(ctrl, 2);
    l.OnKeyDown(a, 2);
    EXPECT_EQ(l.Marks(), "IIIIII");
    EXPECT_TRUE(l.MultiSelect);
    l.OnKeyUp(a, 2);
    EXPECT_FALSE(l.MultiSelect);
    EXPECT_EQ(l.NanMultiSelect, 0);
    l.OnKeyUp(ctrl, 0);

    // a right click on a marked row keeps every mark, makes it Selected and asks for the menu
    l.log.clear();
    l.lblIzbor_MouseDown(3, 2, 0, 5, 5);
    EXPECT_EQ(l.Marks(), "IIIIII");
    EXPECT_EQ(l.Selected, 3);
    EXPECT_EQ(l.log, (std::vector<std::string>{"ShowMenu"}));
    // on an unmarked row it selects it alone first
    l.NoMS();
    l.log.clear();
    l.lblIzbor_MouseDown(5, 2, 0, 5, 5);
    EXPECT_EQ(l.Marks(), "....I.");
    EXPECT_EQ(l.Selected, 5);
    EXPECT_EQ(l.log, (std::vector<std::string>{"ShowMenu"}));
    // below the last row: the menu, the selection as it was
    l.log.clear();
    l.Surface_MouseDown(2, 0, 5, 130);
    EXPECT_EQ(l.log, (std::vector<std::string>{"ShowMenu"}));
    EXPECT_EQ(l.Selected, 5);

    // Delete with no selection and no multi-selection deletes nothing; Enter starts nothing
    l.Remove(5);
    l.log.clear();
    key(46, 0);
    key(13, 0);
    EXPECT_EQ(l.ListCount, 5);
    EXPECT_TRUE(l.log.empty());
}

TEST(PlayListInput, TitleTipFollowsTheEllipsis) {
    List l;  // 200 wide: the time label at 196
    // room for a title: 196 - (2 + 24 for "01. ") - 10 = 160 pixels
    l.AddItem(L"a", L"", std::wstring(25, L'x'), L"0", 0, L"", L"");  // 150
    l.AddItem(L"b", L"", std::wstring(27, L'y'), L"0", 0, L"", L"");  // 162
    l.AddItem(L"c", L"", L"中文标题很长很长很长很长很长很长很长", L"0", 0, L"", L"");
    EXPECT_FALSE(l.EllipsisShown(1));
    EXPECT_TRUE(l.EllipsisShown(2));
    EXPECT_TRUE(l.EllipsisShown(3));
    EXPECT_EQ(l.RowTip(3), L"歌名:中文标题很长很长很长很长很长很长很长");
    EXPECT_EQ(l.RowTip(1), L"");
    // the ellipsis ends where the time label begins
    playlist::RowGeometry g = l.Geometry(3);
    EXPECT_EQ(g.Spot.Left + g.Spot.Width, 200 - 2 - 2);
    EXPECT_TRUE(g.Spot.Visible);
    // narrower rows re-decide: the strip shows a cut title
    l.AlwaysShowScroller(true);
    l.SetScroller(60, true, true, true, 15, 16, 15, 16, 30);
    l.AlwaysShowScroller(true);
    EXPECT_EQ(l.ContentWidth(), 140);
    EXPECT_TRUE(l.EllipsisShown(1));
}

// ---------------------------------------------------------------- colours

TEST(PlayListColours, DefaultsAndWhatEachSetterRecolours) {
    List l;
    EXPECT_EQ(l.BackgroundColor(), 0xFEF5E9u);
    EXPECT_EQ(l.BackgroundTimeColor(), 0xFAE2B7u);
    EXPECT_EQ(l.TimeTextColor(), 0xA76D46u);
    EXPECT_EQ(l.TitleTextColor(), 0xA76D46u);
    EXPECT_EQ(l.SelectedTimeTextColor(), 0xFEF5E9u);
    EXPECT_EQ(l.SelectedTitleTextColor(), 0xFAE2B7u);
    EXPECT_EQ(l.SelectedTimeBackColor(), 0xA76D46u);
    EXPECT_EQ(l.SelectedTitleBackColor(), 0xC89248u);
    EXPECT_EQ(l.SelectedBorderColor(), 0x8A6544u);
    EXPECT_EQ(l.PlayedTimeTextColor(), 0x40C0u);
    EXPECT_EQ(l.PlayedTitleTextColor(), 0x40C0u);
    EXPECT_EQ(l.PlayedBorderColor(), 0x40C0u);

    l.Add(4);
    l.Play(2);
    l.SelectIndex(3);
    // the time text of every row but the playing and the marked one, and the normal template
    l.TimeTextColor(0x111111);
    EXPECT_EQ(l.Look(1).Time.ForeColor, 0x111111u);
    EXPECT_EQ(l.Look(4).Time.ForeColor, 0x111111u);
    EXPECT_EQ(l.Look(2).Time.ForeColor, 0x40C0u);
    EXPECT_EQ(l.Look(3).Time.ForeColor, 0xFEF5E9u);
    EXPECT_EQ(l.TimeTextColor(), 0x111111u);
    EXPECT_EQ(l.Tpl().lbls0.ForeColor, 0x111111u);
    // marked time cells and every time-part separator, no unmarked cell
    l.SelectedTimeBackColor(0x222222);
    EXPECT_EQ(l.Look(3).TimeFill, 0x222222u);
    EXPECT_EQ(l.Look(1).TimeFill, 0xFAE2B7u);
    EXPECT_EQ(l.Tpl().tasColor, 0x222222u);
    // the title template and the number template; the getter reads the title one
    l.TitleTextColor(0x333333);
    EXPECT_EQ(l.Tpl().lblevilka0.ForeColor, 0x333333u);
    EXPECT_EQ(l.Look(4).Number.ForeColor, 0x333333u);
    EXPECT_EQ(l.Look(2).Title.ForeColor, 0x40C0u);
    // with nothing playing only the playing templates change
    List idle;
    idle.Add(2);
    idle.PlayedTitleTextColor(0x444444);
    EXPECT_EQ(idle.Tpl().lblImeB.ForeColor, 0x444444u);
    EXPECT_EQ(idle.Tpl().lblevilkaB.ForeColor, 0x444444u);
    EXPECT_EQ(idle.Look(1).Title.ForeColor, 0xA76D46u);
    // the ellipsis keeps its colours until its row changes state
    l.SelectedTitleTextColor(0x555555);
    EXPECT_EQ(l.Look(3).Title.ForeColor, 0x555555u);
    EXPECT_EQ(l.Look(3).Spot.ForeColor, 0xFAE2B7u);
    l.SelectIndex(4);
    l.SelectIndex(3);
    EXPECT_EQ(l.Look(3).Spot.ForeColor, 0x555555u);
}
