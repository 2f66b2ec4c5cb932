// Whole FLV files through our video decoders, as the stand-in feeds them: every video tag in file
// order to the decoder made for the first tag's codec, the late ones marked not shown.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/video/flv_video_decoder.h"
#include "flash/video/flv_video_file.h"

using namespace flash;
using namespace flash::video;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<FlvVideoTagRef> tags = ReadFlvVideoTags(data, size);
    if (tags.empty()) return 0;
    // the tag's bytes exactly, so a read past them is seen
    std::vector<uint8_t> first(data + tags[0].offset, data + tags[0].offset + tags[0].size);
    std::unique_ptr<VideoDecoder> made = MakeFlvVideoDecoder(first[0] & 0x0F);
    if (!made) return 0;
    auto* decoder = static_cast<FlvVideoDecoder*>(made.get());
    VideoFrame frame;
    // a few bytes a tag can ask for 4096 x 4096 pictures: a budget of pixels keeps every run short
    uint64_t pixels = 0;
    for (size_t i = 0; i < tags.size() && pixels < (uint64_t{1} << 26); ++i) {
        std::vector<uint8_t> bytes(data + tags[i].offset, data + tags[i].offset + tags[i].size);
        VideoTag tag = MakeVideoTag(bytes.data(), tags[i]);
        tag.shown = i % 3 != 1;
        if (decoder->Accepts(tag.codec) && decoder->Decode(tag, frame) &&
            frame.pixels.size() < static_cast<size_t>(frame.stride) * frame.height)
            __builtin_trap();
        if (i == tags.size() / 2 && tags.size() > 8) decoder->Reset();
        const H263Header& h = decoder->H263().Header();
        pixels += uint64_t(h.width) * h.height + uint64_t(decoder->Screen().Width()) * decoder->Screen().Height();
    }
    return 0;
}
