// The playback controller over fake controls and the real playlist row model: what each action
// and report sends to the Flash control, leaves in the media state and shows.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_rules.h"
#include "startup/media_state.h"
#include "player/playback_controller.h"

namespace {

using startup::PlayerMovieRequest;

class Measurer : public playlist::TextMeasurer {
public:
    int TextWidth(const std::wstring&, bool, bool, std::wstring_view text) override {
        return static_cast<int>(text.size()) * 6;
    }
    int TextHeight(const std::wstring&, bool, bool) override { return 12; }
};

struct Shown : player::ShownView {
    bool on = false;
    bool Visible() override { return on; }
    void Visible(bool v) override { on = v; }
};

struct Button : player::ButtonView {
    bool on = true, status = false, enabled = true;
    bool Visible() override { return on; }
    void Visible(bool v) override { on = v; }
    void Status(bool v) override { status = v; }
    void Enabled(bool v) override { enabled = v; }
};

struct Label : player::LabelView {
    bool on = false;
    std::wstring text;
    long left = 0;
    int writes = 0, changes = 0;  // captions; every other change of the window
    bool Visible() override { return on; }
    void Visible(bool v) override {
        on = v;
        ++changes;
    }
    std::wstring Caption() override { return text; }
    void Caption(const std::wstring& t) override {
        text = t;
        ++writes;
    }
    long Left() override { return left; }
    void Left(long l) override {
        left = l;
        ++changes;
    }
};

struct Gif : player::GifView {
    bool on = false;
    int changes = 0;
    bool Visible() override { return on; }
    void Visible(bool v) override {
        on = v;
        ++changes;
    }
    long Left() override { return 4; }
    long Width() override { return 32; }
};

// Clamps as the slider does, and keeps values off while held (the left button down on it).
struct Bar : player::BarView {
    long value = 0, max = 100, hc = 0;
    int changes = 0;
    bool held = false;
    long Value() override { return value; }
    void Value(long v) override {
        if (held) return;
        value = v < 0 ? 0 : (v > max ? max : v);
        ++changes;
    }
    long Max() override { return max; }
    void Max(long m) override {
        max = m;
        if (value > max) value = max;
    }
    void HCValue(long p) override { hc = p; }
};

// Records every call in one log; a movie of `frames` frames for SWF files.
struct Flash : player::FlashView {
    std::vector<std::wstring>& log;
    bool on = false;
    long frames = 24, frame = 1, ready = 4;
    bool movie = true;  // false: what was loaded is no movie (the control then raises)
    explicit Flash(std::vector<std::wstring>& l) : log(l) {}
    bool Visible() override { return on; }
    void Visible(bool v) override { on = v; }
    void Movie(const std::wstring& p) override { log.push_back(L"Movie " + p); }
    void SetVariable(const std::wstring& n, const std::wstring& v) override { log.push_back(n + L"=" + v); }
    void CallFunction(const std::wstring& r) override { log.push_back(r); }
    long TotalFrames() override {
        if (!movie) throw std::runtime_error("no movie");
        return frames;
    }
    long FrameNum() override { return frame; }
    void GotoFrame(long f) override { log.push_back(L"GotoFrame " + std::to_wstring(f)); }
    void Play() override { log.push_back(L"Play"); }
    void Stop() override { log.push_back(L"Stop"); }
    long ReadyState() override { return ready; }
};

struct Host : player::PlaybackHost {
    std::vector<std::wstring>& log;
    bool menuPlaying = false, timer = false, full = false;
    std::vector<std::wstring> history;
    std::function<void()> duringWait;
    explicit Host(std::vector<std::wstring>& l) : log(l) {}
    void MenuPlaying(bool p) override { menuPlaying = p; }
    void RecordPlay(const std::wstring& key) override { history.push_back(key); }
    std::wstring WritePlayerMovie() override { return L"T:\\ZavFlv.swf"; }
    void DeletePlayerMovie(const std::wstring&) override {}
    void Timer1(bool on) override { timer = on; }
    void PumpWait(unsigned ms) override {
        log.push_back(L"wait " + std::to_wstring(ms));
        if (duringWait) duringWait();
    }
    bool FullScreen() override { return full; }
    void FullShow() override { log.push_back(L"FullShow"); }
    void NormalShow() override { log.push_back(L"NoramlShow"); }
};

std::wstring R(const wchar_t* f) { return startup::PlayerMovieRequest(f); }
const std::wstring kMovie = L"Movie T:\\ZavFlv.swf";

class Playback : public ::testing::Test {
protected:
    std::vector<std::wstring> log;
    Measurer measurer;
    playlist::PlayListModel list{measurer};
    Flash swf{log};
    Shown logo;
    Label labTime, labStatus;
    Gif gif;
    Bar progress, progress2;
    Button bPlay, bPause, bNext, bPrev, bPlay2, bPause2, bNext2, bPrev2;
    Host host{log};
    std::wstring nsTime = L"0", nsLen = L"0", sLoaded = L"0";
    double nnsLen = 0, nnsTime = 0;
    bool dragging = false;
    player::PlaybackController c{{swf, logo, labTime, labStatus, gif, progress, progress2, bPlay, bPause, bNext, bPrev,
                                  bPlay2, bPause2, bNext2, bPrev2},
                                 {nsTime, nsLen, sLoaded, nnsLen, nnsTime, dragging},
                                 list,
                                 host};

