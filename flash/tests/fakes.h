// Fakes for the player movie's outside world, and a writer of small FLV streams.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flash/media_io.h"

namespace flashtest {

using namespace flash;

class FakeClock : public Clock {
public:
    int64_t NowMicros() override { return now; }
    int64_t now = 1'000'000;
};

// Plays at the fake clock's pace, or (unpaced) swallows whatever it is given at once, as Wine's
// null device does.
class FakeSound : public SoundSink {
public:
    FakeSound(FakeClock& clock, bool paced) : clock_(clock), paced_(paced) {}
    bool Open(const PcmFormat& f) override {
        format = f;
        open_ = true;
        ++opens;
        written = played = pushed_ = 0;
        last_ = clock_.now;
        paused = false;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void Write(const int16_t* s, size_t frames) override {
        Catch();
        if (record) samples.insert(samples.end(), s, s + frames * static_cast<size_t>(format.channels));
        written += static_cast<int64_t>(frames);
        totalWritten += static_cast<int64_t>(frames);
    }
    int64_t PlayedFrames() override {
        Catch();
        ++asks;
        if (!stepFrames) return played;
        // what went into the device's buffer, a step at a time, as Wine counts it
        while (pushed_ < written && pushed_ <= played) pushed_ = std::min(written, pushed_ + stepFrames);
        return pushed_;
    }
    void Pause(bool p) override {
        Catch();
        paused = p;
    }
    void Flush() override {
        Catch();
        written = played = pushed_ = 0;
    }
    PcmFormat format;
    int64_t written = 0, played = 0, totalWritten = 0;
    bool paused = false;
    int opens = 0;
    int asks = 0;                  // how often the position was asked
    bool record = false;           // keep what is written
    int64_t stepFrames = 0;        // the position counts what went to the device, by these steps
    std::vector<int16_t> samples;  // what was written, when kept

private:
    void Catch() {
        if (!paused) {
            int64_t can = paced_ ? (clock_.now - last_) * format.rate / 1'000'000 : written - played;
            played = std::min(written, played + can);
        }
        last_ = clock_.now;
    }
    FakeClock& clock_;
    bool paced_;
    int64_t pushed_ = 0;
    bool open_ = false;
    int64_t last_ = 0;
};

// Bytes that arrive when the test says so.
struct FakeStream {
    std::vector<uint8_t> bytes;
    int64_t available = 0;
    int64_t total = -1;
    bool complete = false;
    bool failed = false;
    int64_t wanted = 0;  // the most the reader asked for
};

class FakeSource : public ByteSource {
public:
    explicit FakeSource(std::shared_ptr<FakeStream> s) : s_(std::move(s)) {}
    int64_t Available() override { return std::min<int64_t>(s_->available, s_->bytes.size()); }
    int64_t Total() override { return s_->total; }
    bool Complete() override { return s_->complete; }
    bool Failed() override { return s_->failed; }
    void Want(int64_t offset) override { s_->wanted = std::max(s_->wanted, offset); }
    size_t Read(int64_t offset, uint8_t* dst, size_t n) override {
        int64_t avail = Available();
        if (offset < 0 || offset >= avail) return 0;
        size_t k = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), avail - offset));
        std::memcpy(dst, s_->bytes.data() + offset, k);
        return k;
    }

private:
    std::shared_ptr<FakeStream> s_;
};

// A whole local file: all there, size known.
inline std::shared_ptr<FakeStream> LocalFile(std::vector<uint8_t> bytes) {
    auto s = std::make_shared<FakeStream>();
    s->available = s->total = static_cast<int64_t>(bytes.size());
    s->bytes = std::move(bytes);
    s->complete = true;
    return s;
}

// ---- FLV writing ----
class FlvWriter {
public:
    FlvWriter(bool audio, bool video) {
        bytes = {'F', 'L', 'V', 1, static_cast<uint8_t>((audio ? 4 : 0) | (video ? 1 : 0)), 0, 0, 0, 9, 0, 0, 0, 0};
    }
    void Tag(uint8_t type, uint32_t ts, const std::vector<uint8_t>& payload) {
        size_t start = bytes.size();
        uint32_t n = static_cast<uint32_t>(payload.size());
        bytes.insert(bytes.end(), {type, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(ts >> 16), uint8_t(ts >> 8),
                                   uint8_t(ts), uint8_t(ts >> 24), 0, 0, 0});
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        uint32_t prev = static_cast<uint32_t>(bytes.size() - start);
        bytes.insert(bytes.end(), {uint8_t(prev >> 24), uint8_t(prev >> 16), uint8_t(prev >> 8), uint8_t(prev)});
    }
    // onMetaData with the given numbers (a negative value is left out)
    void Meta(double duration, double width = -1, double height = -1) {
        std::vector<uint8_t> p = {2, 0, 10};
        for (char c : std::string("onMetaData")) p.push_back(static_cast<uint8_t>(c));
        p.insert(p.end(), {8, 0, 0, 0, 3});
        auto num = [&](const std::string& k, double v) {
            if (v < 0) return;
            p.push_back(0);
            p.push_back(static_cast<uint8_t>(k.size()));
            for (char c : k) p.push_back(static_cast<uint8_t>(c));
            p.push_back(0);
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            for (int i = 7; i >= 0; --i) p.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        };
        num("duration", duration);
        num("width", width);
        num("height", height);
        p.insert(p.end(), {0, 0, 9});
        Tag(18, 0, p);
    }
    // 100 ms of 8-bit mono linear PCM at 5512 Hz (format 3, rate code 0)
    void Audio(uint32_t ts, uint32_t ms = 100) {
        std::vector<uint8_t> p(1 + 5512 * ms / 1000, 128);
        p[0] = 0x30;  // format 3, 5.5 kHz, 8 bit, mono
        Tag(8, ts, p);
    }
    // an H.263 picture header of the given size code (5: 320x240, 6: 160x120)
    void Video(uint32_t ts, bool key, int sizeCode = 6) {
        std::vector<uint8_t> p = {static_cast<uint8_t>((key ? 0x10 : 0x20) | 2), 0x00, 0x00, 0x84, 0x00,
                                  static_cast<uint8_t>(sizeCode << 6), 0, 0, 0};
        // bits 30..32 after the first byte hold the size code: byte 4 bit 1..0 and byte 5 bit 7
        p[4] = static_cast<uint8_t>(sizeCode >> 1);
        p[5] = static_cast<uint8_t>((sizeCode & 1) << 7);
        Tag(9, ts, p);
    }
    std::vector<uint8_t> bytes;
};

}  // namespace flashtest
