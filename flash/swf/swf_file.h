// The SWF container: "FWS" plain, "CWS" inflated by zlib never past the header's file length,
// "ZWS" (LZMA, a later format) refused with a reason. A header whose length passes
// kMaxExpandedBytes is refused before anything is inflated. A cut file keeps the tags it holds
// whole. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flash/swf/swf_reader.h"

namespace flash::swf {

// Largest movie read (its length as the header states it, inflated): four times the largest file
// the control reads, and far beyond any real movie.
inline constexpr size_t kMaxExpandedBytes = 64u << 20;
// What reading a movie may build from it besides its pictures and sound (a Budget): tag lists,
// frames, shapes, glyphs, text records and the like, a few times what a movie of kMaxExpandedBytes
// of shapes needs.
inline constexpr size_t kMaxMovieStructureBytes = 128u << 20;
// The error of a movie refused for what reading it would take.
inline constexpr char kOverBudget[] = "the movie needs more memory than a movie may take";

struct Tag {
    int code = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

enum TagCode : int {
    kEnd = 0, kShowFrame = 1, kDefineShape = 2, kPlaceObject = 4, kRemoveObject = 5, kDefineBits = 6,
    kDefineButton = 7, kJpegTables = 8, kSetBackgroundColor = 9, kDefineFont = 10, kDefineText = 11,
    kDoAction = 12, kDefineFontInfo = 13, kDefineSound = 14, kStartSound = 15, kDefineButtonSound = 17, kDefineButtonCxform = 23,
    kSoundStreamHead = 18, kSoundStreamBlock = 19, kDefineBitsLossless = 20, kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22, kProtect = 24, kPlaceObject2 = 26, kRemoveObject2 = 28, kDefineShape3 = 32,
    kDefineText2 = 33, kDefineButton2 = 34, kDefineBitsJpeg3 = 35, kDefineBitsLossless2 = 36,
    kDefineEditText = 37, kDefineSprite = 39, kFrameLabel = 43, kSoundStreamHead2 = 45,
    kDefineMorphShape = 46, kDefineFont2 = 48, kDefineVideoStream = 60, kVideoFrame = 61,
    kPlaceObject3 = 70, kDefineFontInfo2 = 62, kDefineFont3 = 75, kDefineShape4 = 83, kDefineMorphShape2 = 84,
    kDefineBitsJpeg4 = 90,
};

struct SwfFile {
    bool valid = false;
    std::string error;  // why a file gives no movie
    bool compressed = false;
    bool cut = false;   // the body ended before the header's length (or the limit)
    int version = 0;
    uint32_t fileLength = 0;
    Rect frame;
    double frameRate = 0;  // as stored (8.8)
    int frameCount = 0;
    std::vector<uint8_t> body;  // the tags, after the frame rectangle, rate and count
    std::vector<Tag> tags;      // into body, up to End or the last whole tag
};

// The tag list is taken from `budget` (none, and no movie, when it does not fit).
SwfFile OpenSwf(const uint8_t* data, size_t size, Budget& budget, size_t maxExpanded = kMaxExpandedBytes);

// The tags of a stretch of bytes (a movie body or a sprite's), stopping at End or at a tag cut
// short; counted before they are kept, and empty when `budget` cannot hold them.
std::vector<Tag> ReadTags(const uint8_t* data, size_t size, Budget& budget);

}  // namespace flash::swf
