#include "commands/frm_set_time.h"

#include <windows.h>

#include "commands/dialog_window.h"
#include "commands/mainwindow.h"
#include "commands/shut_down.h"
#include "runtime/core/error.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"

namespace commands {

namespace {

class ProgramActions : public TimedActions {
public:
    runtime::DateTime Now() override { return runtime::Now(); }
    void ShutDownWindows(std::uint32_t flags, bool force) override { mShutDown::ShutDownWindows(flags, force); }
    void UnloadAllForms() override { PubModel::UnloadAllForms(); }
    void StopPlay() override {
        if (MainWindow* m = Main()) m->StopPlay();
    }
    bool FileExists(const std::wstring& path) override { return PubModel::FileExists(path); }
    void ShellOpenFile(const std::wstring& file, runtime::Form& form) override { PubModel::ShellOpenFile(file, form); }
    void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) override {
        if (MainWindow* m = Main()) m->TiShi(sTitle, sInfo);
    }
};

ProgramActions gProgramActions;
TimedActions* gActions = nullptr;

TimedActions& Actions() { return gActions ? *gActions : gProgramActions; }

// The system's general date and time: its short date, a blank, its long time.
std::wstring GeneralDate(const runtime::DateTime& t) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.Year);
    st.wMonth = static_cast<WORD>(t.Month);
    st.wDay = static_cast<WORD>(t.Day);
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    wchar_t date[80] = {}, time[80] = {};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 80) ||
        !GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 80))
        return runtime::Format(t, L"yyyy-mm-dd HH:mm:ss");
    return std::wstring(date) + L" " + time;
}

}  // namespace

TimedActions* SetTimedActions(TimedActions* actions) {
    TimedActions* old = gActions;
    gActions = actions;
    return old;
}

FrmSetTime::FrmSetTime() {
    DialogWindow(*this, L"定时", true);
    Check1.Caption(L"定时");
    Check1.Move(16, 16, 49, 17);
    {
        runtime::PropertyBag box;
        box.WriteProperty(L"BackColor", 0xFFFFFFu);
        box.WriteProperty(L"AllLineColor", 0xB99D7Fu);  // RGB(127,157,185)
        Box1.DesignValues(box);
    }
    Box1.Move(72, 16, 88, 19);
    Picture1.BorderStyle(0);
    Picture1.BackColor(0x80000005u);  // window colour
    // Box1 measures its inside in twips; the picture box in pixels
    Picture1.Move(1 * runtime::TwipsPerPixel, 1 * runtime::TwipsPerPixel, 85 * runtime::TwipsPerPixel,
                  16 * runtime::TwipsPerPixel);
    Picture1.ScaleMode(runtime::vbPixels);
    dTime.Format(runtime::dtpTime);
    dTime.Move(-2, -2, 89, 20);  // its own border lies outside Picture1
    cmbAction.Style(runtime::vbComboDropdownList);
    cmbAction.Move(168, 16, 113, 20);
    for (const std::wstring& caption : TimedActionCaptions()) cmbAction.AddItem(caption);
    cmdTimer.DesignValues(ButtonValues(L"确定  ", IDI_BUTTON_OK));
    cmdTimer.Move(128, 48, 73, 22);
    XpCommand1.DesignValues(ButtonValues(L"取消  ", IDI_BUTTON_CANCEL));
    XpCommand1.Move(208, 48, 73, 22);
    Text1.Move(24, 120, 249, 18);
    chkForce.Caption(L"强制终止进程");
    chkForce.Value(runtime::vbChecked);
    chkForce.Move(256, 304, 100, 17);
    lblStatus.Caption(L"定时禁止");
    lblStatus.Alignment(2);
    lblStatus.BackStyle(1);
    lblStatus.BackColor(0x000000);
    lblStatus.ForeColor(0xFFFFFF);
    lblStatus.Move(0, 304, 253, 13);

    onLoad = [this] { Form_Load(); };
    onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) Hide();
    };
    // Every close other than hiding ends the armed state.
    onUnload = [this](int&) {
        Timer.Enabled(false);
        state_.Closed();
    };
    cmbAction.onClick = [this] { cmbAction_Click(); };
    cmdTimer.onClick = [this] { cmdTimer_Click(); };
    XpCommand1.onClick = [this] { Hide(); };
    Timer.onTimer = [this] { Timer_Timer(); };
}

void FrmSetTime::Form_Load() {
    SetClientSize(*this, 296, 83);
    cmbAction.ListIndex(0);
    runtime::Step([&] { PubModel::FlatFormControls(*this); });
    runtime::DateTime now = Actions().Now();
    dTime.Hour(now.Hour);
    dTime.Minute(now.Minute);
    dTime.Second(now.Second);
}

void FrmSetTime::cmbAction_Click() {
    if (TimedActionOfCaption(cmbAction.Text()) != TimedAction::OpenFile) return;
    dlg.Filter.clear();
    dlg.DialogTitle.clear();
    dlg.FileName.clear();
    bool chosen = false;
    runtime::Step([&] { chosen = dlg.ShowOpen(); });
    if (chosen && !dlg.FileName.empty())
        Text1.Text(dlg.FileName);
    else if (Text1.Text().empty())
        cmbAction.ListIndex(0);
}

void FrmSetTime::cmdTimer_Click() {
    auto result = state_.Confirm(Check1.Value() == runtime::vbChecked, cmbAction.Text(),
                                 chkForce.Value() == runtime::vbChecked, Actions().Now(), dTime.Hour(),
                                 dTime.Minute(), dTime.Second());
    switch (result) {
    case TimedState::Confirmed::Closed:
        Timer.Enabled(false);
        Unload();
        break;
    case TimedState::Confirmed::Disarmed:
        lblStatus.Caption(L"定时器禁止");
        cmdTimer.Caption(L"激活定时器(&E)");
        Timer.Enabled(false);
        Hide();
        break;
    case TimedState::Confirmed::Armed:
        Actions().TiShi(L"ZavFlv播放器", L"程序将要在" + GeneralDate(state_.target()) + L"执行定时操作！");
        Timer.Enabled(true);
        Hide();
        break;
    }
}

void FrmSetTime::Timer_Timer() {
    TimedState::Tick tick = state_.OnTick(Actions().Now());
    lblStatus.Caption(std::to_wstring(tick.secondsLeft));
    if (!tick.due) return;
    Timer.Enabled(false);
    switch (*tick.due) {
    case TimedAction::PowerOff: Actions().ShutDownWindows(mShutDown::EWX_POWEROFF_FLAG, state_.force()); break;
    case TimedAction::Restart: Actions().ShutDownWindows(mShutDown::EWX_REBOOT_FLAG, state_.force()); break;
    case TimedAction::ClosePlayer: Actions().UnloadAllForms(); break;
    case TimedAction::StopPlay: Actions().StopPlay(); break;
    case TimedAction::OpenFile:
        if (Actions().FileExists(Text1.Text())) Actions().ShellOpenFile(Text1.Text(), *this);
        break;
    case TimedAction::None: break;
    }
    Unload();
}

}  // namespace commands
