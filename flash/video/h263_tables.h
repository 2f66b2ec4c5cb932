// The variable-length codes of H.263 as Sorenson H.263 uses them, and lookup tables built from
// them: one table read per code, indexed by the next bits of the stream.
#pragma once
#include <cstdint>

namespace flash::video::h263 {

// A decoded code: its length in bits (0: no such code) and what it stands for.
struct VlcEntry {
    uint8_t length;
    uint8_t value;
};

// Transform coefficients: run of zeros, absolute level, last coefficient of the block. The sign
// bit follows the code; `escape` codes carry last, run and level in fixed-length fields instead.
struct CoefEntry {
    uint8_t length;
    uint8_t run;
    uint8_t level;
    uint8_t flags;  // kCoefLast, kCoefEscape
};
inline constexpr uint8_t kCoefLast = 1, kCoefEscape = 2;

inline constexpr int kCoefBits = 12;   // longest coefficient code, sign excluded
inline constexpr int kMcbpcBits = 9;
inline constexpr int kCbpyBits = 6;
inline constexpr int kMvdBits = 12;    // longest motion vector code, sign excluded

// MCBPC values: macroblock type * 4 + chroma coded-block pattern; kMcbpcStuffing is padding.
inline constexpr uint8_t kMcbpcStuffing = 0xFF;
enum MbType : int { kInter = 0, kInterQ = 1, kInter4V = 2, kIntra = 3, kIntraQ = 4 };

const CoefEntry* CoefTable();       // 1 << kCoefBits entries
const VlcEntry* IntraMcbpcTable();  // 1 << kMcbpcBits
const VlcEntry* InterMcbpcTable();  // 1 << kMcbpcBits
const VlcEntry* CbpyTable();        // 1 << kCbpyBits: the intra pattern
const VlcEntry* MvdTable();         // 1 << kMvdBits: absolute value in half pixels (0..32)

// The coefficient order in a block.
extern const uint8_t kZigzag[64];

}  // namespace flash::video::h263