    void SetUp() override {
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
        logo.on = true;
        labStatus.on = true;
        labStatus.text = L"等待中...";
        bPause.on = bPause2.on = false;
        list.onRePlay = [this](const std::wstring& f) { c.RePlay(f); };
        list.onAddList = [this] { c.ListChanged(); };
    }
    void Rows(std::initializer_list<const wchar_t*> files) {
        for (const wchar_t* f : files) {
            std::wstring name = f;
            std::wstring title = name.substr(name.rfind(L'\\') + 1);
            title = title.substr(0, title.rfind(L'.'));
            list.AddItem(name, L"", title, L"0", 0, L"", L"");
        }
    }
    // Plays row `n` and forgets what that sent.
    void Start(int n) {
        list.Play(n);
        list.SelectIndex(n);
        log.clear();
    }
    // The window's buttons, the full-screen bar's and the menu's items show one state.
    void PlayingLookIs(bool playing) {
        EXPECT_EQ(bPause.on, playing);
        EXPECT_EQ(bPlay.on, !playing);
        EXPECT_EQ(bPause2.on, playing) << "the full-screen bar";
        EXPECT_EQ(bPlay2.on, !playing) << "the full-screen bar";
        EXPECT_EQ(host.menuPlaying, playing);
    }
};

TEST_F(Playback, StartingAnItemByItsEnding) {
    struct Case {
        const wchar_t* file;
        std::vector<std::wstring> sent;
        const wchar_t* kind;
        bool timer;
    } cases[] = {
        {L"C:\\v\\clipA.flv", {kMovie, L"flv_url=C:\\v\\clipA.flv"}, L"flv", false},
        {L"C:\\v\\CLIP.FLV", {kMovie, L"flv_url=C:\\v\\CLIP.FLV"}, L"flv", false},
        {L"C:\\v\\anim.swf", {L"Movie C:\\v\\anim.swf", L"Play"}, L"swf", true},
        {L"http://h/a.flv?x=1", {}, L"", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        SetUp();
        list.Clear();
        log.clear();
        host.history.clear();
        progress.value = 7;
        host.timer = !k.timer;
        Rows({k.file});
        list.Play(1);
        EXPECT_EQ(log, k.sent);
        EXPECT_EQ(startup::gMediaKind, k.kind);
        // every item, played or not, begins with the reset
        EXPECT_EQ(progress.value, 0);
        if (k.sent.empty()) {
            // not played: shown as failed, over the idle picture
            EXPECT_EQ(startup::gCurrentMedia, L"");
            EXPECT_TRUE(host.history.empty());
            EXPECT_TRUE(!swf.on && logo.on);
            EXPECT_TRUE(labStatus.on && !labTime.on);
            EXPECT_EQ(labStatus.text, L"播放失败  http://h/a");
            continue;
        }
        EXPECT_TRUE(swf.on);
        EXPECT_FALSE(logo.on);
        EXPECT_EQ(host.timer, k.timer);
        EXPECT_EQ(startup::gCurrentMedia, k.file);
        EXPECT_TRUE(bPlay.status && bPlay2.status);
        PlayingLookIs(true);
        EXPECT_TRUE(bPause2.on && !bPlay2.on);
        EXPECT_TRUE(labTime.on && !labStatus.on);
        if (startup::gMediaKind == L"swf") {
            EXPECT_EQ(labTime.text, L"0/24  anim");
        }
        ASSERT_EQ(host.history.size(), 1u);
        EXPECT_EQ(host.history[0].substr(host.history[0].find(L'|') + 1), k.file);
    }
}

TEST_F(Playback, PlayButton) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::vector<std::wstring> sent;
        const wchar_t* media;
        int playing;
        size_t history;
    } cases[] = {
        {"empty list", [] {}, {}, L"", 0, 0},
        {"another row selected, nothing loaded",
         [&] {
             Rows({L"C:\\a.flv", L"C:\\b.flv"});
             list.SelectIndex(2);
         },
         {kMovie, L"flv_url=C:\\b.flv"}, L"C:\\b.flv", 2, 1},
        {"restart an FLV after a stop",
         [&] {
             Rows({L"C:\\a.flv", L"C:\\b.flv"});
             Start(1);
             c.Stop();
             log.clear();
         },
         {L"flv_url=C:\\a.flv"}, L"C:\\a.flv", 1, 1},
        {"restart an SWF after a stop",
         [&] {
             Rows({L"C:\\m.swf"});
             Start(1);
             c.Stop();
             log.clear();
         },
         {L"Play"}, L"C:\\m.swf", 1, 1},
        {"resume a paused FLV",
         [&] {
             Rows({L"C:\\a.flv"});
             Start(1);
             c.Pause();
             log.clear();
         },
         {R(L"pauseVideo"), R(L"PauseFalse")}, L"C:\\a.flv", 1, 1},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        list.Clear();
        log.clear();
        host.history.clear();
        k.before();
        const bool empty = list.ListCount == 0;
        c.Play();
        EXPECT_EQ(log, k.sent);
        EXPECT_EQ(startup::gCurrentMedia, k.media);
        EXPECT_EQ(list.Playing, k.playing);
        EXPECT_EQ(host.history.size(), k.history);
        EXPECT_FALSE(startup::gStopped);
        if (!empty) {
            PlayingLookIs(true);
            EXPECT_TRUE(swf.on && !logo.on && labTime.on && !labStatus.on);
        } else {
            PlayingLookIs(false);
        }
    }
}

// The playlist's pop-up play switches to the selected row even while another one plays; on the
// playing row it is the play button.
TEST_F(Playback, PlaySelectedSwitchesRowsWhilePlaying) {
    Rows({L"C:\\a.flv", L"C:\\b.flv"});
    Start(1);
    c.Pause();
    list.SelectIndex(2);
    log.clear();
    c.PlaySelected();
    EXPECT_EQ(log, (std::vector<std::wstring>{kMovie, L"flv_url=C:\\b.flv"}));
    EXPECT_EQ(list.Playing, 2);
    EXPECT_EQ(startup::gCurrentMedia, L"C:\\b.flv");
    PlayingLookIs(true);
    c.Pause();
    log.clear();
    c.PlaySelected();
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), R(L"PauseFalse")}));
    list.Clear();
    log.clear();
    c.PlaySelected();
    EXPECT_TRUE(log.empty());
}

