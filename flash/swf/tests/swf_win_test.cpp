// The Flash control drawing a plain SWF movie on its stage under Wine: frames move what is drawn,
// the scale modes place the stage ("show all" letterboxes), and painting leaves no drawing object
// behind. The drawings are saved as BMP under the build folder (flash-swf-shots) to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "flash/flash_control.h"
#include "flash/swf/swf_file.h"
#include "flash/swf/swf_movie.h"
#include "flash/win_media.h"
#include "flash/swf/swf_writer.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace {

using namespace runtime;
namespace w = flash::swf::writer;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

class FrmSwf : public FormOf<FrmSwf> {
public:
    FrmSwf() {
        Caption(L"swf");
        ScaleMode(vbPixels);
        Move(0, 0, 500 * 15, 400 * 15);
        SWF.Move(0, 0, 400, 240);
    }
    flash::FlashControl SWF{*this};
};

// A 200 x 200 stage on grey: frame 1 a red square on its left half, frame 2 on its right half
// and a "stop" action; frame 3 empty.
std::wstring WriteMovie() {
    w::Bytes tags;
    w::Tag(tags, flash::swf::kSetBackgroundColor, {0x80, 0x80, 0x80});
    w::Bytes shape;
    w::U16(shape, 1);
    w::Rect(shape, 0, 2000, 0, 4000);
    w::U8(shape, 1), w::U8(shape, 0), w::Rgba(shape, 0xFF0000FF, true), w::U8(shape, 0);
    {
        w::Records r(shape, 1, 0);
        r.Move(0, 0, 0, 1), r.Line(2000, 0), r.Line(2000, 4000), r.Line(0, 4000), r.Line(0, 0);
        r.End();
    }
    w::Tag(tags, flash::swf::kDefineShape3, shape);
    auto place = [&](bool move, int tx) {
        w::Bytes b;
        w::U8(b, move ? 0x05 : 0x06);
        w::U16(b, 1);
        if (!move) w::U16(b, 1);
        w::Matrix(b, 1, 0, 0, 1, tx, 0);
        w::Tag(tags, flash::swf::kPlaceObject2, b);
    };
    place(false, 0);
    w::Tag(tags, flash::swf::kShowFrame, {});
    place(true, 2000);
    w::Tag(tags, flash::swf::kDoAction, {0x07, 0x00});
    w::Tag(tags, flash::swf::kShowFrame, {});
    w::Tag(tags, flash::swf::kRemoveObject2, {1, 0});
    w::Tag(tags, flash::swf::kShowFrame, {});
    w::Bytes file = w::Movie(tags, 8, true, 4000, 4000, 20, 3);
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"swf-测试-" + std::to_wstring(GetCurrentProcessId()) + L".swf";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr);
    CloseHandle(h);
    return path;
}

// The control's drawing, read back as 0xRRGGBB pixels; saved as a BMP named `name`.
struct Drawing {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; }
};

Drawing Capture(flash::FlashControl& swf, const std::string& name) {
    RECT rc;
    GetClientRect(swf.hWnd(), &rc);
    Drawing d;
    d.w = rc.right, d.h = rc.bottom;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), d.w, -d.h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    SendMessageW(swf.hWnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    GdiFlush();
    d.px.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + d.w * d.h);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    std::string dir = testsupport::BinaryDir() + "\\flash-swf-shots";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::ofstream f(dir + "\\" + name + ".bmp", std::ios::binary);
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + d.px.size() * 4), 0, 0,
                        sizeof fh + sizeof bi.bmiHeader};
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    f.write(reinterpret_cast<const char*>(d.px.data()), static_cast<std::streamsize>(d.px.size() * 4));
    return d;
}

class FlashSwf : public ::testing::Test {
protected:
    void TearDown() override {
        UnloadAllForms();
        DoEvents();
    }
};

