// DownLoad: the download manager's download control (DL1), a non-visual user control that fetches
// one file over HTTP through its Inet control I1 and reports through its events.
//
//   online::DownLoad DL1{*this};                      // a member of the host form
//   DL1.Events(&handler);                             // an online::DownLoadEvents of the host
//   DL1.Url(address); DL1.SaveLocation(path);
//   DL1.GetFileInformation();                         // returns when the header check is over
//   if (DL1.FileSize() > 0) DL1.DownLoad_();          // returns when the transfer ended in any way
//
// Both steps pump messages while they wait, so Pause and Cancel arrive nested inside them; I1 waits
// 30 s at most for the answer and for each piece, so a silent server fails the step. The file
// is written to "<path>.part" and renamed over the target only after a complete transfer; a failed
// or cancelled one leaves the target untouched and keeps the ".part" for DLResume. The behaviour
// lives in down_load_core.h (portable); this class is its Windows shell.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "online/down_load_core.h"
#include "runtime/controls/user_control.h"
#include "runtime/inet/inet.h"

namespace online {

class DownLoad : public runtime::UserControl {
public:
    explicit DownLoad(runtime::Form& form, runtime::Control* container = nullptr);
    ~DownLoad() override;

    // ---- stored properties (stored names "URL", "CHUNK", "SaveLocation", "KeepType",
    //      "OnlineCheck", "PromptOverwrite") ----
    const std::wstring& Url() const;
    void Url(const std::wstring& url);
    std::int32_t CHUNK() const;
    void CHUNK(std::int32_t bytes);        // error 380 below 1
    void CHUNK(const std::wstring& text);  // a whole number as text; error 13 otherwise
    const std::wstring& SaveLocation() const;
    void SaveLocation(const std::wstring& path);
    bool KeepType() const;
    void KeepType(bool on);
    bool OnlineCheck() const;
    void OnlineCheck(bool on);
    bool PromptOverwrite() const;
    void PromptOverwrite(bool on);

    // ---- read-only state ----
    std::int64_t FileSize() const;  // 0 after an unsuccessful or cancelled check
    bool FileExists() const;
    bool ResumeSupported() const;
    bool AResume() const { return ResumeSupported(); }
    bool Connected() const;
    bool InDL() const;
    bool CPause() const;
    bool CCancel() const;

    // ---- methods ----
    // The control's method DownLoad: runs the whole transfer. (C++ keeps a class's own name for
    // its constructors, hence the underscore.)
    void DownLoad_();
    void GetFileInformation();
    void Cancel();
    void DLResume();
    void Pause(bool blnPause);

    // ---- events ----
    // The host's handler of the nine events (DownLoadEvents); nullptr: none.
    void Events(DownLoadEvents* handler);

    // The inner transfer control.
    runtime::Inet I1;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Paint() override;

private:
    void Shape();
    struct Shell;  // the engine's platform, over I1
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<DownLoadEngine> engine_;
};

}  // namespace online
