// Video and sound embedded in movies against ffmpeg's decoding of the same files (make_fixtures.py):
// mean luma PSNR of every frame as drawn; the ratio picks the frame, going back decodes again from
// a key frame; smoothing as the stream says; codecs without a decoder leave their place empty.
// Linear PCM stream and event sounds equal ffmpeg's decoding; on a sound device the stream sound is
// the clock the root follows, never ahead of the frame clock; event sounds are mixed in.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flash/swf/movie_clock.h"
#include "flash/swf/swf_movie.h"
#include "flash/swf/swf_writer.h"
#include "flash/swf/tests/tag_bytes.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

namespace flash::swf {
namespace {

namespace w = writer;

std::string Fixture(const std::string& name) { return testsupport::BinaryDir() + "/flash-swf-fixtures/" + name; }
using testsupport::ReadBytes;

double Luma(uint32_t bgra) {
    return 0.299 * ((bgra >> 16) & 0xFF) + 0.587 * ((bgra >> 8) & 0xFF) + 0.114 * (bgra & 0xFF);
}

// Luma PSNR of a drawn frame against a BGRA picture of the same size (99 when equal).
double LumaPsnr(const Canvas& c, const uint8_t* ref) {
    double se = 0;
    const size_t n = static_cast<size_t>(c.width) * c.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* r = ref + 4 * i;
        double d = Luma(c.px[i]) - Luma(uint32_t{r[2]} << 16 | uint32_t{r[1]} << 8 | r[0]);
        se += d * d;
    }
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(n) / se);
}

Canvas Frame(const Movie& m, Player& p, double scale = 1) {
    Canvas c;
    c.Reset(static_cast<int>(m.StageWidthTwips() / 20 * scale), static_cast<int>(m.StageHeightTwips() / 20 * scale),
            0xFF000000u | m.BackgroundRgb());
    p.Render(c, StageMatrix(m, scale, scale, 0, 0));
    return c;
}

