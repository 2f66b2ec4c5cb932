// Frmmain's channel tree: the six category lists fetched once from the maker's server at the first
// bNet click, the channel search into the seventh root, playing a channel or search result, the
// tree's menu, and the search window's button.
//
// Every request runs on Inet2, whose wait pumps messages: the window paints, plays and answers
// meanwhile. One request at a time: while one runs, bNet only switches the pane and a search does
// nothing. Unloading the window ends the wait (the control fails it) and the loop after it.
#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "player/frm_main.h"
#include "startup/media_state.h"
#include "player/net_tree_rules.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/maker_server.h"

namespace player {

namespace {

// Marks a channel request as running for as long as it lives.
struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

}  // namespace

void Frmmain::DesignNetTree() {
    Inet2.RequestTimeout(180);
    NetTree.LabelEdit(false);
    bNet.onClick = [this] { bNet_Click(); };
    bSearch2.onClick = [this] { bSearch2_Click(); };
    bSearch.onClick = [this] { bSearch_Click(); };
    TxtSearch.onKeyPress = [this](int& keyAscii) {
        if (keyAscii == 13) bSearch2_Click();
    };
    NetTree.onDblClick = [this] { PlayNetList(); };
    NetTree.onMouseUp = [this](int button, int shift, float x, float y) { NetTree_MouseUp(button, shift, x, y); };
    // undoes a resize pointer the window's edges may have set
    NetTree.onMouseMove = [this](int, int, float, float) { MousePointer(runtime::vbDefault); };
}

std::wstring Frmmain::NetRequest(const std::wstring& path) {
    // a failed request counts as an empty reply
    return runtime::StepValue<std::wstring>([&] { return Inet2.OpenURL(SubLoad::MakerServer(settings) + path); }, L"");
}

void Frmmain::bNet_Click() {
    runtime::Pin pin(*this);
    MakeChannelRoots();
    bNet.Status(true);
    bLocal.Status(false);
    PicNet.Visible(true);
    PList.Visible(false);
    if (IsNetLoaded || netBusy_) return;
    Busy busy(netBusy_);
    for (int k = 1; k <= 6; ++k) {
        const rules::ChannelRoot& texts = rules::kChannelRoots[static_cast<size_t>(k - 1)];
        runtime::Node* root = runtime::StepValue<runtime::Node*>([&] { return &NetTree.Nodes().Item(k); }, nullptr);
        if (!root) continue;
        runtime::Step([&] { root->Text(texts.fetchingText); });
        const std::wstring reply = NetRequest(rules::ChannelListPath(k));
        if (Closing()) return;
        for (const rules::ChannelRecord& r : rules::ParseChannelList(reply)) {
            // a key already in the tree is refused, and the record skipped
            runtime::Step([&] { NetTree.Nodes().Add(root, runtime::tvwChild, r.address, r.title, rules::kItemImage); });
            runtime::Step([&] { root->Text(texts.fetchingText); });
        }
        runtime::Step([&] { root->Text(texts.finalText); });
    }
    IsNetLoaded = true;
    runtime::Step([&] { NetTree.Nodes().Item(1).Expanded(true); });
}

void Frmmain::bSearch2_Click() {
    runtime::Pin pin(*this);
    if (netBusy_) return;
    if (rules::IsBlankSearch(TxtSearch.Text())) {
        runtime::MsgBox(L"请输入要搜索的关键字！", runtime::vbCritical, L"提示");
        return;
    }
    Busy busy(netBusy_);
    for (int k = 1; k <= 6; ++k) runtime::Step([&] { NetTree.Nodes().Item(k).Expanded(false); });
    runtime::Node* results =
        runtime::StepValue<runtime::Node*>([&] { return &NetTree.Nodes().Item(rules::kSearchRoot); }, nullptr);
    if (!results) return;
    const rules::ChannelRoot& texts = rules::kChannelRoots[rules::kSearchRoot - 1];
    RemoveChildNodes(*results);
    runtime::Step([&] { results->Text(texts.fetchingText); });
    const std::wstring reply = NetRequest(rules::ChannelSearchPath(TxtSearch.Text()));
    if (Closing()) return;
    for (const rules::ChannelRecord& r : rules::ParseChannelList(reply))
        runtime::Step([&] {
            NetTree.Nodes().Add(results, runtime::tvwChild, rules::SearchKey(r.address), r.title, rules::kItemImage);
        });
    runtime::Step([&] { results->Text(texts.finalText); });
    runtime::Step([&] { results->Expanded(true); });
}

void Frmmain::RemoveChildNodes(runtime::Node& node) {
    for (int n = node.Children(); n > 0; --n)
        runtime::Step([&] {
            if (runtime::Node* child = node.Child()) NetTree.Nodes().Remove(child->Index());
        });
}

void Frmmain::PlayNetList() {
    runtime::Node* node = NetTree.SelectedItem();
    if (!node) return;
    const std::wstring address = rules::PlayAddressOfKey(node->Key());
    if (address.empty()) return;
    const std::wstring title = node->Text();
    runtime::Step([&] { NewItemReset(); });
    startup::gMediaKind = L"swf";
    runtime::Step([&] { SWF.Movie(address); });
    runtime::Step([&] { Progress.Max(SWF.TotalFrames()); });
    runtime::Step([&] { bPlay.Status(true); });
    runtime::Step([&] { bPlay2.Status(true); });
    startup::gStopped = false;
    runtime::Step([&] { LabStatus.Visible(false); });
    runtime::Step([&] { LabTime.Visible(true); });
    startup::gCurrentMedia = address;
    runtime::Step([&] { PlayingLook(); });
    runtime::Step([&] { LabTime.Caption(L"0/" + std::to_wstring(SWF.TotalFrames()) + L"  " + title); });
    runtime::Step([&] { Timer1.Enabled(true); });
    runtime::Step([&] { PlayList.AddItem(address, L"", title, L"0", 0, L"", L""); });
    runtime::Step([&] { PlayList.Play(PlayList.ListCount); });
    runtime::Step([&] { PlayList.SelectIndex(PlayList.ListCount); });
}

void Frmmain::NetTree_MouseUp(int button, int, float x, float y) {
    if (button != 2) return;
    runtime::Node* selected = NetTree.SelectedItem();
    if (!selected || NetTree.HitTest(x, y) != selected || rules::IsRootKey(selected->Key())) return;
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    PopupMenu(menu.mNetMenu, 0, {}, {}, &menu.mNetPlay);
}

void Frmmain::bSearch_Click() { online::Online().ShowSearch(); }

}  // namespace player
