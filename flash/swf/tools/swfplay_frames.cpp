// swfplay_frames: draws frames of an SWF movie with the player's own renderer.
//
//   swfplay_frames [--png DIR] [--wav FILE] [--mix FILE] [--frames N] [--scale S] INPUT.swf
//     --png DIR     each frame drawn as DIR/frame_NNNNN.png (1-based), as it plays from the start
//     --wav FILE    the root's stream sound of the frames played, as 16-bit PCM in its own format
//                   (linear PCM and ADPCM everywhere, MP3 in the Windows build through the system's
//                   codec)
//     --mix FILE    all the movie's sound as the player mixes it (stream sound of the root and of
//                   sprites, event sounds with their sound info), 44.1 kHz stereo: each frame lasts
//                   one period of sound, and the sounds left playing after the last frame are heard
//                   to their end (a minute at most)
//     --frames N    how many frames to play (default: the movie's frame count)
//     --scale S     canvas pixels a stage pixel (default 1)
// Prints the movie's stage, rate and frame count, then one line a frame. Exit code 0 on success,
// 1 when the file gives no movie (with the reason), 2 on a usage or file error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash/swf/movie_sound.h"
#include "flash/swf/swf_movie.h"
#include "flash/swf/swf_sound.h"
#include "flash/video/tools/png_encode.h"

#include "flash/video/tools/console_io.h"

