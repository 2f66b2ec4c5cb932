// The picture button: frames of ImageMagick's strips by state, the input table, size and stored set.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "controls/skin/command.h"
#include "controls/tests/button_table.h"
#include "controls/tests/host_oracle.h"
#include "runtime/controls/tests/test_util.h"
#include "testsupport/gdicount.h"
#include "testsupport/testsupport.h"

using controls::Command;
using runtime::Picture;

namespace {

// The strip of four solid frames the input table reads its looks from.
class SolidCommand : public Command {
public:
    explicit SolidCommand(runtime::Form& form) : Command(form) {
        Picture(runtime::LoadPicture(hostoracle::Fixture("solid4.bmp")));
    }
};

class FrmButtons : public runtime::FormOf<FrmButtons> {
public:
    FrmButtons() {
        BorderStyle(runtime::vbBSNone);
        ScaleMode(runtime::vbPixels);
        Move(buttontest::FrmHost<SolidCommand>::kLeft * 15.0f, buttontest::FrmHost<SolidCommand>::kTop * 15.0f,
             300 * 15.0f, 100 * 15.0f);
        runtime::PropertyBag stored;
        stored.WriteProperty(L"Enabled", true);
        bPlay.DesignValues(nextPlay ? *nextPlay : stored);
        bPlay.Move(10, 10, 100, 100);
        bShared.DesignValues(nextShared ? *nextShared : stored);
        bShared.Move(150, 10, 100, 100);
    }
    // design values of the next instance
    inline static std::optional<runtime::PropertyBag> nextPlay, nextShared;
    Command bPlay{*this};
    Command bShared{*this};
};

class CommandTest : public ctltest::Fixture {};

TEST_F(CommandTest, InputTable) {
    buttontest::RunInputTable<SolidCommand>([](const SolidCommand& b) { return b.Hovering(); });
}

// Every state's face is the frame ImageMagick cuts from the strip (AE 0), with four- and
// five-frame strips cut at quarters and fifths.
TEST_F(CommandTest, FacesAreTheStripFramesOfEachState) {
    struct Case {
        const char* strip;
        bool check, status;
        const char* look;  // idle, hover, pressed, or "print4" (PrintB 4 called directly)
        int frame;         // 0: the plain face
    };
    const Case cases[] = {
        {"strip4", false, false, "idle", 1},    {"strip4", false, false, "hover", 2},
        {"strip4", false, false, "pressed", 3}, {"strip4", false, true, "idle", 4},
        {"strip4", false, true, "hover", 2},    {"strip4", false, true, "pressed", 3},
        {"strip4", true, false, "idle", 1},     {"strip4", true, false, "hover", 2},
        {"strip4", true, true, "idle", 4},      {"strip4", true, true, "hover", 5},
        {"strip4", true, true, "pressed", 3},   {"strip4", false, false, "print4", 0},
        {"strip5", true, false, "idle", 1},     {"strip5", true, true, "idle", 4},
        {"strip5", true, true, "hover", 5},     {"strip5", true, true, "pressed", 3},
        {"strip5", false, false, "hover", 2},   {"strip5", true, false, "print4", 5},
    };
    FrmButtons& f = FrmButtons::Get();
    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Command& b = f.bPlay;
    HWND h = b.hWnd();
    std::string script;
    std::vector<std::string> names;
    for (const Case& c : cases) {
        std::string name = std::string(c.strip) + (c.check ? " check" : "") + (c.status ? " status" : "") + " " + c.look;
        SCOPED_TRACE(name);
        SetCursorPos(1, 1);
        runtime::PumpUntil([&] { return !b.Hovering(); }, 2000);
        SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));  // nothing held
        b.Check(c.check);
        b.Status(c.status);
        b.Picture(runtime::LoadPicture(hostoracle::Fixture(std::string(c.strip) + ".bmp")));
        int frames = c.check ? 5 : 4;
        int fw = (c.strip[5] == '4' ? 100 : 120) / frames;
        EXPECT_EQ(b.PixelRect().right - b.PixelRect().left, fw) << "one frame wide";
        EXPECT_EQ(b.PixelRect().bottom - b.PixelRect().top, 14);
        std::string look = c.look;
        if (look == "hover" || look == "pressed") {
            RECT r;
            GetWindowRect(h, &r);
            SetCursorPos(r.left + 3, r.top + 3);
            SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
            ASSERT_TRUE(b.Hovering());
            if (look == "pressed") SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        } else if (look == "print4") {
            b.AutoRedraw(true);
            b.PrintB(4);
            b.AutoRedraw(false);
        }
        std::string saved = "face-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(names.size()) + ".bmp";
        runtime::SavePicture(b.Image(), hostoracle::Fixture(saved));
        std::string expected = c.frame ? "crop_" + std::string(c.strip) + "_" + std::to_string(frames) + "_" +
                                             std::to_string(c.frame) + ".bmp"
                                       : "face_" + std::to_string(fw) + "x14.bmp";
        script += "compare -metric AE '" + hostoracle::FixtureUnix(saved) + "' '" + hostoracle::FixtureUnix(expected) +
                  "' null: 2>&1; echo; rm -f '" + hostoracle::FixtureUnix(saved) + "'; ";
        names.push_back(name);
        SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    }
    // ImageMagick compares every saved face with its frame at once
    std::istringstream results(hostoracle::Shell(script));
    for (const std::string& name : names) {
        std::string ae;
        std::getline(results, ae);
        EXPECT_EQ(ae, "0") << name;
    }

    // For the eye: a captioned button idle, on, hovered and pressed, side by side in the build folder.
    SetCursorPos(1, 1);
    runtime::PumpUntil([&] { return !b.Hovering(); }, 2000);
    b.Check(false);
    b.Picture(runtime::LoadPicture(hostoracle::Fixture("solid4.bmp")));
    b.ForeColor(0x000000);
    b.Caption(L"播放");
    std::string faces;
    for (int look = 0; look < 4; ++look) {
        b.Status(look == 1);
        if (look >= 2) {
            RECT r;
            GetWindowRect(h, &r);
            SetCursorPos(r.left + 3, r.top + 3);
            SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
            if (look == 3) SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        }
        std::string saved = "look-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(look) + ".bmp";
        runtime::SavePicture(b.Image(), hostoracle::Fixture(saved));
        faces += " '" + hostoracle::FixtureUnix(saved) + "'";
    }
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    hostoracle::Shell("convert" + faces + " -bordercolor white -border 4 +append -scale 400% '" +
                      testsupport::Env("ZAVFLV_SHOTS") + "/command_states.png'; rm -f" + faces);
    SetCursorPos(1, 1);
}