TEST_F(Playback, NextAndPreviousWrap) {
    struct Case {
        int rows, playing;
        bool next;
        int expected;
        bool started;
    } cases[] = {
        {3, 1, true, 2, true},  {3, 3, true, 1, true},  {3, 0, true, 1, true},  {3, 2, false, 1, true},
        {3, 1, false, 3, true}, {3, 0, false, 3, true}, {1, 1, true, 1, false}, {1, 1, false, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.rows) + " rows, playing " + std::to_string(k.playing) + (k.next ? " next" : " prev"));
        SetUp();
        list.Clear();
        Rows({L"C:\\1.flv", L"C:\\2.flv", L"C:\\3.flv"});
        while (list.ListCount > k.rows) list.Remove(list.ListCount);
        if (k.playing) Start(k.playing);
        log.clear();
        k.next ? c.Next() : c.Prev();
        EXPECT_EQ(list.Playing, k.expected);
        EXPECT_EQ(list.Selected, k.expected);
        EXPECT_EQ(!log.empty(), k.started);
    }
}

TEST_F(Playback, NextAndPreviousEnabledWithMoreThanOneRow) {
    Rows({L"C:\\1.flv"});
    EXPECT_FALSE(bNext.enabled || bPrev.enabled || bNext2.enabled || bPrev2.enabled);
    Rows({L"C:\\2.flv"});
    EXPECT_TRUE(bNext.enabled && bPrev.enabled && bNext2.enabled && bPrev2.enabled);
}

TEST_F(Playback, EndOfAnFlvItem) {
    // one row: the bars stay at the end, nothing restarts, and the window shows it ended
    Rows({L"C:\\a.flv"});
    Start(1);
    c.FSCommand(L"2", L"4.04");
    c.FSCommand(L"1", L"3.2");
    PlayingLookIs(true);
    c.FSCommand(L"1", L"4.04");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(progress.value, 4);
    EXPECT_EQ(progress2.value, 4);
    EXPECT_EQ(list.Playing, 1);
    PlayingLookIs(false);
    EXPECT_TRUE(bPlay2.on && !bPause2.on) << "the full-screen bar as well";
    EXPECT_EQ(labTime.text, L"已结束 00:04/00:04  a");
    const int changes = progress.changes;
    c.FSCommand(L"1", L"4.04");  // the ended stream goes on reporting its last time
    EXPECT_EQ(progress.changes, changes) << "the bar stays put";
    EXPECT_EQ(labTime.text, L"已结束 00:04/00:04  a");
    EXPECT_TRUE(c.Ended());
    // three rows: the end of the last one starts row 1, inside the report
    Rows({L"C:\\b.flv", L"C:\\c.flv"});
    Start(3);
    c.FSCommand(L"2", L"4");
    c.FSCommand(L"1", L"4");
    EXPECT_EQ(log, (std::vector<std::wstring>{kMovie, L"flv_url=C:\\a.flv"}));
    EXPECT_EQ(list.Playing, 1);
    EXPECT_EQ(nsTime, L"0") << "the new item's reset ran inside the report";
    EXPECT_EQ(labTime.text, L"播放中 00:00/00:00  a");
}

