// POSIX has no share modes; the sharing rule of File is kept in a table of the files this process
// holds open, by device and inode, so a second spelling of a path is caught as well.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "runtime/core/encoding.h"
#include "runtime/core/file.h"

namespace runtime {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct OpenEntry {
    Identity id;
    bool writer;
    File::Share share;
};

std::mutex gLock;
std::map<int, OpenEntry> gOpen;  // by descriptor

bool Permits(File::Share share, bool writer) {
    switch (share) {
        case File::Share::Nobody: return false;
        case File::Share::Readers: return !writer;
        case File::Share::Anyone: return true;
    }
    return false;
}

// As the Windows share modes: each holder must permit the other's access.
bool ConflictLocked(const Identity& id, bool writer, File::Share share) {
    for (const auto& [fd, e] : gOpen)
        if (e.id == id && (!Permits(e.share, writer) || !Permits(share, e.writer))) return true;
    return false;
}

File::Failure FailureOf(int code) {
    switch (code) {
        case EEXIST: return File::Failure::Exists;
        case ENOENT:
        case ENOTDIR: return File::Failure::NotFound;
        case EACCES:
        case EPERM:
        case EROFS: return File::Failure::Denied;
        case EISDIR:
        case ENXIO: return File::Failure::NotAFile;
        case ETXTBSY:
        case EBUSY: return File::Failure::InUse;
        default: return File::Failure::Other;
    }
}

std::wstring SystemText(int code) { return FromUtf8(std::strerror(code)); }

}  // namespace

intptr_t File::Native::Open(const std::wstring& path, Mode mode, Share share, Failure& failure, std::wstring& text) {
    auto fail = [&](Failure f, int code) -> intptr_t {
        failure = f;
        text = SystemText(code);
        return -1;
    };
    std::string p = ToUtf8(path);
    if (p.empty()) return fail(Failure::NotFound, ENOENT);
    const bool writer = mode != Mode::Read;
    std::lock_guard<std::mutex> guard(gLock);
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
        if (mode == Mode::CreateNew) return fail(Failure::Exists, EEXIST);
        if (S_ISDIR(st.st_mode)) return fail(Failure::NotAFile, EISDIR);
        if (!S_ISREG(st.st_mode)) return fail(Failure::NotAFile, ENODEV);
        // before a truncation touches it
        if (ConflictLocked({st.st_dev, st.st_ino}, writer, share)) return fail(Failure::InUse, EBUSY);
    }
    int flags = O_CLOEXEC | O_NONBLOCK;  // a FIFO must not block the open; it is refused below
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
        case Mode::Replace: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
        case Mode::Update: flags |= O_WRONLY; break;
        case Mode::OpenAlways: flags |= O_WRONLY | O_CREAT; break;
    }
    int fd;
    do {
        fd = ::open(p.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int code = errno;
        return fail(FailureOf(code), code);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(Failure::NotAFile, ENODEV);
    }
    if (ConflictLocked({st.st_dev, st.st_ino}, writer, share)) {
        ::close(fd);
        return fail(Failure::InUse, EBUSY);
    }
    int blocking = ::fcntl(fd, F_GETFL);
    if (blocking >= 0) ::fcntl(fd, F_SETFL, blocking & ~O_NONBLOCK);
    gOpen[fd] = {{st.st_dev, st.st_ino}, writer, share};
    return fd;
}

int64_t File::Native::ReadSome(intptr_t h, void* data, size_t count) {
    for (;;) {
        ssize_t got = ::read(static_cast<int>(h), data, count);
        if (got >= 0 || errno != EINTR) return got;
    }
}

int64_t File::Native::WriteSome(intptr_t h, const void* data, size_t count) {
    for (;;) {
        ssize_t put = ::write(static_cast<int>(h), data, count);
        if (put >= 0 || errno != EINTR) return put;
    }
}

bool File::Native::Seek(intptr_t h, int64_t position) {
    return ::lseek(static_cast<int>(h), static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

int64_t File::Native::Size(intptr_t h) {
    struct stat st {};
    if (::fstat(static_cast<int>(h), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool File::Native::Truncate(intptr_t h) {
    off_t at = ::lseek(static_cast<int>(h), 0, SEEK_CUR);
    return at >= 0 && ::ftruncate(static_cast<int>(h), at) == 0;
}

bool File::Native::Sync(intptr_t h) { return ::fsync(static_cast<int>(h)) == 0; }

bool File::Native::Close(intptr_t h) {
    {
        std::lock_guard<std::mutex> guard(gLock);
        gOpen.erase(static_cast<int>(h));
    }
    return ::close(static_cast<int>(h)) == 0;
}

bool MakeFolders(const std::wstring& path) {
    std::wstring p = path;
    while (p.size() > 1 && p.back() == L'/') p.pop_back();
    if (p.empty()) return false;
    if (KindOfPath(p) == PathKind::Folder) return true;
    size_t cut = p.find_last_of(L'/');
    if (cut != std::wstring::npos && cut > 0) MakeFolders(p.substr(0, cut));
    return ::mkdir(ToUtf8(p).c_str(), 0777) == 0 || KindOfPath(p) == PathKind::Folder;
}

PathKind KindOfPath(const std::wstring& path) {
    std::string p = ToUtf8(path);
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return S_ISREG(st.st_mode) ? PathKind::PlainFile : PathKind::Other;
}

}  // namespace runtime
