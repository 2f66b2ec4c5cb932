#include "commands/frm_acc.h"

#include "commands/acc_registry.h"
#include "commands/acc_rules.h"
#include "commands/dialog_window.h"
#include "runtime/core/error.h"
#include "startup/pub_model.h"
#include "commands/mainwindow.h"

namespace commands {

FrmAcc::FrmAcc() {
    DialogWindow(*this, L"提示", true);
    Label1.AutoSize(true);
    Label1.Caption(L"是否将ZavFlv播放器作为默认的Flv文件播放器？");
    Label1.Move(16, 16);
    Check1.Caption(L"不要再提示");
    Check1.Move(16, 48, 81, 17);
    XpCommand1.DesignValues(ButtonValues(L"是 ", IDI_BUTTON_OK));
    XpCommand1.Move(112, 45, 65, 22);
    XpCommand2.DesignValues(ButtonValues(L"否 ", IDI_BUTTON_CANCEL));
    XpCommand2.Move(184, 45, 65, 22);

    onLoad = [this] {
        SetClientSize(*this, 286, 84);
        PubModel::SetTopMost(*this);
    };
    // Esc, like the close box, writes nothing.
    onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) Unload();
    };
    XpCommand1.onClick = [this] { XpCommand1_Click(); };
    XpCommand2.onClick = [this] {
        WriteHint();
        Unload();
    };
}

void FrmAcc::WriteHint() {
    if (MainWindow* main = Main()) main->Settings().Write(startup::Setting::Hint, HintSetting(Check1.Value() == runtime::vbChecked));
}

void FrmAcc::XpCommand1_Click() {
    WriteHint();
    // Passed over when it cannot be written: the dialog closes all the same.
    runtime::Step([&] {
        HKEY root = gAccClassesRoot ? gAccClassesRoot : OpenUserClasses();
        if (!root) return;
        WriteFlvAssociation(root, PubModel::GetAppPath(), runtime::App.EXEName());
        if (root != gAccClassesRoot) RegCloseKey(root);
    });
    Unload();
}

}  // namespace commands
