// POSIX has no share modes; the deny-writers rule of File is kept in a table of the files this
// process holds open, by device and inode, so a second spelling of a path is caught as well.
#include "flvextract/file.h"
#include "flvextract/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

namespace flvextract::native {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct OpenEntry {
    Identity id;
    bool writer;
};

std::mutex gLock;
std::map<int, OpenEntry> gOpen;  // by descriptor

// A new reader may join readers only; a new writer joins nobody.
bool ConflictLocked(const Identity& id, bool writer) {
    for (const auto& [fd, e] : gOpen)
        if (e.id == id && (writer || e.writer)) return true;
    return false;
}

}  // namespace

intptr_t Open(const std::wstring& path, File::Mode mode) {
    std::string p = ToUtf8(path);
    if (p.empty()) return -1;
    bool writer = mode != File::Mode::Read;
    std::lock_guard<std::mutex> guard(gLock);
    struct stat st {};
    if (mode == File::Mode::Replace && ::stat(p.c_str(), &st) == 0) {
        if (ConflictLocked({st.st_dev, st.st_ino}, true)) return -1;
    }
    int flags = O_CLOEXEC | O_NONBLOCK;  // a FIFO must not block the open; it is refused below
    switch (mode) {
        case File::Mode::Read: flags |= O_RDONLY; break;
        case File::Mode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
        case File::Mode::Replace: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
        fd = ::open(p.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ConflictLocked({st.st_dev, st.st_ino}, writer)) {
        ::close(fd);
        return -1;
    }
    gOpen[fd] = {{st.st_dev, st.st_ino}, writer};
    return fd;
}

int64_t Read(intptr_t h, void* data, int64_t count) {
    auto* out = static_cast<char*>(data);
    int64_t done = 0;
    while (done < count) {
        size_t want = static_cast<size_t>(std::min<int64_t>(count - done, 1 << 30));
        ssize_t got = ::read(static_cast<int>(h), out + done, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return done ? done : -1;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

bool Write(intptr_t h, const void* data, size_t count) {
    const char* in = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t put = ::write(static_cast<int>(h), in, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (put == 0) return false;
        in += put;
        count -= static_cast<size_t>(put);
    }
    return true;
}

bool Seek(intptr_t h, int64_t position) {
    return ::lseek(static_cast<int>(h), static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

int64_t Size(intptr_t h) {
    struct stat st {};
    if (::fstat(static_cast<int>(h), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool Close(intptr_t h) {
    {
        std::lock_guard<std::mutex> guard(gLock);
        gOpen.erase(static_cast<int>(h));
    }
    return ::close(static_cast<int>(h)) == 0;
}

}  // namespace flvextract::native
