// FrmBossKey: switches the boss key on or off and chooses its combination; saved in "Config.xml"
// and applied at once to the main window's HotKey2.
#pragma once
#include "controls/buttons/xp_command.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"

namespace commands {

class FrmBossKey : public runtime::FormOf<FrmBossKey> {
public:
    FrmBossKey();

    // Copies the choice into the main window's HotKey2: Ctrl, Alt, Shift, then the key (left as it
    // is when no key of the table is shown).
    void SetHotKey();

    runtime::CheckBox Check1{*this};
    runtime::ComboBox Combo10{*this};
    runtime::Label Label34{*this};
    runtime::ComboBox Combo11{*this};
    runtime::Label Label33{*this};
    runtime::ComboBox Combo12{*this};
    runtime::Label Label32{*this};
    runtime::ComboBox Combo13{*this};
    controls::XpCommand cmdTimer{*this};
    controls::XpCommand XpCommand1{*this};

private:
    void Form_Load();
    void EnableLists();
    void cmdTimer_Click();
};

}  // namespace commands
