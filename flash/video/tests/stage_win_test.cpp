// The stand-in plays an H.263 file with our decoder under Wine; what its window shows at two
// moments, drawn at twice the size, is compared with ffmpeg's bilinear scaling of the same picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "flash/flash_control.h"
#include "flash/video/flv_video_decoder.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "testsupport/gdicount.h"
#include "testsupport/read_file.h"
#include "testsupport/screen_shot.h"
#include "testsupport/test_window.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace {

using namespace runtime;
using namespace flash;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

std::string Fixture(const std::string& name) { return testsupport::BinaryDir() + "\\flash-video-fixtures\\" + name; }
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class FrmStage : public FormOf<FrmStage> {
public:
    FrmStage() {
        testsupport::TestWindow(*this, L"stage", 700, 560);
        SWF.Move(0, 0, 320, 240);
    }
    FlashControl SWF{*this};
};

// Our decoder, counting the tags it was given and remembering which one it last showed.
class Watched : public VideoDecoder {
public:
    // ffmpeg shows H.263 pictures without the deblocking filter: so does this decoder, to compare
    Watched(int codec, int& calls, int& lastShown) : inner_(codec, false), calls_(calls), lastShown_(lastShown) {}
    bool Accepts(int codec) const override { return inner_.Accepts(codec); }
    void Reset() override { inner_.Reset(); }
    bool Decode(const VideoTag& tag, VideoFrame& frame) override {
        bool shown = inner_.Decode(tag, frame);
        if (shown) lastShown_ = calls_;
        ++calls_;
        return shown;
    }
    bool Refit(VideoFrame& frame) override { return inner_.Refit(frame); }

private:
    video::FlvVideoDecoder inner_;
    int& calls_;
    int& lastShown_;
};

struct Difference {
    double mean = 0, psnr = 0;
};

// The video rectangle at (x0, y0) of the window against picture `index` of ffmpeg's bgra, scaled
// bilinearly to 320x240. The outermost pixels are left out: there the two differ in how the
// picture's edge is extended.
Difference Compare(const std::vector<uint32_t>& shot, int w, const std::vector<uint8_t>& ref, int index, int x0, int y0) {
    constexpr int kW = 320, kH = 240;
    const uint8_t* pic = ref.data() + size_t(index) * kW * kH * 4;
    Difference d;
    double squares = 0;
    long n = 0;
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x < kW - 1; ++x) {
            uint32_t p = shot[size_t(y0 + y) * w + x0 + x];
            const uint8_t* q = pic + (size_t(y) * kW + x) * 4;
            int c[3] = {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
            for (int k = 0; k < 3; ++k) {
                int e = std::abs(c[k] - q[k]);
                d.mean += e;
                squares += double(e) * e;
                ++n;
            }
        }
    d.mean /= n;
    d.psnr = squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / squares);
    return d;
}

TEST(FlashVideoStage, PlayerDrawsOurPicturesOnItsStage) {
    const std::vector<uint8_t> ref = testsupport::ReadBytes(Fixture("stage_qqvga_x2.bgra"));
    const size_t pictureBytes = 320 * 240 * 4;
    ASSERT_EQ(ref.size() % pictureBytes, 0u);
    ASSERT_GE(ref.size() / pictureBytes, 90u);

    int calls = 0, lastShown = -1, made = 0;
    SetVideoDecoderFactory([&](int codec) -> std::unique_ptr<VideoDecoder> {
        ++made;
        if (!video::MakeFlvVideoDecoder(codec)) return nullptr;
        return std::make_unique<Watched>(codec, calls, lastShown);
    });
    FrmStage& f = FrmStage::Get();
    f.Show();
    {
        // the movie the program carries, loaded from a file as the main window does
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        std::wstring path = std::wstring(dir) + L"ZavFlv-video-" + std::to_wstring(GetCurrentProcessId()) + L".swf";
        ASSERT_TRUE(CopyFileW(Wide(testsupport::BinaryDir() + "\\resources\\art\\player.swf").c_str(), path.c_str(), FALSE));
        f.SWF.Movie(path);
        DeleteFileW(path.c_str());
    }
    f.SWF.SetVariable(L"flv_url", Wide(Fixture("stage_qqvga.flv")));
    const wchar_t* pause = L"<invoke name=\"pauseVideo\" returntype=\"xml\"><arguments></arguments></invoke>";
    std::string shots = testsupport::BinaryDir() + "\\flash-shots";
    CreateDirectoryA(shots.c_str(), nullptr);

    struct Moment {
        int afterPicture;  // pause once this picture was shown
        int width, height; // the control's size: the whole picture as large as it lets it be
        int x0, y0;        // where the 160x120 video lies in it, drawn at 320x240
        const char* file;
    } moments[] = {
        {20, 400, 240, 40, 0, "\\stage_wide.bmp"},
        {60, 320, 320, 0, 40, "\\stage_tall.bmp"},
    };
    bool paused = false;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.file);
        if (paused) f.SWF.CallFunction(pause);
        paused = false;
        ASSERT_TRUE(PumpUntil([&] { return lastShown >= m.afterPicture; }, 10000)) << "pictures shown: " << lastShown;
        f.SWF.CallFunction(pause);
        paused = true;
        f.SWF.Move(0, 0, m.width, m.height);
        // the paint after the pause and the size change
        ASSERT_TRUE(PumpUntil([&] { return !EventsPending() && !GetUpdateRect(f.SWF.hWnd(), nullptr, FALSE); }, 5000));
        int shown = lastShown;
        const testsupport::ClientPixels grab(f.SWF.hWnd(), testsupport::ClientPixels::Shown);
        const std::vector<uint32_t>& shot = grab.px;
        const int w = grab.w;
        ASSERT_EQ(w, m.width);
        grab.Save(shots + m.file);
        Difference d = Compare(shot, w, ref, shown, m.x0, m.y0);
        // (which picture is caught depends on the machine's load)
        EXPECT_LE(d.mean, 3.0) << "picture " << shown;
        EXPECT_GE(d.psnr, 32.0) << "picture " << shown;  // the nearest pixel gives about 24
        std::printf("picture %d drawn at 320x240 against ffmpeg's bilinear: mean %.2f, PSNR %.1f dB\n", shown, d.mean,
                    d.psnr);
        EXPECT_EQ(shot[5 * size_t(w) + 5] & 0xFFFFFF, 0u) << "the margin beside the picture stays black";
    }
    // the pause sign over the playing picture and off again: the off-screen image it is drawn
    // through is made while it shows and dropped after, one at a time
    const wchar_t* signOn = L"<invoke name=\"PauseTrue\" returntype=\"xml\"><arguments></arguments></invoke>";
    const wchar_t* signOff = L"<invoke name=\"PauseFalse\" returntype=\"xml\"><arguments></arguments></invoke>";
    f.SWF.CallFunction(pause);  // playing again
    const auto round = [&] {
        for (const wchar_t* sign : {signOn, signOff}) {
            f.SWF.CallFunction(sign);
            const int from = lastShown;
            ASSERT_TRUE(PumpUntil([&] { return lastShown >= from + 2; }, 10000)) << "pictures shown: " << lastShown;
        }
    };
    round();  // warm-up
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    round();
    round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
    SetVideoDecoderFactory(nullptr);
    EXPECT_EQ(made, 1);
    UnloadAllForms();
    DoEvents();
}

}  // namespace
