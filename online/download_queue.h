// The download manager's queue without its window: the task rows and their states, the busy and
// stopped marks, the toolbar's enabling, the commands and the engine's events. It drives a
// download engine (the `DownLoad` control in the program, a fake in tests), keeps the store
// section "DownLoadList" in step and shows every change through a view that is told only what
// changed. No <windows.h>.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/down_load_core.h"

namespace online {

// Row icons: an index into the manager's image list.
enum TaskIcon { kIconDownloading = 1, kIconPlay = 2, kIconPaused = 3, kIconFailed = 4, kIconWaiting = 5, kIconStopped = 6 };

// Columns of a task row (0 is the row's text).
enum TaskColumn { kColName, kColSize, kColDone, kColPercent, kColSpeed, kColTimeLeft, kColSavePath, kColAddress, kColumns };

struct TaskRow {
    long id = 0;  // stays with the task while rows above it come and go
    std::array<std::wstring, kColumns> cells;
    int icon = kIconWaiting;
    bool replace = false;  // the user said its file may replace one of the same name (not stored)
};

// What the queue needs of the `DownLoad` control. The two steps are synchronous and pump messages,
// so anything (a command, a tick, the window's exit) may run inside them.
class QueueEngine {
public:
    virtual ~QueueEngine() = default;
    virtual void SetTask(const std::wstring& url, const std::wstring& saveLocation) = 0;
    // Whether a file is at the path (a task's file replaces it when it completes).
    virtual bool FileThere(const std::wstring& path) = 0;
    virtual void GetFileInformation() = 0;
    virtual std::int64_t FileSize() = 0;
    virtual void Transfer() = 0;  // the control's DownLoad
    virtual void Pause(bool blnPause) = 0;
    virtual bool CPause() = 0;
    virtual void Cancel() = 0;
};

// The window side: the list, the toolbar, the status strip, questions, the tray balloon.
class QueueView {
public:
    virtual ~QueueView() = default;
    virtual void InsertRow(int index, const TaskRow& row) = 0;  // index from 1
    virtual void RemoveRow(int index) = 0;
    virtual void SetCell(int index, int column, const std::wstring& text) = 0;
    virtual void SetIcon(int index, int icon) = 0;
    // Start, Pause, Stop, Resume (Delete and Exit are always enabled).
    virtual void SetButtons(bool start, bool pause, bool stop, bool resume) = 0;
    // LblStatus, Label7, Label8.
    virtual void SetStatus(int label, const std::wstring& text) = 0;
    virtual bool AskYesNo(const std::wstring& question) = 0;
    virtual void Balloon(const std::wstring& title, const std::wstring& text) = 0;
    virtual void Pump() = 0;
    virtual void Close() = 0;
    // A monotonic clock in milliseconds: progress reaches the view at most every kProgressMs.
    virtual double Milliseconds() = 0;
};
inline constexpr double kProgressMs = 100;
enum StatusLabel { kLblStatus, kLabel7, kLabel8 };

// "DownLoadList" of the list store.
class QueueStore {
public:
    virtual ~QueueStore() = default;
    virtual std::vector<std::wstring> Keys() = 0;  // in file order
    virtual void Write(const std::wstring& key, const std::wstring& value) = 0;
    virtual void Remove(const std::wstring& key) = 0;
};

// The handler of the engine's events; each works on the task being transferred.
class DownLoadQueue : public DownLoadEvents {
public:
    DownLoadQueue(QueueEngine& engine, QueueView& view, QueueStore& store);

    // The window's load: toolbar, marks and the stored queue. Entries that do not read back as a
    // task are removed from the store and counted in the status strip.
    void Load();
    // A task from the new-download dialog: its row, then its store entry (`folder` gives the
    // entry's value). A task already queued with the same name, path and address is not added twice.
    // `replace`: the user said its file may replace one of the same name. A task without that word
    // whose file is there when it starts fails with kFileThere and leaves the file as it was.
    bool Add(const std::wstring& name, const std::wstring& savePath, const std::wstring& address,
             const std::wstring& folder, bool replace = false);

    void Tick();
    void Start();
    void PauseCmd();
    void Resume();
    void Stop();
    // Delete of the row at `index` (from 1; 0: none selected), after the question.
    void Delete(int index);
    // Exit after the question: ends the transfer and closes the window; true when it closed.
    bool Exit();
    // The program's exit: the transfer ends and no queued task starts any more.
    void CancelForExit();
    // The window went (unloaded by the program): the transfer ends and nothing touches the view.
    void WindowClosed();

    // DownLoadEvents
    void RecievedBytes(std::int32_t n) override;
    void Percent(std::int32_t p) override;
    void Rate(const std::wstring& t) override;
    void TimeLeft(const std::wstring& t) override;
    void DLComplete() override;
    void DLError(const std::wstring& text) override;

    const std::vector<TaskRow>& Rows() const { return rows_; }
    bool Busy() const { return busy_; }
    bool StoppedMark() const { return stopped_; }
    bool Closed() const { return closed_; }
    struct Buttons {
        bool start = true, pause = false, stop = false, resume = false;
        friend bool operator==(const Buttons&, const Buttons&) = default;
    };
    const Buttons& Toolbar() const { return buttons_; }
    const std::array<std::wstring, 3>& Status() const { return status_; }
    // The row the next start runs: the first that has not failed; 0 when none.
    int HeadIndex() const;

private:
    int IndexOf(long id) const;  // 0 when gone
    void StartHead();
    void EndTransfer();
    void Fail(long id, const std::wstring& reason);
    void SetCell(int index, int column, const std::wstring& text);
    void SetIcon(int index, int icon);
    void SetButtons(Buttons b);
    void SetStatus(int label, const std::wstring& text);
    // The running row's progress cells and the speed label: kept at once, shown at most every
    // kProgressMs (a 1024-byte chunk changes them every time) or at once with `force`.
    void Progress(int column, const std::wstring& text);
    void FlushProgress(bool force);
    void ShowCounts();
    void RemoveAt(int index);
    std::wstring KeyOf(const TaskRow& row) const;

    QueueEngine& engine_;
    QueueView& view_;
    QueueStore& store_;
    std::vector<TaskRow> rows_;
    long nextId_ = 1;
    bool busy_ = false, stopped_ = false, closed_ = false, exiting_ = false;
    long running_ = 0;        // the task being started or transferred
    bool completed_ = false;  // the running task's DLComplete came
    std::wstring error_;      // the running task's last error text
    int depth_ = 0;           // engine steps now on the stack
    unsigned dirty_ = 0;      // progress columns (bit kColumns: Label8) not yet shown
    double lastFlush_ = -1e18;
    int pausedFrom_ = kIconWaiting;
    Buttons buttons_;
    std::array<std::wstring, 3> status_;
};

}  // namespace online