TEST_F(FlashSwf, FramesAreDrawnOnTheStageAsTheScaleModeSays) {
    std::wstring path = WriteMovie();
    // one drawing first: what the system makes once, on first use (its own brushes), is not ours
    FrmSwf::Get().Show();
    FrmSwf::Get().SWF.Movie(path);
    Capture(FrmSwf::Get().SWF, "warm");
    UnloadAllForms();
    DoEvents();
    testsupport::GdiObjects before;
    FrmSwf& f = FrmSwf::Get();
    f.Show();
    f.SWF.Movie(path);
    DeleteFileW(path.c_str());
    ASSERT_TRUE(f.SWF.HasMovie());
    EXPECT_EQ(f.SWF.TotalFrames(), 3);
    f.SWF.Stop();
    f.SWF.GotoFrame(1);
    // show all: the 200 x 200 stage becomes 240 x 240 at x = 80, grey letterboxes at both sides
    Drawing d = Capture(f.SWF, "frame1_showall");
    EXPECT_EQ(d.At(40, 120), 0x808080u) << "letterbox";
    EXPECT_EQ(d.At(80 + 60, 120), 0xFF0000u);
    EXPECT_EQ(d.At(80 + 180, 120), 0x808080u);
    EXPECT_EQ(d.At(360, 120), 0x808080u);
    f.SWF.GotoFrame(2);
    EXPECT_FALSE(f.SWF.Playing()) << "the frame's stop action";
    d = Capture(f.SWF, "frame2_showall");
    EXPECT_EQ(d.At(80 + 60, 120), 0x808080u);
    EXPECT_EQ(d.At(80 + 180, 120), 0xFF0000u);
    // exact fit: the stage fills the control, the square the right half
    f.SWF.ScaleMode(flash::kScaleExactFit);
    d = Capture(f.SWF, "frame2_exactfit");
    EXPECT_EQ(d.At(190, 120), 0x808080u);
    EXPECT_EQ(d.At(210, 120), 0xFF0000u);
    EXPECT_EQ(d.At(395, 5), 0xFF0000u);
    // no border: scaled to fill, the stage's middle shown (400 x 400 from y = -80)
    f.SWF.ScaleMode(flash::kScaleNoBorder);
    d = Capture(f.SWF, "frame2_noborder");
    EXPECT_EQ(d.At(190, 120), 0x808080u);
    EXPECT_EQ(d.At(210, 120), 0xFF0000u);
    f.SWF.BackgroundColor(0x0000FF);
    f.SWF.GotoFrame(3);
    d = Capture(f.SWF, "frame3_blue");
    EXPECT_EQ(d.At(210, 120), 0x0000FFu) << "the control's background colour, nothing placed";
    // playing from the first frame: the movie's own stop holds it on frame 2
    f.SWF.GotoFrame(1);
    f.SWF.Play();
    EXPECT_TRUE(PumpUntil([&] { return !f.SWF.Playing(); }, 5000));
    EXPECT_EQ(f.SWF.FrameNum(), 2);
    UnloadAllForms();
    DoEvents();
    EXPECT_EQ(before.Kept(), std::vector<std::string>{}) << "the form and the control are gone";
}

// Video embedded in a movie, as the control draws it: a frame of ffmpeg's movie (make_fixtures.py)
// equals ffmpeg's decoding of it where the stage lies, "show all" centring the 320 x 240 stage.
TEST_F(FlashSwf, EmbeddedVideoIsDrawnOnTheStage) {
    const std::string dir = testsupport::BinaryDir() + "\\flash-swf-fixtures\\";
    std::ifstream in(dir + "video_qvga.bgra", std::ios::binary);
    std::vector<uint8_t> ref(std::istreambuf_iterator<char>(in), {});
    const size_t bytes = 320 * 240 * 4;
    ASSERT_GE(ref.size(), bytes * 50);
    FrmSwf& f = FrmSwf::Get();
    f.Show();
    f.SWF.Movie(std::wstring(dir.begin(), dir.end()) + L"video_qvga.swf");
    ASSERT_TRUE(f.SWF.HasMovie());
    EXPECT_EQ(f.SWF.TotalFrames(), 50);
    for (int frame : {10, 37, 4}) {
        f.SWF.Stop();
        f.SWF.GotoFrame(frame);
        Drawing d = Capture(f.SWF, "video_frame" + std::to_string(frame));
        ASSERT_EQ(d.w, 400);
        ASSERT_EQ(d.h, 240);
        const uint8_t* r = ref.data() + bytes * static_cast<size_t>(frame - 1);
        double se = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                uint32_t got = d.At(40 + x, y);
                const uint8_t* p = r + (static_cast<size_t>(y) * 320 + x) * 4;
                double ly = 0.299 * (got >> 16) + 0.587 * ((got >> 8) & 0xFF) + 0.114 * (got & 0xFF);
                double lr = 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
                se += (ly - lr) * (ly - lr);
            }
        double psnr = se == 0 ? 99 : 10 * std::log10(255.0 * 255 * 320 * 240 / se);
        EXPECT_GE(psnr, 45) << "frame " << frame;
        EXPECT_EQ(d.At(20, 120), 0xFFFFFFu) << "the movie's white background beside the stage";
    }
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b(std::istreambuf_iterator<char>(in), {});
    std::vector<int16_t> out(b.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    return out;
}

