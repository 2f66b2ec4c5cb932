// Frmmain's files: the open and add dialogs (bOpen, bOpen2, bAdd) and the drops on the window, on
// the caption strip Image1 (both replace the list) and on the playlist (appends).
#include "commands/command_rules.h"
#include "player/frm_main.h"
#include "player/open_files_rules.h"
#include "runtime/core/error.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"

namespace player {

void Frmmain::BindFiles() {
    bAdd.ToolTipText(L"添加文件");
    bOpen.ToolTipText(L"打开文件");
    bOpen2.ToolTipText(L"打开文件");
    // the dialog ways end at their first failure (a cancel among them)
    bAdd.onClick = [this] { runtime::Step([&] { OpenFiles(false, false); }); };
    bOpen.onClick = [this] { runtime::Step([&] { OpenFiles(true, false); }); };
    bOpen2.onClick = [this] { runtime::Step([&] { OpenFiles(true, true); }); };
    OLEDropMode(runtime::vbOLEDropManual);
    Image1.OLEDropMode(runtime::vbOLEDropManual);
    onOLEDragDrop = [this](runtime::DataObject& data, int&, int, int, float, float) { DropFiles(data, true); };
    Image1.onOLEDragDrop = [this](runtime::DataObject& data, int&, int, int, float, float) { DropFiles(data, true); };
    PlayList.onOLEDragDrop = [this](runtime::DataObject& data, int&, int, int, float, float) { DropFiles(data, false); };
}

void Frmmain::OpenFiles(bool replace, bool flvOnly) {
    const std::wstring last = settings.Read(startup::Setting::LastFolder);
    if (PubModel::FolderExists(last)) cd.InitDir = last;
    cd.FileName.clear();
    cd.CancelError = true;
    cd.MaxFileSize = files::kOpenMaxFileSize;
    cd.Flags = files::kOpenFlags;
    cd.DialogTitle = flvOnly ? files::kOpenFlvTitle : files::kOpenTitle;
    cd.Filter = flvOnly ? files::kOpenFlvFilter : files::kOpenFilter;
    cd.ShowOpen();
    // the window may have gone while the dialog was open
    if (!Loaded() || Closing()) return;
    const std::wstring result = cd.FileName;
    PubModel::OpenFileList list = PubModel::SplitOpenFileNames(result, commands::rules::DialogFolder(result));
    if (list.Count < 1) return;
    std::vector<commands::rules::Entry> rows;
    for (int i = 1; i <= list.Count; ++i) {
        const std::wstring& name = list.Names[static_cast<size_t>(i)];
        rows.push_back({commands::rules::TitleOf(name), list.Folder + name});
    }
    if (!list.Folder.empty()) settings.Write(startup::Setting::LastFolder, list.Folder);
    AddRows(rows, replace);
}

void Frmmain::AddRows(const std::vector<commands::rules::Entry>& rows, bool replace) {
    if (replace) PlayList.Clear();
    const bool wasEmpty = PlayList.ListCount < 1;
    // a row that fails is skipped
    for (const auto& row : rows)
        runtime::Step([&] { PlayList.AddItem(row.address, L"", row.title, L"0", 0, L"", L""); });
    PlayFirstRowOf(wasEmpty);
}

void Frmmain::PlayFirstRowOf(bool wasEmpty) {
    if (wasEmpty && PlayList.ListCount > 0) {
        PlayList.Play(1);
        PlayList.SelectIndex(1);
    }
}

void Frmmain::DropFiles(runtime::DataObject& data, bool replace) {
    using runtime::Step;
    if (replace) Step([&] { PlayList.Clear(); });
    const bool wasEmpty = PlayList.ListCount < 1;
    // the data object is ours: handlers that run in the DoEvents below cannot change it
    const std::vector<std::wstring> paths = data.Files;
    for (const std::wstring& path : paths) {
        if (!files::DropTakes(path)) continue;
        runtime::DoEvents();
        // the window may have gone while messages ran
        if (!Loaded() || Closing()) return;
        Step([&] { PlayList.AddItem(path, L"", commands::rules::TitleOf(path), L"0", 0, L"", L""); });
    }
    Step([&] { PlayFirstRowOf(wasEmpty); });
}

}  // namespace player
