#include "runtime/core/file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace runtime {

namespace {
constexpr size_t kBufferSize = 256 * 1024;

// All `count` bytes, or up to the end of the file; -1 when the first read fails.
int64_t ReadAll(intptr_t h, void* data, int64_t count) {
    auto* out = static_cast<char*>(data);
    int64_t done = 0;
    while (done < count) {
        size_t want = static_cast<size_t>(std::min<int64_t>(count - done, File::Native::kPiece));
        int64_t got = File::Native::ReadSome(h, out + done, want);
        if (got < 0) return done ? done : -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

bool WriteAll(intptr_t h, const void* data, size_t count) {
    const char* in = static_cast<const char*>(data);
    while (count > 0) {
        int64_t put = File::Native::WriteSome(h, in, std::min(count, File::Native::kPiece));
        if (put <= 0) return false;
        in += put;
        count -= static_cast<size_t>(put);
    }
    return true;
}
}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNone);
        writable_ = std::exchange(other.writable_, false);
        failed_ = std::exchange(other.failed_, false);
        failure_ = std::exchange(other.failure_, Failure::None);
        failureText_ = std::move(other.failureText_);
        position_ = std::exchange(other.position_, 0);
        buffer_ = std::move(other.buffer_);
        bufferPos_ = std::exchange(other.bufferPos_, 0);
        bufferLen_ = std::exchange(other.bufferLen_, 0);
    }
    return *this;
}

bool File::Open(const std::wstring& path, Mode mode, Share share) {
    Close();
    failure_ = Failure::None;
    failureText_.clear();
    handle_ = Native::Open(path, mode, share, failure_, failureText_);
    if (handle_ == kNone) {
        if (failure_ == Failure::None) failure_ = Failure::Other;
        return false;
    }
    writable_ = mode != Mode::Read;
    failed_ = false;
    position_ = 0;
    // not zero-filled: every open touched 256 KB, most of opening a small file
    if (!buffer_) buffer_.reset(new unsigned char[kBufferSize]);
    bufferPos_ = bufferLen_ = 0;
    return true;
}

int64_t File::Read(void* data, int64_t count) {
    if (handle_ == kNone || writable_ || count < 0) return -1;
    auto* out = static_cast<unsigned char*>(data);
    int64_t done = 0;
    while (done < count) {
        if (bufferPos_ < bufferLen_) {
            size_t n = static_cast<size_t>(std::min<int64_t>(count - done, bufferLen_ - bufferPos_));
            std::memcpy(out + done, buffer_.get() + bufferPos_, n);
            bufferPos_ += n;
            done += static_cast<int64_t>(n);
            continue;
        }
        int64_t want = count - done;
        if (want >= static_cast<int64_t>(kBufferSize)) {
            // large payloads go straight to the caller
            int64_t got = ReadAll(handle_, out + done, want);
            if (got < 0) {
                if (!done) return -1;
                break;
            }
            done += got;
            break;
        }
        int64_t got = ReadAll(handle_, buffer_.get(), static_cast<int64_t>(kBufferSize));
        if (got < 0) {
            if (!done) return -1;
            break;
        }
        if (got == 0) break;
        bufferPos_ = 0;
        bufferLen_ = static_cast<size_t>(got);
    }
    position_ += done;
    return done;
}

bool File::Flush() {
    if (!writable_ || bufferLen_ == 0) return !failed_;
    if (!failed_ && !WriteAll(handle_, buffer_.get(), bufferLen_)) failed_ = true;
    bufferLen_ = 0;
    return !failed_;
}

bool File::Write(const void* data, size_t count) {
    if (handle_ == kNone || !writable_) return false;
    if (failed_) return false;
    if (count == 0) return true;
    if (bufferLen_ + count > kBufferSize) {
        if (!Flush()) return false;
        if (count >= kBufferSize) {
            if (!WriteAll(handle_, data, count)) failed_ = true;
            if (!failed_) position_ += static_cast<int64_t>(count);
            return !failed_;
        }
    }
    std::memcpy(buffer_.get() + bufferLen_, data, count);
    bufferLen_ += count;
    position_ += static_cast<int64_t>(count);
    return true;
}

bool File::Seek(int64_t position) {
    if (handle_ == kNone || position < 0) return false;
    if (writable_) {
        if (!Flush()) return false;
    } else {
        bufferPos_ = bufferLen_ = 0;
    }
    if (!Native::Seek(handle_, position)) {
        if (writable_) failed_ = true;
        return false;
    }
    position_ = position;
    return true;
}

int64_t File::Size() {
    if (handle_ == kNone) return -1;
    if (writable_ && !Flush()) return -1;
    return Native::Size(handle_);
}

bool File::Truncate() {
    if (handle_ == kNone || !writable_ || !Flush()) return false;
    if (!Native::Truncate(handle_)) failed_ = true;
    return !failed_;
}

bool File::Sync() {
    if (handle_ == kNone || !writable_ || !Flush()) return false;
    if (!Native::Sync(handle_)) failed_ = true;
    return !failed_;
}

bool File::Close() {
    if (handle_ == kNone) return true;
    bool ok = Flush();
    if (!Native::Close(handle_)) ok = false;
    handle_ = kNone;
    writable_ = false;
    position_ = 0;
    buffer_.reset();
    bufferPos_ = bufferLen_ = 0;
    return ok;
}

}  // namespace runtime
