// Pictures converted at the size they are drawn at, so the window system copies them one to one
// instead of stretching a full-size picture on every frame. Each plane is first halved by 2 x 2
// averages while it is at least twice the wanted size, then resampled bilinearly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video/picture.h"

namespace flash::video {

class PictureScaler {
public:
    // `vectors` false: the plain loops the SSE2 ones are checked against.
    explicit PictureScaler(bool vectors = true) : vectors_(vectors) {}
    // `picture` scaled to width x height (chroma to half of that, rounded up) and converted to
    // BGRA rows `dstStride` bytes apart.
    void ToBgra(const YuvPicture& picture, int width, int height, uint8_t* dst, ptrdiff_t dstStride);

private:
    struct Plane {
        std::vector<uint8_t> a, b, out;
        std::vector<uint16_t> rowA, rowB;
    };
    const uint8_t* Scale(Plane& p, const uint8_t* src, ptrdiff_t stride, int w, int h, int dw, int dh);
    Plane y_, u_, v_;
    bool vectors_;
};

}  // namespace flash::video
