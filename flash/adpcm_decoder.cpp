#include "flash/adpcm_decoder.h"

#include <algorithm>
#include <memory>

#include "flash/media_io.h"

namespace flash {

namespace {

constexpr int kStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// index change by the code's magnitude, for 2, 3, 4 and 5 bits
constexpr int kIndex2[] = {-1, 2};
constexpr int kIndex3[] = {-1, -1, 2, 4};
constexpr int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* kIndex[] = {kIndex2, kIndex3, kIndex4, kIndex5};

constexpr size_t kHeadBits = 22;  // first sample and step index of a channel
constexpr size_t kCodesPerPacket = 4095;

class BitReader {
public:
    BitReader(const uint8_t* p, size_t n) : p_(p), bits_(n * 8) {}
    size_t Left() const { return bits_ - at_; }
    // the caller checks Left() first
    uint32_t Get(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at_) v = v << 1 | ((p_[at_ >> 3] >> (7 - (at_ & 7))) & 1);
        return v;
    }

private:
    const uint8_t* p_;
    size_t bits_, at_ = 0;
};

int CodeBits(const uint8_t* data, size_t size) { return size ? (data[0] >> 6) + 2 : 0; }

size_t PacketBits(int bits, size_t ch) { return ch * (kHeadBits + static_cast<size_t>(bits) * kCodesPerPacket); }

class AdpcmDecoder : public AudioDecoder {
public:
    explicit AdpcmDecoder(const AudioTagFormat& f) : format_{FlvSoundRate(f.rateCode), f.stereo ? 2 : 1} {}
    bool Decode(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
        return DecodeAdpcm(data, size, format_.channels, out) > 0;
    }
    void Reset() override {}  // every payload begins its own packets
    PcmFormat Format() const override { return format_; }

private:
    PcmFormat format_;
};

}  // namespace

size_t AdpcmFrames(const uint8_t* data, size_t size, int channels) {
    if (size == 0 || channels < 1 || channels > 2) return 0;
    const size_t ch = static_cast<size_t>(channels);
    const int bits = CodeBits(data, size);
    const size_t all = size * 8 - 2, packet = PacketBits(bits, ch);
    const size_t whole = all / packet, left = all % packet;
    size_t frames = whole * (kCodesPerPacket + 1);
    if (left >= kHeadBits * ch) frames += 1 + (left - kHeadBits * ch) / (static_cast<size_t>(bits) * ch);
    return frames;
}

size_t AdpcmBytesFor(const uint8_t* data, size_t size, int channels, size_t frames) {
    if (size == 0 || channels < 1 || channels > 2) return size;
    const size_t ch = static_cast<size_t>(channels);
    const size_t packets = frames / (kCodesPerPacket + 1) + 1;
    if (packets > SIZE_MAX / 8 / PacketBits(5, ch)) return size;
    return std::min(size, (2 + packets * PacketBits(CodeBits(data, size), ch) + 7) / 8);
}

size_t DecodeAdpcm(const uint8_t* data, size_t size, int channels, std::vector<int16_t>& out, size_t maxFrames) {
    if (size == 0 || channels < 1 || channels > 2) return 0;
    const size_t ch = static_cast<size_t>(channels);
    BitReader in(data, size);
    const int bits = static_cast<int>(in.Get(2)) + 2;
    const int* indexStep = kIndex[bits - 2];
    const uint32_t sign = 1u << (bits - 1), magnitude = sign - 1;
    const size_t frames = std::min(maxFrames, AdpcmFrames(data, size, channels));
    const size_t at = out.size();
    out.resize(at + frames * ch);
    int16_t* o = out.data() + at;
    int sample[2] = {0, 0}, index[2] = {0, 0};
    size_t made = 0;
    while (made < frames && in.Left() >= kHeadBits * ch) {
        for (size_t c = 0; c < ch; ++c) {
            sample[c] = static_cast<int16_t>(in.Get(16));
            index[c] = static_cast<int>(in.Get(6));
            *o++ = static_cast<int16_t>(sample[c]);
        }
        ++made;
        for (size_t k = 0; k < kCodesPerPacket && made < frames && in.Left() >= static_cast<size_t>(bits) * ch; ++k, ++made) {
            for (size_t c = 0; c < ch; ++c) {
                const uint32_t code = in.Get(bits);
                // the difference is (magnitude + 1/2) steps scaled to the code's size
                int step = kStep[index[c]];
                int diff = step >> (bits - 1);
                for (int b = bits - 2; b >= 0; --b)
                    if (code & (1u << b)) diff += step >> (bits - 2 - b);
                sample[c] = std::clamp(code & sign ? sample[c] - diff : sample[c] + diff, -32768, 32767);
                index[c] = std::clamp(index[c] + indexStep[code & magnitude], 0, 88);
                *o++ = static_cast<int16_t>(sample[c]);
            }
        }
    }
    out.resize(at + made * ch);
    return made;
}

std::unique_ptr<AudioDecoder> MakeAdpcmDecoder(const AudioTagFormat& format) {
    if (format.soundFormat != 1) return nullptr;
    return std::make_unique<AdpcmDecoder>(format);
}

std::unique_ptr<AudioDecoder> MakeBuiltinAudioDecoder(const AudioTagFormat& format) {
    std::unique_ptr<AudioDecoder> d = MakePcmDecoder(format);
    return d ? std::move(d) : MakeAdpcmDecoder(format);
}

}  // namespace flash