// An item ends when its time reaches its length to the millisecond, whatever the length: never in
// the last half second, which the time text already shows as the length's whole second. Paused
// there, play and a click on the picture go on from where it holds; alone, it is not shown ended.
TEST_F(Playback, AnItemEndsWhenItsTimeReachesItsWholeLength) {
    struct Case {
        const wchar_t *length, *before, *end, *shown;
    } cases[] = {
        {L"2.05", L"2.049", L"2.063", L"播放中 00:02/00:02  a"},
        {L"5.05", L"5.01", L"5.068", L"播放中 00:05/00:05  a"},
        {L"15.05", L"15.0", L"15.05", L"播放中 00:15/00:15  a"},
        {L"60.05", L"59.98", L"60.055", L"播放中 01:00/01:00  a"},
        {L"4.6", L"4.55", L"4.6", L"播放中 00:05/00:05  a"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        for (const bool alone : {false, true}) {
            SetUp();
            list.Clear();
            Rows({L"C:\\a.flv"});
            if (!alone) Rows({L"C:\\b.flv"});
            Start(1);
            c.FSCommand(L"5", L"start");
            c.FSCommand(L"2", k.length);
            c.FSCommand(L"1", L"1.0");
            c.FSCommand(L"1", k.before);
            EXPECT_EQ(list.Playing, 1);
            EXPECT_FALSE(c.Ended());
            EXPECT_EQ(labTime.text, k.shown) << "the time shown reaches the length";
            // held there and let go, by the buttons and by clicks on the picture: no start afresh
            c.Pause();
            c.FSCommand(L"1", k.before);
            c.Play();
            c.FSCommand(L"7", L"true");
            c.FSCommand(L"7", L"false");
            for (const std::wstring& sent : log) EXPECT_EQ(sent.find(L"flv_url="), std::wstring::npos);
            EXPECT_EQ(list.Playing, 1);
            PlayingLookIs(true);
            c.FSCommand(L"1", k.end);
            if (alone) {
                EXPECT_TRUE(c.Ended());
                EXPECT_EQ(labTime.text, std::wstring(k.shown).replace(0, 3, L"已结束"));
            } else {
                EXPECT_EQ(list.Playing, 2) << "the next row at the end";
            }
        }
    }
}

TEST_F(Playback, TimeTextAndTheStandInLength) {
    Rows({L"C:\\clipA.flv"});
    Start(1);
    // the movie's first report comes before its stream opens: no length yet
    c.FSCommand(L"1", L"0");
    EXPECT_EQ(labTime.text, L"播放中 00:00/00:00  clipA");
    EXPECT_EQ(progress.max, 5000);
    c.FSCommand(L"5", L"start");
    c.FSCommand(L"1", L"3");
    EXPECT_EQ(labTime.text, L"播放中 00:03/1:23:20  clipA");
    EXPECT_EQ(progress.max, 5000);
    EXPECT_EQ(progress2.max, 5000);
    c.FSCommand(L"2", L"0");
    EXPECT_EQ(nsLen, L"5000.0");
    c.FSCommand(L"2", L"65.5");
    c.FSCommand(L"1", L"61.5");
    EXPECT_EQ(labTime.text, L"播放中 01:02/01:06  clipA") << "whole seconds round halves to even";
    EXPECT_EQ(progress.max, 66);
    EXPECT_EQ(progress.value, 62);
    c.Pause();
    c.FSCommand(L"1", L"61.5");
    EXPECT_EQ(labTime.text, L"已暂停 01:02/01:06  clipA");
    // identical reports write no caption
    const int writes = labTime.writes;
    for (int i = 0; i < 5; ++i) c.FSCommand(L"1", L"61.5");
    EXPECT_EQ(labTime.writes, writes);
    c.FSCommand(L"3", L"40");
    const int statusWrites = labStatus.writes;
    for (int i = 0; i < 5; ++i) c.FSCommand(L"3", L"40");
    EXPECT_EQ(labStatus.writes, statusWrites);
}

// The movie reports its time and loaded share on every frame (12 a second): within one second,
// and with everything loaded, nothing on the window changes, so no view is told anything.
TEST_F(Playback, ReportsThatChangeNothingTouchNoView) {
    Rows({L"C:\\clipA.flv"});
    Start(1);
    c.FSCommand(L"2", L"60");
    c.FSCommand(L"1", L"12.0");
    c.FSCommand(L"3", L"100");
    auto changes = [&] {
        return labTime.changes + labStatus.changes + labTime.writes + labStatus.writes + gif.changes +
               progress.changes + progress2.changes;
    };
    const int before = changes();
    for (const wchar_t* t : {L"12.08", L"12.17", L"12.25", L"12.33", L"12.42"}) {
        c.FSCommand(L"1", t);
        c.FSCommand(L"3", L"100");
    }
    EXPECT_EQ(changes(), before);
    // the next second moves both bars and the time text, once
    c.FSCommand(L"1", L"13.0");
    EXPECT_EQ(progress.value, 13);
    EXPECT_EQ(progress2.value, 13);
    EXPECT_EQ(labTime.text, L"播放中 00:13/01:00  clipA");
    EXPECT_EQ(changes(), before + 3);
}

TEST_F(Playback, WithoutADurationTheItemGoesOnPastTheStandIn) {
    Rows({L"C:\\a.flv", L"C:\\b.flv"});
    Start(1);
    c.FSCommand(L"5", L"start");
    c.FSCommand(L"1", L"4999");
    c.FSCommand(L"1", L"5000");
    EXPECT_TRUE(log.empty()) << "no next";
    EXPECT_EQ(progress.max, 10000);
    EXPECT_EQ(progress.value, 5000);
    EXPECT_EQ(labTime.text, L"播放中 1:23:20/2:46:40  a");
    // a reported duration keeps the end rule
    c.FSCommand(L"2", L"6000");
    c.FSCommand(L"1", L"6000");
    EXPECT_EQ(list.Playing, 2);
}

TEST_F(Playback, BufferedShare) {
    Rows({L"C:\\clipA.flv"});
    Start(1);
    c.FSCommand(L"3", L"40");
    c.FSCommand(L"3", L"40.4");
    EXPECT_TRUE(gif.on);
    EXPECT_TRUE(labStatus.on && !labTime.on);
    EXPECT_EQ(labStatus.text, L"播放中 正在缓冲... 已完成：40%  clipA");
    EXPECT_EQ(labTime.left, 4 + 32 + 3);
    EXPECT_EQ(labStatus.left, 4 + 32 + 3);
    EXPECT_EQ(progress.hc, 40);
    EXPECT_EQ(progress2.hc, 40);
    c.Pause();
    c.FSCommand(L"3", L"41");
    EXPECT_EQ(labStatus.text, L"暂停播放 正在缓冲... 已完成：41%  clipA");
    c.FSCommand(L"3", L"100");
    c.FSCommand(L"3", L"100");
    EXPECT_FALSE(gif.on);
    EXPECT_TRUE(labTime.on && !labStatus.on);
    EXPECT_EQ(labTime.left, 8);
    EXPECT_EQ(progress.hc, 41) << "the band keeps its last value";
}

TEST_F(Playback, Seek) {
    struct Case {
        const char* name;
        const wchar_t* file;  // nullptr: nothing loaded
        bool paused;
        int button;
        std::vector<std::wstring> sent;
    } cases[] = {
        {"nothing loaded", nullptr, false, 1, {}},
        {"playing FLV", L"C:\\a.flv", false, 1,
         {R(L"pauseVideo"), startup::PlayerMovieRequest(L"seekVideo", 30), L"wait 100", R(L"pauseVideo")}},
        {"paused FLV", L"C:\\a.flv", true, 1,
         {R(L"pauseVideo"), startup::PlayerMovieRequest(L"seekVideo", 30), L"wait 100", R(L"pauseVideo")}},
        {"paused SWF", L"C:\\m.swf", true, 1, {L"GotoFrame 30", L"Play"}},
        {"right button", L"C:\\a.flv", false, 2, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        list.Clear();
        host.timer = false;
        if (k.file) {
            Rows({k.file});
            Start(1);
            if (k.paused) c.Pause();
        }
        progress.max = 100;
        log.clear();
        dragging = false;
        c.SeekDown(k.button);
        EXPECT_EQ(dragging, k.button == 1);
        progress.Value(30);
        c.SeekUp(progress, k.button);
        EXPECT_FALSE(dragging);
        EXPECT_EQ(log, k.sent);
        if (k.file && std::wstring(k.file).ends_with(L".swf")) {
            PlayingLookIs(true);
            EXPECT_TRUE(host.timer);
            EXPECT_TRUE(labTime.on && !labStatus.on);
        } else if (k.file) {
            PlayingLookIs(!k.paused);
        }
    }
}

TEST_F(Playback, ASeekThatStartsAnotherItemSendsNoClosingToggle) {
    Rows({L"C:\\a.flv", L"C:\\b.flv"});
    Start(1);
    c.FSCommand(L"2", L"4");
    host.duringWait = [&] { c.FSCommand(L"1", L"4"); };
    c.SeekDown(1);
    progress.Value(2);
    c.SeekUp(progress, 1);
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), startup::PlayerMovieRequest(L"seekVideo", 2), L"wait 100", kMovie,
                                              L"flv_url=C:\\b.flv"}));
}

