// The main window under Wine: the frame against ImageMagick's, the skin's pictures and places, the
// program's own maximised state, the exit's placement, Esc, the full-screen bar and the hand-over
// receiver.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "runtime/dialogs/msgbox.h"
#include "player/frm_main.h"
#include "player/mediastate.h"
#include "runtime/controls/picture.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/skin_layout.h"
#include "startup/sub_load_main.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"

namespace {

using player::Frmmain;

std::wstring Fixture(const std::string& name) {
    std::string dir = testsupport::HostPath(testsupport::Env("ZAVFLV_FRAME_FIXTURES"));
    return std::wstring(dir.begin(), dir.end()) + L"\\" + std::wstring(name.begin(), name.end());
}

// A configuration, the skin loaded as the entry loads it, and the main window shown.
class MainWindowTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;

    Frmmain& Start(const std::wstring& skin = L"Vista", const std::wstring& player = L"") {
        SubLoad::gConfigFile = tmp / L"Config.xml";
        SubLoad::gSkinXmlFile = tmp / L"ZavFLVPlayer.xml";
        startup_test::WriteBytes(SubLoad::gConfigFile,
                                 "<?xml version=\"1.0\"?><config><player " + Narrow(player) +
                                     "/><skin name=\"Vista\"/></config>");
        commands::ConnectSkinSheet();
        SubLoad::LoadSkin(skin);
        SubLoad::ReadSkinLayout();
        Frmmain& f = Frmmain::Get();
        f.Show();
        runtime::DoEvents();
        return f;
    }
    static std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
    std::wstring Cfg(const wchar_t* attribute) {
        return PubModel::ReadXmlAttr(SubLoad::gConfigFile, L"player", attribute);
    }
    void TearDown() override {
        if (Frmmain* f = Frmmain::Instance()) f->Unload();
        runtime::DoEvents();
    }
};

