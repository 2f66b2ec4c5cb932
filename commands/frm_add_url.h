// FrmAddUrl ("播放URL": replaces the playlist with an address and plays it) and FrmAddUrl2
// ("添加URL": appends it, playing only into an empty list). Twins: one body of controls and
// handlers; the address history is the section "URLList" of "InfoList.dat".
#pragma once
#include <string>

#include "controls/buttons/xp_command.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"

namespace commands {

class AddUrlDialog {
public:
    // `append`: the second dialog's confirm (keeps the rows, plays only into an empty list).
    AddUrlDialog(runtime::Form& form, bool append);

    // Fills Combo1's list with the keys of section `s` of the INI file, in file order.
    void LoadURL(const std::wstring& s, const std::wstring& file);

    runtime::Label Label1;
    runtime::Label Label3;
    runtime::Label Label2;
    runtime::ComboBox Combo1;
    controls::XpCommand XpCommand3;
    controls::XpCommand XpCommand1;
    controls::XpCommand XpCommand2;

private:
    void Form_Load();
    void XpCommand1_Click();
    void XpCommand3_Click();
    runtime::Form& form_;
    bool append_;
};

class FrmAddUrl : public runtime::FormOf<FrmAddUrl>, public AddUrlDialog {
public:
    FrmAddUrl() : AddUrlDialog(*this, false) {}
};

class FrmAddUrl2 : public runtime::FormOf<FrmAddUrl2>, public AddUrlDialog {
public:
    FrmAddUrl2() : AddUrlDialog(*this, true) {}
};

}  // namespace commands
