// FrmDownLoad ("视频下载管理器"): the download manager. The queue's rules live in DownLoadQueue
// (download_queue.h); this window is its view: the banner, the toolbar of flat buttons, the task
// list with its state icons, the status strip, the 1 ms queue timer and the download control DL1.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "startup/settings.h"

#include "controls/boxes/box.h"
#include "controls/buttons/flat_cmd.h"
#include "online/down_load.h"
#include "online/download_queue.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_view.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/timer.h"

namespace online {

class FrmDownLoad : public runtime::FormOf<FrmDownLoad>, private QueueView, private QueueStore, private QueueEngine {
public:
    FrmDownLoad();
    ~FrmDownLoad() override;

    runtime::ImageList ImageList1;  // before the list that draws from it
    runtime::Image Image2{*this};
    runtime::Label Image3{*this};
    runtime::Label Image4{*this};
    controls::FlatCmd cmdDownload{*this};
    controls::FlatCmd cmdPause{*this};
    controls::FlatCmd cmdStop{*this};
    controls::FlatCmd CmdResume{*this};
    controls::FlatCmd FlatCmd1{*this};
    controls::FlatCmd FlatCmd2{*this};
    controls::Box Box1{*this};
    runtime::ListView ListView1{*this, &Box1};
    controls::Box Box2{*this};
    runtime::Label LblStatus{*this, &Box2};
    runtime::Label Label7{*this, &Box2};
    runtime::Label Label8{*this, &Box2};
    runtime::Timer Timer1{*this, 1, true};
    online::DownLoad DL1{*this};

    // A task of the new-download dialog (after its checks): its row, then its store entry. False
    // when the same task is queued already. `replace`: the user said its file may replace one of
    // the same name.
    bool AddTask(const std::wstring& name, const std::wstring& savePath, const std::wstring& address,
                 const std::wstring& folder, bool replace = false);
    // Clears the list and fills it from the section (the load does this with "DownLoadList").
    void LoadDownList(const std::wstring& section, const std::wstring& file);
    static std::wstring FormatSize(const std::wstring& sBit);
    // The program's exit: DL1 cancels and Timer1 stops.
    void CancelForExit();
    // Normal window state, shown without an owner.
    void ShowNormal();

    DownLoadQueue& Queue() { return queue_; }
    // The tray balloon of the main window (Frmmain.TiShi) and its settings file (the site hosts),
    // set by the program (InstallDownLoadWindows).
    static inline std::function<void(const std::wstring& title, const std::wstring& text)> TiShi;
    static inline std::function<startup::Settings()> MainSettings;

private:
    void Form_Load();
    void Form_Resize();
    // QueueView
    void InsertRow(int index, const TaskRow& row) override;
    void RemoveRow(int index) override;
    void SetCell(int index, int column, const std::wstring& text) override;
    void SetIcon(int index, int icon) override;
    void SetButtons(bool start, bool pause, bool stop, bool resume) override;
    void SetStatus(int label, const std::wstring& text) override;
    bool AskYesNo(const std::wstring& question) override;
    void Balloon(const std::wstring& title, const std::wstring& text) override;
    void Pump() override;
    void Close() override;
    double Milliseconds() override;
    // QueueStore ("DownLoadList" of "InfoList.dat")
    std::vector<std::wstring> Keys() override;
    void Write(const std::wstring& key, const std::wstring& value) override;
    void Remove(const std::wstring& key) override;
    // QueueEngine: DL1
    void SetTask(const std::wstring& url, const std::wstring& saveLocation) override;
    bool FileThere(const std::wstring& path) override;
    void GetFileInformation() override;
    std::int64_t FileSize() override;
    void Transfer() override;
    void Pause(bool blnPause) override;
    bool CPause() override;
    void Cancel() override;

    bool exitStop_ = false;  // the program's exit stopped the queue timer
    std::wstring section_ = L"DownLoadList";
    std::wstring file_;
    DownLoadQueue queue_{*this, *this, *this};
};

// The main window's settings file (none before the program gives it).
startup::Settings DownLoadSettings();

}  // namespace online
