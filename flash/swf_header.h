// The header of an SWF file and the tags before its first frame: what the stand-in needs to show a
// plain movie (stage, rate, frame count, background) and to recognise the player movie by the
// marker in its metadata tag. Portable.
// "CWS" files are inflated with zlib only as far as the walk goes, and the walk is capped, so a
// small file that expands hugely costs little. "ZWS" (LZMA) and damaged files give no movie.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace flash {

struct SwfInfo {
    bool valid = false;
    bool compressed = false;
    int version = 0;
    uint32_t fileLength = 0;  // as the header declares it (expanded size)
    int32_t xMinTwips = 0, xMaxTwips = 0, yMinTwips = 0, yMaxTwips = 0;
    double frameRate = 0;  // frames per second as stored (8.8 fixed point)
    int frameCount = 0;
    std::optional<uint32_t> backgroundRgb;  // 0xRRGGBB of the SetBackgroundColor tag
    std::string metadata;                   // text of the Metadata tag (77), when there is one

    int StageWidthPixels() const { return (xMaxTwips - xMinTwips) / 20; }
    int StageHeightPixels() const { return (yMaxTwips - yMinTwips) / 20; }
};

// Bytes of tags walked (and so inflated) before the first frame at most.
inline constexpr size_t kSwfMaxWalk = 4u << 20;

SwfInfo ReadSwfHeader(const uint8_t* data, size_t size);

// True when the movie carries the player-movie marker in its metadata tag.
bool IsPlayerMovie(const SwfInfo& info);

}  // namespace flash
