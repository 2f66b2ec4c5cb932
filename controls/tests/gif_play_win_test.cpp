// The animated GIF player: every composed frame against ImageMagick's coalesced frames on the saved
// background, frame delays read from the timer, placement, loading rules and failures.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "controls/gif/gif_play.h"
#include "controls/tests/host_oracle.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/core/error.h"
#include "runtime/forms/pump.h"
#include "testsupport/gdicount.h"
#include "testsupport/testsupport.h"

using controls::GIFPlay;

namespace {

constexpr runtime::OleColor kBack = 0x336699;  // the colour the expected frames are flattened on

class FrmGif : public runtime::FormOf<FrmGif> {
public:
    FrmGif() {
        ScaleMode(runtime::vbPixels);
        BorderStyle(runtime::vbBSNone);
        Move(0, 0, 300 * 15.0f, 200 * 15.0f);
        GIFPlay1.Move(10, 10, 88, 52);
        runtime::PropertyBag stored;
        stored.WriteProperty(L"AutoPlay", autoPlay, false);
        stored.WriteProperty(L"BackColor", kBack, runtime::vbButtonFace);
        GIFPlay1.DesignValues(stored);
    }
    inline static bool autoPlay = false;
    GIFPlay GIFPlay1{*this};
};

class GifPlayTest : public ctltest::Fixture {
protected:
    void TearDown() override {
        ctltest::Fixture::TearDown();
        FrmGif::autoPlay = false;
    }
};

hostoracle::Pixels CanvasOf(const GIFPlay& g) { return hostoracle::Read(g.Composed().hDIB()); }

// After each frame over two rounds, the canvas is ImageMagick's coalesced frame flattened on the
// background taken at load.
TEST_F(GifPlayTest, FramesEqualImageMagicksCoalescedFrames) {
    const std::pair<const char*, int> gifs[] = {
        {"dispose0", 4},           {"dispose1", 4},           {"dispose2", 4},
        {"dispose3", 4},           {"delays", 3},             {"single", 1},
        {"anim_32x16", 6},         {"dispose_background", 3}, {"dispose_previous", 2},
        {"offsets_delays", 3},
    };
    FrmGif& f = FrmGif::Get();
    GIFPlay& g = f.GIFPlay1;
    std::vector<int> rendered;
    g.onGIFFrameRendered = [&](std::int16_t n) { rendered.push_back(n); };
    for (auto [name, frames] : gifs) {
        SCOPED_TRACE(name);
        rendered.clear();
        ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture(std::string(name) + ".gif")));
        EXPECT_EQ(g.GIFFrames(), frames);
        for (int step = 0; step < 2 * frames; ++step) {
            int frame = step % frames + 1;
            SCOPED_TRACE("frame " + std::to_string(frame) + " of round " + std::to_string(step / frames + 1));
            if (step > 0) g.NextFrame();
            EXPECT_EQ(rendered.back(), frame);
            hostoracle::Pixels want =
                hostoracle::ReadFile(hostoracle::Fixture("frame_" + std::string(name) + "_" + std::to_string(frame) + ".bmp"));
            EXPECT_EQ(hostoracle::DifferentPixels(CanvasOf(g), want), 0);
        }
    }

    // For the eye: the control as it shows each frame of one GIF, in a row in the build folder.
    g.BackColor(0xFFFFFF);
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("anim_32x16.gif")));
    std::string shots;
    for (int frame = 1; frame <= g.GIFFrames(); ++frame) {
        if (frame > 1) g.NextFrame();
        std::string saved = "gifplay-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(frame) + ".bmp";
        runtime::SavePicture(g.Image(), hostoracle::Fixture(saved));
        shots += " '" + hostoracle::FixtureUnix(saved) + "'";
    }
    hostoracle::Shell("convert" + shots + " -bordercolor black -border 1 +append -scale 300% '" +
                      testsupport::Env("ZAVFLV_SHOTS") + "/gifplay_frames.png'; rm -f" + shots);
    g.BackColor(kBack);
}

