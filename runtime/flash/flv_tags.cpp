#include "runtime/flash/flv_tags.h"

namespace runtime::flash::flvtags {

namespace {
uint32_t Be(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}
bool Bits(const uint8_t* p, size_t n, size_t bit, int count, uint32_t& v) {
    if (bit + count > 8 * n) return false;
    v = 0;
    for (int i = 0; i < count; ++i, ++bit) v = v << 1 | ((p[bit / 8] >> (7 - bit % 8)) & 1u);
    return true;
}
}  // namespace

bool FileHeader(const uint8_t* p, size_t n, uint32_t& dataOffset) {
    if (n < kFileHeaderSize || p[0] != 'F' || p[1] != 'L' || p[2] != 'V') return false;
    dataOffset = Be(p + 5, 4);
    return dataOffset >= kFileHeaderSize;
}

TagHeader ReadTagHeader(const uint8_t* p) {
    TagHeader h;
    h.type = p[0] & 0x1F;
    h.size = Be(p + 1, 3);
    h.timestamp = Be(p + 4, 3) | uint32_t{p[7]} << 24;
    return h;
}

bool PictureSize(int codec, const uint8_t* payload, size_t n, int& width, int& height) {
    width = height = 0;
    if (codec == 2) {
        uint32_t code = 0, w = 0, h = 0;
        if (!Bits(payload, n, 8 + 30, 3, code)) return false;
        switch (code) {
        case 0: if (!Bits(payload, n, 8 + 33, 8, w) || !Bits(payload, n, 8 + 41, 8, h)) return false; break;
        case 1: if (!Bits(payload, n, 8 + 33, 16, w) || !Bits(payload, n, 8 + 49, 16, h)) return false; break;
        case 2: w = 352, h = 288; break;
        case 3: w = 176, h = 144; break;
        case 4: w = 128, h = 96; break;
        case 5: w = 320, h = 240; break;
        case 6: w = 160, h = 120; break;
        default: return false;
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    } else if (codec == 4 || codec == 5) {
        size_t at = codec == 4 ? 5 : 8;
        if (n < at + 2) return false;
        width = 16 * payload[at] - (payload[1] >> 4);
        height = 16 * payload[at + 1] - (payload[1] & 0x0F);
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

}  // namespace runtime::flash::flvtags
