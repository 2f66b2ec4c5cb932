// FrmSetTime: arms one action for a time of day. Armed, the dialog hides and its timer watches
// the clock; when the time has come it carries the action out and closes.
#pragma once
#include <cstdint>
#include <string>

#include "commands/dialog_rules.h"
#include "controls/boxes/box.h"
#include "controls/buttons/xp_command.h"
#include "runtime/controls/controls.h"
#include "runtime/dialogs/common_dialog.h"
#include "runtime/forms/forms.h"

namespace commands {

// What a due action reaches of the program, and the clock it is measured by. The program's own
// (mShutDown, PubModel.UnloadAllForms, the main window's StopPlay and TiShi, PubModel.ShellOpenFile,
// runtime::Now) unless a test puts its own in place.
class TimedActions {
public:
    virtual ~TimedActions() = default;
    virtual runtime::DateTime Now() = 0;
    virtual void ShutDownWindows(std::uint32_t flags, bool force) = 0;
    virtual void UnloadAllForms() = 0;
    virtual void StopPlay() = 0;
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual void ShellOpenFile(const std::wstring& file, runtime::Form& form) = 0;
    virtual void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) = 0;
};
// Puts `actions` in place (nullptr: the program's); gives the one before. Not owned.
TimedActions* SetTimedActions(TimedActions* actions);

class FrmSetTime : public runtime::FormOf<FrmSetTime> {
public:
    FrmSetTime();

    runtime::CheckBox Check1{*this};
    controls::Box Box1{*this};
    runtime::PictureBox Picture1{*this, &Box1};
    runtime::DTPicker dTime{*this, &Picture1};
    runtime::ComboBox cmbAction{*this};
    controls::XpCommand cmdTimer{*this};
    controls::XpCommand XpCommand1{*this};
    runtime::Timer Timer{*this, 500, false};
    runtime::CommonDialog dlg;
    runtime::TextBox Text1{*this};
    runtime::CheckBox chkForce{*this};
    runtime::Label lblStatus{*this};

    const TimedState& State() const { return state_; }

private:
    void Form_Load();
    void cmbAction_Click();
    void cmdTimer_Click();
    void Timer_Timer();
    TimedState state_;
};

}  // namespace commands
