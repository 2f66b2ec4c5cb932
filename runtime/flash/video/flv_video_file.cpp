#include "runtime/flash/video/flv_video_file.h"

#include "flvextract/flv_format.h"

namespace runtime::flash::video {

std::vector<FlvVideoTagRef> ReadFlvVideoTags(const uint8_t* data, size_t size) {
    std::vector<FlvVideoTagRef> tags;
    flvextract::FlvHeader header;
    if (flvextract::ParseFlvHeader(data, size, header) != flvextract::FlvHeaderCheck::Ok) return tags;
    size_t pos = static_cast<size_t>(header.dataOffset) + flvextract::kPreviousTagSizeBytes;
    while (pos <= size && size - pos >= flvextract::kTagHeaderBytes) {
        flvextract::FlvTagHeader t = flvextract::ParseTagHeader(data + pos);
        size_t payload = pos + flvextract::kTagHeaderBytes;
        if (t.dataSize > size - payload) break;
        if ((t.type & 0x1F) == flvextract::kTagVideo && t.dataSize > 0) tags.push_back({t.timeStamp, payload, t.dataSize});
        pos = payload + t.dataSize + flvextract::kPreviousTagSizeBytes;
    }
    return tags;
}

VideoTag MakeVideoTag(const uint8_t* payload, const FlvVideoTagRef& tag) {
    VideoTag vt;
    vt.codec = payload[0] & 0x0F;
    vt.frameType = payload[0] >> 4;
    vt.timestamp = tag.timestamp;
    vt.data = payload;
    vt.size = tag.size;
    return vt;
}

}  // namespace runtime::flash::video
