// The download manager's queue over a scripted engine: task states and toolbar at every moment,
// the marks, completion, failure, pause, stop, delete and exit, the store kept in step, and cells
// written only when their text changes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "online/download_queue.h"
#include "online/download_rules.h"

using namespace online;

namespace {

// A file as the scripted server has it: its size (0: the check fails) and, when it fails in the
// middle, the chunk after which it fails.
struct FakeFile {
    long size = 3000;
    int failAfter = -1;
};

class FakeEngine : public QueueEngine {
public:
    std::map<std::wstring, FakeFile> files;
    DownLoadQueue* q = nullptr;
    // Runs after every chunk's events (the handler's pump): where a test acts mid-transfer.
    std::function<void(int chunk)> onChunk;
    std::function<void()> onInfo;  // inside GetFileInformation
    std::wstring url, save;
    bool paused = false, cancel = false;
    long size = 0;
    int transfers = 0;
    std::vector<std::wstring> fetched;  // completed

    void SetTask(const std::wstring& u, const std::wstring& s) override {
        url = u;
        save = s;
    }
    std::set<std::wstring> there;  // files on the disk
    bool FileThere(const std::wstring& path) override { return there.count(path) != 0; }
    void GetFileInformation() override {
        cancel = false;
        if (onInfo) onInfo();
        size = 0;
        if (cancel) return;
        auto it = files.find(url);
        if (it == files.end() || it->second.size <= 0) {
            q->DLError(L"File Not Found!");
            return;
        }
        size = it->second.size;
    }
    std::int64_t FileSize() override { return size; }
    void Transfer() override {
        if (cancel) return;
        ++transfers;
        const FakeFile f = files[url];
        long got = 0;
        for (int chunk = 0;; ++chunk) {
            if (cancel) {
                cancel = false;
                return;
            }
            if (chunk == f.failAfter) {
                q->DLError(L"Error Downloading File from : " + url);
                return;
            }
            long n = std::min<long>(1024, f.size - got);
            got += n;
            q->Rate(L"5 KB/S");
            q->TimeLeft(L"00:00:01");
            q->RecievedBytes(got);
            q->Percent(got * 100 / f.size);
            if (onChunk) onChunk(chunk);
            for (int guard = 0; paused && !cancel; ++guard) {
                ASSERT_LT(guard, 1) << "paused with nothing to resume it";
                if (onChunk) onChunk(-1);
            }
            if (n == 0 || got >= f.size) break;
        }
        fetched.push_back(url);
        q->DLComplete();
    }
    void Pause(bool p) override { paused = p; }
    bool CPause() override { return paused; }
    void Cancel() override { cancel = true; }
};

class FakeView : public QueueView {
public:
    std::vector<TaskRow> rows;
    bool start = false, pause = false, stop = false, resume = false;
    std::wstring status[3];
    std::vector<bool> answers;  // AskYesNo answers in turn
    std::vector<std::wstring> questions, balloons;
    int cellWrites = 0, pumps = 0;
    bool closed = false;
    std::function<void()> onPump, onAsk;

    void InsertRow(int index, const TaskRow& row) override { rows.insert(rows.begin() + (index - 1), row); }
    void RemoveRow(int index) override { rows.erase(rows.begin() + (index - 1)); }
    void SetCell(int index, int column, const std::wstring& text) override {
        ++cellWrites;
        rows.at(static_cast<size_t>(index) - 1).cells[static_cast<size_t>(column)] = text;
    }
    void SetIcon(int index, int icon) override { rows.at(static_cast<size_t>(index) - 1).icon = icon; }
    void SetButtons(bool s, bool p, bool t, bool r) override {
        start = s;
        pause = p;
        stop = t;
        resume = r;
    }
    void SetStatus(int label, const std::wstring& text) override { status[label] = text; }
    bool AskYesNo(const std::wstring& q) override {
        questions.push_back(q);
        if (onAsk) onAsk();
        EXPECT_FALSE(answers.empty()) << "unexpected question";
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void Balloon(const std::wstring& title, const std::wstring& text) override { balloons.push_back(title + L"/" + text); }
    void Pump() override {
        ++pumps;
        if (onPump) onPump();
    }
    void Close() override { closed = true; }
    double clock = 0, step = 0;  // each look at the clock moves it on by `step`
    double Milliseconds() override { return clock += step; }

    std::vector<int> Icons() const {
        std::vector<int> v;
        for (auto& r : rows) v.push_back(r.icon);
        return v;
    }
    std::string Toolbar() const { return std::string() + (start ? "S" : "-") + (pause ? "P" : "-") + (stop ? "T" : "-") + (resume ? "R" : "-"); }
};

class FakeStore : public QueueStore {
public:
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    std::vector<std::wstring> Keys() override {
        std::vector<std::wstring> k;
        for (auto& l : lines) k.push_back(l.first);
        return k;
    }
    void Write(const std::wstring& key, const std::wstring& value) override {
        for (auto& l : lines)
            if (l.first == key) {
                l.second = value;
                return;
            }
        lines.emplace_back(key, value);
    }
    void Remove(const std::wstring& key) override {
        std::erase_if(lines, [&](auto& l) { return l.first == key; });
    }
};

struct QueueTest : ::testing::Test {
    FakeEngine engine;
    FakeView view;
    FakeStore store;
    DownLoadQueue q{engine, view, store};