// Pixels of a bitmap as 0x00RRGGBB, top-down.
std::vector<std::uint32_t> Pixels(HBITMAP bitmap, SIZE& size) {
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    size = {bm.bmWidth, bm.bmHeight};
    std::vector<std::uint32_t> px(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
}

long CountDifferences(HBITMAP got, const std::wstring& expectedFile, SIZE* sizeOut = nullptr) {
    runtime::Picture want = runtime::LoadPicture(expectedFile);
    SIZE a{}, b{};
    auto pa = Pixels(got, a);
    auto pb = Pixels(want.Bitmap(), b);
    if (sizeOut) *sizeOut = b;
    if (a.cx != b.cx || a.cy != b.cy) return -1;
    long diff = 0;
    for (size_t i = 0; i < pa.size(); ++i) diff += pa[i] != pb[i];
    return diff;
}

#ifndef ZAVFLV_DESKTOP_TESTS
TEST_F(MainWindowTest, FrameEqualsImageMagicksAtThreeSizesAndTheMaskLiesOutside) {
    Frmmain& f = Start(L"Frame");
    struct Size {
        int w, h;
    } sizes[] = {{520, 360}, {733, 517}, {1000, 700}};
    long gdiStart = -1;
    for (int round = 0; round < 2; ++round) {
        for (const Size& s : sizes) {
            f.Move(0, 0, s.w * 15.0f, s.h * 15.0f);
            // every paint done now, so a late first paint cannot make objects in the counted round
            RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            runtime::DoEvents();
            const std::wstring name = L"frame_" + std::to_wstring(s.w) + L"x" + std::to_wstring(s.h) + L".bmp";
            ASSERT_EQ(CountDifferences(f.Picture().Bitmap(), Fixture(Narrow(name))), 0) << Narrow(name);
            // the mask colour's pixels lie outside the window's shape, every other pixel inside
            HRGN rgn = CreateRectRgn(0, 0, 0, 0);
            ASSERT_NE(GetWindowRgn(f.hWnd(), rgn), ERROR);
            SIZE sz{};
            auto want = Pixels(runtime::LoadPicture(Fixture(Narrow(name))).Bitmap(), sz);
            long wrong = 0;
            for (int y = 0; y < sz.cy; y += 3)
                for (int x = 0; x < sz.cx; x += 3)
                    wrong += (want[y * sz.cx + x] == 0xFF00FF) == (PtInRegion(rgn, x, y) != 0);
            DeleteObject(rgn);
            EXPECT_EQ(wrong, 0) << Narrow(name);
        }
        if (round == 0) gdiStart = testsupport::LiveGdiObjects();
    }
    EXPECT_EQ(testsupport::LiveGdiObjects(), gdiStart);
}

TEST_F(MainWindowTest, DefaultSkinFrameAtItsOwnSizeIsItsPicture) {
    Frmmain& f = Start();
    f.P1.Move(0, 0, 400, 300);
    f.DrawSkinFrame();
    runtime::Picture drawn = f.P1.Image();
    EXPECT_EQ(CountDifferences(drawn.Bitmap(), Fixture("vista_source.bmp")), 0);
}

TEST_F(MainWindowTest, SkinPicturesSizesPlacesAndColours) {
    Frmmain& f = Start();
    // a button and its twin show one picture, of one frame's size
    EXPECT_TRUE(f.bPlay.Picture().SameAs(f.bPlay2.Picture()));
    EXPECT_TRUE(f.bPrev.Picture().SameAs(f.bPrev2.Picture()));
    EXPECT_EQ(f.bPlay.Width(), 40.0f);
    EXPECT_EQ(f.bPlay2.Height(), 40.0f);
    // the tabs: bNet two pixels right of its field, bLocal at its field; the local tab selected
    EXPECT_EQ(f.bNet.Left(), 78.0f);
    EXPECT_EQ(f.bLocal.Left(), 4.0f);
    EXPECT_TRUE(f.bLocal.Status());
    EXPECT_EQ(f.PicPLT.Height(), 28.0f);
    EXPECT_EQ(f.PicInfo.BackColor(), 24u + 26u * 256 + 31u * 65536);
    EXPECT_EQ(f.LabTime.ForeColor(), 143u + 152u * 256 + 165u * 65536);
    EXPECT_EQ(f.Skin.MaskColor(), 0xFF00FFu);
    EXPECT_EQ(f.Volume.Max(), 100);
    EXPECT_EQ(f.Progress2.Style(), 2);

    // strips of 80 and 70 pixels; a scroll bar of W 15, H 30, U 16
    std::string xml = startup_test::ReadBytes(SubLoad::gSkinXmlFile);
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    };
    replace("pos=\"404,0,112,22,90,6\"", "pos=\"404,0,80,22,90,6\"");
    replace("pos=\"404,24,112,22,62,6\"", "pos=\"404,24,70,22,62,6\"");
    replace("pos=\"556,260,60,30,12,30,14\"", "pos=\"556,260,75,30,15,30,16\"");
    startup_test::WriteBytes(SubLoad::gSkinXmlFile, xml);
    SubLoad::ApplySkin();
    EXPECT_EQ(f.bMini.Width(), 20.0f);
    EXPECT_EQ(f.bMax.Width(), 17.5f);
    EXPECT_EQ(f.PlayList.ScorllBarLeft, 45);
    EXPECT_EQ(f.PlayList.ScorllBarLeftD, 60);
    EXPECT_EQ(f.PlayList.ScorllDownTop, 16);
    EXPECT_EQ(f.PlayList.GUI_SSDrsnikMiniVina, 30);
}

TEST_F(MainWindowTest, MaximiseTwiceReturnsToTheExactRectangle) {
    Frmmain& f = Start(L"Vista", L"playerwnd=\"37,41,611,433\"");
    const float before[4] = {f.Left(), f.Top(), f.Width(), f.Height()};
    EXPECT_EQ(before[0], 37 * 15.0f);
    EXPECT_EQ(before[2], 611 * 15.0f);
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            f.bMax.onClick();
        else
            f.Image1.onDblClick();
        EXPECT_TRUE(player::gMaximized);
        EXPECT_EQ(f.Width(), runtime::Screen.Width());
        EXPECT_EQ(f.Top(), 0.0f);
        if (round == 0)
            f.bMax.onClick();
        else
            f.Image1.onDblClick();
        EXPECT_FALSE(player::gMaximized);
        const float after[4] = {f.Left(), f.Top(), f.Width(), f.Height()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
    }
}

TEST_F(MainWindowTest, ExitKeepsTheRectangleToComeBackTo) {
    enum Mode { Normal, Maximised, Minimised, FullScreen };
    for (Mode mode : {Normal, Maximised, Minimised, FullScreen}) {
        Frmmain& f = Start(L"Vista", L"playerwnd=\"10,20,640,480\"");
        EXPECT_FALSE(Cfg(L"hwnd1").empty());
        f.Move(100 * 15.0f, 80 * 15.0f, 600 * 15.0f, 400 * 15.0f);
        if (mode == Maximised) f.bMax.onClick();
        if (mode == Minimised) f.WindowState(runtime::vbMinimized);
        if (mode == FullScreen) {
            player::gCurrentMedia = L"C:\\a.flv";
            commands::FrmMenu::Get().FullShow();
            ASSERT_TRUE(commands::gFullScreen);
        }
        f.Unload();
        runtime::DoEvents();
        EXPECT_EQ(Cfg(L"max"), mode == Maximised ? L"true" : L"false") << mode;
        EXPECT_EQ(Cfg(L"playerwnd"), mode == Maximised ? L"10,20,640,480" : L"100,80,600,400") << mode;
        EXPECT_EQ(Cfg(L"hwnd1"), L"");
        EXPECT_EQ(Cfg(L"hwnd2"), L"");
        commands::gFullScreen = false;
        player::gCurrentMedia.clear();
    }
}

