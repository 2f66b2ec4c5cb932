// The video tags of a whole FLV file in memory, read through the container's own framing
// (flv/flv_format.h). Used by the console tool, the tests, the benchmark and the fuzz target.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video_decoder.h"

namespace flash::video {

struct FlvVideoTagRef {
    uint32_t timestamp = 0;  // ms
    size_t offset = 0;       // of the payload (its first byte is the codec byte)
    size_t size = 0;
};

// Every video tag with a payload, in file order; a tag cut short by the end of the data ends the
// list. Empty when the data is not an FLV file.
std::vector<FlvVideoTagRef> ReadFlvVideoTags(const uint8_t* data, size_t size);

// The stage's view of a tag whose payload starts at `payload` (codec, frame type, time, bytes).
VideoTag MakeVideoTag(const uint8_t* payload, const FlvVideoTagRef& tag);

}  // namespace flash::video