TEST_F(CommandTest, SizeIsAlwaysOneFrameAndStoredSetsKeepTheirOrder) {
    FrmButtons& f = FrmButtons::Get();
    f.Show();
    Command& b = f.bPlay;
    EXPECT_EQ(b.MousePointer(), runtime::vbCustom);
    EXPECT_EQ(b.MouseIcon().Icon(), LoadCursorW(nullptr, IDC_HAND)) << "the system's hand";
    // no picture: a quarter (a fifth) of the empty 64 x 16 holder
    EXPECT_EQ(b.PixelRect().right - b.PixelRect().left, 16);
    EXPECT_EQ(b.PixelRect().bottom - b.PixelRect().top, 16);
    b.Check(true);
    EXPECT_EQ(b.PixelRect().right - b.PixelRect().left, 13);
    b.Check(false);

    Picture strip = runtime::LoadPicture(hostoracle::Fixture("strip4.bmp"));
    b.Picture(strip);
    f.bShared.Picture(strip);
    EXPECT_TRUE(f.bShared.Picture().SameAs(b.Picture())) << "two buttons share one picture";
    b.Width(300);
    b.Height(2);
    EXPECT_EQ(b.PixelRect().right - b.PixelRect().left, 25) << "a host's size is replaced at once";
    EXPECT_EQ(b.PixelRect().bottom - b.PixelRect().top, 14);

    // Status and Check do not mark themselves changed; the others do
    b.SaveProperties();
    b.Status(true);
    b.Check(true);
    b.Check(false);
    EXPECT_TRUE(b.ChangedProperties().empty());
    b.Caption(L"播放");
    b.ForeColor(0x123456);
    b.Enabled(true);
    EXPECT_EQ(b.ChangedProperties(), (std::vector<std::wstring>{L"Caption", L"ForeColor", L"Enabled"}));

    runtime::PropertyBag saved = b.SaveProperties();
    EXPECT_EQ(saved.Keys(), (std::vector<std::wstring>{L"Picture", L"Caption", L"ForeColor", L"Enabled", L"Status"}));

    // the hovered face turns the caption colour white; the idle face takes the stored one back
    RECT r;
    GetWindowRect(b.hWnd(), &r);
    SetCursorPos(r.left + 2, r.top + 2);
    SendMessageW(b.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(b.ForeColor(), 0xFFFFFFu);
    SetCursorPos(1, 1);
    ASSERT_TRUE(runtime::PumpUntil([&] { return !b.Hovering(); }, 2000));
    EXPECT_EQ(b.ForeColor(), 0xFFFFFFu) << "the 'on' face leaves the colour as it was";
    b.Status(false);
    EXPECT_EQ(b.ForeColor(), 0x123456u);

    // a stored set without "Enabled" reads as disabled
    f.Unload();
    runtime::DoEvents();
    runtime::PropertyBag none;
    none.WriteProperty(L"Caption", std::wstring(L"x"), std::wstring());
    FrmButtons::nextPlay = none;
    FrmButtons::nextShared = saved;
    FrmButtons& g = FrmButtons::Get();
    FrmButtons::nextPlay.reset();
    FrmButtons::nextShared.reset();
    EXPECT_FALSE(g.bPlay.Enabled());
    EXPECT_EQ(g.bPlay.Caption(), L"x");
    EXPECT_TRUE(g.bShared.Enabled());
    EXPECT_TRUE(g.bShared.Status());
    EXPECT_EQ(g.bShared.Caption(), L"播放");
    EXPECT_EQ(g.bShared.PixelRect().right - g.bShared.PixelRect().left, 25);
}

// What the screen shows at the top left of a window.
long ScreenLook(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, r.left + 2, r.top + 2);
    ReleaseDC(nullptr, screen);
    return static_cast<long>(c);
}