TEST(SwfVideo, EmbeddedVideoEqualsFfmpegDecoding) {
    struct Case {
        const char* movie;
        const char* reference;
        int width, height;
        double meanBound, worstBound;
    };
    const Case cases[] = {
        {"video_qvga.swf", "video_qvga.bgra", 320, 240, 45, 40},
        {"video_vga.swf", "video_vga.bgra", 640, 480, 45, 40},
        // Screen Video is lossless: equal
        {"screen_qvga.swf", "screen_qvga.bgra", 320, 240, 99, 99},
        {"screen_qvga_bare.swf", "screen_qvga.bgra", 320, 240, 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        std::vector<uint8_t> file = ReadBytes(Fixture(c.movie)), ref = ReadBytes(Fixture(c.reference));
        const size_t bytes = static_cast<size_t>(c.width) * c.height * 4;
        ASSERT_GT(file.size(), 100u);
        ASSERT_GT(ref.size(), bytes * 10);
        ASSERT_EQ(ref.size() % bytes, 0u);
        const int pictures = static_cast<int>(ref.size() / bytes);
        Movie m(file.data(), file.size());
        ASSERT_TRUE(m.valid());
        ASSERT_EQ(m.TotalFrames(), pictures);
        Player p(m);
        double sum = 0, worst = 99;
        for (int f = 0; f < pictures; ++f) {
            if (f) p.Tick();
            Canvas cv = Frame(m, p);
            ASSERT_EQ(cv.width, c.width);
            ASSERT_EQ(cv.height, c.height);
            double psnr = LumaPsnr(cv, ref.data() + bytes * static_cast<size_t>(f));
            sum += psnr;
            worst = std::min(worst, psnr);
        }
        std::printf("%s: %d frames, mean luma PSNR %.2f dB, worst %.2f dB\n", c.movie, pictures, sum / pictures, worst);
        RecordProperty(std::string(c.movie) + "_mean_psnr", std::to_string(sum / pictures));
        EXPECT_GE(sum / pictures, c.meanBound);
        EXPECT_GE(worst, c.worstBound);
        // going back decodes again from the key frame before; forward past a key frame too
        for (int f : {pictures - 2, 5, 13, 3, 3, pictures * 2 / 3, pictures - 1}) {
            SCOPED_TRACE(f);
            p.GotoFrame(f + 1);
            EXPECT_GE(LumaPsnr(Frame(m, p), ref.data() + bytes * static_cast<size_t>(f)), c.worstBound);
        }
    }
}

// A Screen Video stream of 32 x 32 pixels, one block: packet `n` paints the left half in colour
// `left[n]` and the right half in `right[n]` (BGR).
struct Screen {
    static w::Bytes Packet(uint32_t left, uint32_t right) {
        std::vector<uint8_t> bgr;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint32_t c = x < 16 ? left : right;
                bgr.insert(bgr.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)});
            }
        uLongf n = compressBound(static_cast<uLong>(bgr.size()));
        std::vector<uint8_t> z(n);
        compress(z.data(), &n, bgr.data(), static_cast<uLong>(bgr.size()));
        w::Bytes p = {0x10, 32, 0x10, 32, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        p.insert(p.end(), z.begin(), z.begin() + static_cast<ptrdiff_t>(n));
        return p;
    }
    static w::Bytes Define(int id, int codec, bool smoothing, int frames = 2) {
        w::Bytes b;
        w::U16(b, static_cast<unsigned>(id)), w::U16(b, static_cast<unsigned>(frames)), w::U16(b, 32), w::U16(b, 32);
        w::U8(b, smoothing ? 1 : 0), w::U8(b, static_cast<unsigned>(codec));
        return Plain(kDefineVideoStream, b);
    }
    static w::Bytes Frame(int id, int n, const w::Bytes& packet) {
        w::Bytes b;
        w::U16(b, static_cast<unsigned>(id)), w::U16(b, static_cast<unsigned>(n));
        return Plain(kVideoFrame, b + packet, true);
    }
    // PlaceObject2 of `id` at depth 1, scaled `s` times and moved by (tx, ty) pixels, at `ratio`
    static w::Bytes Place(int id, double s, double tx, double ty, int ratio, bool move = false) {
        w::Bytes b;
        w::U8(b, move ? 0x15 : 0x16);
        w::U16(b, 1);
        if (!move) w::U16(b, static_cast<unsigned>(id));
        w::Matrix(b, s, 0, 0, s, static_cast<int32_t>(tx * 20), static_cast<int32_t>(ty * 20));
        w::U16(b, static_cast<unsigned>(ratio));
        return Plain(kPlaceObject2, b);
    }
};

uint32_t At(const Canvas& c, int x, int y) { return c.px[static_cast<size_t>(y) * c.width + x] & 0xFFFFFF; }

TEST(SwfVideo, RatioPicksTheFrameAndTheMatrixPlacesIt) {
    // frame 1 shows packet 0 (red | green) at 2x from (10, 20); frame 2 packet 1 (blue | white)
    // moved to (40, 0); frame 3 asks for frame 5, which the stream lacks: the last before it shows
    w::Bytes tags = Plain(kSetBackgroundColor, {0, 0, 0}) + Screen::Define(3, 3, false, 6) +
                    Screen::Frame(3, 0, Screen::Packet(0xFF0000, 0x00FF00)) + Screen::Place(3, 2, 10, 20, 0) + kShow +
                    Screen::Frame(3, 1, Screen::Packet(0x0000FF, 0xFFFFFF)) + Screen::Place(3, 2, 40, 0, 1, true) +
                    kShow + Screen::Place(3, 2, 40, 0, 5, true) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 2000, 2000, 10, 3);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    Canvas c = Frame(m, p);
    EXPECT_EQ(At(c, 9, 30), 0u) << "left of the picture";
    EXPECT_EQ(At(c, 11, 30), 0xFF0000u);
    EXPECT_EQ(At(c, 41, 30), 0xFF0000u);
    EXPECT_EQ(At(c, 43, 30), 0x00FF00u);
    EXPECT_EQ(At(c, 73, 83), 0x00FF00u);
    EXPECT_EQ(At(c, 75, 30), 0u) << "right of the picture";
    EXPECT_EQ(At(c, 30, 85), 0u) << "below the picture";
    p.Tick();
    c = Frame(m, p);
    EXPECT_EQ(At(c, 45, 10), 0x0000FFu);
    EXPECT_EQ(At(c, 95, 10), 0xFFFFFFu);
    EXPECT_EQ(At(c, 20, 30), 0u) << "moved away";
    p.Tick();
    c = Frame(m, p);
    EXPECT_EQ(At(c, 45, 10), 0x0000FFu) << "the last frame the stream holds before the ratio";
    p.GotoFrame(1);
    EXPECT_EQ(At(Frame(m, p), 11, 30), 0xFF0000u) << "back to the first frame";
}

