// FrmMenu: the recent-plays submenu, clearing the history, and the playlist commands with their
// playlist files.
#include <windows.h>

#include "commands/command_rules.h"
#include "commands/frm_menu.h"
#include "commands/mainwindow.h"
#include "commands/plf_file.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/fileio.h"
#include "startup/pub_model.h"

namespace commands {

namespace {

const wchar_t kPlaylistFilter[] = L"ZavFlv播放列表文件|*.PLF|";

// The bytes of a playlist file; nothing for a missing, unreadable or too large one.
std::optional<std::string> ReadPlaylistFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size > plf::kMaxFileBytes) return std::nullopt;
    auto bytes = PubModel::detail::ReadWholeFile(path);
    if (!bytes || bytes->size() > plf::kMaxFileBytes) return std::nullopt;
    return bytes;
}

// Writes the whole file through a temporary file that then takes its place, so a failure leaves
// the old file (or none) as it was.
bool WritePlaylistFile(const std::wstring& path, const std::string& bytes) {
    bool created = false;
    if (!PubModel::FileExists(path)) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        created = true;
    }
    if (PubModel::detail::ReplaceFileBytes(path, bytes)) return true;
    if (created) DeleteFileW(path.c_str());
    return false;
}

}  // namespace

// ---------------------------------------------------------------- recent plays

void FrmMenu::LoadRec(const std::wstring& s, const std::wstring& file) {
    std::vector<std::wstring> keys;
    PubModel::GetIniKeys(keys, s, file);
    const long n = PubModel::SafeUBound(keys);
    List1.Clear();
    // (one written before the recent plays kept such entries out stays out of the menus)
    for (long i = 1; i <= n; ++i)
        if (rules::KeptInRecentPlays(keys[static_cast<size_t>(i)])) List1.AddItem(keys[static_cast<size_t>(i)]);

    mNewList(0).Visible(true);
    for (int k = 1; k <= 10; ++k) mNewList(k).Visible(false);
    if (List1.ListCount() == 0) return;

    std::vector<std::wstring> inFileOrder;
    for (int i = 0; i < List1.ListCount(); ++i) inFileOrder.push_back(List1.List(i));
    const std::vector<rules::Entry> recent = rules::RecentEntries(inFileOrder);
    for (size_t k = 0; k < recent.size(); ++k) {
        runtime::MenuItem& item = mNewList(static_cast<int>(k) + 1);
        item.Caption(recent[k].title);
        item.Tag = recent[k].address;
        item.Visible(true);
    }
    mNewList(0).Visible(mNewList(1).Tag.empty());
}

void FrmMenu::mNewList_Click(int Index) {
    MainWindow* main = Main();
    if (!main || Index < 1) return;
    runtime::MenuItem& item = mNewList(Index);
    main->AddToPlayList({{item.Caption(), item.Tag}}, false);
}

void FrmMenu::mDelRecList_Click() {
    const std::wstring file = InfoListFile();
    PubModel::WriteIniValue(L"RecPlayList", std::nullopt, std::nullopt, file);
    LoadRec(L"RecPlayList", file);
    // Only a history that is really gone is reported gone (a failed write has said so itself): no
    // entry is left in a list file that can be read, or there is no list file at all.
    DWORD attributes = GetFileAttributesW(file.c_str());
    bool readable = attributes == INVALID_FILE_ATTRIBUTES
                        ? GetLastError() == ERROR_FILE_NOT_FOUND
                        : !(attributes & FILE_ATTRIBUTE_DIRECTORY) && PubModel::detail::ReadWholeFile(file).has_value();
    if (readable && List1.ListCount() == 0)
        runtime::MsgBox(L"播放记录已经清除！", runtime::vbInformation, L"提示");
}

// ---------------------------------------------------------------- playlist and playlist files

void FrmMenu::mClearList_Click() {
    if (MainWindow* main = Main()) main->ClearPlayList();
}

void FrmMenu::mOpenPlListFile_Click() {
    MainWindow* main = Main();
    if (!main) return;
    dlg.DialogTitle = L"打开播放列表";
    dlg.Filter = kPlaylistFilter;
    dlg.FileName.clear();
    dlg.CancelError = false;
    dlg.Flags = runtime::cdlOFNFileMustExist | runtime::cdlOFNHideReadOnly;
    if (!dlg.ShowOpen() || dlg.FileName.empty()) return;
    auto bytes = ReadPlaylistFile(dlg.FileName);
    if (!bytes) return;
    main->AddToPlayList(plf::ReadRows(*bytes), false);
}

void FrmMenu::mSavePlList_Click() {
    MainWindow* main = Main();
    if (!main) return;
    if (main->PlayListRows().empty()) return;
    dlg.DialogTitle = L"保存播放列表";
    dlg.Filter = kPlaylistFilter;
    dlg.FileName.clear();
    dlg.CancelError = false;
    dlg.DefaultExt = L"PLF";
    dlg.Flags = runtime::cdlOFNHideReadOnly | runtime::cdlOFNPathMustExist;
    if (!dlg.ShowSave() || dlg.FileName.empty()) return;
    const std::wstring path = dlg.FileName;
    if (PubModel::FileExists(path) &&
        runtime::MsgBox(L"列表文件已存在,是否覆盖？", runtime::vbQuestion | runtime::vbYesNo, L"提示") != runtime::vbYes)
        return;
    WritePlaylistFile(path, plf::WriteRows(main->PlayListRows()));
}

}  // namespace commands
