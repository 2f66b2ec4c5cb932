// The stream bytes of the player movie: local files, read through a block cache, and http(s)
// addresses fetched by a download thread into a delete-on-close spool file.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "flash/win_media.h"
#include "runtime/core/text.h"
#include "runtime/inet/fetch.h"

namespace flash {

namespace {

class FileSource : public ByteSource {
public:
    explicit FileSource(HANDLE h, std::wstring path) : h_(h), path_(std::move(path)) {}
    ~FileSource() override { CloseHandle(h_); }
    int64_t Available() override {
        if (complete_ && finalSize_ >= 0) return finalSize_;
        LARGE_INTEGER size{};
        int64_t n = GetFileSizeEx(h_, &size) ? size.QuadPart : 0;
        if (complete_) finalSize_ = n;  // nobody writes it any more
        return n;
    }
    int64_t Total() override { return Available(); }
    bool Complete() override {
        if (complete_) return true;
        // a file somebody still writes cannot be opened without sharing write access
        ULONGLONG now = GetTickCount64();
        if (now - lastCheck_ < 500) return false;
        lastCheck_ = now;
        HANDLE probe = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
            complete_ = true;
        } else if (GetLastError() != ERROR_SHARING_VIOLATION) {
            complete_ = true;  // gone or unreadable by name: what the open handle holds is all
        }
        return complete_;
    }
    bool Failed() override { return false; }
    // The stream reads a tag's header and its payload apart, tens of times a second, and every
    // ReadFile is a server call under Wine: whole blocks are read and served from memory. The sound
    // runs ahead of the picture, often into the next block, so each reader keeps a block of its own.
    size_t Read(int64_t offset, uint8_t* dst, size_t n) override {
        if (n >= kBlock) return ReadAtOffset(h_, offset, dst, n);
        size_t done = 0;
        while (done < n) {
            const int64_t at = offset + static_cast<int64_t>(done);
            Block* b = Find(at);
            if (!b || at >= b->at + static_cast<int64_t>(b->bytes.size())) {
                // missing, or short when read from a file still growing: read again
                if (!b) b = Oldest();
                b->bytes.resize(kBlock);
                b->at = at - at % kBlock;
                b->bytes.resize(ReadAtOffset(h_, b->at, b->bytes.data(), kBlock));
                if (at >= b->at + static_cast<int64_t>(b->bytes.size())) break;
            }
            b->used = ++uses_;
            const size_t from = static_cast<size_t>(at - b->at);
            const size_t take = std::min(n - done, b->bytes.size() - from);
            std::copy_n(b->bytes.data() + from, take, dst + done);
            done += take;
        }
        return done;
    }

    static size_t ReadAtOffset(HANDLE h, int64_t offset, uint8_t* dst, size_t n) {
        size_t done = 0;
        while (done < n) {
            OVERLAPPED ov{};
            int64_t at = offset + static_cast<int64_t>(done);
            ov.Offset = static_cast<DWORD>(at);
            ov.OffsetHigh = static_cast<DWORD>(at >> 32);
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<size_t>(n - done, 1u << 30));
            if (!ReadFile(h, dst + done, want, &got, &ov) || got == 0) break;
            done += got;
        }
        return done;
    }

private:
    HANDLE h_;
    std::wstring path_;
    bool complete_ = false;
    int64_t finalSize_ = -1;
    ULONGLONG lastCheck_ = 0;
    static constexpr size_t kBlock = 256 * 1024;
    struct Block {
        int64_t at = -1;
        uint64_t used = 0;
        std::vector<uint8_t> bytes;
    };
    // the block holding `at`, whole or short
    Block* Find(int64_t at) {
        for (Block& b : blocks_)
            if (b.at >= 0 && at >= b.at && at < b.at + static_cast<int64_t>(kBlock)) return &b;
        return nullptr;
    }
    Block* Oldest() {
        return &*std::min_element(std::begin(blocks_), std::end(blocks_),
                                  [](const Block& a, const Block& b) { return a.used < b.used; });
    }
    Block blocks_[3];
    uint64_t uses_ = 0;
};

