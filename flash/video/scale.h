// Pictures converted at the size they are drawn at, so the window system copies them one to one
// instead of stretching a full-size picture on every frame. Each plane is first halved by 2 x 2
// averages while it is at least twice the wanted size, then resampled bilinearly, up or down, a
// row at a time straight into the conversion (a full-screen picture's planes never go through
// memory whole).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video/picture.h"
#include "flash/video_decoder.h"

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
        std::vector<uint8_t> a, b, line;
        std::vector<uint16_t> rowA, rowB;
        std::vector<int> xi, yi;
        std::vector<uint16_t> xf, yf;  // 16-bit: the vector loop loads them as they are
        const uint8_t* src = nullptr;
        ptrdiff_t stride = 0;
        int w = 0, h = 0, dw = 0, dh = 0;
        int haveA = -1, haveB = -1;
    };
    void Prepare(Plane& p, const uint8_t* src, ptrdiff_t stride, int w, int h, int dw, int dh);
    const uint8_t* Line(Plane& p, int y);
    void Across(const Plane& p, int row, std::vector<uint16_t>& out) const;
    Plane y_, u_, v_;
    bool vectors_;
};

// `picture` into `frame` at the size the stage draws it (its fit size), larger or smaller, else
// as it is: the window system then copies it one to one.
void ToFrame(const YuvPicture& picture, VideoFrame& frame, PictureScaler& scaler);

}  // namespace flash::video
