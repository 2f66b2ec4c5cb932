// FrmBossKey: switches the boss key on or off and chooses its combination; saved in "Config.xml"
// and applied at once to the main window's HotKey2.
#pragma once
#include <string>

#include "commands/dialog_rules.h"
#include "controls/buttons/xp_command.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"

namespace commands {

class FrmBossKey : public runtime::FormOf<FrmBossKey> {
public:
    FrmBossKey();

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

class HotKey;

// Gives `hotKey` the combination and switch of `key` (the key code is left as it is when `key` has
// none). False, with the system's reason in `refusal`, when it is to be on and is not registered.
bool ProgramBossKey(HotKey& hotKey, const BossHotKey& key, std::wstring& refusal);

}  // namespace commands
