#include "flvextract/file.h"

#include <windows.h>

#include <algorithm>

namespace flvextract::native {

intptr_t Open(const std::wstring& path, File::Mode mode) {
    if (path.empty()) return -1;
    DWORD access = mode == File::Mode::Read ? GENERIC_READ : GENERIC_WRITE;
    DWORD disposition = mode == File::Mode::Read        ? OPEN_EXISTING
                        : mode == File::Mode::CreateNew ? CREATE_NEW
                                                        : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == File::Mode::Read ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    // Sharing read only: no other handle, ours included, may write the file while we hold it.
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    // only disk files: a name such as CON or NUL must not swallow a stream
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return -1;
    }
    return reinterpret_cast<intptr_t>(h);
}

int64_t Read(intptr_t h, void* data, int64_t count) {
    auto* out = static_cast<char*>(data);
    int64_t done = 0;
    while (done < count) {
        DWORD want = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(h), out + done, want, &got, nullptr)) return done ? done : -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

bool Write(intptr_t h, const void* data, size_t count) {
    const char* in = static_cast<const char*>(data);
    while (count > 0) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(h), in, want, &put, nullptr) || put == 0) return false;
        in += put;
        count -= put;
    }
    return true;
}

bool Seek(intptr_t h, int64_t position) {
    LARGE_INTEGER to;
    to.QuadPart = position;
    return SetFilePointerEx(reinterpret_cast<HANDLE>(h), to, nullptr, FILE_BEGIN) != 0;
}

int64_t Size(intptr_t h) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(h), &size)) return -1;
    return size.QuadPart;
}

bool Close(intptr_t h) { return CloseHandle(reinterpret_cast<HANDLE>(h)) != 0; }

}  // namespace flvextract::native
