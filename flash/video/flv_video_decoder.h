// Our decoders behind the Flash stand-in's frame sink: Sorenson H.263 (codec 2) and Screen Video
// (codec 3), turned into the stage's BGRA pictures. Other codecs get no decoder here.
#pragma once
#include <memory>

#include "flash/video/deblock.h"
#include "flash/video/h263_decoder.h"
#include "flash/video/scale.h"
#include "flash/video/screen_video.h"
#include "flash/video_decoder.h"

namespace flash::video {

class FlvVideoDecoder : public VideoDecoder {
public:
    // `deblock`: show H.263 pictures through the deblocking filter when their header asks for it.
    explicit FlvVideoDecoder(int codec, bool deblock = true) : codec_(codec), deblock_(deblock) {}

    bool Accepts(int codec) const override { return codec == codec_; }
    void Reset() override;
    bool Decode(const VideoTag& tag, VideoFrame& frame) override;
    bool Refit(VideoFrame& frame) override;

    // What the last Decode gave before conversion (tools and tests).
    enum class Result { kPicture, kConcealed, kNone };
    Result LastResult() const { return last_; }
    // H.263: the decoded planes (unfiltered) and the planes shown (filtered when asked).
    YuvPicture DecodedYuv() const { return h263_.Picture(); }
    YuvPicture ShownYuv() const;
    const H263Decoder& H263() const { return h263_; }
    const ScreenVideoDecoder& Screen() const { return screen_; }

private:
    int codec_;
    bool deblock_;
    bool filtered_ = false;
    Result last_ = Result::kNone;
    H263Decoder h263_;
    ScreenVideoDecoder screen_;
    DeblockedPicture deblocked_;
    PictureScaler scaler_;
    YuvPicture handedOut_;    // the H.263 picture last handed out,
    bool shownH263_ = false;  // while the decoder's planes still hold it
};

// The factory the stand-in uses: a decoder for codecs 2 and 3, null for every other.
std::unique_ptr<VideoDecoder> MakeFlvVideoDecoder(int codec);

}  // namespace flash::video
