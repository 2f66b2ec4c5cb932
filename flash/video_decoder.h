// The frame sink of the Flash stand-in: how a video decoder plugs into the stage.
//
// The stage hands every video tag of the playing stream, in file order, to the decoder made for
// the stream's codec, when the clock reaches the tag's time; the frame the decoder returns is shown
// in the video rectangle until the next one. Without a factory, or when the factory gives no
// decoder for a codec, the video rectangle stays black and the sound plays.
//
// Portable: no <windows.h>; decoders live in flash/video/ and are tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace flash {

// FLV video codec ids (low four bits of a video tag's first byte).
enum VideoCodec : int {
    kCodecH263 = 2,         // Sorenson H.263
    kCodecScreen = 3,       // Screen Video
    kCodecVp6 = 4,          // On2 VP6
    kCodecVp6Alpha = 5,     // On2 VP6 with alpha channel
    kCodecScreen2 = 6,      // Screen Video version 2
    kCodecAvc = 7,          // H.264
};

// FLV video frame types (high four bits of a video tag's first byte).
enum VideoFrameType : int {
    kFrameKey = 1,
    kFrameInter = 2,
    kFrameDisposable = 3,
    kFrameGeneratedKey = 4,
    kFrameInfo = 5,  // a command frame: no picture
};

// One video tag as the stage hands it over. `data` is the whole tag payload, first byte included
// (so a VP6 decoder finds its size adjustment byte at data[1], an H.264 one its packet type at
// data[1] and composition time at data[2..4]); it is valid only during the Decode call.
struct VideoTag {
    int codec = 0;          // VideoCodec
    int frameType = 0;      // VideoFrameType
    uint32_t timestamp = 0; // milliseconds, the tag's time (extended byte included)
    const uint8_t* data = nullptr;
    size_t size = 0;
    // False when a later tag is already due: this picture will not be seen. The decoder still
    // decodes it (later pictures are predicted from it) but need not fill `frame`, and returns false.
    bool shown = true;
};

// A decoded picture: 32-bit BGRA, rows top-down, `stride` bytes apart (at least 4 × width).
// The alpha byte is ignored by the stage (the picture is opaque).
struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> pixels;  // stride × height bytes
    // The size the stage draws the picture at (0: not known). A decoder may hand the picture
    // at this size, which the stage then copies without stretching.
    int fitWidth = 0;
    int fitHeight = 0;
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    // True for the codec ids this decoder handles.
    virtual bool Accepts(int codec) const = 0;
    // Forget the reference pictures: the stage seeked, the next tag it hands over is a key frame.
    // What the stream said about itself before (an H.264 sequence header) is kept.
    virtual void Reset() = 0;
    // Decodes one tag. True when `frame` now holds a picture to show (it may reuse the buffer of
    // the previous call); false when this tag gives nothing to show (a sequence header, an info
    // frame, damaged data, a picture size it refuses) and the stage keeps what it shows.
    // Never reads outside the tag, never throws.
    virtual bool Decode(const VideoTag& tag, VideoFrame& frame) = 0;
    // The picture last handed out, again at the frame's (changed) fit size; false when the
    // decoder cannot, and `frame` is left as it was.
    virtual bool Refit(VideoFrame& frame) {
        (void)frame;
        return false;
    }

    // Decoders whose pictures come out later than their tags or in another order (H.264 with
    // B-pictures; a platform decoder that keeps pictures back) hold what comes out with its
    // presentation time instead, and the stage takes the picture its clock has reached. The stage
    // then calls Send, PushOut and Take, never Decode.
    virtual bool HoldsPictures() const { return false; }
    // Decodes one tag; the pictures that come out are held.
    virtual void Send(const VideoTag& tag) { (void)tag; }
    // What the codec still keeps back comes out and is held: the end of the stream, or the one
    // picture wanted at once after a seek. The tags sent next start with a key frame.
    virtual void PushOut() {}
    // Presentation times (ms: tag time + composition time) of the held pictures, earliest first.
    virtual const std::vector<int64_t>& HeldTimes() const {
        static const std::vector<int64_t> none;
        return none;
    }
    // Drops the held pictures before `index` and hands that one out in `frame`; false when it
    // cannot be converted (`frame` is then left as it was). Either way it is no longer held.
    virtual bool Take(size_t index, VideoFrame& frame) {
        (void)index;
        (void)frame;
        return false;
    }
};

// Makes a decoder for a codec id, or null when there is none for it. Called once per stream, on
// the user-interface thread, with the codec of the stream's first video tag.
using VideoDecoderFactory = std::function<std::unique_ptr<VideoDecoder>(int codec)>;

namespace detail {
inline VideoDecoderFactory& DecoderFactorySlot() {
    static VideoDecoderFactory factory;
    return factory;
}
}  // namespace detail

// Installs the factory every Flash stand-in uses from its next stream on (an empty one: none).
inline void SetVideoDecoderFactory(VideoDecoderFactory factory) {
    detail::DecoderFactorySlot() = std::move(factory);
}

// A decoder for `codec` from the installed factory, or null.
inline std::unique_ptr<VideoDecoder> MakeVideoDecoder(int codec) {
    auto& factory = detail::DecoderFactorySlot();
    if (!factory) return nullptr;
    std::unique_ptr<VideoDecoder> decoder = factory(codec);
    if (decoder && !decoder->Accepts(codec)) decoder.reset();
    return decoder;
}

}  // namespace flash
