#include "commands/frm_add_url.h"

#include <vector>

#include "commands/dialog_window.h"
#include "commands/mainwindow.h"
#include "runtime/controls/hand_cursor.h"
#include "runtime/core/error.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"

namespace commands {

namespace {
const wchar_t kSection[] = L"URLList";
std::wstring HistoryFile() { return PubModel::GetAppPath() + L"InfoList.dat"; }
}  // namespace

AddUrlDialog::AddUrlDialog(runtime::Form& form, bool append)
    : Label1(form), Label3(form), Label2(form), Combo1(form), XpCommand3(form), XpCommand1(form), XpCommand2(form),
      form_(form), append_(append) {
    DialogWindow(form, append ? L"添加URL" : L"播放URL", false);
    for (runtime::Label* l : {&Label1, &Label3, &Label2}) l->AutoSize(true);
    Label1.Caption(L"在下面输入要播放的URL地址： ");
    Label1.Move(16, 16);
    Label3.Caption(L"例如：");
    Label3.Move(16, 32);
    Label2.Caption(SubLoad::MakerServer(MainSettings()) + L"/flvplayer/sample.flv");
    Label2.ForeColor(0xFF0000);  // blue
    Label2.MousePointer(runtime::vbCustom);
    Label2.MouseIcon(runtime::HandCursorPicture());
    Label2.Move(56, 32);
    Combo1.Style(runtime::vbComboDropdown);
    Combo1.Move(16, 56, 289, 20);
    XpCommand3.DesignValues(ButtonValues(append ? L"清除列表    " : L"清除记录    ", IDI_BUTTON_CLEAR));
    XpCommand1.DesignValues(ButtonValues(append ? L"添加到列表     " : L"播放  ", append ? IDI_BUTTON_ADD : IDI_BUTTON_PLAY));
    XpCommand2.DesignValues(ButtonValues(L"返回  ", IDI_BUTTON_BACK));
    if (append) {
        XpCommand3.Move(16, 88, 97, 22);
        XpCommand1.Move(128, 88, 97, 22);
    } else {
        XpCommand3.Move(56, 88, 97, 22);
        XpCommand1.Move(160, 88, 65, 22);
    }
    XpCommand2.Move(232, 88, 73, 22);

    form.onLoad = [this] { Form_Load(); };
    form.onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) form_.Unload();
    };
    Label2.onClick = [this] { Combo1.Text(Label2.Caption()); };
    XpCommand1.onClick = [this] { XpCommand1_Click(); };
    XpCommand3.onClick = [this] { XpCommand3_Click(); };
    XpCommand2.onClick = [this] { form_.Unload(); };
}

void AddUrlDialog::Form_Load() {
    SetClientSize(form_, 322, 128);
    runtime::Step([&] { PubModel::FlatFormControls(form_); });
    LoadURL(kSection, HistoryFile());
}

void AddUrlDialog::LoadURL(const std::wstring& s, const std::wstring& file) {
    runtime::Step([&] { Combo1.Clear(); });
    std::vector<std::wstring> keys;
    runtime::Step([&] { PubModel::GetIniKeys(keys, s, file); });
    for (long i = 1; i <= PubModel::SafeUBound(keys); ++i)
        runtime::Step([&] { Combo1.AddItem(keys[static_cast<size_t>(i)]); });
}

void AddUrlDialog::XpCommand1_Click() {
    const std::wstring t = Combo1.Text();
    if (MainWindow* main = Main()) main->AddToPlayList({{PubModel::GetUrlFileName(t), t}}, !append_);
    PubModel::WriteIniValue(kSection, t, std::wstring(L"1"), HistoryFile());
    form_.Unload();
}

void AddUrlDialog::XpCommand3_Click() {
    const std::wstring text = Combo1.Text();  // emptying the list empties the box too: the text stays
    PubModel::WriteIniValue(kSection, std::nullopt, std::nullopt, HistoryFile());
    LoadURL(kSection, HistoryFile());
    Combo1.Text(text);
}

}  // namespace commands
