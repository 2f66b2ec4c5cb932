// The Flash control stand-in under Wine: its window class, movies from files and addresses, the
// player movie playing real fixtures (sound through waveOut on the null device, never used as a
// clock here), plain SWF frame clocks, MP3 through ACM against ffmpeg, and the pause overlay
// against ImageMagick's drawing.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/core/error.h"
#include "flash/flash_control.h"
#include "flash/mf_h264_decoder.h"
#include "flash/tests/flash_peers.h"
#include "flash/tests/probe.h"
#include "flash/win_media.h"
#include "flv/flv_format.h"
#include "runtime/forms/forms.h"
#include "runtime/inet/fetch.h"
#include "testsupport/read_file.h"
#include "testsupport/screen_shot.h"
#include "testsupport/temp_files.h"
#include "testsupport/test_window.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"
#include "testsupport/window_watch.h"

namespace {

using namespace runtime;
using namespace flash;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::wstring Fixture(const char* name) { return Wide(testsupport::BinaryDir() + "\\flash-fixtures\\" + name); }
using testsupport::ReadBytes;

class FrmFlash : public FormOf<FrmFlash> {
public:
    FrmFlash() {
        testsupport::TestWindow(*this, L"flash", 500, 400);
        SWF.Move(0, 0, 320, 240);
        SWF.onFSCommand = [this](std::wstring& c, std::wstring& a) { reports.push_back(c + L"=" + a); };
    }
    FlashControl SWF{*this};
    std::vector<std::wstring> reports;

    std::vector<std::wstring> Of(const std::wstring& command) const {
        std::vector<std::wstring> out;
        for (auto& r : reports)
            if (r.compare(0, command.size() + 1, command + L"=") == 0) out.push_back(r.substr(command.size() + 1));
        return out;
    }
    bool Has(const std::wstring& report) const {
        return std::find(reports.begin(), reports.end(), report) != reports.end();
    }
};

class Flash : public ::testing::Test {
protected:
    void SetUp() override { watch.Begin(); }
    void TearDown() override { watch.End(); }
    // The player movie as the main window loads it: written to a file, loaded, the file deleted.
    static void LoadPlayerMovie(FlashControl& swf) {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        std::wstring path = std::wstring(dir) + L"ZavFlv-" + std::to_wstring(GetCurrentProcessId()) + L".swf";
        // the movie the program carries (resource 104)
        std::wstring movie = Wide(testsupport::BinaryDir() + "\\resources\\art\\player.swf");
        ASSERT_TRUE(CopyFileW(movie.c_str(), path.c_str(), FALSE));
        swf.Movie(path);
        ASSERT_TRUE(DeleteFileW(path.c_str()));
    }
    static void StopVideo(FlashControl& swf) {
        swf.CallFunction(L"<invoke name=\"stopVideo\" returntype=\"xml\"><arguments></arguments></invoke>");
    }
    testsupport::WindowWatch watch;
};

bool IsFlashClass(HWND h) {
    wchar_t name[256] = {};
    GetClassNameW(h, name, 255);
    return std::wstring(name).compare(0, 4, L"ATL:") == 0;
}

BOOL CALLBACK FindFlash(HWND h, LPARAM lp) {
    if (!IsFlashClass(h)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
}

TEST_F(Flash, PlayerMoviePlaysAFileAfterTheMovieFileIsGone) {
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    HWND found = nullptr;
    EnumChildWindows(f.hWnd(), &FindFlash, reinterpret_cast<LPARAM>(&found));
    EXPECT_EQ(found, f.SWF.hWnd()) << "the Flash-window finder meets the control's window";

    EXPECT_THROW(f.SWF.TotalFrames(), runtime::Error) << "no movie yet";
    EXPECT_THROW(f.SWF.FrameNum(), runtime::Error);
    LoadPlayerMovie(f.SWF);
    ASSERT_NE(f.SWF.Player(), nullptr);
    EXPECT_TRUE(f.reports.empty()) << "nothing raised inside Movie";
    f.SWF.SetVariable(L"flv_url", Fixture("v_mp3_44k_stereo.flv"));
    EXPECT_TRUE(f.reports.empty()) << "nothing raised inside SetVariable";
    DWORD start = GetTickCount();
    PumpUntil([&] { return f.Has(L"5=stop"); }, 15000);
    DWORD took = GetTickCount() - start;
    ASSERT_TRUE(f.Has(L"5=stop"));
    EXPECT_GE(took, 3500u) << "a 4 s stream plays on the real clock, not the unpaced sound device";
    ASSERT_GE(f.reports.size(), 2u);
    EXPECT_EQ(f.reports[0], L"showmenu=false");
    EXPECT_EQ(f.reports[1], L"allowscale=false");
    EXPECT_TRUE(f.Has(L"5=start"));
    EXPECT_TRUE(f.Has(L"2=4.025")) << "the duration as the metadata holds it";
    EXPECT_TRUE(f.Has(L"3=100"));
    EXPECT_EQ(f.SWF.Player()->VideoRect(), (StageRect{0, 0, 320, 240}));
    auto times = f.Of(L"1");
    double last = -1;
    for (auto& t : times) {
        double v = std::stod(t);
        EXPECT_GE(v, last) << "the time never goes back";
        last = v;
    }
    EXPECT_NEAR(last, 4.05, 0.2);
    // 12 time reports a second at most (never a burst): one a frame, the first at once, and the
    // time at the end before the stop; on a busy machine frames are dropped, so the exact pace is
    // the fake-clock test's (120 in 10 s)
    double rate = times.size() * 1000.0 / took;
    std::printf("time reports: %.2f a second over %.1f s\n", rate, took / 1000.0);
    EXPECT_GT(rate, 3.0);
    EXPECT_LE(static_cast<double>(times.size()), 12.0 * took / 1000.0 + 2.0);
    EXPECT_EQ(f.SWF.TotalFrames(), 1);
}

TEST_F(Flash, PlainMoviesCountFramesAndHoldOnTheLast) {
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"plain.swf", true}, {"plain_cws.swf", true}, {"zws.swf", false}, {"bad_cws.swf", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.SWF.Movie(Fixture(c.name));
        EXPECT_EQ(f.SWF.HasMovie(), c.valid);
        if (!c.valid) {
            EXPECT_THROW(f.SWF.FrameNum(), runtime::Error);
            continue;
        }
        EXPECT_EQ(f.SWF.TotalFrames(), 24);
        EXPECT_EQ(f.SWF.FrameNum(), 1);
        f.SWF.GotoFrame(0);
        EXPECT_EQ(f.SWF.FrameNum(), 1);
        f.SWF.GotoFrame(24);
        EXPECT_EQ(f.SWF.FrameNum(), 24) << "holds on the last frame";
        // 8 fps by the system clock: never ahead of it, however late this thread is woken
        Clock& clock = SystemClock();
        const int64_t played = clock.NowMicros();
        f.SWF.Play();
        EXPECT_EQ(f.SWF.FrameNum(), 1) << "play on the last frame starts over";
        EXPECT_TRUE(PumpUntil([&] { return f.SWF.FrameNum() >= 3; }, 10000));
        f.SWF.Stop();
        const int64_t stopped = clock.NowMicros();
        long n = f.SWF.FrameNum();
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 1 + (stopped - played) / 125000);
        // stopped: three frame periods later, still there
        PumpUntil([&] { return clock.NowMicros() - stopped >= 3 * 125000; }, 10000);
        EXPECT_EQ(f.SWF.FrameNum(), n);
    }
    EXPECT_TRUE(f.reports.empty()) << "a plain movie raises no FSCommand";
    // LoadMovie reads in the background; the ready states are raised from the control's timer
    std::vector<long> states;
    f.SWF.onReadyStateChange = [&](long s) { states.push_back(s); };
    f.SWF.LoadMovie(0, Fixture("plain.swf"));
    EXPECT_EQ(f.SWF.ReadyState(), 0);
    EXPECT_FALSE(f.SWF.HasMovie());
    EXPECT_TRUE(states.empty());
    PumpUntil([&] { return states.size() >= 2; }, 3000);
    EXPECT_EQ(states, (std::vector<long>{0, 4}));
    EXPECT_EQ(f.SWF.TotalFrames(), 24);
}

