// flvplay_frames: decodes the video of an FLV file with the player's own decoders.
//
//   flvplay_frames [options] INPUT.flv
//     --yuv FILE    every picture as raw yuv420p (Sorenson H.263), as decoded
//     --bgr FILE    every picture as raw bgr24 (Screen Video exactly; H.263 as the stage shows it)
//     --png DIR     every picture as DIR/frame_NNNNN.png, as the stage shows it
//     --shown       --yuv writes the pictures as shown (through the deblocking filter when asked)
//     --raw         the stage's pictures without the deblocking filter
// Prints one line a video tag: index, time in ms, frame type, what the decoder made of it, size.
// Exit code 0 when every tag gave a picture, 1 when some were concealed or gave none, 2 on a
// usage or file error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "flash/video/flv_video_decoder.h"
#include "flash/video/flv_video_file.h"
#include "flash/video/tools/console_io.h"
#include "flash/video/tools/png_encode.h"


namespace {

using namespace flash;
using namespace flash::video;

bool WriteAll(std::FILE* f, const uint8_t* p, size_t n) { return std::fwrite(p, 1, n, f) == n; }

int Usage() {
    std::fprintf(stderr, "usage: flvplay_frames [--yuv FILE] [--bgr FILE] [--png DIR] [--shown] [--raw] INPUT.flv\n");
    return 2;
}

int Run(int argc, Char** argv) {
    Str input, yuvPath, bgrPath, pngDir;
    bool shown = false, raw = false;
    if (!ReadArgs(argc, argv,
                  {{ARG("--yuv"), &yuvPath}, {ARG("--bgr"), &bgrPath}, {ARG("--png"), &pngDir},
                   {ARG("--shown"), nullptr, &shown}, {ARG("--raw"), nullptr, &raw}},
                  input))
        return Usage();
    std::vector<uint8_t> file;
    if (!ReadInput("flvplay_frames", input, file)) return 2;
    std::vector<FlvVideoTagRef> tags = ReadFlvVideoTags(file.data(), file.size());
    std::FILE* yuv = yuvPath.empty() ? nullptr : Open(yuvPath, ARG("wb"));
    std::FILE* bgr = bgrPath.empty() ? nullptr : Open(bgrPath, ARG("wb"));
    if ((!yuvPath.empty() && !yuv) || (!bgrPath.empty() && !bgr)) {
        std::fprintf(stderr, "flvplay_frames: cannot write the output\n");
        return 2;
    }
    std::unique_ptr<FlvVideoDecoder> decoder;
    bool allGood = !tags.empty();
    bool writeFailed = false;
    VideoFrame frame;
    std::vector<uint8_t> row;
    int pictures = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        const FlvVideoTagRef& t = tags[i];
        VideoTag vt = MakeVideoTag(file.data() + t.offset, t);
        if (!decoder) decoder = std::make_unique<FlvVideoDecoder>(vt.codec, !raw);
        bool got = decoder->Decode(vt, frame);
        const char* what = !got ? "none" : decoder->LastResult() == FlvVideoDecoder::Result::kPicture ? "picture" : "concealed";
        std::printf("%zu %u %d %s %d %d\n", i, t.timestamp, vt.frameType, what, got ? frame.width : 0, got ? frame.height : 0);
        if (!got || decoder->LastResult() != FlvVideoDecoder::Result::kPicture) allGood = false;
        if (!got) continue;
        ++pictures;
        if (yuv && vt.codec == kCodecH263) {
            YuvPicture p = shown ? decoder->ShownYuv() : decoder->DecodedYuv();
            int cw = (p.width + 1) / 2, ch = (p.height + 1) / 2;
            for (int y = 0; y < p.height; ++y) writeFailed |= !WriteAll(yuv, p.y + y * p.yStride, static_cast<size_t>(p.width));
            for (int y = 0; y < ch; ++y) writeFailed |= !WriteAll(yuv, p.u + y * p.cStride, static_cast<size_t>(cw));
            for (int y = 0; y < ch; ++y) writeFailed |= !WriteAll(yuv, p.v + y * p.cStride, static_cast<size_t>(cw));
        }
        if (bgr) {
            row.resize(static_cast<size_t>(frame.width) * 3);
            for (int y = 0; y < frame.height; ++y) {
                const uint8_t* s = frame.pixels.data() + static_cast<size_t>(y) * frame.stride;
                for (int x = 0; x < frame.width; ++x) std::memcpy(&row[3 * static_cast<size_t>(x)], s + 4 * x, 3);
                writeFailed |= !WriteAll(bgr, row.data(), row.size());
            }
        }
        if (!pngDir.empty())
            writeFailed |= !WriteFrameFile(
                pngDir, pictures, EncodePngFromBgra(frame.pixels.data(), frame.width, frame.height, frame.stride));
    }
    if (yuv) writeFailed |= std::fclose(yuv) != 0;
    if (bgr) writeFailed |= std::fclose(bgr) != 0;
    if (writeFailed) {
        std::fprintf(stderr, "flvplay_frames: writing the output failed\n");
        return 2;
    }
    return allGood ? 0 : 1;
}

}  // namespace

TOOL_MAIN(Run)