TEST_F(Playback, ClickReports) {
    Rows({L"C:\\a.flv"});
    Start(1);
    c.FSCommand(L"7", L"true");
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), R(L"PauseTrue")}));
    PlayingLookIs(false);
    EXPECT_TRUE(bPlay2.on && !bPause2.on);
    log.clear();
    c.FSCommand(L"7", L"false");
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), R(L"pauseVideo")}));
    PlayingLookIs(true);
    EXPECT_TRUE(bPause2.on && !bPlay2.on) << "the full-screen bar follows the resume as the window does";
    log.clear();
    c.FSCommand(L"7", L"x");
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), R(L"PauseTrue")}));
    log.clear();
    c.FSCommand(L"6", L"1");
    host.full = true;
    c.FSCommand(L"6", L"1");
    c.FSCommand(L"66", L"1");
    c.FSCommand(L"showmenu", L"false");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"FullShow", L"NoramlShow"}));
}

TEST_F(Playback, StopAndStopPlay) {
    for (bool bar : {true, false}) {
        SCOPED_TRACE(bar ? "stop button" : "StopPlay");
        SetUp();
        list.Clear();
        Rows({L"C:\\a.flv"});
        Start(1);
        progress.Value(3);
        progress2.Value(3);
        gif.on = true;
        bar ? c.Stop() : c.StopPlay();
        EXPECT_EQ(log, (std::vector<std::wstring>{R(L"stopVideo")}));
        EXPECT_TRUE(startup::gStopped);
        EXPECT_EQ(startup::gCurrentMedia, L"");
        EXPECT_EQ(startup::gMediaKind, L"flv");
        EXPECT_FALSE(bPlay.status);
        EXPECT_FALSE(bPlay2.status) << "the bar's play button shows the stop as the window's does";
        EXPECT_EQ(labTime.text, L"00:00");
        EXPECT_TRUE(!labTime.on && labStatus.on);
        EXPECT_EQ(labStatus.text, L"已停止");
        EXPECT_EQ(progress.value, 0);
        EXPECT_EQ(progress2.value, 3);
        EXPECT_TRUE(!swf.on && logo.on && !gif.on);
        PlayingLookIs(false);
        EXPECT_TRUE(bPlay2.on && !bPause2.on) << "the full-screen bar stopped too";
    }
    // an SWF stops and rewinds
    SetUp();
    list.Clear();
    Rows({L"C:\\m.swf"});
    Start(1);
    c.Stop();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Stop", L"GotoFrame 0"}));
}

TEST_F(Playback, RemovingTheLastRowStops) {
    Rows({L"C:\\a.flv"});
    Start(1);
    list.Selected = 0;  // as after a click below the rows
    c.Remove();
    EXPECT_EQ(list.ListCount, 1) << "no row selected: nothing removed";
    EXPECT_FALSE(startup::gStopped);
    list.SelectIndex(1);
    c.Remove();
    EXPECT_EQ(list.ListCount, 0);
    EXPECT_TRUE(startup::gStopped);
    EXPECT_EQ(labStatus.text, L"已停止");
}

TEST_F(Playback, FramePoll) {
    Rows({L"C:\\m.swf", L"C:\\n.swf"});
    Start(1);
    swf.frame = 12;
    c.FramePoll();
    EXPECT_EQ(labTime.text, L"12/24  m");
    EXPECT_EQ(progress.value, 12);
    EXPECT_EQ(progress.max, 24);
    // the last frame runs next
    swf.frame = 24;
    c.FramePoll();
    EXPECT_EQ(list.Playing, 2);
    // a movie with no frames while it still loads is no end
    log.clear();
    swf.ready = 3;
    swf.frames = 0;
    swf.frame = 0;
    c.FramePoll();
    EXPECT_EQ(list.Playing, 2);
    EXPECT_TRUE(log.empty());
    // paused: the poll only sets the length
    swf.frames = 30;
    swf.frame = 30;
    c.Pause();
    log.clear();
    c.FramePoll();
    EXPECT_EQ(progress.max, 30);
    EXPECT_EQ(list.Playing, 2);
}

TEST_F(Playback, AStreamThatFailsIsNotShownAsPlaying) {
    // one row: stopped, the status names the failure, nothing else starts
    Rows({L"C:\\v\\missing.flv"});
    Start(1);
    c.FSCommand(L"1", L"0");
    c.FSCommand(L"5", L"failed");
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"stopVideo")}));
    EXPECT_TRUE(labStatus.on && !labTime.on);
    EXPECT_EQ(labStatus.text, L"播放失败  missing");
    EXPECT_EQ(startup::gCurrentMedia, L"");
    EXPECT_TRUE(startup::gStopped);
    PlayingLookIs(false);
    EXPECT_TRUE(!swf.on && logo.on);
    c.FSCommand(L"1", L"0");
    EXPECT_EQ(labStatus.text, L"播放失败  missing") << "later time reports leave it";
    EXPECT_TRUE(labStatus.on && !labTime.on);

    // a longer list goes on with the next row
    Rows({L"C:\\b.flv", L"C:\\c.flv"});
    Start(1);
    c.FSCommand(L"5", L"failed");
    EXPECT_EQ(list.Playing, 2);
    EXPECT_EQ(startup::gCurrentMedia, L"C:\\b.flv");
    PlayingLookIs(true);
    // ... but once round at most when every row fails
    c.FSCommand(L"5", L"failed");
    EXPECT_EQ(list.Playing, 3);
    c.FSCommand(L"5", L"failed");
    EXPECT_EQ(list.Playing, 3) << "the third failure in a row of three rows ends the round";
    EXPECT_EQ(startup::gCurrentMedia, L"");
    // a row that starts ends the run: the next failure goes on again
    c.FSCommand(L"5", L"start");
    list.Play(2);
    c.FSCommand(L"5", L"failed");
    EXPECT_EQ(list.Playing, 3);
}

