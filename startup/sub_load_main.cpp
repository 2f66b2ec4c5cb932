#include "startup/sub_load_main.h"

#include <cwctype>

#include "commands/frm_acc.h"
#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/frm_main_rules.h"
#include "resources/resource_ids.h"
#include "runtime/core/text.h"
#include "runtime/forms/app.h"
#include "startup/pub_model.h"
#include "startup/flv_association.h"
#include "startup/registry.h"
#include "startup/skin_layout.h"
#include "startup/sub_load_skin.h"

namespace SubLoad {

namespace {

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

}  // namespace

bool FindReceiver(const std::wstring& hwnd1, const std::wstring& hwnd2, Receiver& out) {
    HWND text = reinterpret_cast<HWND>(player::rules::HandleFromText(hwnd1));
    HWND button = reinterpret_cast<HWND>(player::rules::HandleFromText(hwnd2));
    if (!text || !button || !IsWindow(text) || !IsWindow(button)) return false;
    DWORD pidText = 0, pidButton = 0;
    GetWindowThreadProcessId(text, &pidText);
    GetWindowThreadProcessId(button, &pidButton);
    if (pidText != pidButton || pidText == GetCurrentProcessId()) return false;
    if (runtime::LCase(ClassOf(text)) != L"edit" || runtime::LCase(ClassOf(button)) != L"button") return false;
    HWND root = GetAncestor(text, GA_ROOT);
    if (!root || root == text || GetAncestor(button, GA_ROOT) != root) return false;
    if (ClassOf(root) != runtime::Form::ClassName()) return false;
    if (!GetPropW(root, player::kPlayerWindowProp)) return false;
    out = {text, button};
    return true;
}

bool SendToReceiver(const Receiver& receiver, const std::wstring& name, unsigned timeoutMs) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(receiver.text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &answer))
        return false;
    return SendMessageTimeoutW(receiver.button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &answer) != 0;
}

bool HandOver(const std::wstring& commandLine) {
    const std::wstring name = player::rules::CommandLineName(commandLine);
    if (!PubModel::FileExists(name) || !player::rules::EndsWithFlv(name)) return false;
    Receiver receiver;
    if (!FindReceiver(PubModel::ReadXmlAttr(gConfigFile, L"player", L"hwnd1"),
                      PubModel::ReadXmlAttr(gConfigFile, L"player", L"hwnd2"), receiver))
        return false;
    return SendToReceiver(receiver, name);
}

void LoadSettings() {
    static const wchar_t* const kGeneral[] = {L"starttotray",  L"showiconintray", L"showtitleintaskbar",
                                              L"showplayinfo", L"tranwindow",     L"autoshutdown",
                                              L"shutdowntime", L"fromcmdclearlist"};
    static const wchar_t* const kPlaylist[] = {L"titlecolor", L"hightcolor", L"timecolor", L"playcolor",
                                               L"backcolor",  L"backcolor2", L"border"};
    for (const wchar_t* key : kGeneral) PubModel::ReadXmlAttr(gConfigFile, L"general", key);
    PubModel::ReadXmlAttr(gConfigFile, L"lrc", L"downloadfolder");
    for (const wchar_t* key : kPlaylist) PubModel::ReadXmlAttr(gConfigFile, L"playlist", key);
}

bool Main() {
    // 1-2
    const std::wstring app = PubModel::GetAppPath();
    SetCurrentDirectoryW(app.c_str());
    gConfigFile = app + L"Config.xml";
    gSkinXmlFile = PubModel::GetTempDir() + L"ZavFLVPlayer.xml";
    // 3
    if (HandOver(runtime::App.Command())) return false;
    // 4-5: the configured skin, else the default one written from the program when missing
    const std::wstring configured = PubModel::ReadXmlAttr(gConfigFile, L"skin", L"name");
    if (!configured.empty() && PubModel::FileExists(SkinFilePath(configured))) {
        gSkinName = configured;
    } else {
        // a fresh program folder has no "Skin" folder yet: without it the first start would take
        // the default skin for damaged
        if (!PubModel::FileExists(SkinFilePath(kDefaultSkin))) {
            PubModel::MakeFolderPath(app + L"Skin");
            PubModel::ExtractResourceFile(L"533720", SkinFilePath(kDefaultSkin), L"CUSTOM", IDR_DEFAULT_SKIN);
        }
        gSkinName = kDefaultSkin;
    }
    LoadSkin(gSkinName);
    // 6-9
    if (!PubModel::FileExists(app + L"FileIcon.ico"))
        PubModel::ExtractResourceFile(L"9062", app + L"FileIcon.ico", L"CUSTOM", IDR_FILE_ICON);
    ReadSkinLayout();
    PubModel::WriteIniValue(L"ZavFlvPlay", L"SetupPath", app, PubModel::GetWinDirPath() + L"ZavFlvConfig.ini");
    LoadSettings();
    // 10
    player::Frmmain::Get().Show();
    // 11: the association, read as Windows merges it (the user's classes first, where a yes writes)
    const std::wstring self = app + runtime::App.EXEName() + L".exe";
    if (player::Frmmain::IsLoaded() && !startup::FlvCommandNames(startup::ReadFlvOpenCommand(), self) &&
        PubModel::ReadXmlAttr(gConfigFile, L"player", L"hint") != L"false") {
        commands::FrmAcc::Get().Show();
        // the window closed while the prompt loaded: the prompt alone must not keep the program running
        if (!player::Frmmain::IsLoaded() && commands::FrmAcc::IsLoaded()) commands::FrmAcc::Get().Unload();
    }
    return true;
}

}  // namespace SubLoad
