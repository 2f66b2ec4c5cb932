#include "runtime/dialogs/folder_browser.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "runtime/dialogs/msg_box.h"
#include "runtime/dialogs/responder.h"

namespace runtime {

namespace {

int CALLBACK Callback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED && data) SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

}  // namespace

std::optional<FolderChoice> BrowseForFolder(HWND__* owner, const std::wstring& title, unsigned flags,
                                            const std::wstring& initialFolder) {
    DialogRequest req;
    req.kind = DialogKind::BrowseFolder;
    req.prompt = title;
    req.flags = static_cast<long>(flags);
    req.initialDir = initialFolder;
    if (auto answer = AskResponder(req)) {
        if (answer->cancelled) return std::nullopt;
        FolderChoice c;
        c.path = answer->text;
        if (!c.path.empty() && !((c.path.size() >= 2 && c.path[1] == L':') || c.path.rfind(L"\\\\", 0) == 0))
            ReportDialogFault(L"answer \"" + c.path + L"\" is not a full path: " + DescribeRequest(req));
        std::wstring trimmed = c.path;
        while (trimmed.size() > 3 && trimmed.back() == L'\\') trimmed.pop_back();
        size_t slash = trimmed.find_last_of(L'\\');
        c.displayName = slash == std::wstring::npos || slash + 1 == trimmed.size() ? trimmed : trimmed.substr(slash + 1);
        return c;
    }

    // The new dialog style needs COM on this thread.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW bi{};
    bi.hwndOwner = owner ? reinterpret_cast<HWND>(owner) : GetActiveWindow();
    bi.pszDisplayName = display;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = flags;
    bi.lpfn = Callback;
    bi.lParam = initialFolder.empty() ? 0 : reinterpret_cast<LPARAM>(initialFolder.c_str());
    KeepDialogPlace place;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&bi);
    std::optional<FolderChoice> result;
    if (item) {
        FolderChoice c;
        c.displayName = display;
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(item, path)) c.path = path;
        CoTaskMemFree(item);
        result = c;
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return result;
}

}  // namespace runtime
