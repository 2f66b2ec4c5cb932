#include "online/frm_new_down.h"

#include <windows.h>

#include <vector>

#include "controls/buttons/dialog_window.h"
#include "online/download_rules.h"
#include "online/frm_down_load.h"
#include "online/http/http_core.h"
#include "online/stream_recipes_win.h"
#include "runtime/core/error.h"
#include "runtime/core/file.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"

namespace online {

namespace {

const wchar_t kReady[] = L"点击 确定 将下载任务添加到列表";
const wchar_t kResolving[] = L"正在解析视频文件地址...";
std::wstring StoreFile() { return PubModel::GetAppPath() + L"InfoList.dat"; }

}  // namespace

FrmNewDown::FrmNewDown() {
    controls::DialogWindow(*this, L"视频下载", true);
    controls::PlaceLabels({{&Label1, L"视频名称：", 16, 19}, {&Label2, L"存储目录：", 16, 48}, {&Label3, kReady, 16, 80}});
    Text1.Move(80, 16, 353, 18);
    Combo1.Style(runtime::vbComboDropdown);
    Combo1.Move(80, 44, 281, 20);
    controls::PlaceButtons({{&XpCommand1, L"浏览(&B)  ", IDI_BUTTON_FOLDER, 368, 43, 65, 22},
                            {&XpCommand2, L"确定(&O)  ", IDI_BUTTON_OK, 296, 72, 65, 22},
                            {&XpCommand3, L"取消(&C)  ", IDI_BUTTON_CANCEL, 368, 72, 65, 22}});
    Text2.Move(104, 120, 281, 18);

    onLoad = [this] { Form_Load(); };
    onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) {
            key = 0;
            Unload();
        } else if (key == VK_RETURN && GetFocus() == Text1.hWnd()) {
            key = 0;
            OK();
        }
    };
    // closing ends a fetch under way; a GetUrl that pumps notices the closing and leaves
    onUnload = [this](int&) { runtime::Step([&] { Inet1.Cancel(); }); };
    Inet1.onStateChanged = [this](int state) { OnRecipeState(Inet1, state, reply_, done_); };
    // the same bound as every other transfer: a silent site leaves the address unresolved
    Inet1.RequestTimeout(http::kTimeoutMs / 1000);
    XpCommand1.onClick = [this] { Browse(); };
    XpCommand2.onClick = [this] { OK(); };
    XpCommand3.onClick = [this] { Unload(); };
}

void FrmNewDown::Form_Load() {
    runtime::Step([&] { PubModel::FlatFormControls(*this); });
    LoadURL(L"DownLoadFolder", StoreFile());
    if (Combo1.ListCount() > 0) Combo1.ListIndex(Combo1.ListCount() - 1);
    // the client width is the dialog's; the outer height leaves the address box out of sight
    controls::SetClientSize(*this, 451, 120);
    Height(135.0f * runtime::TwipsPerPixel);
}

void FrmNewDown::LoadURL(const std::wstring& section, const std::wstring& file) {
    std::vector<std::wstring> keys;
    runtime::Step([&] { PubModel::GetIniKeys(keys, section, file); });
    for (long i = 1; i <= PubModel::SafeUBound(keys); ++i)
        runtime::Step([&] { Combo1.AddItem(keys[static_cast<size_t>(i)]); });
}

void FrmNewDown::Browse() {
    std::wstring folder = PubModel::BrowseForFolder(hWnd(), L"选择视频保存目录：");
    if (!folder.empty() && !Closing()) Combo1.Text(folder);
}

void FrmNewDown::GetUrl(const std::wstring& site) {
    // the caller's menu command is not a handler of this form: keep the object while this runs
    runtime::Pin pin(*this);
    const unsigned mine = ++generation_;
    ++resolving_;
    site_ = site;
    resolved_ = false;
    XpCommand2.Enabled(false);
    Label3.Caption(kResolving);
    std::optional<std::wstring> address;
    if (IsSiteKind(site)) {
        if (site != L"飞视网") runtime::DoEvents();
        if (!Closing() && mine == generation_) {
            reply_.clear();
            done_ = false;
            address = runtime::StepValue<std::optional<std::wstring>>(
                [&] { return ResolveStreamAddress(site, Text2.Text(), RecipeCaller{Inet1, reply_, done_},
                                            ConfiguredHosts(DownLoadSettings())); },
                std::nullopt);
        }
    }
    --resolving_;
    if (Closing() || !Loaded() || mine != generation_) return;
    if (address) {
        Text2.Text(*address);
        resolved_ = true;
    }
    XpCommand2.Enabled(true);
    Label3.Caption(kReady);
}

void FrmNewDown::OK() {
    const std::wstring folder = Combo1.Text();
    NewDownLoadInput in{site_, Text2.Text(), resolved_, folder, Text1.Text()};
    NewDownLoadTask task = CheckNewDownLoad(in, IsFullFolderPath(folder) && PubModel::FolderExists(folder));
    switch (task.step) {
    case OkStep::RefuseAddress:
    case OkStep::RefuseFolder: runtime::MsgBox(task.message, runtime::vbCritical, L"提示"); return;
    case OkStep::AskCreateFolder:
        if (runtime::MsgBox(task.message, runtime::vbYesNo | runtime::vbQuestion, L"提示") != runtime::vbYes) return;
        if (Closing()) return;
        // a folder that cannot be made fails the task later, with its reason in the list
        runtime::Step([&] { PubModel::MakeFolderPath(folder); });
        break;
    case OkStep::Ready: break;
    }
    // a file of the task's name in the folder is replaced only when the user says so; the task's
    // own ".part" of an earlier run is no such file
    bool replace = false;
    if (runtime::KindOfPath(task.savePath) == runtime::PathKind::PlainFile) {
        if (runtime::MsgBox(kReplaceFile, runtime::vbYesNo | runtime::vbQuestion, L"提示") != runtime::vbYes) return;
        if (Closing()) return;
        replace = true;
    }
    PubModel::WriteIniValue(L"DownLoadFolder", folder, std::wstring(L"1"), StoreFile());
    FrmDownLoad& manager = FrmDownLoad::Get();
    manager.AddTask(task.name, task.savePath, task.address, folder, replace);
    if (!manager.Visible()) manager.ShowNormal();
    Unload();
}

}  // namespace online
