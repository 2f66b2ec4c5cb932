// H.264 goes through the platform's decoder: what it gives for a libx264 file is compared with
// ffmpeg's decoding of the same file; the codecs nobody decodes get no decoder (a black stage).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flash/mf_h264_decoder.h"
#include "flash/net_stream.h"
#include "flash/tests/fakes.h"
#include "flash/video/flv_video_file.h"
#include "flash/win_media.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

namespace {

using namespace flash;

std::vector<uint8_t> ReadFile(const std::string& name) {
    return testsupport::ReadBytes(testsupport::BinaryDir() + "\\flash-video-fixtures\\" + name);
}

// PSNR of the colour bytes of a picture against reference picture `ref` (both w x h BGRA).
double Psnr(const VideoFrame& frame, const uint8_t* ref, int w = 320, int h = 240) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double e = double(frame.pixels[size_t(y) * frame.stride + 4 * x + c]) - ref[(size_t(y) * w + x) * 4 + c];
                sum += e * e;
            }
    double mse = sum / (double(w) * h * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255 / mse);
}

TEST(FlashH264, PlatformDecoderGivesFfmpegsPicturesInOrder) {
    std::vector<uint8_t> file = ReadFile("h264_qvga.flv"), ref = ReadFile("h264_qvga.bgra");
    const size_t pictureBytes = 320 * 240 * 4;
    ASSERT_EQ(ref.size() % pictureBytes, 0u);
    const int pictures = int(ref.size() / pictureBytes);
    std::vector<video::FlvVideoTagRef> tags = video::ReadFlvVideoTags(file.data(), file.size());
    ASSERT_EQ(int(tags.size()), pictures + 2) << "a sequence header, one tag a picture, the end of the sequence";
    ASSERT_EQ(file[tags.back().offset + 1], 2);

    std::unique_ptr<VideoDecoder> decoder = MakeProgramVideoDecoder(kCodecAvc);
    ASSERT_TRUE(decoder) << "no H.264 decoder transform (under Wine it needs gstreamer1.0-libav)";
    EXPECT_TRUE(decoder->Accepts(kCodecAvc));
    ASSERT_TRUE(decoder->HoldsPictures());
    // the presentation times the file gives (tag time + composition offset), in display order
    std::vector<int64_t> times;
    for (size_t i = 0; i < tags.size(); ++i) {
        const uint8_t* p = file.data() + tags[i].offset;
        if (p[1] == 1) times.push_back(int64_t(tags[i].timestamp) + (int32_t(uint32_t(p[2]) << 24 | p[3] << 16 | p[4] << 8) >> 8));
    }
    std::sort(times.begin(), times.end());
    // Pictures come out in display order with their times, every one: under Wine 8 nine tags late
    // (GStreamer ignores the low-latency wish), the last ones pushed out at the end of the sequence.
    auto play = [&](size_t from) {
        VideoFrame frame;
        int got = 0, sentPictures = 0;
        double worst = 99;
        for (size_t i = from; i < tags.size(); ++i) {
            decoder->Send(video::MakeVideoTag(file.data() + tags[i].offset, tags[i]));
            sentPictures += file[tags[i].offset + 1] == 1;
            while (!decoder->HeldTimes().empty()) {
                const int64_t time = decoder->HeldTimes().front();
                EXPECT_TRUE(decoder->Take(0, frame));
                EXPECT_EQ(frame.width, 320);
                EXPECT_EQ(frame.height, 240);
                if (frame.width != 320 || frame.height != 240 || got >= pictures) return -1;
                EXPECT_EQ(time, times[got]) << "picture " << got;
                // the same decoding (H.264 is exact), converted by two converters
                const double psnr = Psnr(frame, ref.data() + size_t(got) * pictureBytes);
                EXPECT_GE(psnr, 40.0) << "tag " << i << " picture " << got;
                EXPECT_LE(got, sentPictures) << "a picture before its tag";
                worst = std::min(worst, psnr);
                ++got;
            }
        }
        std::printf("%d of %d pictures, worst %.1f dB\n", got, pictures, worst);
        return got;
    };
    EXPECT_EQ(play(0), pictures);
    // a seek: after Reset the stream goes on from its key frame, the sequence header kept
    decoder->Reset();
    EXPECT_EQ(play(1), pictures) << "the same pictures again";
    // a still picture: the key frame alone, pushed out
    decoder->Reset();
    decoder->Send(video::MakeVideoTag(file.data() + tags[1].offset, tags[1]));
    decoder->PushOut();
    ASSERT_EQ(decoder->HeldTimes().size(), 1u);
    EXPECT_EQ(decoder->HeldTimes()[0], times[0]);
    VideoFrame frame;
    ASSERT_TRUE(decoder->Take(0, frame));
    EXPECT_GE(Psnr(frame, ref.data()), 40.0);
    // drawn half as large again, as a full screen draws it: the picture comes at that size for
    // the window system to copy one to one, as ffmpeg scales it bilinearly
    decoder->Reset();
    decoder->Send(video::MakeVideoTag(file.data() + tags[1].offset, tags[1]));
    decoder->PushOut();
    ASSERT_EQ(decoder->HeldTimes().size(), 1u);
    VideoFrame fitted;
    fitted.fitWidth = 480;
    fitted.fitHeight = 360;
    ASSERT_TRUE(decoder->Take(0, fitted));
    ASSERT_EQ(fitted.width, 480);
    ASSERT_EQ(fitted.height, 360);
    const std::vector<uint8_t> larger = ReadFile("h264_qvga_480x360.bgra");
    ASSERT_EQ(larger.size(), size_t(480) * 360 * 4);
    EXPECT_GE(Psnr(fitted, larger.data(), 480, 360), 35.0);
}