// The download runs on a thread of its own and spools to a delete-on-close file. A body of unknown
// or very large size is read only as far as the reader wants it: the thread then stops reading the
// socket, so the connection slows the sender, and the spool is a ring, so an endless stream holds a
// bounded stretch of disk. Cancelling ends the request at once, in whatever wait it is (http); the
// thread then ends by itself and lets the spool go. One blocked where a cancel cannot reach (a
// name lookup, WinINet's https) ends by its own time-out, holding only what it uses.
class HttpSource : public ByteSource {
public:
    explicit HttpSource(const std::wstring& url) : s_(std::make_shared<Shared>()) {
        std::optional<runtime::inet::UrlParts> parts = runtime::inet::ParseUrl(url);
        wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
        if (parts && GetTempPathW(MAX_PATH, dir) && GetTempFileNameW(dir, L"zfl", 0, name))
            s_->spool = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (s_->spool == INVALID_HANDLE_VALUE) {
            s_->failed = s_->complete = true;
            return;
        }
        s_->request.url = *parts;
        s_->request.timeoutMs = kDownloadStallMs;
        s_->request.flags = INTERNET_FLAG_NO_COOKIES;
        worker_ = std::thread([s = s_] { Run(*s); });
    }
    ~HttpSource() override {
        {
            std::lock_guard<std::mutex> lock(s_->m);
            s_->stop = true;
        }
        s_->wake.notify_all();
        s_->fetch.Cancel();
        if (!worker_.joinable()) return;
        // nobody waits for a call a cancel cannot reach: the thread ends on its own
        if (s_->done) worker_.join();
        else worker_.detach();
    }
    int64_t Available() override { return s_->available.load(); }
    int64_t Total() override { return s_->total.load(); }
    bool Complete() override { return s_->complete.load(); }
    bool Failed() override { return s_->failed.load(); }
    void Want(int64_t offset) override {
        if (offset <= s_->wanted.load()) return;
        {
            std::lock_guard<std::mutex> lock(s_->m);
            s_->wanted = offset;
        }
        s_->wake.notify_all();
    }
    size_t Read(int64_t offset, uint8_t* dst, size_t n) override {
        const int64_t avail = s_->available.load();
        if (offset < std::max<int64_t>(0, avail - kSpoolRing) || offset >= avail) return 0;
        n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), avail - offset));
        size_t done = 0;
        while (done < n) {
            const int64_t at = offset + static_cast<int64_t>(done);
            const size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n - done), kSpoolRing - at % kSpoolRing));
            const size_t got = FileSource::ReadAtOffset(s_->spool, at % kSpoolRing, dst + done, take);
            done += got;
            if (got < take) break;
        }
        // written over while it was read: gone
        if (offset < s_->available.load() - kSpoolRing) return 0;
        return done;
    }

private:
    // disk one stream holds at most; a body of a known size up to this is fetched whole
    static constexpr int64_t kSpoolRing = 256ll << 20;

    struct Shared {
        ~Shared() {
            if (spool != INVALID_HANDLE_VALUE) CloseHandle(spool);
        }
        runtime::inet::Fetch::Request request;
        runtime::inet::Fetch fetch;
        HANDLE spool = INVALID_HANDLE_VALUE;
        std::mutex m;
        std::condition_variable wake;
        bool stop = false;
        std::atomic<int64_t> wanted{0};
        std::atomic<bool> complete{false}, failed{false}, done{false};
        std::atomic<int64_t> available{0}, total{-1};
    };

    static void Finish(Shared& s, bool failed) {
        s.fetch.Cancel();
        if (failed) s.failed = true;
        s.complete = true;
        s.done = true;
    }

    static bool Spool(Shared& s, int64_t at, const uint8_t* data, DWORD size) {
        while (size > 0) {
            const int64_t pos = at % kSpoolRing;
            const DWORD put = static_cast<DWORD>(std::min<int64_t>(size, kSpoolRing - pos));
            OVERLAPPED ov{};
            ov.Offset = static_cast<DWORD>(pos);
            ov.OffsetHigh = static_cast<DWORD>(pos >> 32);
            DWORD wrote = 0;
            if (!WriteFile(s.spool, data, put, &wrote, &ov) || wrote != put) return false;
            at += put;
            data += put;
            size -= put;
        }
        return true;
    }

    static void Run(Shared& s) {
        // no answer to the connection or the request within the time-out: the stream failed
        if (!s.fetch.Send(s.request)) return Finish(s, true);
        if (s.fetch.Query(HTTP_QUERY_STATUS_CODE) != L"200") return Finish(s, true);
        const std::wstring lengthText = s.fetch.Query(HTTP_QUERY_CONTENT_LENGTH);
        if (!lengthText.empty()) {
            wchar_t* end = nullptr;
            long long v = wcstoll(lengthText.c_str(), &end, 10);
            if (end != lengthText.c_str() && *end == 0 && v >= 0) s.total = v;
        }
        const bool whole = s.total >= 0 && s.total <= kSpoolRing;
        std::vector<uint8_t> buf(64 * 1024);
        int64_t written = 0;
        bool failed = false;
        while (!s.fetch.Cancelled()) {
            if (!whole) {
                std::unique_lock<std::mutex> lock(s.m);
                s.wake.wait(lock, [&] { return s.stop || written < s.wanted.load(); });
                if (s.stop) break;
            }
            const long got = s.fetch.ReadSome(buf.data(), static_cast<DWORD>(buf.size()));
            if (got <= 0) {
                // no bytes within the time-out fails the stream; a connection closed early ends it
                // where it was cut, as a file cut short
                failed = got < 0 && s.fetch.Error() == ERROR_INTERNET_TIMEOUT && !s.fetch.Cancelled();
                break;
            }
            if (!Spool(s, written, buf.data(), static_cast<DWORD>(got))) break;
            written += got;
            s.available = written;
        }
        Finish(s, failed);
    }

    std::shared_ptr<Shared> s_;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenByteSource(const std::wstring& url) {
    if (runtime::IsHttpAddress(url)) return std::make_unique<HttpSource>(url);
    // any other scheme ("ftp:", "file:", "javascript:") opens nothing; "C:\..." is a path
    size_t colon = url.find(L':');
    if (colon != std::wstring::npos && colon > 1) {
        bool scheme = true;
        for (size_t i = 0; i < colon; ++i)
            if (!iswalnum(url[i]) && url[i] != L'+' && url[i] != L'-' && url[i] != L'.') scheme = false;
        if (scheme) return nullptr;
    }
    if (url.empty()) return nullptr;
    HANDLE h = CreateFileW(url.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<FileSource>(h, url);
}

}  // namespace flash
