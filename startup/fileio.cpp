#include "startup/fileio.h"

#include <windows.h>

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

}  // namespace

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
    {
        runtime::File probe;
        if (!probe.Open(full, runtime::File::Mode::Update, runtime::File::Share::Anyone)) return false;
    }
    static unsigned counter = 0;
    std::wstring temp = full + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
                        L".tmp";
    runtime::File f;
    if (!f.Open(temp, runtime::File::Mode::CreateNew, runtime::File::Share::Nobody)) {
        // a folder we may not create files in, holding a file we may write: write in place
        auto old = ReadWholeFile(full);
        return old && OverwriteInPlace(full, bytes, *old);
    }
    bool written = f.Write(bytes.data(), bytes.size()) && f.Sync();
    written = f.Close() && written;
    if (written && MoveFileExW(temp.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temp.c_str());
    return false;
}

}  // namespace PubModel::detail
