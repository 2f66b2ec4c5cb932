#include "runtime/dialogs/common_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>

#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/dialogs/responder.h"

namespace runtime {

namespace {

bool IsAbsolute(const std::wstring& p) {
    return (p.size() > 2 && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/')) || p.rfind(L"\\\\", 0) == 0;
}

// The folder part as the dialog reports it: "C:\dir" without a trailing backslash, "C:\" for a root.
std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    std::wstring f = path.substr(0, slash);
    if (f.size() == 2 && f[1] == L':') f += L'\\';
    return f;
}

std::wstring NameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// "desc|pattern|desc|pattern|" as the dialog wants it: NUL separated, two NULs at the end.
std::wstring FilterBuffer(const std::wstring& filter) {
    std::wstring f = filter;
    while (!f.empty() && f.back() == L'|') f.pop_back();
    if (f.empty()) return {};
    std::replace(f.begin(), f.end(), L'|', L'\0');
    f.push_back(L'\0');
    f.push_back(L'\0');
    return f;
}

[[noreturn]] void Cancelled() { Raise(err::DialogCancelled, L"CommonDialog", ErrorText(err::DialogCancelled)); }

[[noreturn]] void Failed(DWORD extended) {
    Raise(32767 - static_cast<long>(extended), L"CommonDialog", L"The dialog could not be shown.");
}

bool Scripted(CommonDialog& d, DialogKind kind, bool& chosen) {
    DialogRequest req;
    req.kind = kind;
    req.title = d.DialogTitle;
    req.flags = d.Flags;
    req.filter = d.Filter;
    req.initialDir = d.InitDir;
    req.defaultText = d.FileName;
    req.defaultExt = d.DefaultExt;
    req.color = static_cast<long>(d.Color);
    auto answer = AskResponder(req);
    if (!answer) return false;
    chosen = false;
    if (answer->cancelled) return true;
    if (kind == DialogKind::Color) {
        if (IsSystemColor(static_cast<OleColor>(answer->color))) {
            ReportDialogFault(L"the colour dialog cannot answer a system colour: " + DescribeRequest(req));
            return true;
        }
        d.Color = static_cast<OleColor>(answer->color);
        chosen = true;
        return true;
    }
    const auto& files = answer->files;
    if (files.empty()) {
        ReportDialogFault(L"no file in the answer to " + DescribeRequest(req));
        return true;
    }
    if (files.size() > 1 && (kind != DialogKind::OpenFile || !(d.Flags & cdlOFNAllowMultiselect))) {
        ReportDialogFault(L"several files answered to a single-selection " + DescribeRequest(req));
        return true;
    }
    const std::wstring folder = FolderOf(files[0]);
    for (const auto& f : files) {
        if (!IsAbsolute(f) || FolderOf(f) != folder) {
            ReportDialogFault(L"answer \"" + f + L"\" is not a full path in the folder of the first file: " +
                              DescribeRequest(req));
            return true;
        }
        if (kind == DialogKind::OpenFile && (d.Flags & cdlOFNFileMustExist)) {
            DWORD a = GetFileAttributesW(f.c_str());
            if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) {
                ReportDialogFault(L"answer \"" + f + L"\" does not exist but the dialog requires it: " +
                                  DescribeRequest(req));
                return true;
            }
        }
    }
    // The real dialog leaves the process in the folder of the selection; callers rely on it.
    if (!(d.Flags & cdlOFNNoChangeDir) && !SetCurrentDirectoryW(folder.c_str())) {
        ReportDialogFault(L"the folder \"" + folder + L"\" of the answer does not exist: " + DescribeRequest(req));
        return true;
    }
    if (files.size() == 1) {
        d.FileName = files[0];
        // the save dialog's own rule: a name without an extension gets the default one
        if (kind == DialogKind::SaveFile && !d.DefaultExt.empty() && NameOf(files[0]).find(L'.') == std::wstring::npos)
            d.FileName += L"." + d.DefaultExt;
        d.FileTitle = NameOf(d.FileName);
    } else {
        std::wstring raw = folder;
        for (const auto& f : files) {
            raw += L'\0';
            raw += NameOf(f);
        }
        d.FileName = raw;
        d.FileTitle.clear();
    }
    chosen = true;
    return true;
}

bool ShowFile(CommonDialog& d, bool save) {
    bool chosen = false;
    if (Scripted(d, save ? DialogKind::SaveFile : DialogKind::OpenFile, chosen)) {
        if (!chosen && d.CancelError) Cancelled();
        return chosen;
    }
    const size_t size = static_cast<size_t>(std::max<long>(d.MaxFileSize, 65535));
    std::vector<wchar_t> buffer(size + 2, L'\0');
    std::copy_n(d.FileName.begin(), std::min(d.FileName.size(), size - 1), buffer.begin());
    std::vector<wchar_t> title(MAX_PATH + 1, L'\0');
    const std::wstring filter = FilterBuffer(d.Filter);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = d.Owner ? reinterpret_cast<HWND>(d.Owner) : GetActiveWindow();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(std::max(d.FilterIndex, 0));
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = MAX_PATH;
    ofn.lpstrInitialDir = d.InitDir.empty() ? nullptr : d.InitDir.c_str();
    ofn.lpstrTitle = d.DialogTitle.empty() ? nullptr : d.DialogTitle.c_str();
    ofn.lpstrDefExt = d.DefaultExt.empty() ? nullptr : d.DefaultExt.c_str();
    ofn.Flags = static_cast<DWORD>(d.Flags) & ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                                                                  OFN_ENABLETEMPLATEHANDLE);
    KeepDialogPlace place;
    BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!ok) {
        DWORD e = CommDlgExtendedError();
        if (e != 0) Failed(e);
        if (d.CancelError) Cancelled();
        return false;
    }
    // Up to the double NUL: a multi-selection keeps its NUL separators.
    // Without multiple selection only the first NUL counts: what follows may be left over from
    // the initial name.
    size_t end = 0;
    const bool multi = (ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    while (end + 1 < buffer.size() && !(buffer[end] == L'\0' && (!multi || buffer[end + 1] == L'\0'))) ++end;
    std::wstring raw(buffer.data(), end);
    d.FileName = raw;
    d.FileTitle = raw.find(L'\0') == std::wstring::npos ? std::wstring(title.data()) : std::wstring();
    d.FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

}  // namespace

