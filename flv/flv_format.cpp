#include "flv/flv_format.h"

namespace flv {

namespace {

uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// `count` bits of the H.263 picture header at `bitOffset`, counted from the top bit of payload
// byte 1; false when they lie beyond the payload.
bool HeaderBits(const unsigned char* payload, size_t length, uint32_t bitOffset, int count, uint32_t& value) {
    uint64_t end = 8ull + bitOffset + static_cast<uint64_t>(count);
    if (end > 8ull * length) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t bit = 8ull + bitOffset + static_cast<uint64_t>(i);
        value = (value << 1) | ((payload[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return true;
}

}  // namespace

uint32_t BigEndian32(const unsigned char* bytes) { return BigEndian(bytes, 4); }

FlvHeaderCheck ParseFlvHeader(const unsigned char* data, size_t length, FlvHeader& header) {
    header = FlvHeader{};
    if (length < 4 || data[0] != 'F' || data[1] != 'L' || data[2] != 'V') return FlvHeaderCheck::NotFlv;
    header.version = data[3];
    if (header.version != 1) return FlvHeaderCheck::BadVersion;
    if (length < kFlvHeaderBytes) return FlvHeaderCheck::Short;
    header.typeFlags = data[4];
    header.hasAudio = header.typeFlags == 4 || header.typeFlags == 5;
    header.hasVideo = header.typeFlags == 1 || header.typeFlags == 5;
    header.dataOffset = BigEndian(data + 5, 4);
    return FlvHeaderCheck::Ok;
}

std::optional<FlvTagHeader> ParseTagHeader(const unsigned char* bytes, size_t length) {
    if (!bytes || length < kTagHeaderBytes) return std::nullopt;
    FlvTagHeader t;
    t.type = bytes[0];
    t.dataSize = BigEndian(bytes + 1, 3);
    t.timeStamp = (static_cast<uint32_t>(bytes[7]) << 24) | BigEndian(bytes + 4, 3);
    t.streamId = BigEndian(bytes + 8, 3);
    return t;
}

int FrameDataOffset(int codecId) {
    switch (codecId) {
        case kCodecVp6: return 2;
        case kCodecVp6Alpha: return 5;
        default: return 1;
    }
}

PictureSize ReadPictureSize(int codecId, const unsigned char* p, size_t length) {
    PictureSize s;
    if (codecId == kCodecH263) {
        uint32_t code = 0, w = 0, h = 0;
        if (!HeaderBits(p, length, 30, 3, code)) return s;
        s.sizeCode = static_cast<int>(code);
        switch (code) {
            case 0:
                if (!HeaderBits(p, length, 33, 8, w) || !HeaderBits(p, length, 41, 8, h)) return s;
                s.width = static_cast<int32_t>(w), s.height = static_cast<int32_t>(h);
                break;
            case 1:
                if (!HeaderBits(p, length, 33, 16, w) || !HeaderBits(p, length, 49, 16, h)) return s;
                s.width = static_cast<int32_t>(w), s.height = static_cast<int32_t>(h);
                break;
            case 2: s.width = 352, s.height = 288; break;
            case 3: s.width = 176, s.height = 144; break;
            case 4: s.width = 128, s.height = 96; break;
            case 5: s.width = 320, s.height = 240; break;
            case 6: s.width = 160, s.height = 120; break;
            default: break;  // 7: no size
        }
        s.known = code != 7;
    } else if (codecId == kCodecVp6 || codecId == kCodecVp6Alpha) {
        size_t at = codecId == kCodecVp6 ? 5 : 8;
        if (length < at + 2) return s;
        s.width = 16 * p[at];
        s.height = 16 * p[at + 1];
        s.hAdjust = p[1] >> 4;
        s.vAdjust = p[1] & 0x0F;
        s.known = true;
    }
    return s;
}

bool ReadAacConfig(const unsigned char* bytes, size_t length, AacConfig& config) {
    size_t bit = 0;
    auto read = [&](int n, uint32_t& v) {
        if (bit + static_cast<size_t>(n) > length * 8) return false;
        v = 0;
        for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        return true;
    };
    static constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    uint32_t type = 0, index = 0, rate = 0, channels = 0;
    if (!bytes || !read(5, type)) return false;
    if (type == 31) {
        if (!read(6, type)) return false;
        type += 32;
    }
    if (!read(4, index)) return false;
    if (index == 15) {
        if (!read(24, rate)) return false;
    } else if (index < 13) {
        rate = static_cast<uint32_t>(kRates[index]);
    }
    if (rate == 0 || !read(4, channels)) return false;
    config = {static_cast<int>(type), static_cast<int>(rate), static_cast<int>(channels)};
    return true;
}

}  // namespace flv
