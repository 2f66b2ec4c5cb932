#include "online/download_queue.h"

#include "online/download_rules.h"

namespace online {

namespace {

// Keeps a count up while an engine step runs: a nested tick or Start must not begin a second
// transfer on the one engine before the first step has returned.
struct Depth {
    explicit Depth(int& d) : d_(d) { ++d_; }
    ~Depth() { --d_; }
    int& d_;
};

}  // namespace

DownLoadQueue::DownLoadQueue(QueueEngine& engine, QueueView& view, QueueStore& store)
    : engine_(engine), view_(view), store_(store) {}

void DownLoadQueue::Load() {
    busy_ = stopped_ = closed_ = exiting_ = false;
    running_ = 0;
    buttons_ = Buttons{};
    view_.SetButtons(buttons_.start, buttons_.pause, buttons_.stop, buttons_.resume);
    status_ = {L"正在下载：", L"剩余：0个未下载", L"即时速度："};
    for (int l = 0; l < 3; ++l) view_.SetStatus(l, status_[static_cast<size_t>(l)]);
    while (!rows_.empty()) RemoveAt(static_cast<int>(rows_.size()));
    long dropped = 0;
    for (const std::wstring& key : store_.Keys()) {
        std::optional<StoredTask> t = ParseDownLoadKey(key);
        if (!t) {
            // a forged or damaged line never becomes a task
            store_.Remove(key);
            ++dropped;
            continue;
        }
        TaskRow row;
        row.id = nextId_++;
        row.cells = {t->name, L"未知", L"0", L"0%", L"0Kb/s", L"99:99:99", t->savePath, t->address};
        rows_.push_back(row);
        view_.InsertRow(static_cast<int>(rows_.size()), row);
    }
    if (dropped > 0) SetStatus(kLblStatus, L"已忽略 " + std::to_wstring(dropped) + L" 个无效的下载任务");
}

bool DownLoadQueue::Add(const std::wstring& name, const std::wstring& savePath, const std::wstring& address,
                        const std::wstring& folder, bool replace) {
    const std::wstring key = DownLoadKey(name, savePath, address);
    for (TaskRow& r : rows_)
        if (KeyOf(r) == key) {
            r.replace = r.replace || replace;
            return false;
        }
    TaskRow row;
    row.id = nextId_++;
    row.replace = replace;
    row.cells = {name, L"未知", L"0", L"0%", L"0Kb/s", L"99:99:99", savePath, address};
    rows_.push_back(row);
    view_.InsertRow(static_cast<int>(rows_.size()), row);
    store_.Write(key, DownLoadValue(folder, name));
    return true;
}

int DownLoadQueue::HeadIndex() const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].icon != kIconFailed) return static_cast<int>(i) + 1;
    return 0;
}

int DownLoadQueue::IndexOf(long id) const {
    if (id == 0) return 0;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i) + 1;
    return 0;
}

void DownLoadQueue::Tick() {
    if (closed_ || exiting_) return;
    // the next head starts at once after a completion or a failure; every start removes, fails
    // or stops a task, so the rows bound the loop
    for (size_t n = rows_.size(); n > 0 && !stopped_ && !busy_ && depth_ == 0 && HeadIndex() != 0; --n) {
        StartHead();
        if (closed_ || exiting_) return;
    }
    if (closed_ || exiting_) return;
    if (!rows_.empty()) ShowCounts();
}

void DownLoadQueue::Progress(int column, const std::wstring& text) {
    int i = IndexOf(running_);
    if (i == 0) return;
    std::wstring& cell = rows_[static_cast<size_t>(i) - 1].cells[static_cast<size_t>(column)];
    if (cell == text) return;
    cell = text;
    dirty_ |= 1u << column;
}

void DownLoadQueue::FlushProgress(bool force) {
    if (dirty_ == 0) return;
    const double now = view_.Milliseconds();
    if (!force && now - lastFlush_ < kProgressMs) return;
    lastFlush_ = now;
    const unsigned dirty = dirty_;
    dirty_ = 0;
    if (dirty & (1u << kColumns)) view_.SetStatus(kLabel8, status_[kLabel8]);
    int i = IndexOf(running_);
    if (i == 0) return;
    for (int c = 0; c < kColumns; ++c)
        if (dirty & (1u << c)) view_.SetCell(i, c, rows_[static_cast<size_t>(i) - 1].cells[static_cast<size_t>(c)]);
}

