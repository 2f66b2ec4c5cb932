// Shared routines: folders, file and folder tests, the folder browser, embedded resources.
#include <windows.h>

#include "runtime/dialogs/folder_browser.h"
#include "runtime/forms/app.h"
#include "startup/pub_model.h"

namespace PubModel {

namespace {

std::wstring WindowsFolder() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        UINT n = GetWindowsDirectoryW(buf.data(), static_cast<UINT>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(n + 1);
    }
}

}  // namespace

std::wstring GetAppPath() { return rules::WithOneTrailingBackslash(runtime::App.Path()); }

std::wstring GetTempDir() {
    wchar_t buf[MAX_PATH + 2] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    if (n == 0 || n > MAX_PATH + 1) return {};
    return rules::WithOneTrailingBackslash(std::wstring(buf, n));
}

std::wstring GetWinDirPath() {
    std::wstring dir = WindowsFolder();
    return dir.empty() ? std::wstring() : EnsureBackslash(dir);
}

std::wstring GetWindowsDir() { return GetWinDirPath(); }

bool FileExists(const std::wstring& path) {
    if (path.empty() || path.find_first_of(L"*?") != std::wstring::npos) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path) {
    if (path.empty() || path.find_first_of(L"*?") != std::wstring::npos) return false;
    std::wstring pattern = EnsureBackslash(path) + L"*";
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
}

void CreateFolderTree(const std::wstring& path) {
    for (const std::wstring& folder : rules::FolderTreePrefixes(path))
        if (!folder.empty()) CreateDirectoryW(folder.c_str(), nullptr);
}

void MakeFolderPath(const std::wstring& path) { CreateFolderTree(path); }

std::wstring BrowseForFolder(HWND owner, const std::wstring& title) {
    // file-system folders only, status text, validation of typed names, the new dialog style
    auto choice = runtime::BrowseForFolder(owner, title, 0x65);
    if (!choice || choice->displayName.find(L'?') != std::wstring::npos || choice->path.empty()) return {};
    return rules::BrowsedFolderPath(choice->path);
}

void ExtractResourceFile(const std::wstring& /*byteCount*/, const std::wstring& path,
                         const std::wstring& resourceType, int resourceId) {
    // The count the caller passes is not trusted: the resource's own size is written, so a count
    // that is too large cannot read past it and one that is too small cannot cut the file short.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType.c_str());
    if (!res) return;
    DWORD size = SizeofResource(module, res);
    HGLOBAL loaded = LoadResource(module, res);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return;
    if (FileExists(path)) return;
    // Written under a name of this process's own and then given the name, never over a file that
    // has it: a copy of the program starting at the same time sees no file or the whole one, and a
    // cut file, which would stay for good, never gets the name.
    const std::wstring part = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
    HANDLE h = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    bool ok = WriteFile(h, data, size, &written, nullptr) && written == size;
    ok = CloseHandle(h) && ok;
    if (!ok || !MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) DeleteFileW(part.c_str());
}

}  // namespace PubModel