#ifdef _WIN32
#include "flash/win_media.h"
static double ToDouble(const std::wstring& s) { return std::wcstod(s.c_str(), nullptr); }
#else
static double ToDouble(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
#endif

namespace {

using namespace flash::swf;

int Usage() {
    std::fprintf(stderr, "usage: swfplay_frames [--png DIR] [--wav FILE] [--mix FILE] [--frames N] [--scale S] INPUT.swf\n");
    return 2;
}

bool WriteWav(const Str& path, const flash::PcmFormat& f, const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'}), u32(36 + bytes), b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(static_cast<unsigned>(f.channels)), u32(static_cast<uint32_t>(f.rate));
    u32(static_cast<uint32_t>(f.rate * f.channels * 2)), u16(static_cast<unsigned>(f.channels * 2)), u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'}), u32(bytes);
    for (int16_t v : pcm) u16(static_cast<uint16_t>(v));
    std::FILE* out = Open(path, ARG("wb"));
    if (!out) return false;
    const bool wrote = std::fwrite(b.data(), 1, b.size(), out) == b.size();
    return std::fclose(out) == 0 && wrote;
}

// A device that plays what the tool lets it: its clock moves only when told, and it waits for what
// it has not been given by then.
class Recorder : public flash::SoundSink {
public:
    bool Open(const flash::PcmFormat& f) override { return f == flash::PcmFormat{MovieSound::kRate, 2}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    void Write(const int16_t* s, size_t frames) override { pcm.insert(pcm.end(), s, s + frames * 2); }
    int64_t PlayedFrames() override { return clock - base; }
    void Pause(bool) override {}
    void Flush() override {
        pcm.resize(std::min(pcm.size(), static_cast<size_t>(clock) * 2));
        base = clock;
    }
    void Advance(int64_t to) { clock = std::max(clock, to); }
    std::vector<int16_t> pcm;
    int64_t clock = 0, base = 0;
};

const flash::AudioDecoderFactory kCodecs = [](const flash::AudioTagFormat& f) {
#ifdef _WIN32
    return flash::MakeAcmDecoder(f);
#else
    (void)f;
    return std::unique_ptr<flash::AudioDecoder>();
#endif
};

int Run(int argc, Char** argv) {
    Str input, pngDir, wavPath, mixPath, framesText, scaleText;
    if (!ReadArgs(argc, argv,
                  {{ARG("--png"), &pngDir}, {ARG("--wav"), &wavPath}, {ARG("--mix"), &mixPath},
                   {ARG("--frames"), &framesText}, {ARG("--scale"), &scaleText}},
                  input))
        return Usage();
    long frames = framesText.empty() ? -1 : static_cast<long>(ToDouble(framesText));
    const double scale = scaleText.empty() ? 1 : ToDouble(scaleText);
    if (!(scale > 0 && scale <= 16)) return Usage();
    std::vector<uint8_t> bytes;
    if (!ReadInput("swfplay_frames", input, bytes)) return 2;
    Movie movie(bytes.data(), bytes.size());
    if (!movie.valid()) {
        std::printf("no movie: %s\n", movie.error().c_str());
        return 1;
    }
    const int w = static_cast<int>(movie.StageWidthTwips() / 20.0 * scale + 0.5);
    const int h = static_cast<int>(movie.StageHeightTwips() / 20.0 * scale + 0.5);
    std::printf("stage %dx%d rate %.3f frames %d%s\n", w, h, movie.File().frameRate, movie.TotalFrames(),
                movie.File().cut ? " (cut)" : "");
    if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 64e6) {
        std::printf("no movie: the stage has no drawable size\n");
        return 1;
    }
    if (frames < 0) frames = movie.TotalFrames();
    Recorder recorder;
    std::unique_ptr<MovieSound> mix;
    if (!mixPath.empty()) mix = std::make_unique<MovieSound>(movie, &recorder, kCodecs, 0);
    Player player(movie, mix ? std::function<void(const Tag&)>([&](const Tag& t) { mix->Start(t); }) : nullptr,
                  mix ? Player::SpriteStreamBlock([&](uint64_t clip, const Timeline& tl, int frame) { mix->SpriteBlock(clip, tl, frame); })
                      : nullptr);
    // where each frame's sound begins, in frames of sound at 44.1 kHz
    const double soundPeriod = MovieSound::kRate / std::clamp(movie.File().frameRate, 1.0 / 256, 120.0);
    auto soundAt = [&](long frame) { return static_cast<int64_t>(std::llround(frame * soundPeriod)); };
    Canvas canvas;
    const uint32_t bg = 0xFF000000u | movie.BackgroundRgb();
    const Matrix toCanvas = StageMatrix(movie, scale, scale, 0, 0);
    StreamDecoder sound(movie.StreamSound(), kCodecs);
    std::vector<int16_t> pcm;
    int soundFrame = 0;  // the root frame whose block was decoded last
    for (long f = 1; f <= frames; ++f) {
        if (f > 1) player.Tick();
        // the stream sound follows the root: a block a frame entered, from the start again after a jump
        if (player.FrameNum() != soundFrame) {
            if (player.FrameNum() != soundFrame + 1) sound.Reset();
            soundFrame = player.FrameNum();
            if (const Tag* block = StreamBlockOf(movie.Root(), soundFrame - 1)) sound.Decode(*block, pcm);
        }
        if (mix) {
            mix->Update(player.FrameNum() - 1, player.Playing());
            recorder.Advance(soundAt(f));
            mix->Update(player.FrameNum() - 1, player.Playing());
        }
        canvas.Reset(w, h, bg);
        player.Render(canvas, toCanvas);
        std::printf("frame %ld: movie frame %d%s\n", f, player.FrameNum(), player.Playing() ? "" : " (stopped)");
        if (!pngDir.empty() &&
            !WriteFrameFile(pngDir, f,
                            flash::video::EncodePngFromBgra(reinterpret_cast<const uint8_t*>(canvas.px.data()), w, h,
                                                            static_cast<ptrdiff_t>(w) * 4))) {
            std::fprintf(stderr, "swfplay_frames: cannot write a frame\n");
            return 2;
        }
    }
    if (!wavPath.empty()) {
        if (movie.StreamSound().present && !sound.CanDecode())
            std::printf("stream sound format %d has no decoder here: the sound is silent\n",
                        movie.StreamSound().format.soundFormat);
        flash::PcmFormat fmt = sound.Format();
        if (fmt.channels <= 0) fmt = {44100, 2};
        std::printf("sound %d Hz %d channels, %zu frames\n", fmt.rate, fmt.channels, pcm.size() / static_cast<size_t>(fmt.channels));
        if (!WriteWav(wavPath, fmt, pcm)) {
            std::fprintf(stderr, "swfplay_frames: cannot write the sound\n");
            return 2;
        }
    }
    if (mix) {
        for (long f = frames + 1;; ++f) {
            mix->HeardFrame();  // (a stream whose blocks ran out ends here once it was all heard)
            if (!mix->Active() || soundAt(f - 1 - frames) >= 60 * MovieSound::kRate) break;
            recorder.Advance(soundAt(f));
            mix->Update(player.FrameNum() - 1, player.Playing());
        }
        recorder.pcm.resize(static_cast<size_t>(recorder.clock) * 2, 0);
        std::printf("mix %d Hz 2 channels, %zu frames\n", MovieSound::kRate, recorder.pcm.size() / 2);
        if (!WriteWav(mixPath, {MovieSound::kRate, 2}, recorder.pcm)) {
            std::fprintf(stderr, "swfplay_frames: cannot write the sound\n");
            return 2;
        }
    }
    return 0;
}

}  // namespace

TOOL_MAIN(Run)
