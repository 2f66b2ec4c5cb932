#include "flash/video/flv_video_decoder.h"

#include "flash/video/convert.h"

namespace flash::video {

void FlvVideoDecoder::Reset() {
    h263_.Reset();
    screen_.Reset();
    last_ = Result::kNone;
    shownH263_ = false;
}

YuvPicture FlvVideoDecoder::ShownYuv() const { return filtered_ ? deblocked_.Picture() : h263_.Picture(); }

bool FlvVideoDecoder::Decode(const VideoTag& tag, VideoFrame& frame) {
    last_ = Result::kNone;
    filtered_ = false;
    if (!tag.data || tag.size < 2 || tag.codec != codec_) return false;
    if (tag.frameType == kFrameInfo) return false;
    const uint8_t* data = tag.data + 1;
    size_t size = tag.size - 1;
    if (codec_ == kCodecH263) {
        shownH263_ = false;  // the decoder's planes move on from what was handed out
        H263Decoder::Status s = h263_.Decode(data, size);
        if (s == H263Decoder::Status::kNone) return false;
        last_ = s == H263Decoder::Status::kPicture ? Result::kPicture : Result::kConcealed;
        if (!tag.shown) return false;
        YuvPicture p = h263_.Picture();
        if (deblock_ && h263_.Header().deblock) {
            deblocked_.Make(p, h263_.MacroblockQuant(), h263_.MacroblockColumns());
            p = deblocked_.Picture();
            filtered_ = true;
        }
        ToFrame(p, frame, scaler_);
        handedOut_ = p;
        shownH263_ = true;
        return true;
    }
    if (codec_ == kCodecScreen) {
        ScreenVideoDecoder::Status s = screen_.Decode(data, size);
        if (s == ScreenVideoDecoder::Status::kNone) return false;
        last_ = s == ScreenVideoDecoder::Status::kPicture ? Result::kPicture : Result::kConcealed;
        if (!tag.shown) return false;
        frame.width = screen_.Width();
        frame.height = screen_.Height();
        frame.stride = 4 * frame.width;
        frame.pixels.resize(static_cast<size_t>(frame.stride) * frame.height);
        BgrToBgra(screen_.Bgr(), frame.width, frame.height, frame.pixels.data(), frame.stride);
        return true;
    }
    return false;
}

bool FlvVideoDecoder::Refit(VideoFrame& frame) {
    if (codec_ != kCodecH263 || !shownH263_) return false;
    ToFrame(handedOut_, frame, scaler_);
    return true;
}

std::unique_ptr<VideoDecoder> MakeFlvVideoDecoder(int codec) {
    if (codec == kCodecH263 || codec == kCodecScreen) return std::make_unique<FlvVideoDecoder>(codec);
    return nullptr;
}

}  // namespace flash::video
