#include <windows.h>

#include <algorithm>

#include "runtime/core/file.h"

namespace runtime {

namespace {

std::wstring SystemText(DWORD code) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == L'\n' || out.back() == L'\r' || out.back() == L' ')) out.pop_back();
    return out;
}

File::Failure FailureOf(DWORD code) {
    switch (code) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return File::Failure::Exists;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return File::Failure::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return File::Failure::Denied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return File::Failure::InUse;
        default: return File::Failure::Other;
    }
}

}  // namespace

intptr_t File::Native::Open(const std::wstring& path, Mode mode, Share share, Failure& failure, std::wstring& text) {
    if (path.empty()) {
        failure = Failure::NotFound;
        text = SystemText(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
        case Mode::Read:
        case Mode::Update: disposition = OPEN_EXISTING; break;
        case Mode::CreateNew: disposition = CREATE_NEW; break;
        case Mode::Replace: disposition = CREATE_ALWAYS; break;
        case Mode::OpenAlways: disposition = OPEN_ALWAYS; break;
    }
    DWORD sharing = share == Share::Readers  ? FILE_SHARE_READ
                    : share == Share::Nobody ? 0
                                             : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == Mode::Read ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    HANDLE h = CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        failure = FailureOf(code);
        // a folder answers "access denied"; say what the name really is
        if (failure == Failure::Denied && KindOfPath(path) == PathKind::Folder) failure = Failure::NotAFile;
        text = SystemText(code);
        return -1;
    }
    // only disk files: a name such as CON or NUL must not swallow a stream
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK ||
        (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        failure = Failure::NotAFile;
        text = SystemText(ERROR_INVALID_FUNCTION);
        return -1;
    }
    return reinterpret_cast<intptr_t>(h);
}

int64_t File::Native::ReadSome(intptr_t h, void* data, size_t count) {
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(h), data, static_cast<DWORD>(count), &got, nullptr)) return -1;
    return got;
}

int64_t File::Native::WriteSome(intptr_t h, const void* data, size_t count) {
    DWORD put = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(h), data, static_cast<DWORD>(count), &put, nullptr)) return -1;
    return put;
}

bool File::Native::Seek(intptr_t h, int64_t position) {
    LARGE_INTEGER to;
    to.QuadPart = position;
    return SetFilePointerEx(reinterpret_cast<HANDLE>(h), to, nullptr, FILE_BEGIN) != 0;
}

int64_t File::Native::Size(intptr_t h) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(h), &size)) return -1;
    return size.QuadPart;
}

bool File::Native::Truncate(intptr_t h) { return SetEndOfFile(reinterpret_cast<HANDLE>(h)) != 0; }

bool File::Native::Sync(intptr_t h) { return FlushFileBuffers(reinterpret_cast<HANDLE>(h)) != 0; }

bool File::Native::Close(intptr_t h) { return CloseHandle(reinterpret_cast<HANDLE>(h)) != 0; }

bool MakeFolders(const std::wstring& path) {
    std::wstring p = path;
    while (!p.empty() && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    if (p.empty()) return false;
    if (KindOfPath(p) == PathKind::Folder) return true;
    size_t cut = p.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0 && p[cut - 1] != L':') MakeFolders(p.substr(0, cut));
    return CreateDirectoryW(p.c_str(), nullptr) || KindOfPath(p) == PathKind::Folder;
}

PathKind KindOfPath(const std::wstring& path) {
    if (path.empty()) return PathKind::Missing;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Folder;
    // a device or a pipe behind the name is no plain file
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return PathKind::Other;
    DWORD type = GetFileType(h);
    CloseHandle(h);
    return type == FILE_TYPE_DISK ? PathKind::PlainFile : PathKind::Other;
}

}  // namespace runtime
