// The slider's hover watch with the real pointer (holds the "cursor" lock): the pointer over the
// thumb gives the hovered frame; moved away, the watch ends and the normal frame is back.
#include <windows.h>

#include <gtest/gtest.h>

#include "playlist/progress.h"
#include "playlist/tests/slider_test_util.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/forms/forms.h"

namespace {

class FrmHover : public runtime::FormOf<FrmHover> {
public:
    FrmHover() {
        BorderStyle(runtime::vbBSNone);
        ScaleMode(runtime::vbPixels);
        Move(200 * 15.0f, 200 * 15.0f, 140 * 15.0f, 40 * 15.0f);
        Progress1.Move(20, 10, 100, 14);
    }
    playlist::Progress Progress1{*this};
};

slidertest::Pixels Expected(const std::string& name) {
    return slidertest::Read(runtime::LoadPicture(slidertest::EnvFile("ZAVFLV_SLIDER_FIXTURES", name)).Bitmap());
}

slidertest::Pixels Drawn(playlist::Progress& p) { return slidertest::Read(p.Image().Bitmap()); }

class ProgressCursorTest : public ctltest::Fixture {};

// Puts the pointer back where it was, whichever way the test ends.
struct PointerRestorer {
    POINT saved{};
    PointerRestorer() { GetCursorPos(&saved); }
    ~PointerRestorer() { SetCursorPos(saved.x, saved.y); }
};

}  // namespace

TEST_F(ProgressCursorTest, HoverWatchFollowsTheRealPointer) {
    PointerRestorer restore;
    SetCursorPos(5, 5);
    FrmHover& f = FrmHover::Get();
    playlist::Progress& p = f.Progress1;
    p.BackColor(0x403020);
    p.Max(100);
    p.Style(2);
    p.CanMove(true);
    p.Bite_LP(2);
    p.Bite_RP(2);
    p.setPicture(runtime::LoadPicture(slidertest::EnvFile("ZAVFLV_SLIDER_FIXTURES", "strip.bmp")), 4, 4, 8, 8, 12, 0,
                 0, 72);
    p.Value(50);
    p.HCValue(0);
    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    runtime::DoEvents();
    EXPECT_EQ(slidertest::DifferentPixels(Drawn(p), Expected("expected_s2_v50.bmp")), 0);

    // over the thumb's centre (client x 50)
    POINT over{50, 7};
    ClientToScreen(p.hWnd(), &over);
    SetCursorPos(over.x, over.y);
    ASSERT_TRUE(runtime::PumpUntil([&] { return p.Hover() && p.OverTimer.Enabled(); }, 3000));
    // the watch keeps it while the pointer stays: a clock of the watch's period ticks a few times
    runtime::Timer clock(f, 10, true);
    int ticks = 0;
    clock.onTimer = [&] { ++ticks; };
    ASSERT_TRUE(runtime::PumpUntil([&] { return ticks >= 5; }, 3000));
    clock.Enabled(false);
    EXPECT_TRUE(p.Hover());
    EXPECT_EQ(p.GetMouseState(), 1);
    EXPECT_EQ(slidertest::DifferentPixels(Drawn(p), Expected("expected_s2_hover.bmp")), 0);

    // away: another window is under the pointer, the watch stops and the normal frame is back
    SetCursorPos(5, 5);
    ASSERT_TRUE(runtime::PumpUntil([&] { return !p.Hover() && !p.OverTimer.Enabled(); }, 3000));
    EXPECT_EQ(slidertest::DifferentPixels(Drawn(p), Expected("expected_s2_v50.bmp")), 0);
}