TEST_F(MainWindowTest, EscAndTheFullScreenBar) {
    Frmmain& f = Start();
    const float left = f.Left(), width = f.Width();
    int esc = 27;
    f.onKeyPress(esc);  // outside full screen: nothing
    EXPECT_EQ(f.Left(), left);
    EXPECT_EQ(f.Width(), width);
    EXPECT_FALSE(commands::gFullScreen);

    player::gCurrentMedia = L"C:\\a.flv";
    commands::FrmMenu::Get().FullShow();
    ASSERT_TRUE(f.P2.Visible());
    const float start = f.P2.Top();
    EXPECT_EQ(start, f.ScaleHeight() - f.P2.Height() + 51);
    // the pointer onto the bar: eight steps of 6.4 pixels up, then it is over (ticks by hand, so
    // a busy machine's late timer misses none)
    f.P2.onMouseMove(0, 0, 5, 5);
    ASSERT_TRUE(f.Timer2.Enabled());
    std::vector<float> tops{f.P2.Top()};
    for (int tick = 0; tick < 20 && !f.IsOver; ++tick) {
        f.Timer2.onTimer();
        if (!f.IsOver) tops.push_back(f.P2.Top());
    }
    ASSERT_TRUE(f.IsOver);
    ASSERT_EQ(tops.size(), 9u);
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(tops[i], start - 6.4f * i, 1e-3) << i;
    EXPECT_NEAR(start - f.P2.Top(), 51.2f, 1e-3);
    EXPECT_TRUE(f.Timer3.Enabled());
    EXPECT_FALSE(f.Timer2.Enabled());

    // Esc in full screen leaves it completely
    esc = 27;
    f.onKeyPress(esc);
    EXPECT_FALSE(commands::gFullScreen);
    EXPECT_FALSE(f.P2.Visible());
    EXPECT_FALSE(f.HotKey1.Enabled());
    EXPECT_EQ(f.Width(), width);
    player::gCurrentMedia.clear();
}