TEST_F(Playback, ALoneItemEndingOnAWholeSecondStaysAtItsEndAndPlayStartsItAgain) {
    Rows({L"C:\\a.flv"});
    list.Play(1);  // as a hand-over leaves it: playing, no row selected
    list.Selected = 0;
    log.clear();
    c.FSCommand(L"2", L"4");
    c.FSCommand(L"1", L"3.9");
    c.FSCommand(L"1", L"4");
    c.FSCommand(L"1", L"4");
    EXPECT_EQ(progress.value, 4) << "the bar back at the end";
    EXPECT_EQ(progress2.value, 4);
    EXPECT_TRUE(log.empty()) << "nothing restarts";
    c.Pause();
    log.clear();
    c.Play();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"flv_url=C:\\a.flv"})) << "the playing row from its start";
    EXPECT_EQ(startup::gCurrentMedia, L"C:\\a.flv");
}

// The ended look lasts until the item moves again: play starts it from its beginning, a seek plays
// on from the new place, pause and stop show their own states.
TEST_F(Playback, ALoneItemAtItsEnd) {
    enum Then { PlayButton, Seek, PauseButton, StopButton, ClickOnPicture };
    for (Then then : {PlayButton, Seek, PauseButton, StopButton, ClickOnPicture}) {
        SCOPED_TRACE(then);
        SetUp();
        list.Clear();
        Rows({L"C:\\a.flv"});
        Start(1);
        c.FSCommand(L"2", L"60");
        c.FSCommand(L"1", L"60");
        ASSERT_TRUE(c.Ended());
        ASSERT_EQ(labTime.text, L"已结束 01:00/01:00  a");
        log.clear();
        switch (then) {
        case PlayButton:
            c.Play();
            EXPECT_EQ(log, (std::vector<std::wstring>{L"flv_url=C:\\a.flv"}));
            c.FSCommand(L"1", L"60");  // the old stream's time, reported once more before the new one starts
            PlayingLookIs(true);
            c.FSCommand(L"1", L"0.5");
            EXPECT_EQ(labTime.text, L"播放中 00:00/01:00  a");
            PlayingLookIs(true);
            break;
        case Seek:
            c.SeekDown(1);
            progress.value = 20;
            c.SeekUp(progress, 1);
            EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), PlayerMovieRequest(L"seekVideo", 20), L"wait 100",
                                                      R(L"pauseVideo")}));
            c.FSCommand(L"1", L"20.2");
            EXPECT_EQ(labTime.text, L"播放中 00:20/01:00  a");
            PlayingLookIs(true);
            break;
        case PauseButton:
            c.Pause();
            c.FSCommand(L"1", L"60");
            EXPECT_EQ(labTime.text, L"已暂停 01:00/01:00  a");
            PlayingLookIs(false);
            break;
        case StopButton:
            c.Stop();
            EXPECT_EQ(labStatus.text, L"已停止");
            PlayingLookIs(false);
            break;
        case ClickOnPicture:  // the movie hid its overlay: play on, here from the beginning
            c.FSCommand(L"7", L"false");
            EXPECT_EQ(log, (std::vector<std::wstring>{L"flv_url=C:\\a.flv"}));
            c.FSCommand(L"1", L"60");
            PlayingLookIs(true);
            break;
        }
        EXPECT_FALSE(c.Ended());
    }
}

