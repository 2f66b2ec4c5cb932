#include "startup/fileio.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "runtime/core/file.h"

namespace PubModel::detail {

namespace {

std::wstring FullPath(const std::wstring& path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) return {};
    full.resize(n);
    return full;
}

// Writes in place, putting the old bytes back when the new ones cannot all be written.
bool OverwriteInPlace(const std::wstring& path, const std::string& bytes, const std::string& old) {
    runtime::File f;
    if (!f.Open(path, runtime::File::Mode::Update)) return false;
    if (f.Write(bytes.data(), bytes.size()) && f.Truncate() && f.Sync() && f.Close()) return true;
    f.Close();  // a failed write leaves the object refusing more: the old bytes go through a new one
    if (!f.Open(path, runtime::File::Mode::Update)) return false;
    f.Write(old.data(), old.size());
    f.Truncate();
    f.Close();
    return false;
}

// A name of this process's own beside `full`.
std::wstring TempBeside(const std::wstring& full) {
    static unsigned counter = 0;
    return full + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
}

// `bytes` in a new file beside `full`; its name, or empty when none could be made and written.
std::wstring WrittenBeside(const std::wstring& full, const std::string& bytes) {
    std::wstring temp = TempBeside(full);
    runtime::File f;
    if (!f.Open(temp, runtime::File::Mode::CreateNew, runtime::File::Share::Nobody)) return {};
    bool written = f.Write(bytes.data(), bytes.size()) && f.Sync();
    written = f.Close() && written;
    if (written) return temp;
    DeleteFileW(temp.c_str());
    return {};
}

bool MoveOver(const std::wstring& temp, const std::wstring& full) {
    return MoveFileExW(temp.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace

SharedLock::SharedLock(const std::wstring& name) : mutex_(CreateMutexW(nullptr, FALSE, name.c_str())) {}

SharedLock::~SharedLock() {
    Release();
    if (mutex_) CloseHandle(mutex_);
}

bool SharedLock::Take(unsigned timeoutMs) {
    if (held_) return true;
    if (!mutex_) return false;
    const DWORD got = WaitForSingleObject(mutex_, timeoutMs);
    held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    return held_;
}

void SharedLock::Release() {
    if (held_) ReleaseMutex(mutex_);
    held_ = false;
}

namespace {

// "Local\ZavFlvFile-" and a hash of the file's full path in lower case (a lock's name holds no "\").
std::wstring FileLockName(const std::wstring& path) {
    std::wstring full = FullPath(path);
    if (full.empty()) full = path;
    CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    std::uint64_t h = 1469598103934665603ULL;
    for (wchar_t c : full) {
        h ^= static_cast<std::uint16_t>(c);
        h *= 1099511628211ULL;
    }
    wchar_t hex[17];
    swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(h));
    return std::wstring(L"Local\\ZavFlvFile-") + hex;
}

}  // namespace

FileLock::FileLock(const std::wstring& path) : lock_(FileLockName(path)) { lock_.Take(5000); }

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    runtime::File f;
    if (!f.Open(path, runtime::File::Mode::Read, runtime::File::Share::Anyone)) return std::nullopt;
    int64_t size = f.Size();
    if (size < 0 || size > (int64_t{1} << 30)) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    int64_t got = f.Read(bytes.data(), size);
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

bool ReplaceFileBytes(const std::wstring& path, const std::string& bytes) {
    std::wstring full = FullPath(path);
    if (full.empty()) return false;
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const FileLock lock(full);
    {
        runtime::File probe;
        if (!probe.Open(full, runtime::File::Mode::Update, runtime::File::Share::Anyone)) return false;
    }
    const std::wstring temp = WrittenBeside(full, bytes);
    if (temp.empty()) {
        // a folder we may not create files in, holding a file we may write: write in place
        auto old = ReadWholeFile(full);
        return old && OverwriteInPlace(full, bytes, *old);
    }
    if (MoveOver(temp, full)) return true;
    DeleteFileW(temp.c_str());
    return false;
}

bool PutWholeFile(const std::wstring& path, const std::string& bytes) {
    const std::wstring full = FullPath(path);
    if (full.empty()) return false;
    const FileLock lock(full);
    const std::wstring temp = WrittenBeside(full, bytes);
    if (!temp.empty()) {
        if (MoveOver(temp, full)) return true;
        DeleteFileW(temp.c_str());
    }
    runtime::File f;
    if (!f.Open(full, runtime::File::Mode::Replace, runtime::File::Share::Readers)) return false;
    const bool written = f.Write(bytes.data(), bytes.size());
    return f.Close() && written;
}

}  // namespace PubModel::detail
