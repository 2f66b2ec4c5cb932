#include "flash/video/flv_video_file.h"

#include "flv/flv_format.h"

namespace flash::video {

std::vector<FlvVideoTagRef> ReadFlvVideoTags(const uint8_t* data, size_t size) {
    std::vector<FlvVideoTagRef> tags;
    flv::FlvHeader header;
    if (flv::ParseFlvHeader(data, size, header) != flv::FlvHeaderCheck::Ok) return tags;
    size_t pos = static_cast<size_t>(header.dataOffset) + flv::kPreviousTagSizeBytes;
    while (pos <= size && size - pos >= flv::kTagHeaderBytes) {
        flv::FlvTagHeader t = flv::ParseTagHeader(data + pos);
        size_t payload = pos + flv::kTagHeaderBytes;
        if (t.dataSize > size - payload) break;
        if ((t.type & 0x1F) == flv::kTagVideo && t.dataSize > 0) tags.push_back({t.timeStamp, payload, t.dataSize});
        pos = payload + t.dataSize + flv::kPreviousTagSizeBytes;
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

}  // namespace flash::video