// After a stop or the end of an item, play and a double click on the playing row (`PlayAgain`)
// start the row that was playing, whichever way it came in: with no row selected (a start or a
// hand-over), with it selected; while it plays or holds, the double click changes nothing, the first
// one on the row too (after a stop and play).
TEST_F(Playback, PlayAfterAStopOrAnEndStartsThePlayingRow) {
    enum Then { PlayButton, DoubleClick };
    enum State { Stopped, EndedShort, EndedWhole, Playing, Paused, StoppedAndPlayed };
    struct Case {
        const char* name;
        bool selected;
        State state;
        Then then;
        bool restarts;
    } cases[] = {
        {"no selection, stopped, play", false, Stopped, PlayButton, true},
        {"no selection, cut short, play", false, EndedShort, PlayButton, true},
        {"no selection, stopped, double click", false, Stopped, DoubleClick, true},
        {"selected, ended, double click", true, EndedWhole, DoubleClick, true},
        {"selected, cut short, double click", true, EndedShort, DoubleClick, true},
        {"playing, double click", true, Playing, DoubleClick, false},
        {"paused, double click", false, Paused, DoubleClick, false},
        {"stopped and played again, double click", true, StoppedAndPlayed, DoubleClick, false},
        {"no selection, stopped and played again, double click", false, StoppedAndPlayed, DoubleClick, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        list.Clear();
        list.onPlayAgain = [this] { c.PlayAgain(); };
        Rows({L"C:\\a.flv"});
        list.Play(1);
        if (k.selected) list.SelectIndex(1);
        c.FSCommand(L"2", L"15");
        c.FSCommand(L"1", L"3.5");
        switch (k.state) {
        case Stopped: c.Stop(); break;
        case EndedShort:
            c.FSCommand(L"5", L"stop");  // the data ran out at 3.5 s of 15
            c.FSCommand(L"1", L"3.5");
            EXPECT_EQ(labTime.text, L"已结束 00:04/00:15  a") << "the time stops at what was played";
            break;
        case EndedWhole:
            c.FSCommand(L"1", L"15");
            c.FSCommand(L"5", L"stop");
            break;
        case Playing: break;
        case Paused: c.Pause(); break;
        case StoppedAndPlayed:
            c.Stop();
            c.Play();
            c.FSCommand(L"1", L"5");
            break;
        }
        log.clear();
        if (k.then == PlayButton) {
            c.Play();
        } else {
            list.lblIzbor_DblClick(1);  // the first on the row, as every later one
        }
        EXPECT_EQ(log, k.restarts ? std::vector<std::wstring>{L"flv_url=C:\\a.flv"} : std::vector<std::wstring>{});
        if (k.restarts) {
            PlayingLookIs(true);
            EXPECT_EQ(startup::gCurrentMedia, L"C:\\a.flv");
            EXPECT_FALSE(c.Ended());
        }
        EXPECT_EQ(list.Playing, 1);
    }
}

// The stream's own end, wherever its stated length lies: a longer list goes on, a lone item ends.
TEST_F(Playback, AStreamThatEndsShortEndsTheItem) {
    Rows({L"C:\\cut.flv", L"C:\\b.flv", L"C:\\c.flv"});
    Start(1);
    c.FSCommand(L"2", L"15");
    c.FSCommand(L"1", L"0.4");
    c.FSCommand(L"5", L"stop");
    EXPECT_EQ(list.Playing, 2);
    EXPECT_EQ(list.Selected, 2);
    EXPECT_EQ(log, (std::vector<std::wstring>{kMovie, L"flv_url=C:\\b.flv"}));
    // a stop of a stream that is no longer current (after the user's stop) ends nothing
    c.Stop();
    log.clear();
    c.FSCommand(L"5", L"stop");
    EXPECT_EQ(list.Playing, 2);
    EXPECT_TRUE(log.empty());
}

// An item that cannot be played: text that is no address, a file that is no movie the control reads;
// the old item is stopped, the status names the failed one, a longer list goes on.
TEST_F(Playback, AnItemThatCannotBePlayedFailsAndTheListGoesOn) {
    Rows({L"C:\\a.flv", L"zzz qqq garbage", L"C:\\y.swf", L"C:\\d.flv"});
    Start(1);
    c.FSCommand(L"2", L"90");
    c.FSCommand(L"1", L"39");
    swf.movie = false;  // y.swf holds text
    c.Next();
    EXPECT_EQ(list.Playing, 4);
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"stopVideo"), L"Movie C:\\y.swf", L"Play", L"Stop", L"GotoFrame 0", kMovie,
                                              L"flv_url=C:\\d.flv"}));
    // a lone row that fails stays failed, its title alone in the status strip
    list.Clear();
    Rows({L"zzz qqq garbage"});
    Start(1);
    EXPECT_EQ(labStatus.text, L"播放失败  zzz qqq garbage");
    EXPECT_TRUE(labStatus.on && !labTime.on);
    PlayingLookIs(false);
    // an address loads in the background: it fails once loaded, at the frame poll
    list.Clear();
    Rows({L"http://h/y.swf", L"C:\\d.flv"});
    swf.ready = 3;
    Start(1);
    EXPECT_EQ(list.Playing, 1);
    c.FramePoll();
    EXPECT_EQ(list.Playing, 1) << "still loading";
    swf.ready = 4;
    c.FramePoll();
    EXPECT_EQ(list.Playing, 2);
    EXPECT_EQ(startup::gCurrentMedia, L"C:\\d.flv");
}

// A row whose address is longer than Windows can use (a playlist file's broken line) fails before
// the movie gets it, stays out of the recent plays, and the list goes on; a row one character
// shorter plays. A long title alone is played, and kept out of the recent plays.
TEST_F(Playback, ARowTooLongForWindowsFailsAndStaysOutOfTheRecentPlays) {
    const std::wstring longest = L"C:\\" + std::wstring(commands::rules::kMaxAddressChars - 7, L'a') + L".flv";
    const std::wstring tooLong = L"C:\\" + std::wstring(commands::rules::kMaxAddressChars - 6, L'a') + L".flv";
    ASSERT_EQ(longest.size(), commands::rules::kMaxAddressChars);
    list.AddItem(tooLong, L"", L"long", L"0", 0, L"", L"");
    Rows({L"C:\\d.flv"});
    list.Play(1);
    EXPECT_EQ(list.Playing, 2) << "the list went on";
    EXPECT_EQ(log, (std::vector<std::wstring>{kMovie, L"flv_url=C:\\d.flv"}));
    EXPECT_EQ(host.history, (std::vector<std::wstring>{L"d|C:\\d.flv"}));
    // alone it stays failed
    list.Clear();
    host.history.clear();
    list.AddItem(tooLong, L"", L"long", L"0", 0, L"", L"");
    Start(1);
    EXPECT_EQ(labStatus.text, L"播放失败  long");
    PlayingLookIs(false);
    EXPECT_TRUE(host.history.empty());
    // as long as Windows takes: played; kept while the entry, title and all, is no longer
    for (const std::wstring& title : {std::wstring(), std::wstring(L"t")}) {
        list.Clear();
        host.history.clear();
        list.AddItem(longest.substr(1), L"", title, L"0", 0, L"", L"");
        list.Play(1);
        EXPECT_EQ(startup::gCurrentMedia, longest.substr(1));
        EXPECT_EQ(host.history.size(), title.empty() ? 1u : 0u);
    }
    list.Clear();
    list.AddItem(longest, L"", L"t", L"0", 0, L"", L"");
    list.Play(1);
    EXPECT_EQ(startup::gCurrentMedia, longest);
}

// A double click on the seek bar near the end of a: its first click's seek ends a and starts b
// inside the seek's wait, while the bar, held, keeps a's place; the second click brings a release
// without a press, which seeks nothing (it had carried a's place into b, and c followed at once).
TEST_F(Playback, TheSecondClickOfADoubleClickOnTheSeekBarSeeksNothing) {
    Rows({L"C:\\a.flv", L"C:\\b.flv", L"C:\\c.flv"});
    Start(1);
    c.FSCommand(L"2", L"15.05");
    c.FSCommand(L"1", L"2");
    // the first click: its press sets the place, its release seeks there, and a ends in the wait
    progress.held = true;
    c.SeekDown(1);
    progress.value = 15;
    host.duringWait = [&] {
        c.FSCommand(L"1", L"15.05");  // a from the key frame before its end to its end: a's time is up
        c.FSCommand(L"5", L"start");  // b's movie
        c.FSCommand(L"2", L"15.05");
        c.FSCommand(L"1", L"0.05");
    };
    c.SeekUp(progress, 1);
    progress.held = false;
    host.duringWait = nullptr;
    ASSERT_EQ(list.Playing, 2);
    ASSERT_EQ(progress.value, 15) << "the held bar kept a's place";
    // the second click: a double click, no press; then b's reports go on
    log.clear();
    c.SeekUp(progress, 1);
    EXPECT_TRUE(log.empty()) << "no seek of b";
    c.FSCommand(L"1", L"0.13");
    EXPECT_EQ(list.Playing, 2);
    EXPECT_EQ(progress.value, 0);
    EXPECT_EQ(labTime.text, L"播放中 00:00/00:15  b");
    // a click on b's bar still seeks b
    c.SeekDown(1);
    progress.Value(5);
    c.SeekUp(progress, 1);
    EXPECT_EQ(log, (std::vector<std::wstring>{R(L"pauseVideo"), PlayerMovieRequest(L"seekVideo", 5), L"wait 100",
                                              R(L"pauseVideo")}));
}