// The pause overlay at three control sizes, shown-all, against ImageMagick's drawing of it.
TEST_F(Flash, OverlayMatchesImageMagick) {
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    LoadPlayerMovie(f.SWF);
    f.SWF.SetVariable(L"flv_url", Fixture("long.flv"));
    PumpUntil([&] { return f.Has(L"5=start"); }, 5000);
    f.SWF.CallFunction(L"<invoke name=\"PauseTrue\" returntype=\"xml\"><arguments></arguments></invoke>");
    std::string shots = testsupport::BinaryDir() + "\\flash-shots";
    CreateDirectoryA(shots.c_str(), nullptr);
    for (auto [w, h] : {std::pair{320, 240}, {400, 240}, {200, 300}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        f.SWF.Move(0, 0, static_cast<float>(w), static_cast<float>(h));
        ASSERT_TRUE(PumpUntil([&] { return f.SWF.Player()->OverlayVisible(); }, 5000));
        int frame = f.SWF.Player()->OverlayFrame();
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(mem, bmp);
        SendMessageW(f.SWF.hWnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        GdiFlush();
        std::string name = "overlay_" + std::to_string(w) + "x" + std::to_string(h);
        HBITMAP expected = static_cast<HBITMAP>(LoadImageW(
            nullptr, Fixture((name + "_" + std::to_string(frame) + ".bmp").c_str()).c_str(), IMAGE_BITMAP, 0, 0,
            LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_NE(expected, nullptr);
        std::vector<uint32_t> want(static_cast<size_t>(w) * h);
        HDC edc = CreateCompatibleDC(nullptr);
        GetDIBits(edc, expected, 0, h, want.data(), &bi, DIB_RGB_COLORS);
        DeleteDC(edc);
        DeleteObject(expected);
        const uint32_t* got = static_cast<const uint32_t*>(bits);
        int off = 0, distant = 0, lit = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            int d = 0;
            for (int k = 0; k < 24; k += 8)
                d = std::max(d, std::abs(static_cast<int>((got[i] >> k) & 0xFF) - static_cast<int>((want[i] >> k) & 0xFF)));
            off += d > 25;  // edges: the two drawings cover partial pixels differently
            distant += d > 160;
            lit += (got[i] & 0xFFFFFF) != 0;
        }
        EXPECT_GT(lit, w * h / 100) << "the overlay shows";
        EXPECT_LE(off, (w + h) / 2) << "pixels off by more than a little";
        EXPECT_EQ(distant, 0) << "pixels far off";
        // keep the picture for a person to look at
        BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + want.size() * 4), 0, 0,
                            sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
        std::ofstream out(shots + "\\" + name + ".bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
        out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
        out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(want.size() * 4));
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
}

// The frame sink: a decoder made by the installed factory gets the stream's video tags in order as
// the clock reaches them, and the whole picture shows as large as the control lets it, centred.
class SolidDecoder : public VideoDecoder {
public:
    explicit SolidDecoder(std::vector<uint32_t>& seen, int& resets) : seen_(seen), resets_(resets) {}
    bool Accepts(int codec) const override { return codec == kCodecH263; }
    void Reset() override { ++resets_; }
    bool Decode(const VideoTag& tag, VideoFrame& frame) override {
        seen_.push_back(tag.timestamp);
        if (tag.size < 2 || tag.data[0] != (tag.frameType << 4 | tag.codec)) return false;
        frame.width = 160;
        frame.height = 120;
        frame.stride = 4 * 160;
        frame.pixels.assign(static_cast<size_t>(frame.stride) * frame.height, 0);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                uint8_t* p = &frame.pixels[static_cast<size_t>(y) * frame.stride + 4 * x];
                p[0] = 0xC0, p[1] = static_cast<uint8_t>(x), p[2] = static_cast<uint8_t>(2 * y);  // B, G, R
            }
        return true;
    }

private:
    std::vector<uint32_t>& seen_;
    int& resets_;
};

TEST_F(Flash, DecodedPicturesShowInTheVideoRectangle) {
    std::vector<uint32_t> seen;
    int resets = 0, made = 0;
    SetVideoDecoderFactory([&](int codec) -> std::unique_ptr<VideoDecoder> {
        ++made;
        return std::make_unique<SolidDecoder>(seen, resets);
    });
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    f.SWF.Move(0, 0, 400, 240);
    LoadPlayerMovie(f.SWF);
    f.SWF.SetVariable(L"flv_url", Fixture("long.flv"));
    PumpUntil([&] { return seen.size() >= 12; }, 8000);
    // the host's pause: the stream pauses, the overlay shows
    f.SWF.CallFunction(L"<invoke name=\"pauseVideo\" returntype=\"xml\"><arguments></arguments></invoke>");
    f.SWF.CallFunction(L"<invoke name=\"PauseTrue\" returntype=\"xml\"><arguments></arguments></invoke>");
    f.SWF.CallFunction(L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>5</number></arguments></invoke>");
    PumpUntil([&] { return resets >= 1 && !seen.empty() && seen.back() == 4050u; }, 8000);
    SetVideoDecoderFactory(nullptr);
    EXPECT_EQ(made, 1) << "one decoder a stream";
    EXPECT_EQ(resets, 1) << "a seek resets the decoder";
    ASSERT_GE(seen.size(), 12u);
    EXPECT_EQ(seen[0], 50u) << "the first video tag of long.flv";
    // every tag in order up to the seek, then the key frame it went to
    size_t jump = 0;
    for (size_t i = 1; i < seen.size() && !jump; ++i)
        if (seen[i] != seen[i - 1] + 100) jump = i;
    ASSERT_NE(jump, 0u);
    EXPECT_EQ(seen[jump], 4050u) << "after the seek to 5 s: the last key frame before it";
    EXPECT_EQ(seen.back(), 4050u) << "paused after the seek: only the key frame";

    const testsupport::ClientPixels shot(f.SWF.hWnd(), testsupport::ClientPixels::Printed);
    // the whole 160x120 picture as large as 400x240 lets it be: 320x240 at (40, 0), twice its size
    auto similar = [](COLORREF got, int r, int g, int b) {
        return std::abs(GetRValue(got) - r) <= 4 && std::abs(GetGValue(got) - g) <= 4 && std::abs(GetBValue(got) - b) <= 4;
    };
    EXPECT_EQ(shot.At(5, 5), RGB(0, 0, 0)) << "beside the picture";
    EXPECT_EQ(shot.At(37, 120), RGB(0, 0, 0)) << "left of the picture";
    EXPECT_EQ(shot.At(363, 120), RGB(0, 0, 0)) << "right of the picture";
    EXPECT_TRUE(similar(shot.At(40 + 4, 4), 4, 2, 0xC0)) << "the picture's top-left corner";
    EXPECT_TRUE(similar(shot.At(40 + 300, 220), 220, 150, 0xC0)) << "source pixel (150, 110)";
    EXPECT_TRUE(similar(shot.At(40 + 318, 238), 238, 159, 0xC0)) << "the picture's bottom-right corner";
    shot.Save(testsupport::BinaryDir() + "\\flash-shots\\playing_overlay_400x240.bmp");
}

// Every audio tag of an FLV fixture through `dec`; `from` skips the tags before that index (a
// seek), the decoder configuration excepted.
std::vector<int16_t> DecodeAudioTags(AudioDecoder& dec, const std::vector<uint8_t>& file, int from = 0) {
    std::vector<int16_t> out;
    flv::FlvHeader header;
    if (flv::ParseFlvHeader(file.data(), file.size(), header) != flv::FlvHeaderCheck::Ok) return out;
    size_t at = header.dataOffset + flv::kPreviousTagSizeBytes;
    int index = 0;
    while (at < file.size()) {
        const std::optional<flv::FlvTagHeader> tag = flv::ParseTagHeader(file.data() + at, file.size() - at);
        const size_t payload = at + flv::kTagHeaderBytes;
        if (!tag || tag->dataSize > file.size() - payload) break;
        if ((tag->type & 0x1F) == flv::kTagAudio && tag->dataSize > 1) {
            const uint8_t* p = file.data() + payload;
            const bool configuration = flv::DecodeAudioByte(p[0]).soundFormat == flv::kSoundFormatAac && p[1] == 0;
            if (configuration || index >= from) dec.Decode(p + 1, tag->dataSize - 1, out);
            ++index;
        }
        at = payload + tag->dataSize + flv::kPreviousTagSizeBytes;
    }
    return out;
}

// The noise between `out` and ffmpeg's decoding `ref`, aligned over the decoders' different delays
// (whole frames of `channels`). A sine matches itself a period away, and the coding noise decides
// which of those shifts correlates best: every shift that nearly matches is measured.
double SnrAgainst(const std::vector<int16_t>& ref, const std::vector<int16_t>& out, int channels, long& bestShift) {
    const size_t rate = ref.size() / 2 / static_cast<size_t>(channels);  // two seconds of sound
    const size_t c = static_cast<size_t>(channels);
    std::vector<std::pair<long, double>> dots;
    double best = -1e300;
    for (long shift = -2400; shift <= 2400; ++shift) {
        double dot = 0;
        for (size_t i = rate / 10 * c; i < rate / 10 * c + rate / 5 * c; i += c) {
            long j = static_cast<long>(i) + channels * shift;
            if (j < 0 || static_cast<size_t>(j) >= out.size() || i >= ref.size()) continue;
            dot += static_cast<double>(ref[i]) * out[j];
        }
        dots.emplace_back(shift, dot);
        best = std::max(best, dot);
    }
    double bestSnr = -1e300;
    bestShift = 0;
    for (const auto& [shift, dot] : dots) {
        if (dot < best - std::abs(best) * 0.001) continue;
        double signal = 0, noise = 0;
        for (size_t i = rate / 5 * c; i + rate / 5 * c < ref.size(); ++i) {
            long j = static_cast<long>(i) + channels * shift;
            if (j < 0 || static_cast<size_t>(j) >= out.size()) continue;
            signal += static_cast<double>(ref[i]) * ref[i];
            double d = static_cast<double>(ref[i]) - out[j];
            noise += d * d;
        }
        const double snr = signal > 0 ? 10 * std::log10(signal / std::max(noise, 1.0)) : -1e300;
        if (snr > bestSnr) bestSnr = snr, bestShift = shift;
    }
    return bestSnr;
}

// MP3 through ACM and AAC through Media Foundation against ffmpeg's decoding of the same frames.
// A local file is served from memory blocks: the sound's reads run ahead of the picture's, often
// in the next block, and a file still being written is read again as it grows.
TEST(FlashFileSource, ReadsFarApartAndAFileThatGrows) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"ZavFlv-source-" + std::to_wstring(GetCurrentProcessId()) + L".flv";
    const auto byteAt = [](int64_t i) { return static_cast<uint8_t>((i * 7 + i / 251) & 0xFF); };
    const int64_t size = 1'300'000;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int64_t i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = byteAt(i);
    HANDLE w = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(w, bytes.data(), 1'000'000, &put, nullptr));
    std::unique_ptr<ByteSource> src = OpenByteSource(path);
    ASSERT_TRUE(src);
    EXPECT_FALSE(src->Complete());
    const auto check = [&](int64_t at, size_t n, size_t expect) {
        std::vector<uint8_t> got(n);
        ASSERT_EQ(src->Read(at, got.data(), n), expect) << "at " << at;
        for (size_t i = 0; i < expect; ++i)
            ASSERT_EQ(got[i], byteAt(at + static_cast<int64_t>(i))) << "at " << at + static_cast<int64_t>(i);
    };
    // picture and sound a second or so apart, over block edges, and a third reader beside them
    for (int64_t v = 0, a = 300'000; a < 990'000; v += 9'000, a += 9'100) {
        check(v, 11, 11);
        check(v + 11, 2'500, 2'500);
        check(a, 11, 11);
        check(a + 11, 417, 417);
        if (v % 90'000 == 0) check(900'000 - v / 2, 100, 100);
    }
    check(262'100, 2'000, 2'000);     // across a block's end
    check(999'990, 100, 10);          // the end of what is there
    check(1'000'000, 16, 0);
    ASSERT_TRUE(WriteFile(w, bytes.data() + 1'000'000, static_cast<DWORD>(size - 1'000'000), &put, nullptr));
    check(999'990, 100, 100);         // more came: the short block is read again
    check(1'250'000, 60'000, 50'000);
    CloseHandle(w);
    EXPECT_EQ(src->Available(), size);
    src.reset();
    DeleteFileW(path.c_str());
}

TEST(FlashAudio, PlatformCodecsAgreeWithFfmpeg) {
    struct Case {
        const char* flv;
        const char* s16;
        AudioTagFormat tag;
        PcmFormat format;
        double minSnr;
    } cases[] = {
        {"sine.flv", "sine.s16", {2, 3, true, true}, {44100, 2}, 30},
        {"sine_aac.flv", "sine_aac.s16", {10, 3, true, true}, {48000, 2}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flv);
        std::vector<uint8_t> flv = ReadBytes(Fixture(c.flv));
        std::vector<uint8_t> ref8 = ReadBytes(Fixture(c.s16));
        ASSERT_GT(flv.size(), 13u);
        ASSERT_GT(ref8.size(), 1000u);
        std::vector<int16_t> ref(ref8.size() / 2);
        memcpy(ref.data(), ref8.data(), ref.size() * 2);
        auto dec = MakePlatformAudioDecoder(c.tag);
        ASSERT_NE(dec, nullptr);
        std::vector<int16_t> out = DecodeAudioTags(*dec, flv);
        ASSERT_EQ(dec->Format(), c.format);
        ASSERT_GT(out.size(), ref.size() / 2);
        long shift = 0;
        const double snr = SnrAgainst(ref, out, c.format.channels, shift);
        RecordProperty(std::string("snr_db_") + c.flv, std::to_string(snr));
        std::printf("%s against ffmpeg: SNR %.1f dB, delay difference %ld frames\n", c.flv, snr, shift);
        EXPECT_GE(snr, c.minSnr) << "shift " << shift;
    }
    EXPECT_EQ(MakePlatformAudioDecoder(AudioTagFormat{6, 3, true, false}), nullptr) << "Nellymoser stays silent";
}

// A seek resets the AAC decoder: the configuration read at the stream's start still holds, and
// frames before any configuration give nothing.
TEST(FlashAudio, AacGoesOnAfterASeekAndWaitsForItsConfiguration) {
    std::vector<uint8_t> flv = ReadBytes(Fixture("sine_aac.flv"));
    auto dec = MakeMfAacDecoder(AudioTagFormat{10, 3, true, true});
    ASSERT_NE(dec, nullptr);
    std::vector<int16_t> whole = DecodeAudioTags(*dec, flv);
    ASSERT_GT(whole.size(), 48000u * 2 * 3 / 2);
    dec->Reset();
    std::vector<int16_t> rest = DecodeAudioTags(*dec, flv, 50);
    EXPECT_GT(rest.size(), 48000u * 2 / 2) << "the frames after the seek sound";

    auto fresh = MakeMfAacDecoder(AudioTagFormat{10, 3, true, true});
    ASSERT_NE(fresh, nullptr);
    const uint8_t raw[] = {1, 0x21, 0x10, 0x04, 0x60, 0x8C, 0x1C};
    std::vector<int16_t> none;
    EXPECT_FALSE(fresh->Decode(raw, sizeof raw, none));
    const uint8_t cut[] = {0, 0x12};  // a configuration cut before its channels
    EXPECT_FALSE(fresh->Decode(cut, sizeof cut, none));
    EXPECT_FALSE(fresh->Decode(raw, sizeof raw, none));
    EXPECT_TRUE(none.empty());
}

using flashtest::PeerStats;
using flashtest::Ports;

// Downloads: a rate-limited nginx (the share climbs to 100), a server without Content-Length (no
// share) and one that stalls halfway (the stream empties), and a scheme that is never fetched.
TEST_F(Flash, DownloadsReportTheirShare) {
    auto ports = Ports();
    ASSERT_FALSE(ports["NGINX"].empty());
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    struct Case {
        std::string url;
        const wchar_t* until;
        int waitMs;
    } cases[] = {
        {"http://127.0.0.1:" + ports["NGINX"] + "/slow/long.flv", L"3=100", 30000},
        {"http://127.0.0.1:" + ports["SCRIPTED"] + "/nolength/v_mp3_22k_mono.flv", L"5=stop", 15000},
        {"http://127.0.0.1:" + ports["SCRIPTED"] + "/stall/long.flv", L"5=empty", 15000},
        {"ftp://127.0.0.1:" + ports["NGINX"] + "/slow/tiny.flv", nullptr, 1000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        // a new movie cancels the download before it (the stalled one too) and joins it at once
        DWORD t0 = GetTickCount();
        LoadPlayerMovie(f.SWF);
        EXPECT_LT(GetTickCount() - t0, 6000u) << "not the 20 s the stalled server holds its connection";
        f.reports.clear();
        f.SWF.SetVariable(L"flv_url", Wide(c.url));
        if (c.until) {
            EXPECT_TRUE(PumpUntil([&] { return f.Has(c.until); }, c.waitMs));
        } else {
            PumpUntil([] { return false; }, c.waitMs);
        }
        auto shares = f.Of(L"3");
        if (c.url.find("/nolength/") == std::string::npos && c.until) {
            ASSERT_FALSE(shares.empty());
            EXPECT_LT(std::stoi(shares.front()), 100) << "the share climbs";
            for (size_t i = 1; i < shares.size(); ++i) EXPECT_GE(std::stoi(shares[i]), std::stoi(shares[i - 1]));
        } else {
            EXPECT_TRUE(shares.empty()) << "no share without a known size";
            if (c.until) {
                EXPECT_TRUE(f.Has(L"5=start"));
            }
        }
        if (!c.until) {
            EXPECT_FALSE(f.Has(L"5=start"));
            EXPECT_TRUE(f.Has(L"5=failed")) << "an address that is not fetched cannot be opened";
            EXPECT_EQ(f.Of(L"1").size(), f.reports.size() - 3) << "else only times";
        }
    }
}


// A stream redirected to a Location of raw bytes outside ASCII, as many servers send it (nginx sends
// its configuration's bytes as they are): UTF-8 and GBK bytes, a path, a whole address and a
// relative one. nginx serves the clip only where the request sent those bytes percent-encoded; the
// stream holds the clip's bytes, and the player movie plays it.
TEST_F(Flash, AStreamRedirectedToALocationOfRawBytesGetsTheClipNamedByThem) {
    auto ports = Ports();
    ASSERT_FALSE(ports["NGINX"].empty());
    const std::string base = "http://127.0.0.1:" + ports["NGINX"];
    struct Case {
        const char* path;
        const char* clip;  // the fixture the peers serve there
    } cases[] = {{"/moved-utf8", "v_mp3_22k_mono.flv"}, {"/moved-utf8-abs", "v_mp3_22k_mono.flv"},
                 {"/utf8/from/here", "v_mp3_22k_mono.flv"}, {"/moved-gbk", "tiny.flv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<uint8_t> clip = ReadBytes(Fixture(c.clip));
        ASSERT_FALSE(clip.empty());
        std::unique_ptr<ByteSource> s = OpenByteSource(Wide(base + c.path));
        ASSERT_TRUE(s);
        ASSERT_TRUE(PumpUntil([&] { return s->Complete(); }, 10000));
        EXPECT_FALSE(s->Failed());
        std::vector<uint8_t> got(static_cast<size_t>(s->Available()));
        got.resize(s->Read(0, got.data(), got.size()));
        EXPECT_TRUE(got == clip) << got.size() << " bytes of " << clip.size();
    }
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    LoadPlayerMovie(f.SWF);
    f.reports.clear();
    f.SWF.SetVariable(L"flv_url", Wide(base + "/moved-utf8"));
    EXPECT_TRUE(PumpUntil([&] { return f.Has(L"5=start"); }, 10000));
    EXPECT_FALSE(f.Has(L"5=failed"));
    StopVideo(f.SWF);
}

// A live stream that never ends, sent as fast as it is read: it plays on past the clip's length,
// the download takes only what the buffer needs, and Stop ends the request at once.
// Streams without an end, plain or in HTTP/1.1 chunks without a last one: each plays on past the
// clip as a live stream, read only as far as the buffer needs, the loop's turns never held; a stop
// returns at once and closes the request.
TEST_F(Flash, AnEndlessStreamPlaysAndStops) {
    auto ports = Ports();
    ASSERT_FALSE(ports["SCRIPTED"].empty());
    for (const char* kind : {"endless", "chunked"}) {
        SCOPED_TRACE(kind);
        FrmFlash& f = FrmFlash::Get();
        f.Show();
        LoadPlayerMovie(f.SWF);
        f.reports.clear();
        const long long sentBefore = PeerStats()["sent"];
        f.SWF.SetVariable(L"flv_url", Wide("http://127.0.0.1:" + ports["SCRIPTED"] + "/" + kind + "/long.flv"));
        // long.flv lasts 8 s: a time past it is the second round
        DWORD longest = 0, last = GetTickCount();
        auto past = [&](double t) {
            DWORD now = GetTickCount();
            longest = std::max(longest, now - last);
            last = now;
            auto times = f.Of(L"1");
            return !times.empty() && std::stod(times.back()) > t;
        };
        ASSERT_TRUE(PumpUntil([&] { return past(9.0); }, 20000)) << "plays on past the clip";
        EXPECT_TRUE(f.Has(L"5=start"));
        EXPECT_FALSE(f.Has(L"5=failed"));
        EXPECT_FALSE(f.Has(L"5=stop"));
        // (a turn's own work is a bounded slice; a loaded machine may add some hundreds of
        // milliseconds to one turn, where the unbounded reading held the loop for half a minute)
        EXPECT_LT(longest, 2000u) << "no turn of the message loop is held";
        auto stats = PeerStats();
        EXPECT_EQ(stats["open"], 1);
        const long long sent = stats["sent"] - sentBefore;
        std::printf("%s: %.1f MB sent in 9 s of playing\n", kind, sent / 1e6);
        // the clip is 0.3 MB: the buffer's need plus what the sockets hold, not what the link can carry
        EXPECT_LT(sent, 32ll << 20);
        const DWORD stopAt = GetTickCount();
        StopVideo(f.SWF);
        // (closing a chunked request through the system's library read the body on for ever)
        EXPECT_LT(GetTickCount() - stopAt, 1000u) << "the stop returns at once";
        EXPECT_TRUE(PumpUntil([&] { return PeerStats()["open"] == 0; }, 3000)) << "Stop ends the request";
    }
}

// Spool files of this process's streams, in the temporary folder each test gives it.
int SpoolFiles() {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return testsupport::FilesNamed(dir, L"zfl", L".tmp");
}

int ThreadsOfThisProcess() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 t{sizeof t};
    int n = 0;
    for (BOOL ok = Thread32First(snap, &t); ok; ok = Thread32Next(snap, &t))
        if (t.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}

// A private temporary folder for the test: the spool files counted are this process's own.
class PrivateTemp {
public:
    PrivateTemp() {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        old_ = dir;
        path_ = old_ + L"zavflv-flash-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
        SetEnvironmentVariableW(L"TMP", path_.c_str());
        SetEnvironmentVariableW(L"TEMP", path_.c_str());
    }
    ~PrivateTemp() {
        SetEnvironmentVariableW(L"TMP", old_.c_str());
        SetEnvironmentVariableW(L"TEMP", old_.c_str());
        RemoveDirectoryW(path_.c_str());
    }

private:
    std::wstring old_, path_;
};

// A stream that states its length (a live server's clip sent again and again with its metadata,
// plain or chunked) ends there as at its natural end: the time stands at the length, the picture
// stands, the request is closed and its spool gone, though the server would send for ever. A seek
// then asks for the stream again and plays from the place; the stream ends again at its length.
TEST_F(Flash, AStreamThatStatesItsLengthEndsThere) {
    testsupport::ExtendWatchdog(60);
    auto ports = Ports();
    ASSERT_FALSE(ports["SCRIPTED"].empty());
    PrivateTemp temp;
    SetVideoDecoderFactory(MakeProgramVideoDecoder);  // pictures that can stand
    for (const char* kind : {"stated", "chunkedstated"}) {
        SCOPED_TRACE(kind);
        FrmFlash& f = FrmFlash::Get();
        f.Show();
        LoadPlayerMovie(f.SWF);
        f.reports.clear();
        f.SWF.SetVariable(L"flv_url", Wide("http://127.0.0.1:" + ports["SCRIPTED"] + "/" + kind + "/long.flv"));
        ASSERT_TRUE(PumpUntil([&] { return f.Has(L"5=stop"); }, 20000)) << "ends at its stated length";
        EXPECT_TRUE(f.Has(L"2=8.05"));
        EXPECT_FALSE(f.Has(L"5=failed"));
        EXPECT_TRUE(PumpUntil([&] { return PeerStats()["open"] == 0; }, 3000)) << "the request is closed";
        EXPECT_TRUE(PumpUntil([&] { return SpoolFiles() == 0; }, 2000)) << "and its spool gone";
        PlayerMovie* movie = f.SWF.Player();
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->Stream().SourceLetGo());
        const uint64_t frame = movie->Stream().FrameSerial();
        EXPECT_GT(frame, 0u) << "the last picture stands";
        f.reports.clear();
        PumpUntil([&] { return f.Of(L"1").size() >= 6; }, 5000);
        for (const std::wstring& t : f.Of(L"1")) EXPECT_EQ(t, L"8.05") << "the time stands at the length";
        EXPECT_EQ(movie->Stream().FrameSerial(), frame);
        // a seek comes back into the stream, which plays on from there and ends at its length again
        f.reports.clear();
        f.SWF.CallFunction(L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>5</number></arguments></invoke>");
        ASSERT_TRUE(PumpUntil([&] {
            auto times = f.Of(L"1");
            return !times.empty() && std::stod(times.back()) > 5.5;
        }, 15000)) << "plays from the place sought";
        // (from the key frame at or before the place)
        for (const std::wstring& t : f.Of(L"1")) EXPECT_GE(std::stod(t), 3.5);
        EXPECT_EQ(PeerStats()["open"], 1);
        ASSERT_TRUE(PumpUntil([&] { return f.Has(L"5=stop"); }, 10000)) << "and ends at its length again";
        EXPECT_TRUE(PumpUntil([&] { return PeerStats()["open"] == 0; }, 3000));
        StopVideo(f.SWF);
    }
    EXPECT_EQ(SpoolFiles(), 0);
    SetVideoDecoderFactory(nullptr);
}

// Leaving an item, whatever its request is doing (waiting for a head that comes a byte every 5 s,
// reading a body without end, paused with the read-ahead full), closes its connection and removes
// its spool at once, and the threads it had end.
TEST_F(Flash, LeavingAnItemEndsItsRequestInEveryState) {
    auto ports = Ports();
    ASSERT_FALSE(ports["SCRIPTED"].empty());
    PrivateTemp temp;
    const std::string base = "http://127.0.0.1:" + ports["SCRIPTED"];
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    LoadPlayerMovie(f.SWF);
    // (the system's sound makes a thread of its own at its first use, and keeps it)
    f.SWF.SetVariable(L"flv_url", Fixture("v_mp3_44k_stereo.flv"));
    ASSERT_TRUE(PumpUntil([&] { return f.Has(L"5=start"); }, 10000));
    StopVideo(f.SWF);
    struct Case {
        const char* path;
        bool pause;
        bool another;  // left for another item, else stopped
    } cases[] = {
        {"/trickle/x.flv", false, false},
        {"/trickle/x.flv", false, true},
        {"/chunked/long.flv", false, true},
        {"/endless/long.flv", true, false},
        {"/chunkedstated/long.flv", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.pause ? " paused" : "") + (c.another ? " left for another" : " stopped"));
        const int threads = ThreadsOfThisProcess();
        f.reports.clear();
        f.SWF.SetVariable(L"flv_url", Wide(base + c.path));
        ASSERT_TRUE(PumpUntil([&] { return PeerStats()["open"] == 1; }, 10000));
        if (std::string(c.path).find("trickle") == std::string::npos) {
            ASSERT_TRUE(PumpUntil([&] { return f.Has(L"5=start"); }, 10000));
        }
        if (c.pause) {
            f.SWF.CallFunction(L"<invoke name=\"pauseVideo\" returntype=\"xml\"><arguments></arguments></invoke>");
            PumpUntil([] { return false; }, 1500);  // the read-ahead fills, the reader waits
        }
        EXPECT_EQ(SpoolFiles(), 1);
        if (c.another) {
            f.SWF.SetVariable(L"flv_url", Fixture("v_mp3_44k_stereo.flv"));
            PumpUntil([&] { return f.Has(L"5=start"); }, 10000);
        } else {
            StopVideo(f.SWF);
        }
        EXPECT_TRUE(PumpUntil([&] { return PeerStats()["open"] == 0; }, 2000)) << "the connection closes at once";
        EXPECT_TRUE(PumpUntil([&] { return SpoolFiles() == 0; }, 2000)) << "the spool is gone";
        StopVideo(f.SWF);
        EXPECT_TRUE(PumpUntil([&] { return ThreadsOfThisProcess() <= threads; }, 2000))
            << ThreadsOfThisProcess() << " threads, " << threads << " before the item";
    }
}

// Peers that never give a stream: a redirect loop, a server that takes the connection and says
// nothing, one that stops sending midway. Each ends as failed within the time limit, and closes
// its connection; the loop's requests stop at the limit of redirects.
TEST_F(Flash, HostilePeersEndAsFailed) {
    auto ports = Ports();
    ASSERT_FALSE(ports["SCRIPTED"].empty());
    const std::string base = "http://127.0.0.1:" + ports["SCRIPTED"];
    const long long requestsBefore = PeerStats()["requests"];
    // the slow ones run side by side: a server that says nothing, one that sends its head a byte
    // every 5 s (every wait short, the whole head never within the time-out)
    std::unique_ptr<ByteSource> silent = OpenByteSource(Wide(base + "/silent/x"));
    std::unique_ptr<ByteSource> trickle = OpenByteSource(Wide(base + "/trickle/x"));
    FrmFlash& f = FrmFlash::Get();
    f.Show();
    LoadPlayerMovie(f.SWF);
    f.reports.clear();
    f.SWF.SetVariable(L"flv_url", Wide(base + "/loop/a"));
    ASSERT_TRUE(PumpUntil([&] { return f.Has(L"5=failed"); }, 10000)) << "a redirect loop fails";
    EXPECT_FALSE(f.Has(L"5=start"));
    EXPECT_LE(PeerStats()["requests"] - requestsBefore, 1 + 1 + 1 + 10)
        << "the silent one, the trickling one, the first, ten redirects";
    f.reports.clear();
    const DWORD t0 = GetTickCount();
    f.SWF.SetVariable(L"flv_url", Wide(base + "/quiet/long.flv"));
    ASSERT_TRUE(PumpUntil([&] { return f.Has(L"5=failed"); }, 45000)) << "no data for the time limit fails";
    const DWORD took = GetTickCount() - t0;
    EXPECT_TRUE(f.Has(L"5=start"));
    EXPECT_GE(took, kDownloadStallMs - 1000);
    for (ByteSource* s : {silent.get(), trickle.get()}) {
        EXPECT_TRUE(PumpUntil([&] { return s->Complete(); }, 10000)) << "no answer within the time limit";
        EXPECT_TRUE(s->Failed());
        EXPECT_EQ(s->Available(), 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return PeerStats()["open"] == 0; }, 3000)) << "the connections closed";
}

flashtest::Probe ReadProbe(const char* name) {
    return flashtest::ReadProbe(testsupport::BinaryDir() + "\\flash-fixtures\\" + name + ".probe");
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class FrmEnds : public FormOf<FrmEnds> {
public:
    FrmEnds() {
        testsupport::TestWindow(*this, L"ends", 500, 200);
        for (int i = 0; i < 3; ++i) clips[i]->Move(i * 160, 0, 160, 120);
    }
    FlashControl a{*this}, b{*this}, c{*this};
    FlashControl* clips[3] = {&a, &b, &c};
};

// Clips of 2, 5 and 60 s (a numbered picture per frame, MP3 sound), played side by side: each ends
// ("5=stop") no earlier than ffprobe's length after its start (when its time first moved, less that
// time), less one picture's interval, and within a second after; the time reported just before is
// the length. The long one shows whether the clock gains on the test's over a minute of sound.
TEST_F(Flash, ClipsEndWhenTheirWholeLengthHasPlayed) {
    testsupport::ExtendWatchdog(120);
    SetVideoDecoderFactory(MakeProgramVideoDecoder);  // the program's: pictures show as they do there
    FrmEnds& f = FrmEnds::Get();
    f.Show();
    struct Run {
        const char* name;
        flashtest::Probe probe;
        double start = 0, stop = 0;
        std::vector<std::wstring> reports;
    } runs[3] = {{"end_2s"}, {"end_5s"}, {"end_60s"}};
    for (int i = 0; i < 3; ++i) {
        Run& r = runs[i];
        r.probe = ReadProbe(r.name);
        ASSERT_GT(r.probe.duration, 1.0) << r.name;
        ASSERT_GT(r.probe.PictureInterval(), 0.0) << r.name;
        LoadPlayerMovie(*f.clips[i]);
        f.clips[i]->onFSCommand = [&r](std::wstring& c, std::wstring& a) {
            if (c == L"5" && a == L"stop" && !r.stop) r.stop = Seconds();
            r.reports.push_back(c + L"=" + a);
        };
    }
    for (int i = 0; i < 3; ++i) f.clips[i]->SetVariable(L"flv_url", Fixture((std::string(runs[i].name) + ".flv").c_str()));
    EXPECT_TRUE(PumpUntil([&] {
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            PlayerMovie* movie = f.clips[i]->Player();
            if (!runs[i].start && movie && movie->Stream().Time() > 0) runs[i].start = Seconds() - movie->Stream().Time();
            all = all && runs[i].stop;
        }
        return all;
    }, 90000));
    for (Run& r : runs) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.start && r.stop);
        const double played = r.stop - r.start;
        std::printf("%s: ffprobe %.3f s, played %.3f s\n", r.name, r.probe.duration, played);
        EXPECT_GE(played, r.probe.duration - r.probe.PictureInterval()) << "the last picture and the sound played out";
        EXPECT_LT(played, r.probe.duration + 1.0);
        auto stop = std::find(r.reports.begin(), r.reports.end(), L"5=stop");
        ASSERT_NE(stop, r.reports.begin());
        const std::wstring& last = *(stop - 1);
        ASSERT_EQ(last.substr(0, 2), L"1=") << "the time at the end comes just before the stop";
        // the length, and no more than the decoded sound's padding beyond it
        const double endedAt = std::stod(last.substr(2));
        EXPECT_GE(endedAt, r.probe.duration - r.probe.PictureInterval()) << std::string(last.begin(), last.end());
        EXPECT_LT(endedAt, r.probe.duration + 0.1) << std::string(last.begin(), last.end());
    }
    for (FlashControl* c : f.clips) c->onFSCommand = nullptr;
    SetVideoDecoderFactory(nullptr);
}

// A sound device closed while paused and opened again for the next item plays, and holds when the
// stream asks it to (while that item buffers): the pause of the item before is not carried over.
TEST_F(Flash, ASoundDeviceOpenedAgainAfterAPauseHoldsWhenAsked) {
    const PcmFormat format{22050, 1};
    std::vector<int16_t> tone(format.rate / 4);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
    const int64_t frames = static_cast<int64_t>(tone.size());
    auto sink = MakeWaveOutSink(), pace = MakeWaveOutSink();
    ASSERT_TRUE(sink->Open(format));
    sink->Pause(true);
    sink->Close();
    ASSERT_TRUE(sink->Open(format));
    sink->Pause(true);
    ASSERT_TRUE(pace->Open(format));
    sink->Write(tone.data(), tone.size());
    pace->Write(tone.data(), tone.size());
    // the device beside it, never paused, plays the same sound to its end meanwhile
    ASSERT_TRUE(PumpUntil([&] { return pace->PlayedFrames() >= frames; }, 10000));
    EXPECT_EQ(sink->PlayedFrames(), 0) << "held as asked";
    sink->Pause(false);
    EXPECT_TRUE(PumpUntil([&] { return sink->PlayedFrames() >= frames; }, 10000)) << "and plays when let go";
}

}  // namespace