void DownLoadQueue::Start() {
    if (closed_ || exiting_) return;
    if (!rows_.empty() && !busy_ && depth_ == 0 && HeadIndex() != 0) StartHead();
}

void DownLoadQueue::StartHead() {
    int h = HeadIndex();
    const long id = rows_[static_cast<size_t>(h) - 1].id;
    busy_ = true;
    running_ = id;
    completed_ = false;
    error_.clear();
    // a file of the same name is never replaced unasked (a task of an earlier run, a second task of
    // one path); the task's own ".part" is no such file
    const TaskRow& head = rows_[static_cast<size_t>(h) - 1];
    if (!head.replace && engine_.FileThere(head.cells[kColSavePath])) {
        Fail(id, kFileThere);
        return;
    }
    {
        Depth d(depth_);
        engine_.SetTask(rows_[static_cast<size_t>(h) - 1].cells[kColAddress],
                        rows_[static_cast<size_t>(h) - 1].cells[kColSavePath]);
        engine_.GetFileInformation();
    }
    // a Stop, Delete or exit that ran inside the step has taken the task away
    if (closed_ || exiting_ || running_ != id) return;
    std::int64_t size = engine_.FileSize();
    if (size <= 0) {
        Fail(id, error_.empty() ? std::wstring(L"无法取得文件大小") : error_);
        return;
    }
    int i = IndexOf(id);
    SetCell(i, kColSize, FormatSize(std::to_wstring(size)));
    SetIcon(i, engine_.CPause() ? kIconPaused : kIconDownloading);
    ShowCounts();
    SetButtons({false, true, true, buttons_.resume});
    {
        Depth d(depth_);
        engine_.Transfer();
    }
    if (closed_ || exiting_ || running_ != id || completed_) return;
    // it ended without completing and without a cancel of ours
    Fail(id, error_.empty() ? std::wstring(L"下载失败") : error_);
}

void DownLoadQueue::Fail(long id, const std::wstring& reason) {
    FlushProgress(true);
    if (int i = IndexOf(id)) {
        SetIcon(i, kIconFailed);
        SetCell(i, kColTimeLeft, reason);
    }
    busy_ = false;
    running_ = 0;
    bool paused = engine_.CPause();
    SetButtons({true, false, false, paused});
}

void DownLoadQueue::ShowCounts() {
    long waiting = 0;
    for (const TaskRow& r : rows_)
        if (r.icon != kIconFailed) ++waiting;
    if (waiting > 0) --waiting;  // the head
    SetStatus(kLabel7, L"剩余：" + std::to_wstring(waiting) + L"个未下载");
    if (int i = IndexOf(running_)) SetStatus(kLblStatus, L"正在下载：" + rows_[static_cast<size_t>(i) - 1].cells[kColName]);
}

void DownLoadQueue::PauseCmd() {
    if (rows_.empty() || engine_.CPause()) return;
    FlushProgress(true);
    engine_.Pause(true);
    SetButtons({buttons_.start, false, buttons_.stop, true});
    int i = running_ ? IndexOf(running_) : HeadIndex();
    if (i) {
        pausedFrom_ = rows_[static_cast<size_t>(i) - 1].icon;
        SetIcon(i, kIconPaused);
    }
}

void DownLoadQueue::Resume() {
    if (rows_.empty() || !engine_.CPause()) return;
    engine_.Pause(false);
    SetButtons({buttons_.start, true, buttons_.stop, false});
    if (int i = IndexOf(running_)) {
        SetIcon(i, kIconDownloading);
    } else if (int h = HeadIndex(); h && rows_[static_cast<size_t>(h) - 1].icon == kIconPaused) {
        // paused while nothing ran: the row goes back to what it was
        SetIcon(h, pausedFrom_ == kIconPaused || pausedFrom_ == kIconDownloading ? kIconWaiting : pausedFrom_);
    }
}

void DownLoadQueue::Stop() {
    if (rows_.empty()) return;
    FlushProgress(true);
    SetButtons({true, false, false, false});
    stopped_ = true;
    busy_ = false;
    int i = running_ ? IndexOf(running_) : HeadIndex();
    if (i) SetIcon(i, kIconStopped);
    running_ = 0;
    EndTransfer();
}

void DownLoadQueue::EndTransfer() {
    if (engine_.CPause()) engine_.Pause(false);
    engine_.Cancel();
}