    void SetUp() override { engine.q = &q; }
    // A task as the dialog adds it, with its file on the scripted server.
    void Add(const std::wstring& name, FakeFile f = {}) {
        std::wstring address = L"http://127.0.0.1/flv/" + name + L".flv";
        engine.files[address] = f;
        ASSERT_TRUE(q.Add(name, L"D:\\v\\" + name + L".flv", address, L"D:\\v"));
    }
    // The view shows exactly what the queue holds.
    void ExpectMirrored() {
        ASSERT_EQ(view.rows.size(), q.Rows().size());
        for (size_t i = 0; i < view.rows.size(); ++i) {
            EXPECT_EQ(view.rows[i].cells, q.Rows()[i].cells);
            EXPECT_EQ(view.rows[i].icon, q.Rows()[i].icon);
        }
    }
};

}  // namespace

TEST_F(QueueTest, TwoTasksInTurnLeaveQueueAndStore) {
    q.Load();
    EXPECT_EQ(view.Toolbar(), "S---");
    EXPECT_EQ(view.status[kLabel7], L"剩余：0个未下载");
    Add(L"a");
    Add(L"b", {1500});
    ASSERT_EQ(store.lines.size(), 2u);
    EXPECT_EQ(store.lines[0].first, L"a|D:\\v\\a.flv|http://127.0.0.1/flv/a.flv");
    EXPECT_EQ(store.lines[0].second, L"D:\\v\\a");
    EXPECT_EQ(view.Icons(), (std::vector<int>{kIconWaiting, kIconWaiting}));
    EXPECT_EQ(view.rows[0].cells[kColSize], L"未知");

    std::vector<std::string> seen;
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) {
            seen.push_back(view.Toolbar());
            EXPECT_EQ(view.rows[0].icon, kIconDownloading);
            EXPECT_EQ(view.status[kLblStatus], L"正在下载：" + view.rows[0].cells[kColName]);
        }
    };
    q.Tick();  // one after the other, the next at once
    EXPECT_EQ(engine.fetched, (std::vector<std::wstring>{L"http://127.0.0.1/flv/a.flv", L"http://127.0.0.1/flv/b.flv"}));
    EXPECT_EQ(view.balloons, (std::vector<std::wstring>{L"ZavFlv播放器/a 下载完成！", L"ZavFlv播放器/b 下载完成！"}));
    EXPECT_TRUE(view.rows.empty());
    EXPECT_TRUE(store.lines.empty());
    EXPECT_FALSE(q.Busy());
    EXPECT_EQ(seen, (std::vector<std::string>{"-PT-", "-PT-"}));
    // completion leaves the toolbar as it was
    EXPECT_EQ(view.Toolbar(), "-PT-");
    q.Tick();  // nothing left: nothing changes
    EXPECT_EQ(engine.transfers, 2);
}