bool CommonDialog::ShowOpen() { return ShowFile(*this, false); }
bool CommonDialog::ShowSave() { return ShowFile(*this, true); }

bool CommonDialog::ShowColor() {
    bool chosen = false;
    if (Scripted(*this, DialogKind::Color, chosen)) {
        if (!chosen && CancelError) Cancelled();
        return chosen;
    }
    static COLORREF custom[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = Owner ? reinterpret_cast<HWND>(Owner) : GetActiveWindow();
    std::uint32_t rgb = 0;
    cc.rgbResult = TryTranslateColor(Color, rgb) ? rgb : 0;
    cc.lpCustColors = custom;
    cc.Flags = static_cast<DWORD>(Flags) & (CC_RGBINIT | CC_FULLOPEN | CC_PREVENTFULLOPEN | CC_SOLIDCOLOR |
                                             CC_ANYCOLOR);
    KeepDialogPlace place;
    if (!ChooseColorW(&cc)) {
        DWORD e = CommDlgExtendedError();
        if (e != 0) Failed(e);
        if (CancelError) Cancelled();
        return false;
    }
    Color = cc.rgbResult & 0xFFFFFF;
    return true;
}

std::vector<std::wstring> CommonDialog::FileNames() const {
    std::vector<std::wstring> out;
    if (FileName.empty()) return out;
    size_t nul = FileName.find(L'\0');
    if (nul == std::wstring::npos) {
        out.push_back(FileName);
        return out;
    }
    std::wstring folder = FileName.substr(0, nul);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    size_t pos = nul + 1;
    while (pos <= FileName.size()) {
        size_t next = FileName.find(L'\0', pos);
        if (next == std::wstring::npos) next = FileName.size();
        if (next > pos) out.push_back(folder + FileName.substr(pos, next - pos));
        pos = next + 1;
    }
    return out;
}

}  // namespace runtime
