// Whole FLV files through our video decoders, as the stand-in feeds them: every video tag in file
// order to the decoder made for the first tag's codec, the late ones marked not shown.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video/flv_video_decoder.h"
#include "flash/video/flv_video_file.h"
#include "flash/video/picture.h"

using namespace flash;
using namespace flash::video;

namespace {

// A few bytes of header can ask for a 4096 x 4096 picture; decoding such pictures makes each run
// slow without reaching other code, so the file ends at the first tag that asks for more.
constexpr uint64_t kMaxPicturePixels = 640 * 480;
constexpr uint64_t kMaxRunPixels = uint64_t{1} << 22;

uint64_t PicturePixels(int codec, const uint8_t* frameData, size_t size) {
    if (codec == kCodecH263) {
        H263Header h;
        if (ReadH263Header(frameData, size, h) == HeaderCheck::kOk) {
            if (h.width > kMaxPictureSide || h.height > kMaxPictureSide) __builtin_trap();  // refused, never made
            return uint64_t(h.width) * h.height;
        }
    } else if (codec == kCodecScreen) {
        ScreenVideoHeader h;
        if (ReadScreenVideoHeader(frameData, size, h)) return uint64_t(h.width) * h.height;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<FlvVideoTagRef> tags = ReadFlvVideoTags(data, size);
    if (tags.empty()) return 0;
    // the tag's bytes exactly, so a read past them is seen
    std::vector<uint8_t> first(data + tags[0].offset, data + tags[0].offset + tags[0].size);
    std::unique_ptr<VideoDecoder> made = MakeFlvVideoDecoder(first[0] & 0x0F);
    if (!made) return 0;
    auto* decoder = static_cast<FlvVideoDecoder*>(made.get());
    VideoFrame frame;
    uint64_t pixels = 0;
    for (size_t i = 0; i < tags.size() && pixels < kMaxRunPixels; ++i) {
        std::vector<uint8_t> bytes(data + tags[i].offset, data + tags[i].offset + tags[i].size);
        VideoTag tag = MakeVideoTag(bytes.data(), tags[i]);
        if (bytes.size() > 1) {
            uint64_t asked = PicturePixels(tag.codec, bytes.data() + 1, bytes.size() - 1);
            if (asked > kMaxPicturePixels) break;
            pixels += asked;
        }
        tag.shown = i % 3 != 1;
        if (decoder->Accepts(tag.codec) && decoder->Decode(tag, frame) &&
            frame.pixels.size() < static_cast<size_t>(frame.stride) * frame.height)
            __builtin_trap();
        if (i == tags.size() / 2 && tags.size() > 8) decoder->Reset();
    }
    return 0;
}
