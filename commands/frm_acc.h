// FrmAcc: asks whether the player shall open ".flv" files; a yes writes the association for the
// current user; either answer records whether to ask again.
#pragma once
#include <windows.h>

#include "controls/buttons/xp_command.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"

namespace commands {

// The classes root a yes writes under: null means the user's own classes
// (HKEY_CURRENT_USER\Software\Classes). Tests give a private tree. Not owned.
inline HKEY gAccClassesRoot = nullptr;

class FrmAcc : public runtime::FormOf<FrmAcc> {
public:
    FrmAcc();

    runtime::Label Label1{*this};
    runtime::CheckBox Check1{*this};
    controls::XpCommand XpCommand1{*this};
    controls::XpCommand XpCommand2{*this};

private:
    void XpCommand1_Click();
    void WriteHint();
};

}  // namespace commands
