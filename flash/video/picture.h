// Decoded pictures as the decoders hand them out.
#pragma once
#include <cstddef>
#include <cstdint>

namespace flash::video {

// Largest picture side any decoder accepts; a stream that asks for more is refused.
inline constexpr int kMaxPictureSide = 4096;

// YUV 4:2:0: chroma planes of (width + 1) / 2 x (height + 1) / 2.
struct YuvPicture {
    int width = 0, height = 0;
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    ptrdiff_t yStride = 0, cStride = 0;
};

}  // namespace flash::video
