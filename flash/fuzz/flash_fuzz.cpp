// Fuzz target: the parsers of outside data in the Flash stand-in, and its ADPCM decoder. The first byte picks one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flash/adpcm_decoder.h"
#include "flash/amf0.h"
#include "flash/invoke_request.h"
#include "flash/net_stream.h"
#include "flash/swf_header.h"

namespace {

using namespace flash;

class Clock0 : public Clock {
public:
    int64_t NowMicros() override { return now += 40000; }
    int64_t now = 0;
};

class Bytes : public ByteSource {
public:
    Bytes(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    int64_t Available() override { return static_cast<int64_t>(avail_); }
    int64_t Total() override { return static_cast<int64_t>(n_); }
    bool Complete() override { return avail_ == n_; }
    bool Failed() override { return false; }
    size_t Read(int64_t off, uint8_t* dst, size_t n) override {
        if (off < 0 || static_cast<size_t>(off) >= avail_) return 0;
        size_t k = std::min(n, avail_ - static_cast<size_t>(off));
        if (k == 0) return 0;  // a 0-byte read may come with a null buffer
        std::memcpy(dst, p_ + off, k);
        return k;
    }
    void Grow() { avail_ = std::min(n_, avail_ + 997); }

private:
    const uint8_t* p_;
    size_t n_, avail_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* p = data + 1;
    size_t n = size - 1;
    switch (data[0] % 5) {
    case 0: ReadOnMetaData(p, n); break;
    case 1: ReadSwfHeader(p, n); break;
    case 2: {
        std::wstring text;
        for (size_t i = 0; i < n; ++i) text += static_cast<wchar_t>(p[i]);
        ParseInvokeRequest(text);
        break;
    }
    case 3: {
        // ADPCM: the samples its bits hold, in full or bounded, each the same
        const int ch = data[0] & 0x80 ? 2 : 1;
        std::vector<int16_t> all, some;
        const size_t frames = DecodeAdpcm(p, n, ch, all);
        if (frames != AdpcmFrames(p, n, ch) || all.size() != frames * static_cast<size_t>(ch)) std::abort();
        const size_t limit = data[0] >> 3;
        if (DecodeAdpcm(p, n, ch, some, limit) != std::min(limit, frames)) std::abort();
        if (!std::equal(some.begin(), some.end(), all.begin())) std::abort();
        if (AdpcmFrames(p, AdpcmBytesFor(p, n, ch, limit), ch) < std::min(limit, frames)) std::abort();
        break;
    }
    default: {
        Clock0 clock;
        Bytes* raw = nullptr;
        NetStreamDeps deps;
        deps.clock = &clock;
        deps.sources = [&](const std::wstring&) {
            auto b = std::make_unique<Bytes>(p, n);
            raw = b.get();
            return b;
        };
        NetStream s(deps);
        s.Play(L"x");
        for (int i = 0; i < 200 && raw; ++i) {
            raw->Grow();
            s.Pump();
            if (i == 50) s.Seek(3);
            if (i == 80) s.TogglePause();
            if (i == 90) s.TogglePause();
        }
        break;
    }
    }
    return 0;
}