TEST_F(QueueTest, FailedTasksAreMarkedAndTheQueueMovesOn) {
    q.Load();
    Add(L"missing", {0});          // the size check fails (404)
    Add(L"broken", {5000, 2});     // fails in the middle
    Add(L"good", {2048});
    q.Tick();  // the failures do not hold the queue
    EXPECT_EQ(view.rows[0].icon, kIconFailed);
    EXPECT_EQ(view.rows[0].cells[kColTimeLeft], L"File Not Found!");
    EXPECT_EQ(view.rows[1].icon, kIconFailed);
    EXPECT_EQ(view.rows[1].cells[kColTimeLeft], L"Error Downloading File from : http://127.0.0.1/flv/broken.flv");
    EXPECT_FALSE(q.Busy());
    EXPECT_EQ(engine.fetched, std::vector<std::wstring>{L"http://127.0.0.1/flv/good.flv"});
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(q.HeadIndex(), 0);
    // failed tasks keep their entries, so they run again at the next load
    EXPECT_EQ(store.lines.size(), 2u);
    EXPECT_EQ(view.Toolbar(), "-PT-");  // the last task completed
    q.Tick();
    EXPECT_EQ(engine.transfers, 2);
    ExpectMirrored();
}

TEST_F(QueueTest, PauseAndResumeDuringATransfer) {
    q.Load();
    Add(L"a", {4000});
    std::vector<std::string> states;
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) {
            q.PauseCmd();
            states.push_back(view.Toolbar());
            EXPECT_EQ(view.rows[0].icon, kIconPaused);
        } else if (chunk == -1) {  // waiting while paused
            q.Resume();
            states.push_back(view.Toolbar());
            EXPECT_EQ(view.rows[0].icon, kIconDownloading);
        }
    };
    q.Tick();
    EXPECT_EQ(states, (std::vector<std::string>{"--TR", "-PT-"}));
    EXPECT_EQ(engine.fetched.size(), 1u);
}

TEST_F(QueueTest, StopHoldsTheQueueUntilStartAndAfter) {
    q.Load();
    Add(L"a", {4000});
    Add(L"b");
    Add(L"c");
    engine.onChunk = [&](int chunk) {
        if (chunk == 1) q.Stop();
    };
    q.Tick();
    EXPECT_TRUE(q.StoppedMark());
    EXPECT_EQ(view.Icons(), (std::vector<int>{kIconStopped, kIconWaiting, kIconWaiting}));
    EXPECT_EQ(view.Toolbar(), "S---");
    EXPECT_EQ(store.lines.size(), 3u);  // the row and its entry remain
    q.Tick();
    EXPECT_EQ(engine.transfers, 1);
    engine.onChunk = nullptr;
    q.Start();  // from the first byte again
    EXPECT_EQ(engine.fetched, std::vector<std::wstring>{L"http://127.0.0.1/flv/a.flv"});
    q.Tick();  // the stopped mark holds: b does not start by itself
    EXPECT_EQ(engine.transfers, 2);
    EXPECT_EQ(view.rows.size(), 2u);
}

TEST_F(QueueTest, StopDuringAPauseEndsTheTransfer) {
    q.Load();
    Add(L"a", {4000});
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) q.PauseCmd();
        if (chunk == -1) q.Stop();
    };
    q.Tick();
    EXPECT_FALSE(engine.paused);
    EXPECT_EQ(view.Toolbar(), "S---");
    EXPECT_EQ(view.rows[0].icon, kIconStopped);
}

TEST_F(QueueTest, DeleteTheHeadOrAnotherRow) {
    q.Load();
    Add(L"a", {6000});
    Add(L"b");
    Add(L"c");
    view.answers = {false, true, true};
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) q.Delete(3);  // No: nothing happens
        if (chunk == 1) q.Delete(3);  // another row: the transfer runs on
        if (chunk == 3) q.Delete(1);  // the head: stopped, then removed
    };
    q.Tick();
    EXPECT_EQ(view.questions[0], L"确定要删除 c 的下载任务吗？");
    EXPECT_EQ(view.questions[2], L"确定要删除 a 的下载任务吗？");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].cells[kColName], L"b");
    EXPECT_EQ(view.rows[0].icon, kIconWaiting);
    EXPECT_TRUE(q.StoppedMark());
    EXPECT_TRUE(engine.fetched.empty());
    ASSERT_EQ(store.lines.size(), 1u);
    EXPECT_EQ(store.lines[0].first.substr(0, 2), L"b|");
    q.Delete(0);  // none selected
    EXPECT_EQ(view.questions.size(), 3u);
    ExpectMirrored();
}

TEST_F(QueueTest, DeleteOfARowThatCompletedWhileAsked) {
    q.Load();
    Add(L"a", {2048});
    Add(L"b");
    q.Stop();  // b must wait for Start  // idle, so the question's own loop may run a start
    view.answers = {true};
    view.onAsk = [&] { q.Start(); };  // a completes while the question is up
    q.Delete(1);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].cells[kColName], L"b");
    EXPECT_EQ(store.lines.size(), 1u);
    EXPECT_EQ(engine.fetched.size(), 1u);
}