// A sound device at the fake clock's pace that finds the click in what it was given: the first
// frame louder than half the full scale since it was opened or flushed (-1 before one came). Each
// write looks at its own samples only, so a long clip costs no more to watch than a short one.
class Recorded : public flashtest::FakeSound {
public:
    explicit Recorded(flashtest::FakeClock& clock) : FakeSound(clock, true) {}
    void Write(const int16_t* samples, size_t frames) override {
        const int channels = std::max(1, format.channels);
        for (size_t i = 0; click < 0 && i < frames * format.channels; ++i)
            if (std::abs(samples[i]) > 16384) click = written + int64_t(i) / channels;
        written += int64_t(frames);
        FakeSound::Write(samples, frames);
    }
    bool Open(const PcmFormat& f) override {
        Forget();
        return FakeSound::Open(f);
    }
    void Flush() override {
        Forget();
        FakeSound::Flush();
    }
    int64_t click = -1;

private:
    void Forget() {
        click = -1;
        written = 0;
    }
    int64_t written = 0;  // frames since opened or flushed
};

bool White(const VideoFrame& f) {
    uint64_t sum = 0, n = 0;
    for (int y = 0; y < f.height; y += 8)
        for (int x = 0; x < f.width; x += 8, ++n) sum += f.pixels[size_t(y) * f.stride + 4 * x + 1];
    return n && sum / n > 230;
}

// A played clip: when each picture is shown and when the click is played, by the stream's clock
// (the fake clock moves 2 ms a step; the sound plays at its pace).
struct Playing {
    flashtest::FakeClock clock;
    Recorded sound{clock};
    std::unique_ptr<NetStream> stream;
    uint64_t serial = 0;
    int pictures = 0;
    double flashAt = -1, clickAt = -1;
    bool stopped = false;

    explicit Playing(std::vector<uint8_t> file) {
        NetStreamDeps deps;
        deps.clock = &clock;
        deps.sound = &sound;
        auto bytes = flashtest::LocalFile(std::move(file));
        deps.sources = [bytes](const std::wstring&) { return std::make_unique<flashtest::FakeSource>(bytes); };
        deps.audioDecoders = MakePlatformAudioDecoder;
        stream = std::make_unique<NetStream>(deps);
        SetVideoDecoderFactory(MakeProgramVideoDecoder);
        stream->Play(L"clip.flv");
        SetVideoDecoderFactory(nullptr);
    }
    // Reads what changed after a pump.
    void Look() {
        for (const NetStreamEvent& e : stream->TakeEvents()) stopped |= e.code == L"NetStream.Play.Stop";
        const double now = stream->Time();
        if (stream->FrameSerial() != serial && stream->Frame()) {
            serial = stream->FrameSerial();
            ++pictures;
            if (flashAt < 0 && White(*stream->Frame())) flashAt = now;
        }
        if (clickAt < 0 && sound.click >= 0 && sound.PlayedFrames() > sound.click) clickAt = now;
    }
    void Restart() {
        flashAt = clickAt = -1;
        pictures = 0;
        stopped = false;
    }
    // Plays until the stream stops or `seconds` of the clock went by.
    void Run(double seconds) {
        for (int64_t end = clock.now + int64_t(seconds * 1e6); !stopped && clock.now < end; clock.now += 2000) {
            stream->Pump();
            Look();
        }
    }
};