void DownLoadQueue::Delete(int index) {
    if (closed_ || rows_.empty() || index < 1 || index > static_cast<int>(rows_.size())) return;
    const long id = rows_[static_cast<size_t>(index) - 1].id;
    if (!view_.AskYesNo(L"确定要删除 " + rows_[static_cast<size_t>(index) - 1].cells[kColName] + L" 的下载任务吗？"))
        return;
    // the question pumped messages: the row may have completed or gone meanwhile
    int i = IndexOf(id);
    if (closed_ || i == 0) return;
    if (id == running_ || (running_ == 0 && i == HeadIndex())) Stop();
    i = IndexOf(id);
    store_.Remove(KeyOf(rows_[static_cast<size_t>(i) - 1]));
    RemoveAt(i);
}

bool DownLoadQueue::Exit() {
    if (closed_) return true;
    if (!view_.AskYesNo(L"确定要退出FLV下载器？")) return false;
    if (closed_) return true;
    EndTransfer();
    closed_ = true;
    busy_ = false;
    running_ = 0;
    view_.Close();
    return true;
}

void DownLoadQueue::CancelForExit() {
    exiting_ = true;
    EndTransfer();
}

void DownLoadQueue::WindowClosed() {
    if (closed_) return;
    closed_ = true;
    busy_ = false;
    running_ = 0;
    EndTransfer();
}

void DownLoadQueue::RecievedBytes(std::int32_t n) {
    if (closed_) return;
    if (IndexOf(running_)) {
        std::wstring t = FormatSize(std::to_wstring(n));
        if (!t.empty()) Progress(kColDone, t);
    }
    FlushProgress(false);
    // the window answers once per chunk
    view_.Pump();
}

void DownLoadQueue::Percent(std::int32_t p) {
    if (closed_) return;
    Progress(kColPercent, FormatPercent(p));
    FlushProgress(false);
}

void DownLoadQueue::Rate(const std::wstring& t) {
    if (closed_ || t.empty()) return;
    int i = IndexOf(running_);
    if (i == 0 || rows_[static_cast<size_t>(i) - 1].cells[kColSpeed] == t) return;
    Progress(kColSpeed, t);
    status_[kLabel8] = L"即时速度：" + t;
    dirty_ |= 1u << kColumns;
    FlushProgress(false);
}

void DownLoadQueue::TimeLeft(const std::wstring& t) {
    if (closed_ || t.empty()) return;
    Progress(kColTimeLeft, t);
    FlushProgress(false);
}

void DownLoadQueue::DLComplete() {
    if (closed_) return;
    int i = IndexOf(running_);
    if (i == 0) return;
    dirty_ = 0;  // the row goes
    completed_ = true;
    const TaskRow row = rows_[static_cast<size_t>(i) - 1];
    view_.Balloon(L"ZavFlv播放器", row.cells[kColName] + L" 下载完成！");
    store_.Remove(KeyOf(row));
    if ((i = IndexOf(row.id)) != 0) RemoveAt(i);
    busy_ = false;
    running_ = 0;
}

void DownLoadQueue::DLError(const std::wstring& text) {
    if (running_ != 0) error_ = text;
}

void DownLoadQueue::SetCell(int index, int column, const std::wstring& text) {
    if (index < 1) return;
    std::wstring& cell = rows_[static_cast<size_t>(index) - 1].cells[static_cast<size_t>(column)];
    if (cell == text) return;
    cell = text;
    view_.SetCell(index, column, text);
}

void DownLoadQueue::SetIcon(int index, int icon) {
    if (index < 1 || rows_[static_cast<size_t>(index) - 1].icon == icon) return;
    rows_[static_cast<size_t>(index) - 1].icon = icon;
    view_.SetIcon(index, icon);
}

void DownLoadQueue::SetButtons(Buttons b) {
    if (b == buttons_) return;
    buttons_ = b;
    view_.SetButtons(b.start, b.pause, b.stop, b.resume);
}

void DownLoadQueue::SetStatus(int label, const std::wstring& text) {
    std::wstring& s = status_[static_cast<size_t>(label)];
    if (s == text) return;
    s = text;
    view_.SetStatus(label, text);
}

void DownLoadQueue::RemoveAt(int index) {
    rows_.erase(rows_.begin() + (index - 1));
    view_.RemoveRow(index);
}

std::wstring DownLoadQueue::KeyOf(const TaskRow& row) const {
    return DownLoadKey(row.cells[kColName], row.cells[kColSavePath], row.cells[kColAddress]);
}

}  // namespace online
