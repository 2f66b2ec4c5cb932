// Sorenson H.263, the video of FLV codec id 2: H.263 baseline pictures behind a shorter picture
// header (two versions: version 1 widens the escape-coded levels), I, P and disposable P
// pictures, unrestricted motion vectors with half-pixel precision, four vectors a macroblock.
// Damaged data is concealed from the first bad macroblock on with the reference picture; sizes
// beyond kMaxPictureSide are refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video/picture.h"

namespace flash::video {

class BitReader;

struct H263Header {
    int version = 0;          // 0 or 1
    int temporalReference = 0;
    int sizeCode = 0;         // 0, 1: custom sizes; 2..6 the fixed ones
    int width = 0, height = 0;
    int type = 0;             // kH263Intra, kH263Inter, kH263Disposable
    bool deblock = false;     // the encoder asks for the deblocking filter
    int quant = 0;
};
inline constexpr int kH263Intra = 0, kH263Inter = 1, kH263Disposable = 2;

enum class HeaderCheck { kOk, kNotH263, kBadSize, kTooLarge, kBadType };

// The picture header at the start of a tag's frame data (the byte after the FLV video byte).
// `bitsUsed` receives its length.
HeaderCheck ReadH263Header(const uint8_t* data, size_t size, H263Header& header, size_t* bitsUsed = nullptr);

class H263Decoder {
public:
    enum class Status {
        kPicture,    // a picture, as coded
        kConcealed,  // a picture, part of it taken from the reference after damaged data
        kNone,       // no picture: header unreadable, size refused, or a P picture with nothing before it
    };

    H263Decoder();
    ~H263Decoder();
    H263Decoder(const H263Decoder&) = delete;
    H263Decoder& operator=(const H263Decoder&) = delete;

    // `data`: a video tag's payload from byte 1 on.
    Status Decode(const uint8_t* data, size_t size);
    // Forgets the reference picture: the next picture should be an I picture.
    void Reset();

    // The last picture (valid until the next Decode or Reset) and its header.
    YuvPicture Picture() const;
    const H263Header& Header() const { return header_; }
    // Quantiser of every macroblock of the last picture, row by row (for the deblocking filter).
    const std::vector<uint8_t>& MacroblockQuant() const { return mbQuant_; }
    int MacroblockColumns() const { return mbw_; }
    int MacroblockRows() const { return mbh_; }

private:
    struct Mv {
        int16_t x = 0, y = 0;
    };
    struct Plane;
    struct Frame;

    bool Allocate(int width, int height);
    bool DecodeMacroblock(BitReader& br, int mbx, int mby, bool inter);
    bool DecodeBlock(BitReader& br, int16_t* block, int first, int* lastPos);
    uint8_t* BlockStart(int k, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t* stride) const;
    // Block k of a macroblock: its coefficients (when coded) put in place (intra) or added to the
    // prediction there; block_ is clear again afterwards, whatever happened.
    bool ReconstructBlock(BitReader& br, int k, bool coded, bool intra, uint8_t* y, uint8_t* u, uint8_t* v);
    Mv Predictor(int mbx, int mby, int block) const;
    Mv& BlockMv(int bx, int by) { return mvs_[static_cast<size_t>(by + 1) * mvStride_ + bx + 1]; }
    const Mv& BlockMv(int bx, int by) const { return mvs_[static_cast<size_t>(by + 1) * mvStride_ + bx + 1]; }
    void SetMacroblockMv(int mbx, int mby, Mv mv);
    void CopyMacroblock(int mbx, int mby);
    void ExtendEdges(Frame& f);

    H263Header header_;
    int width_ = 0, height_ = 0, mbw_ = 0, mbh_ = 0;
    ptrdiff_t yStride_ = 0, cStride_ = 0;
    std::vector<Frame> frames_;
    int ref_ = 0, cur_ = 1;
    bool haveRef_ = false, havePicture_ = false;
    int quant_ = 1;
    std::vector<Mv> mvs_;
    int mvStride_ = 0;
    std::vector<uint8_t> mbQuant_;
    std::vector<uint8_t> buffer_;  // the tag's bytes with zero padding for the bit reader
    alignas(32) int16_t block_[64] = {};
};

}  // namespace flash::video
