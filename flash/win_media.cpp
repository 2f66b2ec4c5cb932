#include "flash/win_media.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/text.h"

namespace flash {

// ---- clock ----

QpcClock::QpcClock() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = f.QuadPart > 0 ? f.QuadPart : 1;
}

int64_t QpcClock::NowMicros() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<int64_t>(static_cast<long double>(c.QuadPart) * 1000000.0L / frequency_);
}

Clock& SystemClock() {
    static QpcClock clock;
    return clock;
}

// ---- waveOut ----

namespace {

class WaveOutSink : public SoundSink {
public:
    ~WaveOutSink() override { Close(); }

    bool Open(const PcmFormat& f) override {
        Close();
        WAVEFORMATEX wf{};
        wf.wFormatTag = WAVE_FORMAT_PCM;
        wf.nChannels = static_cast<WORD>(f.channels);
        wf.nSamplesPerSec = static_cast<DWORD>(f.rate);
        wf.wBitsPerSample = 16;
        wf.nBlockAlign = static_cast<WORD>(2 * f.channels);
        wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
        if (waveOutOpen(&wave_, WAVE_MAPPER, &wf, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            wave_ = nullptr;
            return false;
        }
        blockAlign_ = wf.nBlockAlign;
        return true;
    }
    void Close() override {
        if (!wave_) return;
        waveOutReset(wave_);
        Reclaim(true);
        waveOutClose(wave_);
        wave_ = nullptr;
    }
    bool IsOpen() const override { return wave_ != nullptr; }
    void Write(const int16_t* samples, size_t frames) override {
        if (!wave_ || !frames) return;
        Reclaim(false);
        auto b = std::make_unique<Buffer>();
        b->data.assign(reinterpret_cast<const char*>(samples),
                       reinterpret_cast<const char*>(samples) + frames * blockAlign_);
        b->header.lpData = b->data.data();
        b->header.dwBufferLength = static_cast<DWORD>(b->data.size());
        if (waveOutPrepareHeader(wave_, &b->header, sizeof b->header) != MMSYSERR_NOERROR) return;
        if (waveOutWrite(wave_, &b->header, sizeof b->header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(wave_, &b->header, sizeof b->header);
            return;
        }
        queue_.push_back(std::move(b));
    }
    int64_t PlayedFrames() override {
        if (!wave_) return 0;
        Reclaim(false);
        MMTIME t{};
        t.wType = TIME_SAMPLES;
        if (waveOutGetPosition(wave_, &t, sizeof t) != MMSYSERR_NOERROR) return 0;
        if (t.wType == TIME_SAMPLES) return t.u.sample;
        if (t.wType == TIME_BYTES) return t.u.cb / blockAlign_;
        return 0;
    }
    void Pause(bool paused) override {
        if (!wave_ || paused == paused_) return;
        paused_ = paused;
        if (paused) waveOutPause(wave_);
        else waveOutRestart(wave_);
    }
    void Flush() override {
        if (!wave_) return;
        waveOutReset(wave_);
        Reclaim(true);
        // a reset device plays again at once: keep the pause the stream asked for
        if (paused_) waveOutPause(wave_);
    }

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<char> data;
    };
    void Reclaim(bool all) {
        while (!queue_.empty() && (all || (queue_.front()->header.dwFlags & WHDR_DONE))) {
            waveOutUnprepareHeader(wave_, &queue_.front()->header, sizeof(WAVEHDR));
            queue_.pop_front();
        }
    }

    HWAVEOUT wave_ = nullptr;
    int blockAlign_ = 4;
    bool paused_ = false;
    std::deque<std::unique_ptr<Buffer>> queue_;
};

// ---- ACM MP3 ----

struct Mp3Header {
    int rate = 0, channels = 0, bitrate = 0, frameBytes = 0;
    bool mpeg1 = true;
};

bool ParseMp3Header(const uint8_t* p, size_t n, Mp3Header& h) {
    for (size_t i = 0; i + 4 <= n; ++i) {
        if (p[i] != 0xFF || (p[i + 1] & 0xE0) != 0xE0) continue;
        int version = (p[i + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        int layer = (p[i + 1] >> 1) & 3;    // 1: layer III
        int brIndex = p[i + 2] >> 4, srIndex = (p[i + 2] >> 2) & 3;
        if (version == 1 || layer != 1 || brIndex == 0 || brIndex == 15 || srIndex == 3) continue;
        static const int kBr1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static const int kBr2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        static const int kSr[] = {44100, 48000, 32000};
        h.mpeg1 = version == 3;
        h.bitrate = (h.mpeg1 ? kBr1 : kBr2)[brIndex] * 1000;
        h.rate = kSr[srIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        h.channels = (p[i + 3] >> 6) == 3 ? 1 : 2;
        h.frameBytes = (h.mpeg1 ? 144 : 72) * h.bitrate / h.rate;
        return true;
    }
    return false;
}

class AcmMp3Decoder : public AudioDecoder {
public:
    ~AcmMp3Decoder() override { CloseStream(); }

    bool Decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
        if (!stream_ && !OpenStream(data, size)) return false;
        pending_.insert(pending_.end(), data, data + size);
        bool any = false;
        // convert whole frames; what a frame leaves over waits for the next payload
        while (!pending_.empty()) {
            DWORD dstSize = 0;
            DWORD srcLen = static_cast<DWORD>(pending_.size());
            if (acmStreamSize(stream_, srcLen, &dstSize, ACM_STREAMSIZEF_SOURCE) != 0 || dstSize == 0)
                dstSize = srcLen * 24 + 8192;
            dst_.resize(dstSize + 4608 * 4);
            ACMSTREAMHEADER h{};
            h.cbStruct = sizeof h;
            h.pbSrc = pending_.data();
            h.cbSrcLength = srcLen;
            h.pbDst = dst_.data();
            h.cbDstLength = static_cast<DWORD>(dst_.size());
            if (acmStreamPrepareHeader(stream_, &h, 0) != 0) return any;
            MMRESULT rc = acmStreamConvert(stream_, &h, ACM_STREAMCONVERTF_BLOCKALIGN);
            acmStreamUnprepareHeader(stream_, &h, 0);
            if (rc != 0) {
                pending_.clear();
                return any;
            }
            size_t samples = h.cbDstLengthUsed / 2;
            const int16_t* s = reinterpret_cast<const int16_t*>(dst_.data());
            out.insert(out.end(), s, s + samples);
            any = any || samples > 0;
            pending_.erase(pending_.begin(), pending_.begin() + std::min<size_t>(h.cbSrcLengthUsed, pending_.size()));
            if (h.cbSrcLengthUsed == 0 || samples == 0) break;
        }
        // a payload of rubbish must not pile up
        if (pending_.size() > 64 * 1024) pending_.clear();
        return any;
    }
    void Reset() override {
        CloseStream();  // reopened on the next payload: no bit reservoir from before the seek
        pending_.clear();
    }
    PcmFormat Format() const override { return format_; }

private:
    bool OpenStream(const uint8_t* data, size_t size) {
        Mp3Header mh;
        if (!ParseMp3Header(data, size, mh)) return false;
        MPEGLAYER3WAVEFORMAT mp3{};
        mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        mp3.wfx.nChannels = static_cast<WORD>(mh.channels);
        mp3.wfx.nSamplesPerSec = static_cast<DWORD>(mh.rate);
        mp3.wfx.nAvgBytesPerSec = static_cast<DWORD>(mh.bitrate / 8);
        mp3.wfx.nBlockAlign = 1;
        mp3.wfx.wBitsPerSample = 0;
        mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        mp3.wID = MPEGLAYER3_ID_MPEG;
        mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
        mp3.nBlockSize = static_cast<WORD>(mh.frameBytes);
        mp3.nFramesPerBlock = 1;
        mp3.nCodecDelay = 1393;
        WAVEFORMATEX pcm{};
        pcm.wFormatTag = WAVE_FORMAT_PCM;
        pcm.nChannels = mp3.wfx.nChannels;
        pcm.nSamplesPerSec = mp3.wfx.nSamplesPerSec;
        pcm.wBitsPerSample = 16;
        pcm.nBlockAlign = static_cast<WORD>(2 * pcm.nChannels);
        pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
        if (acmStreamOpen(&stream_, nullptr, &mp3.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
            stream_ = nullptr;
            return false;
        }
        format_ = {mh.rate, mh.channels};
        return true;
    }
    void CloseStream() {
        if (stream_) acmStreamClose(stream_, 0);
        stream_ = nullptr;
    }

    HACMSTREAM stream_ = nullptr;
    PcmFormat format_;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> dst_;
};

// ---- byte sources ----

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
    size_t Read(int64_t offset, uint8_t* dst, size_t n) override { return ReadAtOffset(h_, offset, dst, n); }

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
};

// The download runs on a thread of its own and spools to a delete-on-close file. Cancelling closes
// its handles, which ends a blocked read on Windows; where a read stays blocked anyway (Wine), the
// thread is left to end by itself within the receive time-out, holding what it uses.
class HttpSource : public ByteSource {
public:
    explicit HttpSource(std::wstring url) : s_(std::make_shared<Shared>()) {
        s_->url = std::move(url);
        wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH, dir) && GetTempFileNameW(dir, L"zfl", 0, name))
            s_->spool = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (s_->spool == INVALID_HANDLE_VALUE) {
            s_->failed = s_->complete = true;
            return;
        }
        worker_ = std::thread([s = s_] { Run(*s); });
    }
    ~HttpSource() override {
        s_->cancel = true;
        {
            std::lock_guard<std::mutex> lock(s_->handleMutex);
            if (s_->request) InternetCloseHandle(s_->request);
            if (s_->session) InternetCloseHandle(s_->session);
            s_->request = s_->session = nullptr;
        }
        if (!worker_.joinable()) return;
        for (ULONGLONG start = GetTickCount64(); !s_->done && GetTickCount64() - start < 500;) ::Sleep(10);
        if (s_->done) worker_.join();
        else worker_.detach();
    }
    int64_t Available() override { return s_->available.load(); }
    int64_t Total() override { return s_->total.load(); }
    bool Complete() override { return s_->complete.load(); }
    bool Failed() override { return s_->failed.load(); }
    size_t Read(int64_t offset, uint8_t* dst, size_t n) override {
        int64_t avail = s_->available.load();
        if (offset < 0 || offset >= avail) return 0;
        n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), avail - offset));
        return FileSource::ReadAtOffset(s_->spool, offset, dst, n);
    }