// Pictures are shown by their presentation times, so a white picture and a click made at the same
// moment meet (the platform decoder keeps pictures back; B-pictures come out of order), also
// after seeks and a pause.
void FlashAndClickMeetIn(const char* file) {
    SCOPED_TRACE(file);
    Playing p(ReadFile(file));
    p.Run(10);
    ASSERT_GE(p.flashAt, 0) << "the white picture was never shown";
    ASSERT_GE(p.clickAt, 0) << "the click was never played";
    const double offset = (p.flashAt - p.clickAt) * 1000;
    std::printf("%s: white picture shown at %.0f ms, click played at %.0f ms: offset %+.0f ms; %d pictures\n",
                file, p.flashAt * 1000, p.clickAt * 1000, offset, p.pictures);
    EXPECT_LE(std::abs(offset), 40.0) << "more than a frame apart";
    EXPECT_TRUE(p.stopped);
    EXPECT_EQ(p.pictures, 75) << "every picture, the last ones held in the decoder too";

    // A seek while paused shows the key frame at once and nothing moves until playing goes on;
    // the pictures after it all show up to the end; after a seek back they still meet the sound.
    p.Restart();
    p.stream->Seek(0.5);
    p.Run(0.5);
    p.stream->Pause(true);
    const uint64_t before = p.serial;
    p.stream->Seek(2.5);  // the key frame at 2 s (shown at 2.08 s)
    p.Look();
    EXPECT_NE(p.serial, before) << "the picture at the new place shows at once";
    EXPECT_DOUBLE_EQ(p.stream->Time(), 2.0);
    p.pictures = 0;
    p.Run(1);
    EXPECT_EQ(p.pictures, 0) << "paused";
    EXPECT_DOUBLE_EQ(p.stream->Time(), 2.0);
    p.stream->Pause(false);
    p.Run(5);
    EXPECT_TRUE(p.stopped);
    EXPECT_EQ(p.pictures, 25) << "the pictures from 2.08 s to 3.04 s";
    EXPECT_LT(p.flashAt, 0);
    // back before the flash, playing
    p.Restart();
    p.stream->Seek(0.3);
    p.Run(10);
    ASSERT_GE(p.flashAt, 0);
    ASSERT_GE(p.clickAt, 0);
    std::printf("after a seek: offset %+.0f ms\n", (p.flashAt - p.clickAt) * 1000);
    EXPECT_LE(std::abs(p.flashAt - p.clickAt), 0.040);
    EXPECT_TRUE(p.stopped);
    EXPECT_EQ(p.pictures, 75 + 1) << "the still picture at the seek, then every picture";
}

TEST(FlashH264, FlashAndClickMeet) {
    for (const char* file : {"h264_flash_click.flv", "h264_aac_flash_click.flv"}) FlashAndClickMeetIn(file);
}

// Which codecs the program plays; every other one leaves the stage black while the sound plays.
TEST(FlashH264, ProgramDecodersByCodec) {
    struct {
        int codec;
        bool decoded;
    } cases[] = {{kCodecH263, true}, {kCodecScreen, true}, {kCodecVp6, false}, {kCodecVp6Alpha, false},
                 {kCodecScreen2, false}, {0, false}, {15, false}};
    for (auto c : cases) {
        std::unique_ptr<VideoDecoder> d = MakeProgramVideoDecoder(c.codec);
        EXPECT_EQ(bool(d), c.decoded) << "codec " << c.codec;
        if (d) {
            EXPECT_TRUE(d->Accepts(c.codec));
        }
    }
    // before its sequence header, and on damaged data, the H.264 decoder shows nothing
    std::unique_ptr<VideoDecoder> d = MakeProgramVideoDecoder(kCodecAvc);
    ASSERT_TRUE(d);
    std::vector<uint8_t> file = ReadFile("h264_qvga.flv");
    std::vector<video::FlvVideoTagRef> tags = video::ReadFlvVideoTags(file.data(), file.size());
    ASSERT_GE(tags.size(), 3u);
    VideoFrame frame;
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(file.data() + tags[1].offset, tags[1]), frame)) << "no sequence header yet";
    std::vector<uint8_t> cut(file.begin() + tags[0].offset, file.begin() + tags[0].offset + 9);
    video::FlvVideoTagRef cutRef{0, 0, cut.size()};
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(cut.data(), cutRef), frame)) << "a cut sequence header";
    uint8_t junk[] = {0x17, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};  // a NAL length past the tag
    video::FlvVideoTagRef junkRef{40, 0, sizeof junk};
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(junk, junkRef), frame));
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(file.data() + tags[0].offset, tags[0]), frame));
    EXPECT_FALSE(d->Decode(video::MakeVideoTag(junk, junkRef), frame)) << "after the header";
}

}  // namespace