// Next and previous go on in their own direction past rows that cannot be played, with wrap-around
// and once round the list at most: a file that is no movie fails as it loads, a stream as it opens.
// A run that began elsewhere (a double click, the end of an item) goes on forwards.
TEST_F(Playback, NextAndPreviousGoOnInTheirOwnDirectionPastRowsThatCannotBePlayed) {
    enum Way { PrevButton, NextButton, DoubleClick, End };
    struct Case {
        const char* name;
        std::vector<const wchar_t*> rows;  // "bad" names fail: y.swf as it loads, an FLV as it opens
        int playing;
        Way way;
        std::vector<int> rowsTried;  // the rows started, in order, after the first
        int ends;                    // the row that plays at the end (0: none, every row failed)
    } cases[] = {
        {"previous over a text named as an SWF", {L"C:\\y.swf", L"C:\\a.flv", L"C:\\c.flv"}, 2, PrevButton, {1, 3}, 3},
        {"previous over a stream that fails to open", {L"C:\\a.flv", L"C:\\bad.flv", L"C:\\c.flv"}, 3, PrevButton, {2, 1}, 1},
        {"previous wraps, then over two", {L"C:\\a.flv", L"C:\\d.flv", L"C:\\bad.flv", L"C:\\y.swf"}, 1, PrevButton,
         {4, 3, 2}, 2},
        {"next over two, wrapping", {L"C:\\a.flv", L"C:\\y.swf", L"C:\\c.flv", L"C:\\bad.flv"}, 3, NextButton, {4, 1}, 1},
        {"previous with every row failing: once round", {L"C:\\bad.flv", L"C:\\y.swf", L"C:\\bad.flv"}, 1, PrevButton,
         {3, 2, 1}, 0},
        {"a double click on a failing row goes on forwards", {L"C:\\a.flv", L"C:\\y.swf", L"C:\\c.flv"}, 3, DoubleClick,
         {2, 3}, 3},
        {"an item reached by previous ends: the next row", {L"C:\\a.flv", L"C:\\y.swf", L"C:\\c.flv"}, 3, End, {2, 3}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        list.Clear();
        list.onPlayAgain = [this] { c.PlayAgain(); };
        for (const wchar_t* row : k.rows) list.AddItem(row, L"", row, L"0", 0, L"", L"");
        swf.movie = true;
        Start(k.playing);
        c.FSCommand(L"2", L"15");
        c.FSCommand(L"1", L"2");
        // the file that is no movie fails at its load; a stream that fails says so with its first report
        std::vector<int> tried;
        list.onRePlay = [&](const std::wstring& f) {
            tried.push_back(list.Playing);
            swf.movie = f != L"C:\\y.swf";
            c.RePlay(f);
        };
        auto failStreams = [&] {
            for (int i = 0; i < 8 && startup::gCurrentMedia == L"C:\\bad.flv"; ++i) c.FSCommand(L"5", L"failed");
        };
        switch (k.way) {
        case PrevButton: c.Prev(); break;
        case NextButton: c.Next(); break;
        case DoubleClick: list.lblIzbor_DblClick(2); break;
        case End:
            c.Prev();  // over y to a, which then plays to its end
            ASSERT_EQ(list.Playing, 1);
            tried.clear();
            c.FSCommand(L"2", L"15");
            c.FSCommand(L"1", L"15");
            break;
        }
        failStreams();
        EXPECT_EQ(tried, k.rowsTried);
        if (k.ends) {
            EXPECT_EQ(list.Playing, k.ends);
            EXPECT_EQ(list.Selected, k.ends);
            list.GetData(k.ends);
            EXPECT_EQ(startup::gCurrentMedia, list.gFileName);
            PlayingLookIs(true);
        } else {
            EXPECT_EQ(startup::gCurrentMedia, L"");
            EXPECT_EQ(labStatus.text.substr(0, 4), L"播放失败");
        }
    }
}

// A press on the seek bar at its end is no end of the item, and a release after the item changed
// under the hand seeks nothing: the next row starts at its beginning.
TEST_F(Playback, SeekingNeverChangesWhichRowPlaysNextOrWhereItStarts) {
    Rows({L"C:\\a.flv", L"C:\\b.flv", L"C:\\c.flv"});
    Start(1);
    c.FSCommand(L"2", L"15");
    c.FSCommand(L"1", L"14.2");
    log.clear();
    c.SeekDown(1);
    progress.value = 15;  // the hand holds the thumb at the end
    c.FSCommand(L"1", L"14.3");
    EXPECT_EQ(list.Playing, 1) << "the bar at its end while the stream is not";
    c.FSCommand(L"1", L"15");  // the stream's own end, under the hand
    EXPECT_EQ(list.Playing, 2);
    log.clear();
    c.SeekUp(progress, 1);
    EXPECT_TRUE(log.empty()) << "no seek of row 2";
    EXPECT_FALSE(dragging);
    c.FSCommand(L"2", L"15");
    c.FSCommand(L"1", L"0.1");
    EXPECT_EQ(labTime.text, L"播放中 00:00/00:15  b");
    EXPECT_EQ(list.Playing, 2);
}

}  // namespace
