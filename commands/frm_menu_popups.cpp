// FrmMenu: the context menus of the playlist, the search results and the channel tree.
#include "commands/command_rules.h"
#include "commands/frm_menu.h"
#include "commands/mainwindow.h"
#include "online/onlineforms.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/pub_model.h"

namespace commands {

namespace {

// The selected channel node's title and web address; nothing for another kind of address.
bool SelectedChannel(MainWindow& main, std::wstring& title, std::wstring& address) {
    std::wstring key;
    if (!main.SelectedChannel(title, key)) return false;
    address = rules::ChannelAddress(key);
    // only pages of the web are played, added or downloaded
    return PubModel::rules::IsWebAddress(address);
}

}  // namespace

void FrmMenu::mDownLoadFile_Click() {
    MainWindow* main = Main();
    if (!main) return;
    const std::optional<rules::Entry> row = main->SelectedRow();
    if (!row) return;
    online::Online().NewDownLoad(row->title, row->address, rules::DownloadKind(row->address));
}

void FrmMenu::mDelToList_Click() {
    if (MainWindow* main = Main()) main->RemoveSelectedRow();
}

void FrmMenu::mAddListSearch_Click() {
    online::OnlineForms& forms = online::Online();
    if (forms.SearchResultCount() <= 0) {
        runtime::MsgBox(L"列表中没有任何视频,请先进行搜索！", runtime::vbCritical, L"提示");
        return;
    }
    forms.ResolveSearchResult(forms.SelectedSearchResult(), forms.SearchSite());
}

void FrmMenu::mAddDownList_Click() {
    online::OnlineForms& forms = online::Online();
    auto result = forms.SelectedSearchResult();
    if (!result) return;
    forms.NewDownLoad(rules::DownloadName(result->title), result->pageAddress, forms.SearchSite());
}

void FrmMenu::mNetPlay_Click() {
    MainWindow* main = Main();
    std::wstring title, address;
    if (main && SelectedChannel(*main, title, address)) main->PlayNetList();
}

void FrmMenu::mNetAdd_Click() {
    MainWindow* main = Main();
    std::wstring title, address;
    if (!main || !SelectedChannel(*main, title, address)) return;
    main->AddToPlayList({{title, address}}, false);
}

void FrmMenu::mNetDown_Click() {
    MainWindow* main = Main();
    std::wstring title, address;
    if (main && SelectedChannel(*main, title, address)) online::Online().NewDownLoad(title, address, L"Swf");
}

}  // namespace commands