TEST_F(GifPlayTest, DelaysPlacementAndPlaying) {
    // interval of the frame timer after each frame is composed
    struct Delays {
        const char* gif;
        std::vector<unsigned> ms;
    };
    const Delays table[] = {
        {"anim_32x16", {100, 100, 100, 100, 100, 100}},  // delay 0
        {"delays", {50, 100, 50}},                       // 5, 10, 1
        {"offsets_delays", {50, 60000, 50000}},          // 3, stored 40000, 5000
        {"dispose_previous", {2500, 2500}},              // 250
    };
    FrmGif& f = FrmGif::Get();
    GIFPlay& g = f.GIFPlay1;
    for (const Delays& d : table) {
        SCOPED_TRACE(d.gif);
        ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture(std::string(d.gif) + ".gif")));
        for (size_t i = 0; i < d.ms.size(); ++i) {
            if (i > 0) g.NextFrame();
            EXPECT_EQ(g.tmrDelay.Interval(), d.ms[i]) << "frame " << i + 1;
        }
    }

    // a 32 x 16 GIF in an 88 x 52 control is drawn at (28, 18), the rest keeps the back colour
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("anim_32x16.gif")));
    EXPECT_FALSE(g.GIFIsPlaying());
    EXPECT_EQ(g.GIFCurrentFrame(), 2);
    hostoracle::Pixels canvas = CanvasOf(g);
    runtime::Picture shown = g.Image();
    hostoracle::Pixels image = hostoracle::Read(shown.Bitmap());
    ASSERT_EQ(image.width, 88);
    EXPECT_EQ(g.CanvasOffset().x, 28);
    EXPECT_EQ(g.CanvasOffset().y, 18);
    EXPECT_EQ(image.At(28, 18), canvas.At(0, 0));
    EXPECT_EQ(image.At(59, 33), canvas.At(31, 15));
    EXPECT_EQ(image.At(27, 18), 0x996633u);
    EXPECT_EQ(image.At(60, 33), 0x996633u);
    // the back colour set after the load colours only the area around the canvas
    g.BackColor(0x00FF00);
    image = hostoracle::Read(g.Image().Bitmap());
    EXPECT_EQ(image.At(27, 18), 0x00FF00u);
    EXPECT_EQ(image.At(28, 18), canvas.At(0, 0));
    g.NextFrame();
    EXPECT_EQ(hostoracle::DifferentPixels(CanvasOf(g), hostoracle::ReadFile(hostoracle::Fixture("frame_anim_32x16_2.bmp"))),
              0)
        << "the canvas keeps the colour of its load";
    g.BackColor(kBack);

    // Play right after a load starts the timer with frame 1's delay
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("offsets_delays.gif")));
    g.Play();
    EXPECT_TRUE(g.GIFIsPlaying());
    EXPECT_EQ(g.tmrDelay.Interval(), 50u);
    g.NextFrame();
    EXPECT_EQ(g.GIFCurrentFrame(), 2) << "NextFrame does nothing while playing";
    g.Pause();
    g.Rewind();
    g.NextFrame();
    EXPECT_EQ(g.GIFCurrentFrame(), 2);

    // one frame: shown at load, Play leaves the timer off
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("single.gif")));
    g.Play();
    EXPECT_FALSE(g.GIFIsPlaying());

    // 31 pixels wide: (31 - 32) \ 2 is 0, the last column is cut
    g.Width(31);
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("anim_32x16.gif")));
    EXPECT_EQ(g.CanvasOffset().x, 0);
    image = hostoracle::Read(g.Image().Bitmap());
    canvas = CanvasOf(g);
    EXPECT_EQ(image.At(30, 20), canvas.At(30, 2));
}

