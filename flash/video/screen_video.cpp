#include "flash/video/screen_video.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace flash::video {

bool ReadScreenVideoHeader(const uint8_t* d, size_t size, ScreenVideoHeader& h) {
    if (size < 4) return false;
    h.blockWidth = ((d[0] >> 4) + 1) * 16;
    h.width = (d[0] & 0x0F) << 8 | d[1];
    h.blockHeight = ((d[2] >> 4) + 1) * 16;
    h.height = (d[2] & 0x0F) << 8 | d[3];
    return h.width > 0 && h.height > 0;
}

void ScreenVideoDecoder::Reset() { havePicture_ = false; }

ScreenVideoDecoder::Status ScreenVideoDecoder::Decode(const uint8_t* data, size_t size) {
    ScreenVideoHeader h;
    if (!ReadScreenVideoHeader(data, size, h)) return Status::kNone;
    if (h.width != width_ || h.height != height_ || !havePicture_) {
        width_ = h.width;
        height_ = h.height;
        bgr_.assign(static_cast<size_t>(width_) * height_ * 3, 0);
    }
    havePicture_ = true;
    const size_t stride = static_cast<size_t>(width_) * 3;
    int cols = (width_ + h.blockWidth - 1) / h.blockWidth, rows = (height_ + h.blockHeight - 1) / h.blockHeight;
    size_t pos = 4;
    bool damaged = false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (size - pos < 2) return Status::kConcealed;  // the rest stays as it was
            size_t n = static_cast<size_t>(data[pos]) << 8 | data[pos + 1];
            pos += 2;
            if (n == 0) continue;
            if (size - pos < n) return Status::kConcealed;
            int bw = std::min(h.blockWidth, width_ - c * h.blockWidth);
            int bh = std::min(h.blockHeight, height_ - r * h.blockHeight);
            size_t rowBytes = static_cast<size_t>(bw) * 3;
            size_t want = rowBytes * static_cast<size_t>(bh);
            block_.resize(want + 1);
            uLongf got = static_cast<uLongf>(block_.size());
            int rc = uncompress(block_.data(), &got, data + pos, static_cast<uLong>(n));
            pos += n;
            if (rc != Z_OK || got != want) {
                damaged = true;  // the block keeps what it showed
                continue;
            }
            for (int j = 0; j < bh; ++j) {
                int y = height_ - 1 - (r * h.blockHeight + j);
                std::memcpy(&bgr_[static_cast<size_t>(y) * stride + static_cast<size_t>(c) * h.blockWidth * 3],
                            &block_[static_cast<size_t>(j) * rowBytes], rowBytes);
            }
        }
    return damaged ? Status::kConcealed : Status::kPicture;
}

}  // namespace flash::video