private:
    struct Shared {
        ~Shared() {
            if (spool != INVALID_HANDLE_VALUE) CloseHandle(spool);
        }
        std::wstring url;
        HANDLE spool = INVALID_HANDLE_VALUE;
        std::mutex handleMutex;
        HINTERNET session = nullptr, request = nullptr;
        std::atomic<bool> cancel{false}, complete{false}, failed{false}, done{false};
        std::atomic<int64_t> available{0}, total{-1};
    };

    static void Finish(Shared& s, bool failed) {
        {
            std::lock_guard<std::mutex> lock(s.handleMutex);
            if (s.request) InternetCloseHandle(s.request);
            if (s.session) InternetCloseHandle(s.session);
            s.request = s.session = nullptr;
        }
        if (failed && s.available.load() == 0) s.failed = true;
        s.complete = true;
        s.done = true;
    }

    // Keeps a handle for closing by the other side unless cancelled already.
    static HINTERNET Publish(Shared& s, HINTERNET h, HINTERNET Shared::*slot) {
        std::lock_guard<std::mutex> lock(s.handleMutex);
        if (s.cancel && h) {
            InternetCloseHandle(h);
            h = nullptr;
        }
        s.*slot = h;
        return h;
    }

    static void Run(Shared& s) {
        HINTERNET session =
            Publish(s, InternetOpenW(L"ZavFlv", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), &Shared::session);
        if (!session) return Finish(s, true);
        DWORD timeout = kDownloadStallMs;
        InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
        InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
        InternetSetOptionW(session, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
        HINTERNET request = Publish(
            s,
            InternetOpenUrlW(session, s.url.c_str(), nullptr, 0,
                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES,
                             0),
            &Shared::request);
        if (!request) return Finish(s, true);
        DWORD status = 0, len = sizeof status;
        if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr) ||
            status != 200)
            return Finish(s, true);
        wchar_t lengthText[32] = {};
        len = sizeof lengthText;
        if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, lengthText, &len, nullptr)) {
            wchar_t* end = nullptr;
            long long v = wcstoll(lengthText, &end, 10);
            if (end != lengthText && *end == 0 && v >= 0) s.total = v;
        }
        std::vector<uint8_t> buf(64 * 1024);
        int64_t written = 0;
        while (!s.cancel) {
            // a read waits until its buffer is full: ask for what has arrived, so a slow or stalled
            // server's bytes play as they come
            DWORD ready = 0;
            if (!InternetQueryDataAvailable(request, &ready, 0, 0) || ready == 0) break;
            DWORD got = 0;
            DWORD want = std::min<DWORD>(ready, static_cast<DWORD>(buf.size()));
            if (!InternetReadFile(request, buf.data(), want, &got) || got == 0) break;
            OVERLAPPED ov{};
            ov.Offset = static_cast<DWORD>(written);
            ov.OffsetHigh = static_cast<DWORD>(written >> 32);
            DWORD put = 0;
            if (!WriteFile(s.spool, buf.data(), got, &put, &ov) || put != got) break;
            written += got;
            s.available = written;
        }
        // a time-out or a broken connection ends the download: what came stays playable
        Finish(s, false);
    }

    std::shared_ptr<Shared> s_;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<SoundSink> MakeWaveOutSink() { return std::make_unique<WaveOutSink>(); }

std::unique_ptr<AudioDecoder> MakeAcmDecoder(const AudioTagFormat& format) {
    if (format.soundFormat != 2 && format.soundFormat != 14) return nullptr;
    return std::make_unique<AcmMp3Decoder>();
}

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
