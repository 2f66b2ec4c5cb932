// The FLV framing the stream reader needs: file header, tag header, picture size of a video tag.
#pragma once
#include <cstddef>
#include <cstdint>

namespace runtime::flash::flvtags {

inline constexpr size_t kFileHeaderSize = 9;
inline constexpr size_t kTagHeaderSize = 11;

// "FLV" and the offset of the first tag block; false when the bytes are not an FLV header.
bool FileHeader(const uint8_t* p, size_t n, uint32_t& dataOffset);

struct TagHeader {
    uint8_t type = 0;
    uint32_t size = 0;
    uint32_t timestamp = 0;  // milliseconds, extended byte included
};
TagHeader ReadTagHeader(const uint8_t* p);

// Picture size carried by a video tag's payload (H.263 and VP6); false when it carries none.
bool PictureSize(int codec, const uint8_t* payload, size_t n, int& width, int& height);

}  // namespace runtime::flash::flvtags