// A button dressed while its form is hidden shows the face of its state once the form shows, and
// answers the same as a shown one meanwhile; a state set afterwards redraws at once.
TEST_F(CommandTest, DressedWhileHiddenShowsItsStateWhenShown) {
    FrmButtons& f = FrmButtons::Get();
    ASSERT_FALSE(IsWindowVisible(f.hWnd()));
    Command& b = f.bPlay;
    b.Picture(runtime::LoadPicture(hostoracle::Fixture("solid4.bmp")));
    b.Caption(L"");
    b.Status(true);
    b.Move(20, 20, 500, 500);
    EXPECT_EQ(b.PixelRect().right - b.PixelRect().left, 40);
    EXPECT_EQ(buttontest::LookOf(b.Point(2, 2)), "on") << "the face, read while hidden";
    b.Status(false);
    b.ForeColor(0x123456);
    EXPECT_EQ(b.ForeColor(), 0x123456u);

    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(runtime::PumpUntil([&] { return buttontest::LookOf(ScreenLook(b.hWnd())) == "idle"; }, 5000))
        << buttontest::LookOf(ScreenLook(b.hWnd()));
    b.Status(true);
    EXPECT_TRUE(runtime::PumpUntil([&] { return buttontest::LookOf(ScreenLook(b.hWnd())) == "on"; }, 5000))
        << buttontest::LookOf(ScreenLook(b.hWnd()));

    // hidden again: a state set waits, and the form shown again paints it
    f.Hide();
    b.Status(false);
    f.Show();
    EXPECT_TRUE(runtime::PumpUntil([&] { return buttontest::LookOf(ScreenLook(b.hWnd())) == "idle"; }, 5000))
        << buttontest::LookOf(ScreenLook(b.hWnd()));
    f.Unload();
    runtime::DoEvents();
}

TEST_F(CommandTest, DrawingObjectsComeBack) {
    Picture strip = runtime::LoadPicture(hostoracle::Fixture("strip5.bmp"));
    std::optional<testsupport::GdiObjects> start;
    for (int round = 0; round < 4; ++round) {
        if (round == 1) start.emplace();
        FrmButtons& f = FrmButtons::Get();
        f.Show();
        f.bPlay.Picture(strip);
        f.bPlay.Check(true);
        f.bPlay.Caption(L"按钮");
        for (int s = 0; s < 5; ++s) f.bPlay.PrintB(s);
        f.bPlay.Refresh();
        f.Unload();
        runtime::DoEvents();
    }
    EXPECT_EQ(start->Kept(), std::vector<std::string>{});
}

}  // namespace
