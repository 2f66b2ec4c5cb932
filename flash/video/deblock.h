// The deblocking filter a Sorenson H.263 picture header may ask for. It is advisory and the
// encoder does not apply it to its own reference pictures, so it only ever touches a copy made
// for display, never the decoder's reference (filtering in the loop would drift away from what
// the encoder predicted from). The H.263 loop filter's edge rule, with the strength of each
// macroblock's quantiser, across every 8 x 8 block edge.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video/picture.h"

namespace flash::video {

// Filters one plane in place; `mbSize` pixels of the plane a macroblock (16 luma, 8 chroma).
// `vectors` false: the plain reference the vector path is checked against.
void DeblockPlane(uint8_t* plane, ptrdiff_t stride, int width, int height, int mbSize,
                  const std::vector<uint8_t>& quant, int mbColumns, bool vectors = true);

class DeblockedPicture {
public:
    // Copies `in` and filters the copy; `quant` holds one quantiser per macroblock, row by row.
    void Make(const YuvPicture& in, const std::vector<uint8_t>& quant, int mbColumns);
    const YuvPicture& Picture() const { return out_; }

private:
    std::vector<uint8_t> mem_;
    YuvPicture out_;
};

}  // namespace flash::video