TEST_F(MainWindowTest, HandOverReceiverTakesOnlyExistingFlvFiles) {
    Frmmain& f = Start();
    const std::wstring flv = tmp / L"a b.flv", upper = tmp / L"Song.FLV", swf = tmp / L"c.swf";
    for (const std::wstring& p : {flv, upper, swf}) startup_test::WriteBytes(p, "FLV");
    struct Case {
        std::wstring text;
        int rows;
        std::wstring title;
    } cases[] = {
        {flv, 1, L"a b"},
        {upper, 1, L"Song.FLV"},
        {swf, 1, L"Song.FLV"},                // ignored: the list stays as it was
        {tmp / L"missing.flv", 1, L"Song.FLV"},
    };
    for (const Case& c : cases) {
        f.Text1.Text(c.text);
        f.Command1.onClick();
        EXPECT_EQ(f.Text1.Text(), L"");
        EXPECT_EQ(f.PlayList.ListCount, c.rows) << Narrow(c.text);
        f.PlayList.GetData(1);
        EXPECT_EQ(f.PlayList.gTitle, c.title) << Narrow(c.text);
    }
    // the sender turns down handles that are not the player's receiver
    HWND edit = CreateWindowW(L"Edit", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowW(L"Button", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND gone = CreateWindowW(L"Edit", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    auto text = [](HWND h) { return player::rules::HandleText(reinterpret_cast<std::uintptr_t>(h)); };
    struct Pair {
        std::wstring a, b;
    } pairs[] = {
        {text(f.Text1.hWnd()), text(f.Command1.hWnd())},  // ours, but in this very process
        {text(edit), text(button)},                      // not under a player window
        {text(gone), text(f.Command1.hWnd())},           // stale
        {L"0", L"0"},
        {L"", L""},
        {L"12x", text(button)},
    };
    for (const Pair& p : pairs) {
        SubLoad::Receiver r;
        EXPECT_FALSE(SubLoad::FindReceiver(p.a, p.b, r)) << Narrow(p.a);
    }
    DestroyWindow(edit);
    DestroyWindow(button);
}

// A form whose handler pumps in a loop until its form closes, as the download loop does.
class FrmPumping : public runtime::FormOf<FrmPumping> {
public:
    bool sawClosing = false;
    void Loop() {
        const DWORD start = GetTickCount();
        while (!Closing() && GetTickCount() - start < 15000) runtime::DoEvents();
        sawClosing = Closing();
    }
};

class RecordingOnline : public online::OnlineForms {
public:
    int cancels = 0;
    void CancelDownLoad() override { ++cancels; }
};

TEST_F(MainWindowTest, ExitAsksAndWaitsForARunningDownloadLoop) {
    Frmmain& f = Start();
    {
        testsupport::TestResponder answers;
        answers.MsgBox(runtime::vbNo);
        f.bExit.onClick();  // No: everything stays
        EXPECT_EQ(answers.Requests().size(), 1u);
    }
    EXPECT_TRUE(Frmmain::IsLoaded());
    EXPECT_TRUE(commands::FrmMenu::IsLoaded());

    RecordingOnline online;
    online::SetOnlineForms(&online);
    online::IsDownLoadOpen = true;
    FrmPumping& loop = FrmPumping::Get();
    {
        testsupport::TestResponder answers;
        answers.MsgBox(runtime::vbYes);
        f.bExit.onClick();
    }
    EXPECT_EQ(online.cancels, 1);
    EXPECT_TRUE(Frmmain::IsLoaded());  // not at once: two seconds later
    const DWORD start = GetTickCount();
    {
        runtime::Pin pin(loop);  // the loop's handler is on the stack while the forms go
        loop.Loop();
        EXPECT_TRUE(loop.sawClosing);
    }
    EXPECT_GE(GetTickCount() - start, 1800u);
    EXPECT_FALSE(Frmmain::IsLoaded());
    EXPECT_FALSE(commands::FrmMenu::IsLoaded());
    EXPECT_EQ(runtime::FormCount(), 0);
    online::IsDownLoadOpen = false;
    online::SetOnlineForms(nullptr);
    runtime::DoEvents();
}

#else
// On the real screen and pointer (run apart from other tests' windows).
TEST_F(MainWindowTest, ScreenShowsTheFrameAndTheBarSinksOnceThePointerIsAbove) {
    Frmmain& f = Start(L"Frame");
    f.Move(0, 0, 733 * 15.0f, 517 * 15.0f);
    SetForegroundWindow(f.hWnd());
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    SIZE sz{};
    auto want = Pixels(runtime::LoadPicture(Fixture("frame_733x517.bmp")).Bitmap(), sz);
    HDC screen = GetDC(nullptr);
    RECT wr{};
    GetWindowRect(f.hWnd(), &wr);
    // the left and right edges, where no control covers the frame
    for (POINT p : {POINT{3, 200}, POINT{3, 400}, POINT{729, 300}}) {
        std::uint32_t w = want[p.y * sz.cx + p.x];
        EXPECT_EQ(GetPixel(screen, wr.left + p.x, wr.top + p.y), RGB((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF))
            << p.x << "," << p.y;
    }
    ReleaseDC(nullptr, screen);

    player::gCurrentMedia = L"C:\\a.flv";
    commands::FrmMenu::Get().FullShow();
    const float start = f.P2.Top();
    f.P2.onMouseMove(0, 0, 5, 5);
    for (int tick = 0; tick < 20 && !f.IsOver; ++tick) f.Timer2.onTimer();
    ASSERT_TRUE(f.IsOver);
    // the pointer on the bar: it stays; above it: eight steps down to where it started
    SetCursorPos(5, static_cast<int>(f.P2.Top()) + 10);
    f.Timer3.onTimer();
    EXPECT_NEAR(f.P2.Top(), start - 51.2f, 1e-3);
    SetCursorPos(5, 5);
    std::vector<float> tops{f.P2.Top()};
    for (int tick = 0; tick < 20 && f.IsOver; ++tick) {
        f.Timer3.onTimer();
        if (f.IsOver) tops.push_back(f.P2.Top());
    }
    EXPECT_FALSE(f.IsOver);
    EXPECT_FALSE(f.Timer3.Enabled());
    ASSERT_EQ(tops.size(), 9u);
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(tops[i], start - 51.2f + 6.4f * i, 1e-3) << i;
    player::gCurrentMedia.clear();
    commands::FrmMenu::Get().NoramlShow();
}
#endif

}  // namespace
