// The Flash ADPCM sound data (FLV sound format 1, and SWF sounds of format 1): a 2-bit code size
// (2 to 5 bits a sample), then packets of 4096 samples a channel, each a 16-bit first sample and a
// 6-bit step index a channel, then 4095 codes a channel interleaved, all in one bit stream. A cut
// packet gives the samples it holds. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace flash {

// Frames (samples a channel) the data gives.
size_t AdpcmFrames(const uint8_t* data, size_t size, int channels);
// Appends up to `maxFrames` frames of interleaved samples; returns the frames appended.
size_t DecodeAdpcm(const uint8_t* data, size_t size, int channels, std::vector<int16_t>& out,
                   size_t maxFrames = SIZE_MAX);
// Bytes of the data that give at least `frames` frames (all of it when it holds fewer).
size_t AdpcmBytesFor(const uint8_t* data, size_t size, int channels, size_t frames);

}  // namespace flash