// MP3 stream sound through the system's codec against ffmpeg's decoding of the same movies.
TEST(FlashSwfSound, Mp3StreamSoundEqualsFfmpegDecoding) {
    const std::string dir = testsupport::BinaryDir() + "\\flash-swf-fixtures\\";
    for (const char* name : {"video_qvga", "video_vga"}) {
        SCOPED_TRACE(name);
        std::ifstream in(dir + name + ".swf", std::ios::binary);
        std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
        std::vector<int16_t> ref = ReadSamples(dir + name + ".s16");
        ASSERT_GT(ref.size(), 20000u);
        flash::swf::Movie m(file.data(), file.size());
        ASSERT_TRUE(m.StreamSound().present);
        flash::swf::StreamDecoder d(m.StreamSound(), &flash::MakeAcmDecoder);
        ASSERT_TRUE(d.CanDecode());
        std::vector<int16_t> out;
        for (int f = 0; f < static_cast<int>(m.Root().frames.size()); ++f)
            if (const flash::swf::Tag* block = flash::swf::StreamBlockOf(m.Root(), f)) d.Decode(*block, out);
        const long ch = d.Format().channels;
        ASSERT_GT(ch, 0);
        // align over the decoders' delays (whole frames of sound): the least difference
        double least = 1e300;
        long shift = 0;
        for (long s = -1200; s <= 1200; ++s) {
            double err = 0;
            for (size_t i = 4000; i < 4000 + 8000 && i < ref.size(); ++i) {
                long j = static_cast<long>(i) + s * ch;
                double e = j >= 0 && static_cast<size_t>(j) < out.size() ? ref[i] - out[static_cast<size_t>(j)] : 65536.0;
                err += e * e;
            }
            if (err < least) least = err, shift = s;
        }
        double signal = 0, noise = 0;
        for (size_t i = 0; i < ref.size(); ++i) {
            long j = static_cast<long>(i) + shift * ch;
            if (j < 0 || static_cast<size_t>(j) >= out.size()) continue;
            signal += static_cast<double>(ref[i]) * ref[i];
            double e = static_cast<double>(ref[i]) - out[static_cast<size_t>(j)];
            noise += e * e;
        }
        const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
        std::printf("%s: %zu samples, ffmpeg %zu, SNR %.1f dB, delay difference %ld\n", name, out.size(), ref.size(), snr, shift);
        RecordProperty(std::string(name) + "_snr_db", std::to_string(snr));
        EXPECT_GE(snr, 60);
        EXPECT_GE(out.size() + 2304u * ch, ref.size()) << "the whole stream";
    }
}

// A movie with stream sound plays through in the control at its frame rate: Wine's sound device
// swallows sound at once, and the movie must not run ahead of its clock for it.
TEST_F(FlashSwf, MoviesWithSoundPlayAtTheirFrameRate) {
    const std::string dir = testsupport::BinaryDir() + "\\flash-swf-fixtures\\";
    FrmSwf& f = FrmSwf::Get();
    f.Show();
    struct Case {
        const char* name;
        int frames;
        double seconds;
    };
    for (const Case& c : {Case{"pcm_stereo.swf", 30, 1.5}, Case{"video_qvga.swf", 50, 2.0}}) {
        SCOPED_TRACE(c.name);
        f.SWF.Movie(std::wstring(dir.begin(), dir.end()) + std::wstring(c.name, c.name + strlen(c.name)));
        ASSERT_TRUE(f.SWF.HasMovie());
        LARGE_INTEGER q0, q1, hz;
        QueryPerformanceFrequency(&hz);
        QueryPerformanceCounter(&q0);
        f.SWF.GotoFrame(1);
        f.SWF.Play();
        EXPECT_TRUE(PumpUntil([&] { return f.SWF.FrameNum() == c.frames; }, 20000));
        QueryPerformanceCounter(&q1);
        const double took = static_cast<double>(q1.QuadPart - q0.QuadPart) / static_cast<double>(hz.QuadPart);
        std::printf("%s: %d frames in %.2f s\n", c.name, c.frames, took);
        EXPECT_GE(took, c.seconds * 0.9) << "not faster than its frame rate";
    }
    f.SWF.Movie(L"");
}

}  // namespace