TEST(SwfVideo, SmoothingFollowsTheStreamAndOtherCodecsDrawNothing) {
    auto draw = [](int codec, bool smoothing) {
        w::Bytes tags = Plain(kSetBackgroundColor, {0, 0, 0}) + Screen::Define(1, codec, smoothing) +
                        Screen::Frame(1, 0, Screen::Packet(0x000000, 0xFFFFFF)) + Screen::Place(1, 4, 0, 0, 0) + kShow;
        w::Bytes file = w::Movie(tags, 8, false, 128 * 20, 128 * 20, 10, 1);
        Movie m(file.data(), file.size());
        Player p(m);
        return Frame(m, p);
    };
    // the edge between the halves lies at x = 64: without smoothing a step, with it a ramp
    Canvas hard = draw(3, false), soft = draw(3, true);
    EXPECT_EQ(At(hard, 63, 60), 0u);
    EXPECT_EQ(At(hard, 64, 60), 0xFFFFFFu);
    uint32_t mid = At(soft, 63, 60) & 0xFF;
    EXPECT_GT(mid, 40u);
    EXPECT_LT(mid, 215u);
    EXPECT_EQ(At(soft, 40, 60), 0u);
    EXPECT_EQ(At(soft, 90, 60), 0xFFFFFFu);
    // VP6 and Screen Video 2 have no decoder here: the background shows
    for (int codec : {4, 5, 6, 9}) {
        Canvas none = draw(codec, false);
        EXPECT_EQ(At(none, 90, 60), 0u) << codec;
    }
}

TEST(SwfVideo, PicturesAreDecodedFromABoundedDistance) {
    // one key picture (red | green), then 5,000 pictures that change nothing: frame 4,900 lies too
    // far from it and is decoded from 3,000 pictures back, which hold nothing (black); frame 2,000
    // is decoded from the key picture
    const w::Bytes unchanged = {0x10, 32, 0x10, 32, 0, 0};
    w::Bytes tags = Plain(kSetBackgroundColor, {0xFF, 0xFF, 0xFF}) + Screen::Define(1, 3, false, 5001) +
                    Screen::Frame(1, 0, Screen::Packet(0xFF0000, 0x00FF00));
    for (int n = 1; n <= 5000; ++n) {
        // appended in place: copying the growing movie each time was most of the test's time
        const w::Bytes frame = Screen::Frame(1, n, unchanged);
        tags.insert(tags.end(), frame.begin(), frame.end());
    }
    tags = tags + Screen::Place(1, 1, 0, 0, 4900) + kShow + Screen::Place(1, 1, 0, 0, 2000, true) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 640, 640, 10, 2);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    EXPECT_EQ(At(Frame(m, p), 5, 5), 0u);
    p.Tick();
    EXPECT_EQ(At(Frame(m, p), 5, 5), 0xFF0000u);
}