TEST_F(QueueTest, PauseWhileIdleHaltsTheNextTransferAfterOneChunk) {
    q.Load();
    Add(L"a", {1024});
    q.Tick();  // a completes; Pause and Stop stay enabled
    Add(L"b", {3000});
    ASSERT_EQ(view.Toolbar(), "-PT-");
    q.PauseCmd();
    EXPECT_EQ(view.rows[0].icon, kIconPaused);
    EXPECT_EQ(view.Toolbar(), "--TR");
    int halted = 0;
    engine.onChunk = [&](int chunk) {
        if (chunk == -1) {
            ++halted;
            EXPECT_EQ(view.rows[0].icon, kIconPaused);  // the row says what the transfer does
            q.Resume();
        }
    };
    q.Tick();
    EXPECT_EQ(halted, 1);
    EXPECT_EQ(engine.fetched.size(), 2u);
}

TEST_F(QueueTest, ResumeWhileIdleGivesTheRowItsStateBack) {
    q.Load();
    Add(L"a", {1024});
    q.Tick();
    Add(L"b");
    q.Stop();
    EXPECT_EQ(view.rows[0].icon, kIconStopped);
    q.PauseCmd();  // disabled after Stop: a click cannot come, the queue still answers sensibly
    q.Resume();
    EXPECT_EQ(view.rows[0].icon, kIconStopped);
}

TEST_F(QueueTest, ExitDuringATransferKeepsTheStoredTask) {
    q.Load();
    Add(L"a", {8000});
    Add(L"b");
    view.answers = {false, true};
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) {
            EXPECT_FALSE(q.Exit());
        } else if (chunk == 1) {
            EXPECT_TRUE(q.Exit());
        }
    };
    q.Tick();
    EXPECT_TRUE(view.closed);
    EXPECT_EQ(view.questions[1], L"确定要退出FLV下载器？");
    EXPECT_TRUE(engine.fetched.empty());
    EXPECT_EQ(store.lines.size(), 2u);
    // nothing touches the closed window any more
    int writes = view.cellWrites;
    q.Tick();
    q.Start();
    q.RecievedBytes(5000);
    q.Percent(50);
    q.DLComplete();
    EXPECT_EQ(view.cellWrites, writes);
    EXPECT_EQ(engine.transfers, 1);
}

TEST_F(QueueTest, TheProgramsExitStopsTheQueue) {
    q.Load();
    Add(L"a", {8000});
    Add(L"b");
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) q.CancelForExit();
    };
    q.Tick();
    q.Tick();
    EXPECT_EQ(engine.transfers, 1);
    EXPECT_TRUE(engine.fetched.empty());
    EXPECT_EQ(store.lines.size(), 2u);
}

TEST_F(QueueTest, ProgressIsShownWhenItChangesAndAtMostEveryTenthOfASecond) {
    q.Load();
    Add(L"a", {100 * 1024});
    view.step = 10;  // ms per look: about every fifth chunk may show
    std::vector<std::wstring> shown;
    engine.onChunk = [&](int chunk) {
        if (chunk >= 0) shown.push_back(view.rows[0].cells[online::kColDone]);
    };
    q.Tick();
    // a 1024-byte chunk changes the done cell and the percentage every time; rate and time left
    // stay the same: far fewer writes than chunks, yet the cell moves on
    EXPECT_LT(view.cellWrites, 100) << "two cells change every chunk: 200 writes unthrottled";
    EXPECT_GE(view.cellWrites, 10);
    EXPECT_GE(view.pumps, 100);
    EXPECT_EQ(shown.front(), L"0");
    EXPECT_NE(shown.back(), L"0");
    // a stop shows the latest figures at once
    Add(L"b", {100 * 1024});
    engine.onChunk = [&](int chunk) {
        if (chunk == 41) q.Stop();
    };
    q.Tick();
    EXPECT_EQ(view.rows[0].cells[online::kColDone], L"42.Kb");
    EXPECT_EQ(view.rows[0].cells[online::kColPercent], L"42%");
    ExpectMirrored();
}

