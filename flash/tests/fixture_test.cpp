// The stream reader and the SWF header reader on files made by ffmpeg, against what ffprobe says
// of the same files (make_fixtures.py).
#include <gtest/gtest.h>

#include <sstream>

#include "flash/net_stream.h"
#include "flash/swf_header.h"
#include "flash/tests/fakes.h"
#include "flash/tests/probe.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

namespace {

using namespace flashtest;

std::string Fixture(const std::string& name) { return testsupport::BinaryDir() + "/flash-fixtures/" + name; }
using testsupport::ReadBytes;

Probe ReadProbe(const std::string& name) { return flashtest::ReadProbe(Fixture(name + ".probe")); }

struct Played {
    std::vector<std::string> video, audio;
    std::optional<double> duration;
    int width = 0, height = 0;
    bool stopped = false;
    double endTime = 0;
    PcmFormat format;
    std::vector<int16_t> sound;  // all the sound written to the device
};

// Reads a file through the stream as a local file and plays it to its end on the fake clock.
Played Play(const std::vector<uint8_t>& bytes) {
    FakeClock clock;
    FakeSound sound(clock, true);
    sound.record = true;
    auto stream = LocalFile(bytes);
    NetStreamDeps deps;
    deps.clock = &clock;
    deps.sound = &sound;
    deps.sources = [&](const std::wstring&) { return std::make_unique<FakeSource>(stream); };
    NetStream ns(deps);
    ns.Play(L"x");
    Played out;
    for (int i = 0; i < 2000 && !out.stopped; ++i) {
        ns.Pump();
        for (auto& e : ns.TakeEvents()) {
            if (e.kind == NetStreamEvent::kMetaData) out.duration = e.metaData.duration;
            if (e.code == L"NetStream.Play.Stop") out.stopped = true;
        }
        clock.now += 20000;
    }
    out.endTime = ns.Time();
    out.format = sound.format;
    out.sound = std::move(sound.samples);
    for (const auto& t : ns.Tags()) {
        std::ostringstream s;
        if (t.type == 9) s << t.timestamp << " " << (t.seekPoint ? 1 : 0) << " " << t.size - 1;
        else s << t.timestamp << " " << t.size - 1;
        (t.type == 9 ? out.video : out.audio).push_back(s.str());
    }
    out.width = ns.FirstVideoWidth();
    out.height = ns.FirstVideoHeight();
    return out;
}

TEST(FlashFixtures, StreamsAgreeWithFfprobe) {
    for (const char* name : {"v_mp3_22k_mono", "v_mp3_44k_stereo", "audio_only", "video_only", "no_metadata", "tiny",
                             "pcm", "nellymoser"}) {
        SCOPED_TRACE(name);
        Probe p = ReadProbe(name);
        std::vector<uint8_t> bytes = ReadBytes(Fixture(std::string(name) + ".flv"));
        ASSERT_FALSE(bytes.empty());
        Played got = Play(bytes);
        EXPECT_EQ(got.video, p.video) << "video tag times, key frames and sizes";
        EXPECT_EQ(got.audio, p.audio) << "audio tag times and sizes";
        EXPECT_EQ(got.width, p.width);
        EXPECT_EQ(got.height, p.height);
        if (std::string(name) == "no_metadata") {
            EXPECT_FALSE(got.duration);
        } else {
            ASSERT_TRUE(got.duration);
            EXPECT_NEAR(*got.duration, p.duration, 0.06);
        }
        EXPECT_TRUE(got.stopped) << "plays to its end";
        EXPECT_NEAR(got.endTime, p.duration, 0.15) << "the time at the end reaches the duration";
        if (std::string(name) == "tiny") {
            EXPECT_LT(bytes.size(), 4000u);
        }
    }
}

// ADPCM in FLV audio tags is heard as ffmpeg decodes it: ffmpeg's own encoding of a tone (4-bit
// codes) and random data in every other code size, in tags of many lengths, mono and stereo.
TEST(FlashFixtures, AdpcmSoundEqualsFfmpegDecoding) {
    struct Case {
        const char* name;
        PcmFormat format;
    } cases[] = {{"adpcm_mono22", {22050, 1}},      {"adpcm_stereo44", {44100, 2}},    {"adpcm_2bit_mono", {11025, 1}},
                 {"adpcm_2bit_stereo", {44100, 2}}, {"adpcm_3bit_mono", {11025, 1}},   {"adpcm_3bit_stereo", {44100, 2}},
                 {"adpcm_5bit_mono", {11025, 1}},   {"adpcm_5bit_stereo", {44100, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> ref = ReadBytes(Fixture(std::string(c.name) + ".s16"));
        ASSERT_GT(ref.size(), 20000u);
        std::vector<int16_t> want(ref.size() / 2);
        for (size_t i = 0; i < want.size(); ++i) want[i] = static_cast<int16_t>(ref[2 * i] | ref[2 * i + 1] << 8);
        Played got = Play(ReadBytes(Fixture(std::string(c.name) + ".flv")));
        EXPECT_TRUE(got.stopped);
        EXPECT_EQ(got.format, c.format);
        ASSERT_EQ(got.sound.size(), want.size());
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i) differ += got.sound[i] != want[i];
        EXPECT_EQ(differ, 0u) << "samples unlike ffmpeg's of " << want.size();
    }
}

TEST(FlashFixtures, TruncatedStreamPlaysWhatItHas) {
    Probe whole = ReadProbe("v_mp3_44k_stereo");
    Played got = Play(ReadBytes(Fixture("truncated.flv")));
    ASSERT_FALSE(got.video.empty());
    ASSERT_LT(got.video.size(), whole.video.size());
    EXPECT_TRUE(std::equal(got.video.begin(), got.video.end(), whole.video.begin()));
    EXPECT_TRUE(got.stopped);
}

TEST(FlashFixtures, SwfHeadersAgreeWithFfprobe) {
    Probe p = ReadProbe("plain");
    for (const char* name : {"plain.swf", "plain_cws.swf"}) {
        SCOPED_TRACE(name);
        auto bytes = ReadBytes(Fixture(name));
        SwfInfo info = ReadSwfHeader(bytes.data(), bytes.size());
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.frameCount, p.frames);
        EXPECT_DOUBLE_EQ(info.frameRate, p.rate);
        EXPECT_EQ(info.StageWidthPixels(), 160);
        EXPECT_EQ(info.StageHeightPixels(), 120);
        EXPECT_FALSE(IsPlayerMovie(info));
    }
    for (const char* name : {"zws.swf", "bad_cws.swf"}) {
        auto bytes = ReadBytes(Fixture(name));
        EXPECT_FALSE(ReadSwfHeader(bytes.data(), bytes.size()).valid) << name;
    }
    // the fixture's movie and the one the program carries (resource 104, made by swfmake)
    for (std::string path : {Fixture("player.swf"), testsupport::BinaryDir() + "/resources/art/player.swf"}) {
        SCOPED_TRACE(path);
        auto player = ReadBytes(path);
        SwfInfo info = ReadSwfHeader(player.data(), player.size());
        EXPECT_TRUE(IsPlayerMovie(info));
        EXPECT_EQ(info.frameRate, 12);
        EXPECT_EQ(info.frameCount, 1);
        EXPECT_EQ(info.StageWidthPixels(), 320);
        EXPECT_EQ(info.StageHeightPixels(), 240);
        EXPECT_EQ(info.backgroundRgb, 0u);
    }
}

}  // namespace