TEST_F(GifPlayTest, AutoPlayAnimatesThroughTheTimer) {
    FrmGif::autoPlay = true;
    FrmGif& f = FrmGif::Get();
    GIFPlay& g = f.GIFPlay1;
    std::vector<int> rendered;
    g.onGIFFrameRendered = [&](std::int16_t n) { rendered.push_back(n); };
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("anim_32x16.gif")));
    EXPECT_TRUE(g.GIFIsPlaying());
    EXPECT_EQ(g.tmrDelay.Interval(), 1u) << "frame 1 at the first tick";
    EXPECT_TRUE(rendered.empty());
    ASSERT_TRUE(runtime::PumpUntil([&] { return rendered.size() >= 8; }, 5000));
    EXPECT_EQ(std::vector<int>(rendered.begin(), rendered.begin() + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2}));
    // a single frame is shown once whatever AutoPlay says
    rendered.clear();
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("single.gif")));
    EXPECT_FALSE(g.GIFIsPlaying());
    EXPECT_EQ(rendered, std::vector<int>{1});

    int dbl = 0;
    g.onDblClick = [&] { ++dbl; };
    SendMessageW(g.hWnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(g.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(dbl, 1);
}

// The busy animation stays loaded and playing while hidden through a whole playback: hidden, its
// timer rests after one tick; shown, the frames go on from where they stopped.
TEST_F(GifPlayTest, AHiddenAnimationRestsUntilShown) {
    FrmGif& f = FrmGif::Get();
    GIFPlay& g = f.GIFPlay1;
    std::vector<int> rendered;
    g.onGIFFrameRendered = [&](std::int16_t n) { rendered.push_back(n); };
    ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("anim_32x16.gif")));
    g.Play();
    ASSERT_TRUE(runtime::PumpUntil([&] { return rendered.size() >= 2; }, 5000));
    g.Visible(false);
    ASSERT_TRUE(runtime::PumpUntil([&] { return !g.tmrDelay.Enabled(); }, 5000));
    EXPECT_TRUE(g.GIFIsPlaying());
    const size_t rested = rendered.size();
    g.NextFrame();  // no stepping by hand while it plays
    EXPECT_EQ(rendered.size(), rested);

    g.Visible(true);
    EXPECT_TRUE(g.tmrDelay.Enabled());
    ASSERT_TRUE(runtime::PumpUntil([&] { return rendered.size() >= rested + 3; }, 5000));
    EXPECT_EQ(rendered[rested], rendered[rested - 1] % 6 + 1);

    // paused while hidden: shown again it stays still
    g.Visible(false);
    ASSERT_TRUE(runtime::PumpUntil([&] { return !g.tmrDelay.Enabled(); }, 5000));
    g.Pause();
    EXPECT_FALSE(g.GIFIsPlaying());
    g.Visible(true);
    EXPECT_FALSE(g.tmrDelay.Enabled());
    EXPECT_FALSE(g.GIFIsPlaying());
}

// Files that hold no GIF, a screen the buffers cannot hold, or images larger or more than a load may
// take, load nothing and leave nothing shown.
TEST_F(GifPlayTest, FailedLoadsLeaveTheControlEmpty) {
    FrmGif& f = FrmGif::Get();
    GIFPlay& g = f.GIFPlay1;
    for (const char* name : {"missing.gif", "empty.gif", "not_a_gif.gif", "huge_screen.gif", "huge_image.gif",
                             "many_images.gif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(g.LoadFromFile(hostoracle::Fixture("anim_32x16.gif")));
        g.Play();
        EXPECT_FALSE(g.LoadFromFile(hostoracle::Fixture(name)));
        EXPECT_FALSE(g.GIFLoaded());
        EXPECT_FALSE(g.GIFIsPlaying());
        g.NextFrame();
        hostoracle::Pixels image = hostoracle::Read(g.Image().Bitmap());
        EXPECT_EQ(image.At(40, 25), 0x996633u) << "nothing of the earlier GIF stays";
    }
    g.Destroy();
    EXPECT_FALSE(g.GIFLoaded());
}

TEST_F(GifPlayTest, ResourcesByNumberOrName) {
    FrmGif& f = FrmGif::Get();
    GIFPlay& g = f.GIFPlay1;
    EXPECT_TRUE(g.LoadFromResource(L"101", L"CUSTOM"));
    EXPECT_GT(g.GIFFrames(), 0);
    EXPECT_TRUE(g.LoadFromResource(L"#101", L"custom"));
    EXPECT_TRUE(g.LoadFromResource(L"BUSY", L"#10"));
    try {
        g.LoadFromResource(L"102", L"CUSTOM");
        ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.number, 326);
    }
}

TEST_F(GifPlayTest, DrawingObjectsComeBack) {
    std::optional<testsupport::GdiObjects> start;
    for (int round = 0; round < 4; ++round) {
        if (round == 1) start.emplace();
        FrmGif& f = FrmGif::Get();
        f.GIFPlay1.LoadFromFile(hostoracle::Fixture("dispose2.gif"));
        f.GIFPlay1.NextFrame();
        f.GIFPlay1.LoadFromFile(hostoracle::Fixture("anim_32x16.gif"));
        f.GIFPlay1.Destroy();
        f.GIFPlay1.LoadFromFile(hostoracle::Fixture("single.gif"));
        f.Unload();
        runtime::DoEvents();
    }
    EXPECT_EQ(start->Kept(), std::vector<std::string>{});
}

}  // namespace
