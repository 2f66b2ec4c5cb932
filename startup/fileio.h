// Whole-file reading and replacing for the stores (Windows).
#pragma once
#include <optional>
#include <string>

namespace PubModel::detail {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

// Replaces the content of an existing file. The new bytes go to a temporary file beside it that
// then takes its place, so a failure at any point leaves the old file as it was. A file that
// cannot be opened for writing now (read-only, locked) is not touched.
bool ReplaceFileBytes(const std::wstring& path, const std::string& bytes);

// Puts `bytes` into `path`, made or replaced whole: a copy of the program reading it meanwhile sees
// the old bytes or the new, never a part. Written in place only where no file can be made beside it
// or another program holds it open. False when the bytes could not be written.
bool PutWholeFile(const std::wstring& path, const std::string& bytes);

// A lock that every copy of the program shares by name (a named mutex), held from Take until
// Release or the end of the object. The same thread may take it again.
class SharedLock {
public:
    explicit SharedLock(const std::wstring& name);
    ~SharedLock();
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
    // True once held (also when its last holder ended without giving it back); false after
    // `timeoutMs` or when no such lock can be made.
    bool Take(unsigned timeoutMs);
    void Release();
    bool Held() const { return held_; }

private:
    void* mutex_ = nullptr;
    bool held_ = false;
};

// The lock of one file, named after its full path: every copy takes it around its opens and its
// replaces of the file, since a file open in another process cannot be replaced (Wine refuses it
// even to a reader that shares deleting) and the replace would be lost. Taken at once; a holder
// that does not give it back within seconds is passed over.
class FileLock {
public:
    explicit FileLock(const std::wstring& path);

private:
    SharedLock lock_;
};

}  // namespace PubModel::detail
