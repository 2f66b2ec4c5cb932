// Parsers of outside data: request texts, number texts, AMF0 metadata, SWF headers, AAC decoder
// configurations and ADPCM sound.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <memory>
#include <random>

#include "flash/adpcm_decoder.h"
#include "flash/amf0.h"
#include "flash/invoke_request.h"
#include "flash/swf_header.h"
#include "flash/tests/fakes.h"
#include "flv/flv_format.h"
#include "resources/player_movie_marker.h"

namespace {

using namespace flash;

TEST(FlashParsers, RequestTexts) {
    struct Case {
        std::wstring text;
        bool ok;
        std::wstring name;
        std::vector<std::wstring> args;  // "n:75", "s:abc", "true", ...
    };
    const Case cases[] = {
        {L"<invoke name=\"pauseVideo\" returntype=\"xml\"><arguments></arguments></invoke>", true, L"pauseVideo", {}},
        {L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>75</number></arguments></invoke>", true,
         L"seekVideo", {L"n:75"}},
        {L"<invoke name='x'><arguments><string>a&amp;b&lt;&#x4E2D;</string><true/><null/></arguments></invoke>", true,
         L"x", {L"s:a&b<\u4E2D", L"true", L"null"}},
        {L"  <invoke name=\"a\" returntype=\"xml\"> <arguments/> </invoke> ", true, L"a", {}},
        {L"<invoke name=\"\" returntype=\"xml\"><arguments></arguments></invoke>", false, L"", {}},
        {L"<invoke name=\"a\" returntype=\"xml\"><arguments><number>1</number>", false, L"", {}},
        {L"<invoke name=\"a\"><arguments><bogus/></arguments></invoke>", false, L"", {}},
        {L"<invoke name=\"a\"><arguments><string>&bogus;</string></arguments></invoke>", false, L"", {}},
        {L"<invoke name=\"a\"><arguments></arguments></invoke>trailing", false, L"", {}},
        {L"seekVideo(75)", false, L"", {}},
        {L"<invoke name=\"a\"><arguments>" + std::wstring(17 * 8, L' ') + L"</arguments></invoke>", true, L"a", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        auto r = ParseInvokeRequest(c.text);
        ASSERT_EQ(r.has_value(), c.ok);
        if (!r) continue;
        EXPECT_EQ(r->name, c.name);
        std::vector<std::wstring> got;
        for (auto& a : r->arguments) {
            switch (a.kind) {
            case InvokeArgument::kNumber: got.push_back(L"n:" + NumberText(a.number)); break;
            case InvokeArgument::kString: got.push_back(L"s:" + a.text); break;
            case InvokeArgument::kTrue: got.push_back(L"true"); break;
            case InvokeArgument::kFalse: got.push_back(L"false"); break;
            case InvokeArgument::kNull: got.push_back(L"null"); break;
            default: got.push_back(L"undefined"); break;
            }
        }
        EXPECT_EQ(got, c.args);
    }
    // bounded: too many arguments, too long a text
    std::wstring many = L"<invoke name=\"a\"><arguments>";
    for (int i = 0; i < 17; ++i) many += L"<true/>";
    EXPECT_FALSE(ParseInvokeRequest(many + L"</arguments></invoke>"));
    EXPECT_FALSE(ParseInvokeRequest(L"<invoke name=\"a\"><arguments><string>" + std::wstring(70000, L'x') +
                                    L"</string></arguments></invoke>"));
}

TEST(FlashParsers, NumberTexts) {
    const std::pair<double, const wchar_t*> numbers[] = {
        {0, L"0"}, {12.48, L"12.48"}, {60, L"60"}, {10.005, L"10.005"}, {0.1 + 0.2, L"0.3"}, {-3.5, L"-3.5"},
        {1e21, L"1e+21"}, {123456789012, L"123456789012"}, {0.000001, L"0.000001"}, {1.5e-7, L"1.5e-7"},
        {std::nan(""), L"NaN"}, {100, L"100"}, {59.999, L"59.999"},
    };
    for (auto& [v, text] : numbers) EXPECT_EQ(NumberText(v), text) << v;
    const std::pair<double, const wchar_t*> times[] = {
        {0, L"0"}, {12.48, L"12.48"}, {12.4801, L"12.48"}, {1.0004, L"1"}, {0.0833333, L"0.083"}, {5, L"5"},
        {-1, L"0"}, {3.1, L"3.1"},
    };
    for (auto& [v, text] : times) EXPECT_EQ(TimeText(v), text) << v;
    EXPECT_EQ(TextNumber(L" 75 "), 75);
    EXPECT_EQ(TextNumber(L""), 0);
    EXPECT_TRUE(std::isnan(TextNumber(L"7x")));
    EXPECT_EQ(TextNumber(L"0x10"), 16);
}

std::vector<uint8_t> Amf(std::initializer_list<int> bytes) {
    std::vector<uint8_t> v;
    for (int b : bytes) v.push_back(static_cast<uint8_t>(b));
    return v;
}

TEST(FlashParsers, Amf0MetaData) {
    flashtest::FlvWriter w(false, false);
    w.Meta(12.5, 320, 240);
    // the script tag's payload sits after the 13-byte file head and the 11-byte tag head
    std::vector<uint8_t> payload(w.bytes.begin() + 24, w.bytes.end() - 4);
    StreamMetaData m = ReadOnMetaData(payload.data(), payload.size());
    ASSERT_TRUE(m.present);
    EXPECT_EQ(m.duration, 12.5);
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.height, 240);
    // cut anywhere: never a read past the end, metadata only when whole enough
    for (size_t n = 0; n < payload.size(); ++n) ReadOnMetaData(payload.data(), n);
    // nested too deep, a strict array claiming more items than bytes, a bad marker
    std::vector<uint8_t> deep = {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a'};
    for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {3, 0, 1, 'a'});
    EXPECT_FALSE(ReadOnMetaData(deep.data(), deep.size()).present);
    auto huge = Amf({0x0A, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(ParseAmf0(huge.data(), huge.size()).empty());
    auto values = ParseAmf0(Amf({0x01, 1, 0x05, 0x06, 0x02, 0, 1, 'x', 0x11}).data(), 9);
    ASSERT_EQ(values.size(), 4u) << "stops at the unknown marker, keeps what came before";
    EXPECT_TRUE(values[0].boolean);
    EXPECT_EQ(values[3].text, "x");
}

std::vector<uint8_t> Swf(char sig, int version, int frames, double rate, std::vector<uint8_t> tags) {
    // RECT 0..6400 x 0..4800 twips with 15-bit fields
    std::vector<uint8_t> body;
    uint64_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            bits = bits << 1 | ((v >> i) & 1);
            if (++count == 8) body.push_back(static_cast<uint8_t>(bits)), bits = 0, count = 0;
        }
    };
    put(15, 5), put(0, 15), put(6400, 15), put(0, 15), put(4800, 15);
    if (count) body.push_back(static_cast<uint8_t>(bits << (8 - count)));
    body.push_back(static_cast<uint8_t>(std::lround(rate * 256) & 0xFF));
    body.push_back(static_cast<uint8_t>(std::lround(rate * 256) >> 8));
    body.push_back(static_cast<uint8_t>(frames));
    body.push_back(static_cast<uint8_t>(frames >> 8));
    body.insert(body.end(), tags.begin(), tags.end());
    uint32_t len = static_cast<uint32_t>(body.size() + 8);
    std::vector<uint8_t> out = {static_cast<uint8_t>(sig), 'W', 'S', static_cast<uint8_t>(version),
                                static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len >> 16),
                                static_cast<uint8_t>(len >> 24)};
    if (sig == 'C') {
        uLongf n = compressBound(body.size());
        std::vector<uint8_t> z(n);
        compress(z.data(), &n, body.data(), body.size());
        z.resize(n);
        body = z;
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> Tag(int code, const std::string& data) {
    std::vector<uint8_t> t;
    uint16_t head = static_cast<uint16_t>(code << 6 | 0x3F);
    t = {static_cast<uint8_t>(head), static_cast<uint8_t>(head >> 8)};
    uint32_t n = static_cast<uint32_t>(data.size());
    t.insert(t.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    t.insert(t.end(), data.begin(), data.end());
    return t;
}

TEST(FlashParsers, SwfHeaders) {
    std::string marker = std::string("<rdf>") + resources::kPlayerMovieMarker + "</rdf>";
    std::vector<uint8_t> tags = Tag(77, marker + std::string(1, '\0'));
    auto bg = Tag(9, "\x11\x22\x33");
    tags.insert(tags.end(), bg.begin(), bg.end());
    auto show = Tag(1, "");
    tags.insert(tags.end(), show.begin(), show.end());
    auto after = Tag(77, "late");
    tags.insert(tags.end(), after.begin(), after.end());

    for (char sig : {'F', 'C'}) {
        SCOPED_TRACE(sig);
        auto file = Swf(sig, 8, 1, 12, tags);
        SwfInfo info = ReadSwfHeader(file.data(), file.size());
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.compressed, sig == 'C');
        EXPECT_EQ(info.version, 8);
        EXPECT_EQ(info.StageWidthPixels(), 320);
        EXPECT_EQ(info.StageHeightPixels(), 240);
        EXPECT_EQ(info.frameRate, 12);
        EXPECT_EQ(info.frameCount, 1);
        EXPECT_EQ(info.backgroundRgb, 0x112233u);
        EXPECT_TRUE(IsPlayerMovie(info)) << "the metadata before the first frame carries the marker";
        // cut anywhere: no read past the end
        for (size_t n = 0; n < file.size(); ++n) ReadSwfHeader(file.data(), n);
    }
    auto plain = Swf('F', 9, 300, 29.97, Tag(1, ""));
    SwfInfo p = ReadSwfHeader(plain.data(), plain.size());
    EXPECT_TRUE(p.valid);
    EXPECT_FALSE(IsPlayerMovie(p));
    EXPECT_EQ(p.frameCount, 300);
    EXPECT_NEAR(p.frameRate, 29.97, 1.0 / 256);

    auto zws = Swf('F', 13, 1, 12, {});
    zws[0] = 'Z';
    EXPECT_FALSE(ReadSwfHeader(zws.data(), zws.size()).valid);
    auto bad = Swf('C', 8, 1, 12, tags);
    for (size_t i = 8; i < bad.size(); ++i) bad[i] ^= 0x5A;  // damaged zlib data
    EXPECT_FALSE(ReadSwfHeader(bad.data(), bad.size()).valid);
    EXPECT_FALSE(ReadSwfHeader(reinterpret_cast<const uint8_t*>("GIF89a\0\0\0\0"), 10).valid);
    // a small file that inflates hugely: the walk stops at its cap
    std::string big(6u << 20, '\0');
    auto bomb = Swf('C', 8, 1, 12, Tag(2, big));
    EXPECT_LT(bomb.size(), 50'000u);
    SwfInfo b = ReadSwfHeader(bomb.data(), bomb.size());
    EXPECT_TRUE(b.valid);
    EXPECT_FALSE(b.backgroundRgb);
}

// A cut ADPCM payload plays the samples its bits hold, the same as the whole payload's, and never
// reads past its end (each cut in a buffer of its own size, for the sanitizers to see).
// The decoder configuration of an AAC stream, as encoders write it (the bytes ffmpeg's AAC and
// HE-AAC encoders put in FLV files), and cut or meaningless ones.
TEST(FlashParsers, AacConfigurations) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        int type, rate, channels;
    } cases[] = {
        {{0x12, 0x10}, true, 2, 44100, 2},                   // LC 44.1 kHz stereo
        {{0x11, 0x90}, true, 2, 48000, 2},                   // LC 48 kHz stereo
        {{0x11, 0x88}, true, 2, 48000, 1},                   // mono
        {{0x2B, 0x92, 0x08, 0x00}, true, 5, 22050, 2},       // SBR over a 22.05 kHz core
        {{0x15, 0x88}, true, 2, 8000, 1},                    // LC 8 kHz mono
        {{0xF8, 0x26, 0x20}, true, 33, 48000, 1},            // an escaped object type (32 + 1)
        {{0x17, 0x80, 0x01, 0xF4, 0x00}, true, 2, 1000, 0},  // a rate given in 24 bits
        {{0x16, 0x88}, false, 0, 0, 0},                      // index 13: no rate
        {{0x12}, false, 0, 0, 0},                            // cut before the channels
        {{}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        flv::AacConfig got;
        ASSERT_EQ(flv::ReadAacConfig(c.bytes.data(), c.bytes.size(), got), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(got.objectType, c.type);
        EXPECT_EQ(got.sampleRate, c.rate);
        EXPECT_EQ(got.channels, c.channels);
    }
}

TEST(FlashParsers, AdpcmCutPayloadsPlayWhatTheyHold) {
    std::mt19937 rnd(41);
    for (int bits = 2; bits <= 5; ++bits) {
        for (int ch = 1; ch <= 2; ++ch) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << ch << " channels");
            std::vector<uint8_t> data(2 * (22 * 2 + 5 * 2 * 4095) / 8 + 77);
            for (uint8_t& b : data) b = static_cast<uint8_t>(rnd());
            data[0] = static_cast<uint8_t>((bits - 2) << 6 | (data[0] & 0x3F));
            std::vector<int16_t> whole;
            const size_t frames = DecodeAdpcm(data.data(), data.size(), ch, whole);
            ASSERT_EQ(frames, AdpcmFrames(data.data(), data.size(), ch));
            ASSERT_EQ(whole.size(), frames * static_cast<size_t>(ch));
            // 4096 samples a packet, then what the rest's bits hold
            const size_t packet = static_cast<size_t>(ch) * (22 + static_cast<size_t>(bits) * 4095);
            const size_t all = data.size() * 8 - 2, rest = all % packet;
            EXPECT_EQ(frames, all / packet * 4096 + (rest >= 22u * ch ? 1 + (rest - 22u * ch) / (bits * ch) : 0));
            for (size_t cut = 0; cut <= data.size(); cut += cut < 64 ? 1 : 97) {
                std::unique_ptr<uint8_t[]> part(new uint8_t[cut ? cut : 1]);
                std::copy(data.begin(), data.begin() + static_cast<ptrdiff_t>(cut), part.get());
                std::vector<int16_t> got;
                const size_t n = DecodeAdpcm(part.get(), cut, ch, got);
                ASSERT_EQ(n, AdpcmFrames(part.get(), cut, ch)) << cut;
                ASSERT_TRUE(std::equal(got.begin(), got.end(), whole.begin())) << cut;
                if (cut == 3 && ch == 1) {
                    EXPECT_EQ(n, 1u) << "a first sample alone";
                } else if (cut < 3) {
                    EXPECT_EQ(n, 0u);
                }
            }
            // a bounded decode, and the bytes that give a number of samples
            std::vector<int16_t> some;
            EXPECT_EQ(DecodeAdpcm(data.data(), data.size(), ch, some, 5000), 5000u);
            EXPECT_TRUE(std::equal(some.begin(), some.end(), whole.begin()));
            const size_t bytes = AdpcmBytesFor(data.data(), data.size(), ch, 5000);
            EXPECT_GE(AdpcmFrames(data.data(), bytes, ch), 5000u);
            EXPECT_LE(bytes, data.size());
        }
    }
}

}  // namespace