TEST_F(QueueTest, LoadReadsTheStoreAndDropsForgedEntries) {
    store.lines = {
        {L"a|D:\\v\\a.flv|http://h/a.flv", L"D:\\v\\a"},
        {L"evil|C:\\v\\..\\Windows\\evil.flv|http://h/e.flv", L"x"},
        {L"x|C:\\v\\x.flv|ftp://h/x.flv", L"x"},
        {L"b|\\\\nas\\s\\b.swf|https://h/b.swf", L"\\\\nas\\s\\b"},
    };
    q.Load();
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].cells, (std::array<std::wstring, kColumns>{L"a", L"未知", L"0", L"0%", L"0Kb/s", L"99:99:99",
                                                                       L"D:\\v\\a.flv", L"http://h/a.flv"}));
    EXPECT_EQ(view.rows[1].cells[kColSavePath], L"\\\\nas\\s\\b.swf");
    EXPECT_EQ(view.status[kLblStatus], L"已忽略 2 个无效的下载任务");
    EXPECT_EQ(store.lines.size(), 2u);
    // a second load starts from the store again
    q.Load();
    EXPECT_EQ(view.rows.size(), 2u);
}

TEST_F(QueueTest, TheSameTaskTwiceIsOneRow) {
    q.Load();
    Add(L"a");
    EXPECT_FALSE(q.Add(L"a", L"D:\\v\\a.flv", L"http://127.0.0.1/flv/a.flv", L"D:\\v"));
    EXPECT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(store.lines.size(), 1u);
}

TEST_F(QueueTest, ANestedStartWaitsForTheEngine) {
    q.Load();
    Add(L"a", {4000});
    Add(L"b");
    engine.onChunk = [&](int chunk) {
        if (chunk == 0) {
            q.Stop();
            q.Start();  // the stopped transfer has not returned yet
            q.Tick();
        }
    };
    q.Tick();
    EXPECT_EQ(engine.transfers, 1);
    engine.onChunk = nullptr;
    q.Start();
    EXPECT_EQ(engine.fetched.size(), 1u);
}

// A file of a task's name already in the folder is replaced only when the user said so in the
// dialog: a stored task (an earlier run's) or a second task of one path fails instead, with the
// file left alone and without asking the server; the queue moves on.
TEST_F(QueueTest, AFileOfTheSameNameIsReplacedOnlyWithTheUsersWord) {
    store.lines.emplace_back(L"old|D:\\v\\old.flv|http://127.0.0.1/flv/old.flv", L"D:\\v\\old");
    engine.files[L"http://127.0.0.1/flv/old.flv"] = {};
    engine.there = {L"D:\\v\\old.flv", L"D:\\v\\mine.flv", L"D:\\v\\again.flv"};
    int asked = 0;
    engine.onInfo = [&] { ++asked; };
    q.Load();
    engine.files[L"http://127.0.0.1/flv/mine.flv"] = {};
    engine.files[L"http://127.0.0.1/flv/again.flv"] = {};
    ASSERT_TRUE(q.Add(L"mine", L"D:\\v\\mine.flv", L"http://127.0.0.1/flv/mine.flv", L"D:\\v", true));
    ASSERT_TRUE(q.Add(L"again", L"D:\\v\\again.flv", L"http://127.0.0.1/flv/again.flv", L"D:\\v"));
    // the same task added again with the word: it counts for the row already queued
    EXPECT_FALSE(q.Add(L"again", L"D:\\v\\again.flv", L"http://127.0.0.1/flv/again.flv", L"D:\\v", true));
    Add(L"fresh");
    engine.there.insert(L"D:\\v\\fresh.flv.part");  // an earlier run's own piece is no such file
    q.Tick();
    EXPECT_EQ(engine.fetched, (std::vector<std::wstring>{L"http://127.0.0.1/flv/mine.flv", L"http://127.0.0.1/flv/again.flv",
                                                         L"http://127.0.0.1/flv/fresh.flv"}));
    EXPECT_EQ(asked, 3) << "the server is not asked for a task that cannot run";
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].cells[kColName], L"old");
    EXPECT_EQ(view.rows[0].icon, kIconFailed);
    EXPECT_EQ(view.rows[0].cells[kColTimeLeft], kFileThere);
    EXPECT_TRUE(view.questions.empty());
    ASSERT_EQ(store.lines.size(), 1u) << "the failed task keeps its entry";
    ExpectMirrored();
}