TEST(SwfVideo, DamagedStreamsDrawWhatTheyCan) {
    w::Bytes good = Screen::Packet(0xFF0000, 0x00FF00);
    w::Bytes cut(good.begin(), good.begin() + 20);
    struct Case {
        const char* what;
        w::Bytes tags;
    };
    const Case cases[] = {
        {"frames before their stream's definition",
         Screen::Frame(1, 0, good) + Screen::Define(1, 3, false) + Screen::Place(1, 1, 0, 0, 0) + kShow},
        {"a frame of a stream never defined", Screen::Frame(9, 0, good) + Screen::Place(9, 1, 0, 0, 0) + kShow},
        {"a cut packet and an empty one", Screen::Define(1, 3, false) + Screen::Frame(1, 0, cut) +
                                              Screen::Frame(1, 1, {}) + Screen::Place(1, 1, 0, 0, 1) + kShow},
        {"rubbish as H.263", Screen::Define(1, 2, false) + Screen::Frame(1, 0, good) + Screen::Place(1, 1, 0, 0, 0) + kShow},
        {"a short definition", Plain(kDefineVideoStream, {1, 0, 2}) + Screen::Place(1, 1, 0, 0, 0) + kShow},
        {"65,535 as the ratio", Screen::Define(1, 3, false) + Screen::Frame(1, 0, good) +
                                    Screen::Place(1, 1, 0, 0, 65535) + kShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w::Bytes file = w::Movie(c.tags, 8, false, 800, 800, 10, 1);
        Movie m(file.data(), file.size());
        ASSERT_TRUE(m.valid());
        Player p(m);
        Frame(m, p);
        p.Tick();
        Frame(m, p);
    }
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

TEST(SwfSound, PcmStreamAndEventSoundEqualFfmpegDecoding) {
    std::vector<uint8_t> file = ReadBytes(Fixture("pcm_stereo.swf"));
    std::vector<int16_t> stream = Samples(ReadBytes(Fixture("pcm_stereo.s16")));
    std::vector<int16_t> event = Samples(ReadBytes(Fixture("pcm_stereo.event.s16")));
    ASSERT_GT(stream.size(), 100000u);
    ASSERT_GT(event.size(), 8000u);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.StreamSound().present);
    EXPECT_EQ(m.StreamSound().samplesPerFrame, 2205);
    StreamDecoder d(m.StreamSound(), &MakePcmDecoder);
    std::vector<int16_t> out;
    for (int f = 0; f < static_cast<int>(m.Root().frames.size()); ++f)
        if (const Tag* block = StreamBlockOf(m.Root(), f)) d.Decode(*block, out);
    EXPECT_EQ(d.Format(), (PcmFormat{44100, 2}));
    EXPECT_TRUE(out == stream) << out.size() << " samples against " << stream.size();
    const EventSound* s = m.SoundOf(7);
    ASSERT_NE(s, nullptr);
    PcmFormat f;
    ASSERT_TRUE(DecodeEventSound(*s, &MakePcmDecoder, f, out));
    EXPECT_EQ(f, (PcmFormat{22050, 1}));
    EXPECT_TRUE(out == event) << out.size() << " samples against " << event.size();
    // MP3 needs the platform's codec: without one the stream stays silent
    std::vector<uint8_t> mp3 = ReadBytes(Fixture("video_qvga.swf"));
    Movie v(mp3.data(), mp3.size());
    ASSERT_TRUE(v.StreamSound().present);
    EXPECT_EQ(v.StreamSound().format.soundFormat, kSoundMp3);
    EXPECT_FALSE(StreamDecoder(v.StreamSound(), &MakePcmDecoder).CanDecode());
}

// ADPCM stream blocks (ffmpeg's packets) and event sounds (one bit stream each: ffmpeg's packets joined
// in stereo, random 5-bit codes in mono) decode as ffmpeg decodes the same movie, sample for sample.
TEST(SwfSound, AdpcmStreamAndEventSoundsEqualFfmpegDecoding) {
    std::vector<uint8_t> file = ReadBytes(Fixture("adpcm.swf"));
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    ASSERT_EQ(m.StreamSound().format.soundFormat, kSoundAdpcm);
    StreamDecoder d(m.StreamSound(), nullptr);
    std::vector<int16_t> out;
    for (int f = 0; f < static_cast<int>(m.Root().frames.size()); ++f)
        if (const Tag* block = StreamBlockOf(m.Root(), f)) d.Decode(*block, out);
    EXPECT_EQ(d.Format(), (PcmFormat{22050, 1}));
    std::vector<int16_t> want = Samples(ReadBytes(Fixture("adpcm.s16")));
    ASSERT_GT(want.size(), 30000u);
    EXPECT_TRUE(out == want) << out.size() << " samples against " << want.size();
    const struct {
        uint16_t id;
        const char* reference;
        PcmFormat format;
    } events[] = {{7, "adpcm.event1.s16", {44100, 2}}, {8, "adpcm.event2.s16", {11025, 1}}};
    for (const auto& e : events) {
        SCOPED_TRACE(e.reference);
        const EventSound* s = m.SoundOf(e.id);
        ASSERT_NE(s, nullptr);
        PcmFormat f;
        ASSERT_TRUE(DecodeEventSound(*s, nullptr, f, out));
        EXPECT_EQ(f, e.format);
        want = Samples(ReadBytes(Fixture(e.reference)));
        ASSERT_GT(want.size(), 10000u);
        EXPECT_TRUE(out == want) << out.size() << " samples against " << want.size();
    }
}

// A sound device that plays when the test says so; what it played is kept.
class TestSink : public SoundSink {
public:
    bool Open(const PcmFormat& f) override {
        format = f;
        open = true;
        return true;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    void Write(const int16_t* s, size_t frames) override { queued.insert(queued.end(), s, s + frames * 2); }
    int64_t PlayedFrames() override { return played; }
    void Pause(bool) override {}
    void Flush() override {
        queued.clear();
        played = 0;
        ++flushes;
    }
    // plays up to `frames` of what is queued
    void Play(size_t frames) {
        size_t n = std::min(frames * 2, queued.size());
        heard.insert(heard.end(), queued.begin(), queued.begin() + static_cast<ptrdiff_t>(n));
        queued.erase(queued.begin(), queued.begin() + static_cast<ptrdiff_t>(n));
        played += static_cast<int64_t>(n / 2);
    }
    PcmFormat format;
    bool open = false;
    std::vector<int16_t> queued, heard;
    int64_t played = 0;
    int flushes = 0;
};

TEST(SwfSound, TheRootFollowsItsStreamSoundAndEventSoundsAreMixedIn) {
    std::vector<uint8_t> file = ReadBytes(Fixture("pcm_stereo.swf"));
    std::vector<int16_t> stream = Samples(ReadBytes(Fixture("pcm_stereo.s16")));
    std::vector<int16_t> event = Samples(ReadBytes(Fixture("pcm_stereo.event.s16")));
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    const int64_t period = 50000;  // 20 frames a second, 2205 frames of sound each
    int64_t now = 1000000;
    TestSink sink;
    MovieClock clock(m, [&] { return now; }, &sink, &MakePcmDecoder);
    EXPECT_TRUE(sink.open);
    EXPECT_EQ(sink.format, (PcmFormat{44100, 2}));
    EXPECT_GE(sink.queued.size() / 2, 44100u / 10) << "sound queued ahead";
    EXPECT_LE(clock.NextDue(), now + period / 2) << "woken to feed the device";
    // in step: the frame whose sound is heard shows
    for (int f = 1; f <= 5; ++f) {
        now += period;
        sink.Play(2205);
        EXPECT_EQ(clock.FrameNum(), f + 1);
    }
    // the sound slower than the clock: the root waits for it
    now += 10 * period;
    sink.Play(2 * 2205);
    EXPECT_EQ(clock.FrameNum(), 8);
    // the sound faster than the clock (a device that swallows it): the root keeps the clock's pace
    sink.Play(10 * 2205);
    EXPECT_LE(clock.FrameNum(), 9);
    for (int i = 0; i < 4; ++i) {
        now += period;
        sink.Play(1 << 20);
        clock.CatchUp();
    }
    EXPECT_LE(clock.FrameNum(), 13);
    EXPECT_GE(clock.FrameNum(), 11);
    // what was heard: the stream, with the event sound of frame 3 in it (22050 Hz, so every second
    // output frame is one of its samples)
    sink.Play(2 * 2205);
    ASSERT_GT(sink.heard.size(), 2 * (2 * 2205 + 44100 / 4 + 2 * event.size()));
    size_t first = 0;
    while (first < sink.heard.size() / 2 && sink.heard[2 * first] == stream[2 * first]) ++first;
    // the event sound begins with a zero sample: it starts one or two output frames before the first difference
    auto misses = [&](size_t start) {
        int wrong = 0;
        for (size_t j = 0; j < event.size() && start + 2 * j < sink.heard.size() / 2; ++j) {
            size_t at = 2 * (start + 2 * j);
            wrong += sink.heard[at] - stream[at] != event[j] || sink.heard[at + 1] - stream[at + 1] != event[j];
        }
        return wrong;
    };
    size_t start = first;
    for (size_t c = first >= 2 ? first - 2 : 0; c <= first; ++c)
        if (misses(c) < misses(start)) start = c;
    EXPECT_GE(start, 2 * 2205u) << "not before its frame";
    EXPECT_LE(start, 2 * 2205u + 44100 / 4) << "within the sound queued ahead";
    int wrong = misses(start);
    EXPECT_EQ(wrong, 0);
    for (size_t i = 2 * (start + 2 * event.size()); i < sink.heard.size(); ++i)
        ASSERT_EQ(sink.heard[i], stream[i]) << "after the event sound, the stream alone, at " << i;

    // stopping stops the stream sound; a go-to while playing starts it from the new frame
    const int flushes = sink.flushes;
    clock.Stop();
    EXPECT_EQ(sink.flushes, flushes + 1);
    EXPECT_TRUE(sink.queued.empty());
    now += 5 * period;
    clock.CatchUp();
    EXPECT_TRUE(sink.queued.empty()) << "silent while stopped";
    clock.GotoFrame(20);
    clock.Play();
    ASSERT_GE(sink.queued.size(), 2205u * 2);
    sink.heard.clear();
    sink.Play(2205);
    EXPECT_TRUE(std::equal(sink.heard.begin(), sink.heard.end(), stream.begin() + 19 * 2205 * 2)) << "from frame 20";
    // the stream's end: the frame clock takes over
    for (int i = 0; i < 40; ++i) {
        now += period;
        sink.Play(2205);
        clock.CatchUp();
    }
    EXPECT_EQ(clock.FrameNum(), 30);
}

// A sprite's own stream sound on a device that plays at the clock's pace: heard from its first block
// on, block after block as the sprite plays (looping with it), with no gap while the root has no
// stream of its own.
TEST(SwfSound, ASpritesStreamSoundIsHeardAsItPlays) {
    constexpr unsigned kPerFrame = 4410;  // 10 frames a second
    w::Bytes sprite;
    w::U16(sprite, 5), w::U16(sprite, 3);
    sprite = sprite + Plain(kSoundStreamHead2, {0x3E, 0x3E, kPerFrame & 0xFF, kPerFrame >> 8});  // PCM 44 kHz mono
    std::vector<int16_t> blocks;
    for (int k = 0; k < 3; ++k) {
        w::Bytes block;
        for (unsigned i = 0; i < kPerFrame; ++i) {
            const int16_t v = static_cast<int16_t>((k + 1) * 1000 + static_cast<int>(i % 100));
            blocks.push_back(v);
            w::U16(block, static_cast<uint16_t>(v));
        }
        sprite = sprite + Plain(kSoundStreamBlock, block, true) + Plain(kShowFrame);
    }
    sprite = sprite + Plain(kEnd);
    w::Bytes place = {0x02, 1, 0, 5, 0};  // PlaceObject2: sprite 5 at depth 1
    w::Bytes tags = Plain(kDefineSprite, sprite, true) + Plain(kPlaceObject2, place) + Plain(kShowFrame);
    for (int f = 1; f < 10; ++f) tags = tags + Plain(kShowFrame);
    w::Bytes file = w::Movie(tags + Plain(kEnd), 8, false, 1000, 1000, 10, 10);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    EXPECT_FALSE(m.StreamSound().present) << "the sprite's head is its own";
    int64_t now = 1000000;
    TestSink sink;
    MovieClock clock(m, [&] { return now; }, &sink, &MakePcmDecoder);
    ASSERT_TRUE(sink.open);
    for (int f = 2; f <= 8; ++f) {
        now += 100000;
        sink.Play(kPerFrame);
        EXPECT_EQ(clock.FrameNum(), f);
    }
    sink.Play(kPerFrame);
    // sprite frames 0 1 2 0 1 2 0 1 entered by root frames 1..8
    ASSERT_EQ(sink.heard.size(), 8u * kPerFrame * 2);
    for (size_t i = 0; i < 8u * kPerFrame; ++i) {
        const int16_t want = blocks[(i / kPerFrame % 3) * kPerFrame + i % kPerFrame];
        ASSERT_EQ(sink.heard[2 * i], want) << "at " << i;
        ASSERT_EQ(sink.heard[2 * i + 1], want) << "at " << i;
    }
}

}  // namespace
}  // namespace flash::swf
