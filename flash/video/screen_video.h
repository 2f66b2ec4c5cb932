// Screen Video, the video of FLV codec id 3: a grid of blocks, each zlib-compressed 24-bit BGR or
// absent (unchanged since the last picture). Blocks and the rows inside them run from the bottom
// up. Lossless: the picture is kept as BGR, top-down.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace flash::video {

struct ScreenVideoHeader {
    int blockWidth = 0, blockHeight = 0;  // multiples of 16, 16..256
    int width = 0, height = 0;            // 1..4095
};
// False when the 4 header bytes are missing or a side is 0.
bool ReadScreenVideoHeader(const uint8_t* data, size_t size, ScreenVideoHeader& header);

class ScreenVideoDecoder {
public:
    enum class Status { kPicture, kConcealed, kNone };

    // `data`: a video tag's payload from byte 1 on.
    Status Decode(const uint8_t* data, size_t size);
    void Reset();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // width x height pixels of B, G, R; rows top-down, 3 * width bytes apart.
    const uint8_t* Bgr() const { return bgr_.data(); }

private:
    int width_ = 0, height_ = 0;
    bool havePicture_ = false;
    std::vector<uint8_t> bgr_;
    std::vector<uint8_t> block_;
};

}  // namespace flash::video
