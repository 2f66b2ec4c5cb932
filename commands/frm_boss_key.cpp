#include "commands/frm_boss_key.h"

#include "commands/dialog_rules.h"
#include "commands/dialog_window.h"
#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"

namespace commands {

namespace {

using startup::Setting;

// The main window's settings; none without a main window (nothing read, nothing kept).
std::wstring ReadSetting(Setting s) { return MainSettings().Read(s); }

}  // namespace

FrmBossKey::FrmBossKey() {
    DialogWindow(*this, L"老板键设置", true);
    Check1.Caption(L"启用老板键");
    Check1.Move(24, 16, 89, 17);
    auto dropDown = [](runtime::ComboBox& combo, float left, float width) {
        combo.Style(runtime::vbComboDropdownList);
        combo.Move(left, 40, width, 20);
    };
    // a modifier box: empty or its one key
    auto modifier = [&](runtime::ComboBox& combo, float left, float width, const wchar_t* key) {
        dropDown(combo, left, width);
        combo.AddItem(L"");
        combo.AddItem(key);
    };
    modifier(Combo10, 24, 49, L"Ctrl");
    modifier(Combo11, 96, 49, L"Alt");
    modifier(Combo12, 168, 57, L"Shift");
    dropDown(Combo13, 248, 73);
    for (int i = 0; i < kBossKeyCount; ++i) Combo13.AddItem(BossKeyName(i));
    for (runtime::Label* plus : {&Label34, &Label33, &Label32}) {
        plus->AutoSize(true);
        plus->Caption(L"+");
    }
    Label34.Move(80, 44);
    Label33.Move(152, 44);
    Label32.Move(232, 44);
    cmdTimer.DesignValues(ButtonValues(L"确定  ", IDI_BUTTON_OK));
    cmdTimer.Move(168, 72, 73, 22);
    XpCommand1.DesignValues(ButtonValues(L"取消  ", IDI_BUTTON_CANCEL));
    XpCommand1.Move(248, 72, 73, 22);

    onLoad = [this] { Form_Load(); };
    onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) Unload();
    };
    Check1.onClick = [this] { EnableLists(); };
    cmdTimer.onClick = [this] { cmdTimer_Click(); };
    XpCommand1.onClick = [this] { Unload(); };
}

void FrmBossKey::Form_Load() {
    SetClientSize(*this, 340, 110);
    runtime::Step([&] { PubModel::FlatFormControls(*this); });
    BossKeyChoice c = BossKeyFromSettings(ReadSetting(Setting::BossKey), ReadSetting(Setting::CtrlKey),
                                          ReadSetting(Setting::AltKey), ReadSetting(Setting::ShiftKey),
                                          ReadSetting(Setting::Key));
    runtime::Step([&] {
        if (c.on) Check1.Value(runtime::vbChecked);
    });
    runtime::Step([&] { Combo10.ListIndex(c.ctrl ? 1 : 0); });
    runtime::Step([&] { Combo11.ListIndex(c.alt ? 1 : 0); });
    runtime::Step([&] { Combo12.ListIndex(c.shift ? 1 : 0); });
    runtime::Step([&] {
        if (c.key >= 0) Combo13.ListIndex(c.key);
    });
    EnableLists();
}

void FrmBossKey::EnableLists() {
    bool on = Check1.Value() == runtime::vbChecked;
    for (runtime::ComboBox* list : {&Combo10, &Combo11, &Combo12, &Combo13}) list->Enabled(on);
}

void FrmBossKey::cmdTimer_Click() {
    BossKeyChoice c;
    c.on = Check1.Value() == runtime::vbChecked;
    c.ctrl = Combo10.ListIndex() == 1;
    c.alt = Combo11.ListIndex() == 1;
    c.shift = Combo12.ListIndex() == 1;
    c.key = Combo13.ListIndex();
    MainWindow* main = Main();
    if (main)
        for (const auto& [setting, value] : BossKeySettingsToWrite(c)) main->Settings().Write(setting, value);
    const BossHotKey key = BossHotKeyOf(c.on, Combo10.ListIndex(), Combo11.ListIndex(), Combo12.ListIndex(), Combo13.Text());
    std::wstring refusal;
    const bool held = main && main->SetBossKey(key, refusal);
    // success is only told when the system holds the combination
    if (c.on && held)
        runtime::MsgBox(L"老板键设置成功！", runtime::vbInformation, L"提示");
    else if (c.on)
        runtime::MsgBox(refusal, runtime::vbExclamation, L"警告");
    Unload();
}

bool ProgramBossKey(HotKey& hotKey, const BossHotKey& key, std::wstring& refusal) {
    refusal.clear();
    auto previous = hotKey.onErrorOccured;
    hotKey.onErrorOccured = [&](const std::wstring& message, const std::wstring& source) {
        refusal = message;
        if (previous) previous(message, source);
    };
    // off before and on after the keys change, so no combination between is ever registered
    if (!key.enabled) hotKey.Enabled(false);
    hotKey.CtrlKey(key.ctrl);
    hotKey.AltKey(key.alt);
    hotKey.ShiftKey(key.shift);
    if (key.vkey) hotKey.VKey(*key.vkey);
    if (key.enabled) hotKey.Enabled(true);
    hotKey.onErrorOccured = previous;
    return !key.enabled || hotKey.HKEY() != 0;
}

}  // namespace commands
