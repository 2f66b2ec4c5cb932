// Video embedded in a movie: a DefineVideoStream character and its VideoFrame packets, decoded by
// our FLV decoders (flash/video/: Sorenson H.263 and Screen Video; other codecs draw nothing) and
// drawn over the character's rectangle like a clipped picture. A placement's ratio names the frame
// shown. Portable.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "flash/swf/swf_file.h"
#include "flash/swf/swf_raster.h"
#include "flash/video_decoder.h"

namespace flash::swf {

struct VideoStream {
    int frameCount = 0;
    int width = 0, height = 0;  // the character's rectangle, stage pixels
    int deblocking = 0;         // 0: as each packet says, 1: off, more: on
    bool smoothing = false;
    int codec = 0;              // FLV video codec id
    std::map<int, Tag> packets; // frame number -> the codec's packet of that frame
};

// Largest number of packets kept of one stream (a frame number occurs once).
inline constexpr size_t kMaxVideoPackets = 1u << 16;
// Most pixels decoded to show one frame (from the key frame before it).
inline constexpr double kMaxVideoDecodePixels = 1 << 28;

// DefineVideoStream into `out` (its packets are left alone); false when the tag is short.
bool ReadVideoStream(const Tag& t, uint16_t& id, VideoStream& out);
// A VideoFrame tag: the stream it belongs to, its frame number and the packet after them.
bool ReadVideoFrame(const Tag& t, uint16_t& stream, int& frame, Tag& packet);

// The decoding of one stream, kept from frame to frame so playing forward decodes each packet once;
// going back, or forward past a key frame, decodes again from the key frame before the one asked for.
class VideoPlayback {
public:
    // The picture of frame `frame`: the packet numbered so, or the last one before it. Null when
    // there is none yet, the codec has no decoder here, or nothing could be decoded.
    const Bitmap* At(const VideoStream& s, int frame);
    // The pixels of the pictures it decodes (what its memory grows with).
    size_t Pixels() const { return static_cast<size_t>(frame_.width) * static_cast<size_t>(frame_.height); }

private:
    bool Feed(const VideoStream& s, const Tag& packet, bool shown);

    std::unique_ptr<VideoDecoder> decoder_;
    bool tried_ = false;
    int decoded_ = -1;  // the last frame number handed to the decoder
    bool valid_ = false;
    VideoFrame frame_;
    Bitmap picture_;
    std::vector<uint8_t> tag_;  // a packet behind the FLV video byte the decoders read first
};

// True when the packet decodes without the pictures before it (an intra picture, or a Screen Video
// picture that holds every block).
bool IsVideoKeyPacket(int codec, const uint8_t* data, size_t size);

// Draws `picture` over the stream's rectangle (0, 0)-(width, height) stage pixels, character space.
void DrawVideo(ShapeRenderer& renderer, Canvas& canvas, const VideoStream& s, const Bitmap& picture,
               const Matrix& toDevice, const CxForm& cx, const Mask& mask);

}  // namespace flash::swf
