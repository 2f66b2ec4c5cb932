#include "flash/video/h263_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "flash/video/bit_reader.h"
#include "flash/video/h263_tables.h"
#include "flash/video/idct.h"
#include "flash/video/motion.h"

namespace flash::video {

using namespace h263;

namespace {

// Border around every plane, wide enough for the longest vector (16 pixels) plus interpolation.
constexpr int kPadY = 32, kPadC = 16;
// Rounding of the mean of four luma vectors (in sixteenths of a chroma pixel) to half pixels.
constexpr int kChromaRound[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
constexpr int kDquant[4] = {-1, -2, 1, 2};

constexpr int kFixedSizes[7][2] = {{0, 0}, {0, 0}, {352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};

inline int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// Vectors are kept in [-16, 15.5] pixels: the sum of prediction and difference wraps around.
inline int16_t Wrap(int v) { return static_cast<int16_t>(((v + 32) & 63) - 32); }

// Luma vector (half pixels) -> chroma vector (half pixels): quarter positions go to the half.
inline int ChromaMv(int v) { return (v >> 1) | (v & 1); }

inline int ChromaMv4(int sum) {
    int a = std::abs(sum);
    int v = 2 * (a >> 4) + kChromaRound[a & 15];
    return sum < 0 ? -v : v;
}

}  // namespace

struct H263Decoder::Frame {
    std::vector<uint8_t> mem;
    uint8_t* y = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
};

HeaderCheck ReadH263Header(const uint8_t* data, size_t size, H263Header& h, size_t* bitsUsed) {
    // the header is at most 10 bytes up to the extra-information bits, which are read below
    constexpr size_t kHead = 10;
    uint8_t padded[kHead + kBitReaderPadding] = {};
    if (size) std::memcpy(padded, data, std::min(size, kHead));
    BitReader br(padded, std::min(size, kHead));
    if (br.Read(17) != 1) return HeaderCheck::kNotH263;
    h.version = static_cast<int>(br.Read(5));
    if (h.version > 1) return HeaderCheck::kNotH263;
    h.temporalReference = static_cast<int>(br.Read(8));
    h.sizeCode = static_cast<int>(br.Read(3));
    if (h.sizeCode == 0) {
        h.width = static_cast<int>(br.Read(8));
        h.height = static_cast<int>(br.Read(8));
    } else if (h.sizeCode == 1) {
        h.width = static_cast<int>(br.Read(16));
        h.height = static_cast<int>(br.Read(16));
    } else if (h.sizeCode == 7) {
        return HeaderCheck::kBadSize;
    } else {
        h.width = kFixedSizes[h.sizeCode][0];
        h.height = kFixedSizes[h.sizeCode][1];
    }
    if (h.width <= 0 || h.height <= 0) return HeaderCheck::kBadSize;
    if (h.width > kMaxPictureSide || h.height > kMaxPictureSide) return HeaderCheck::kTooLarge;
    h.type = static_cast<int>(br.Read(2));
    if (h.type > kH263Disposable) return HeaderCheck::kBadType;
    h.deblock = br.ReadBit();
    h.quant = static_cast<int>(br.Read(5));
    if (br.Overrun() || h.quant == 0) return HeaderCheck::kNotH263;
    // extra information: a flag, then a byte, while the flag is set
    size_t pos = br.Position();
    size_t total = size * 8;
    for (;;) {
        if (pos >= total) return HeaderCheck::kNotH263;
        bool more = (data[pos >> 3] >> (7 - (pos & 7))) & 1;
        ++pos;
        if (!more) break;
        pos += 8;
    }
    if (bitsUsed) *bitsUsed = pos;
    return HeaderCheck::kOk;
}

H263Decoder::H263Decoder() : frames_(2) {}
H263Decoder::~H263Decoder() = default;

void H263Decoder::Reset() {
    haveRef_ = false;
    havePicture_ = false;
}

bool H263Decoder::Allocate(int width, int height) {
    if (width == width_ && height == height_ && !frames_[0].mem.empty()) return true;
    width_ = width;
    height_ = height;
    mbw_ = (width + 15) / 16;
    mbh_ = (height + 15) / 16;
    yStride_ = mbw_ * 16 + 2 * kPadY;
    cStride_ = mbw_ * 8 + 2 * kPadC;
    size_t yRows = static_cast<size_t>(mbh_) * 16 + 2 * kPadY, cRows = static_cast<size_t>(mbh_) * 8 + 2 * kPadC;
    size_t ySize = yRows * static_cast<size_t>(yStride_), cSize = cRows * static_cast<size_t>(cStride_);
    for (Frame& f : frames_) {
        f.mem.assign(ySize + 2 * cSize + 64, 128);
        std::memset(f.mem.data(), 16, ySize);  // black
        uint8_t* base = f.mem.data();
        f.y = base + kPadY * yStride_ + kPadY;
        f.u = base + ySize + kPadC * cStride_ + kPadC;
        f.v = base + ySize + cSize + kPadC * cStride_ + kPadC;
    }
    mvStride_ = 2 * mbw_ + 2;
    mvs_.assign(static_cast<size_t>(mvStride_) * (2 * mbh_ + 1), Mv{});
    mbQuant_.assign(static_cast<size_t>(mbw_) * mbh_, 0);
    haveRef_ = false;
    havePicture_ = false;
    return true;
}

YuvPicture H263Decoder::Picture() const {
    YuvPicture p;
    if (!havePicture_) return p;
    const Frame& f = frames_[static_cast<size_t>(cur_)];
    p.width = width_;
    p.height = height_;
    p.y = f.y;
    p.u = f.u;
    p.v = f.v;
    p.yStride = yStride_;
    p.cStride = cStride_;
    return p;
}

H263Decoder::Mv H263Decoder::Predictor(int mbx, int mby, int block) const {
    static constexpr int kAboveRight[4] = {2, 1, 1, -1};
    int bx = 2 * mbx + (block & 1), by = 2 * mby + (block >> 1);
    Mv a = BlockMv(bx - 1, by);
    if (by == 0) return a;  // the first row: the left vector stands for the ones above
    Mv b = BlockMv(bx, by - 1);
    Mv c = BlockMv(bx + kAboveRight[block], by - 1);
    Mv p;
    p.x = static_cast<int16_t>(Median(a.x, b.x, c.x));
    p.y = static_cast<int16_t>(Median(a.y, b.y, c.y));
    return p;
}

void H263Decoder::SetMacroblockMv(int mbx, int mby, Mv mv) {
    BlockMv(2 * mbx, 2 * mby) = mv;
    BlockMv(2 * mbx + 1, 2 * mby) = mv;
    BlockMv(2 * mbx, 2 * mby + 1) = mv;
    BlockMv(2 * mbx + 1, 2 * mby + 1) = mv;
}

void H263Decoder::CopyMacroblock(int mbx, int mby) {
    const Frame& r = frames_[static_cast<size_t>(ref_)];
    Frame& c = frames_[static_cast<size_t>(cur_)];
    ptrdiff_t yo = mby * 16 * yStride_ + mbx * 16, co = mby * 8 * cStride_ + mbx * 8;
    Predict16(c.y + yo, yStride_, r.y + yo, yStride_, 0);
    Predict8(c.u + co, cStride_, r.u + co, cStride_, 0);
    Predict8(c.v + co, cStride_, r.v + co, cStride_, 0);
}

bool H263Decoder::DecodeBlock(BitReader& br, int16_t* block, int i, int* lastPos) {
    const CoefEntry* table = CoefTable();
    const int q2 = 2 * quant_, qadd = (quant_ & 1) ? quant_ : quant_ - 1;
    for (;;) {
        CoefEntry e = table[br.Peek(kCoefBits)];
        if (!e.length) return false;
        br.Skip(e.length);
        int run, level;
        bool last;
        if (e.flags & kCoefEscape) {
            if (header_.version == 1) {
                bool wide = br.ReadBit();
                last = br.ReadBit();
                run = static_cast<int>(br.Read(6));
                level = br.ReadSigned(wide ? 11 : 7);
            } else {
                last = br.ReadBit();
                run = static_cast<int>(br.Read(6));
                level = br.ReadSigned(8);
                if (level == -128) return false;
            }
            if (level == 0) return false;
        } else {
            run = e.run;
            level = e.level;
            last = e.flags & kCoefLast;
            if (br.ReadBit()) level = -level;
        }
        i += run;
        if (i > 63) return false;
        int mag = std::abs(level) * q2 + qadd;
        block[kZigzag[i]] = static_cast<int16_t>(level > 0 ? std::min(mag, 2047) : -std::min(mag, 2048));
        if (last) {
            *lastPos = i;
            return !br.Overrun();
        }
        ++i;
    }
}

uint8_t* H263Decoder::BlockStart(int k, uint8_t* y, uint8_t* u, uint8_t* v, ptrdiff_t* stride) const {
    // blocks 0..3: the luma quarters, 4: Cb, 5: Cr
    if (k < 4) {
        *stride = yStride_;
        return y + (k >> 1) * 8 * yStride_ + (k & 1) * 8;
    }
    *stride = cStride_;
    return k == 4 ? u : v;
}

bool H263Decoder::DecodeMacroblock(BitReader& br, int mbx, int mby, bool inter) {
    Frame& cur = frames_[static_cast<size_t>(cur_)];
    // Stuffing codes may stand before the macroblock type, each after its own "coded" bit in a
    // P picture.
    const VlcEntry* table = inter ? InterMcbpcTable() : IntraMcbpcTable();
    int mcbpc;
    for (;;) {
        if (inter && br.ReadBit()) {  // not coded: the reference's macroblock
            SetMacroblockMv(mbx, mby, Mv{});
            CopyMacroblock(mbx, mby);
            mbQuant_[static_cast<size_t>(mby) * mbw_ + mbx] = static_cast<uint8_t>(quant_);
            return !br.Overrun();
        }
        VlcEntry e = table[br.Peek(kMcbpcBits)];
        if (!e.length) return false;
        br.Skip(e.length);
        if (e.value != kMcbpcStuffing) {
            mcbpc = e.value;
            break;
        }
        if (br.Overrun()) return false;
    }
    int type = mcbpc >> 2;
    bool intra = type >= kIntra;
    VlcEntry cbpyCode = CbpyTable()[br.Peek(kCbpyBits)];
    if (!cbpyCode.length) return false;
    br.Skip(cbpyCode.length);
    int cbpy = intra ? cbpyCode.value : 15 - cbpyCode.value;
    int cbp = cbpy << 2 | (mcbpc & 3);  // bits 5..2: luma blocks 0..3, bit 1: Cb, bit 0: Cr
    if (type == kInterQ || type == kIntraQ) quant_ = std::clamp(quant_ + kDquant[br.Read(2)], 1, 31);
    mbQuant_[static_cast<size_t>(mby) * mbw_ + mbx] = static_cast<uint8_t>(quant_);

    ptrdiff_t yo = mby * 16 * yStride_ + mbx * 16, co = mby * 8 * cStride_ + mbx * 8;
    uint8_t* dstY = cur.y + yo;
    uint8_t* dstU = cur.u + co;
    uint8_t* dstV = cur.v + co;

    if (intra) {
        SetMacroblockMv(mbx, mby, Mv{});
        for (int k = 0; k < 6; ++k) {
            int dc = static_cast<int>(br.Read(8));
            if (dc == 0 || dc == 128) return false;
            if (dc == 255) dc = 128;
            block_[0] = static_cast<int16_t>(dc * 8);
            if (!ReconstructBlock(br, k, cbp & (32 >> k), true, dstY, dstU, dstV)) return false;
        }
        return !br.Overrun();
    }

    // motion vectors: one for the macroblock, or one for each luma block
    const VlcEntry* mvd = MvdTable();
    auto readMvd = [&](int& out) {
        VlcEntry e = mvd[br.Peek(kMvdBits)];
        if (!e.length) return false;
        br.Skip(e.length);
        out = e.value;
        if (out && br.ReadBit()) out = -out;
        return true;
    };
    const Frame& ref = frames_[static_cast<size_t>(ref_)];
    const uint8_t* refY = ref.y + yo;
    int sumX = 0, sumY = 0;
    if (type == kInter4V) {
        for (int k = 0; k < 4; ++k) {
            Mv p = Predictor(mbx, mby, k);
            int dx, dy;
            if (!readMvd(dx) || !readMvd(dy)) return false;
            Mv mv{Wrap(p.x + dx), Wrap(p.y + dy)};
            BlockMv(2 * mbx + (k & 1), 2 * mby + (k >> 1)) = mv;
            sumX += mv.x;
            sumY += mv.y;
            ptrdiff_t off = (k >> 1) * 8 * yStride_ + (k & 1) * 8;
            Predict8(dstY + off, yStride_, refY + off + (mv.y >> 1) * yStride_ + (mv.x >> 1), yStride_,
                     (mv.x & 1) | (mv.y & 1) << 1);
        }
        sumX = ChromaMv4(sumX);
        sumY = ChromaMv4(sumY);
    } else {
        Mv p = Predictor(mbx, mby, 0);
        int dx, dy;
        if (!readMvd(dx) || !readMvd(dy)) return false;
        Mv mv{Wrap(p.x + dx), Wrap(p.y + dy)};
        SetMacroblockMv(mbx, mby, mv);
        Predict16(dstY, yStride_, refY + (mv.y >> 1) * yStride_ + (mv.x >> 1), yStride_, (mv.x & 1) | (mv.y & 1) << 1);
        sumX = ChromaMv(mv.x);
        sumY = ChromaMv(mv.y);
    }
    ptrdiff_t cmv = (sumY >> 1) * cStride_ + (sumX >> 1);
    int chalf = (sumX & 1) | (sumY & 1) << 1;
    Predict8(dstU, cStride_, ref.u + co + cmv, cStride_, chalf);
    Predict8(dstV, cStride_, ref.v + co + cmv, cStride_, chalf);

    for (int k = 0; k < 6; ++k)
        if ((cbp & (32 >> k)) && !ReconstructBlock(br, k, true, false, dstY, dstU, dstV)) return false;
    return !br.Overrun();
}

bool H263Decoder::ReconstructBlock(BitReader& br, int k, bool coded, bool intra, uint8_t* y, uint8_t* u,
                                   uint8_t* v) {
    int16_t* block = block_;
    int last = 0;
    const bool ok = !coded || DecodeBlock(br, block, intra ? 1 : 0, &last);
    if (ok) {
        ptrdiff_t stride;
        uint8_t* dst = BlockStart(k, y, u, v, &stride);
        if (intra) {
            if (last == 0) DcPut(block[0], dst, stride);
            else IdctPut(block, dst, stride);
        } else {
            if (last == 0) DcAdd(block[0], dst, stride);
            else IdctAdd(block, dst, stride);
        }
    }
    std::memset(block, 0, sizeof block_);
    return ok;
}

void H263Decoder::ExtendEdges(Frame& f) {
    struct P {
        uint8_t* base;
        ptrdiff_t stride;
        int w, h, pad;
    } planes[3] = {{f.y, yStride_, mbw_ * 16, mbh_ * 16, kPadY},
                   {f.u, cStride_, mbw_ * 8, mbh_ * 8, kPadC},
                   {f.v, cStride_, mbw_ * 8, mbh_ * 8, kPadC}};
    for (const P& p : planes) {
        for (int y = 0; y < p.h; ++y) {
            uint8_t* row = p.base + y * p.stride;
            std::memset(row - p.pad, row[0], static_cast<size_t>(p.pad));
            std::memset(row + p.w, row[p.w - 1], static_cast<size_t>(p.pad));
        }
        size_t full = static_cast<size_t>(p.w + 2 * p.pad);
        uint8_t* top = p.base - p.pad;
        uint8_t* bottom = p.base + (p.h - 1) * p.stride - p.pad;
        for (int y = 1; y <= p.pad; ++y) {
            std::memcpy(top - y * p.stride, top, full);
            std::memcpy(bottom + y * p.stride, bottom, full);
        }
    }
}

H263Decoder::Status H263Decoder::Decode(const uint8_t* data, size_t size) {
    H263Header h;
    size_t headerBits = 0;
    if (ReadH263Header(data, size, h, &headerBits) != HeaderCheck::kOk) return Status::kNone;
    bool inter = h.type != kH263Intra;
    if (h.width != width_ || h.height != height_) {
        Allocate(h.width, h.height);
    }
    if (inter && !haveRef_) return Status::kNone;
    header_ = h;
    quant_ = h.quant;
    buffer_.resize(size + kBitReaderPadding);
    std::memcpy(buffer_.data(), data, size);
    std::memset(buffer_.data() + size, 0, kBitReaderPadding);
    BitReader br(buffer_.data(), size);
    br.Skip(static_cast<int>(headerBits));

    cur_ = 1 - ref_;
    bool damaged = false;
    for (int mby = 0; mby < mbh_ && !damaged; ++mby)
        for (int mbx = 0; mbx < mbw_; ++mbx) {
            if (DecodeMacroblock(br, mbx, mby, inter)) continue;
            // conceal this and every later macroblock with the reference's
            damaged = true;
            for (int m = mby * mbw_ + mbx; m < mbw_ * mbh_; ++m) {
                CopyMacroblock(m % mbw_, m / mbw_);
                mbQuant_[static_cast<size_t>(m)] = static_cast<uint8_t>(quant_);
            }
            break;
        }
    if (h.type != kH263Disposable) {
        ExtendEdges(frames_[static_cast<size_t>(cur_)]);
        ref_ = cur_;
        haveRef_ = true;
    }
    havePicture_ = true;
    return damaged ? Status::kConcealed : Status::kPicture;
}

}  // namespace flash::video
