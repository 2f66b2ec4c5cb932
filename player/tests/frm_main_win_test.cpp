// The main window under Wine: the frame against ImageMagick's, the skin's pictures and places, the
// program's own maximised state, the exit's placement, Esc, the full-screen bar and the hand-over
// receiver.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "runtime/dialogs/msg_box.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "startup/media_state.h"
#include "runtime/forms/picture.h"
#include "runtime/forms/input_dispatch.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"
#include "startup/skin_layout.h"
#include "player/apply_skin.h"
#include "player/hand_over.h"
#include "player/net_tree_rules.h"
#include "playlist/progress_math.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/pointer.h"
#include "testsupport/popup.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"
#include "winkit/magnetic_wnd.h"
#include "winkit/tests/infra_test_support.h"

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
    const std::wstring configFile = tmp / L"Config.xml";
    const std::wstring descriptionFile = tmp / L"ZavFLVPlayer.xml";

    Frmmain& Start(const std::wstring& skin = L"Vista", const std::wstring& player = L"") {
        Frmmain& f = player_test::StartMainWindow(tmp, Narrow(player), skin);
        runtime::DoEvents();
        return f;
    }
    static std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }
    std::wstring Cfg(const wchar_t* attribute) {
        return PubModel::ReadXmlAttr(configFile, L"player", attribute);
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

[[maybe_unused]] long CountDifferences(HBITMAP got, const std::wstring& expectedFile, SIZE* sizeOut = nullptr) {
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
    // the idle movie's address fails in the background (no server here); the stage it then draws
    // makes objects of its own, late on a loaded machine: counted rounds start after it
    ASSERT_TRUE(runtime::PumpUntil([&] { return f.Logo.ReadyState() == 4; }, 60000));
    struct Size {
        int w, h;
    } sizes[] = {{520, 360}, {733, 517}, {1000, 700}};
    std::optional<testsupport::GdiObjects> gdiStart;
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
        if (round == 0) gdiStart.emplace();
    }
    EXPECT_EQ(gdiStart->Kept(), std::vector<std::string>{});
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
    std::string xml = startup_test::ReadBytes(descriptionFile);
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    };
    replace("pos=\"404,0,112,22,90,6\"", "pos=\"404,0,80,22,90,6\"");
    replace("pos=\"404,24,112,22,62,6\"", "pos=\"404,24,70,22,62,6\"");
    replace("pos=\"556,260,60,30,12,30,14\"", "pos=\"556,260,75,30,15,30,16\"");
    startup_test::WriteBytes(descriptionFile, xml);
    SubLoad::ApplySkinButtons(f, descriptionFile);
    SubLoad::ApplySkin(descriptionFile);
    EXPECT_EQ(f.bMini.Width(), 20.0f);
    EXPECT_EQ(f.bMax.Width(), 17.5f);
    EXPECT_EQ(f.PlayList.ScorllBarLeft, 45);
    EXPECT_EQ(f.PlayList.ScorllBarLeftD, 60);
    EXPECT_EQ(f.PlayList.ScorllDownTop, 16);
    EXPECT_EQ(f.PlayList.GUI_SSDrsnikMiniVina, 30);
}

// Nothing loaded: the status strip says it waits and shows no time; the home-page link stands where
// the default skin places it (14 pixels from the right edge, 22 above the bottom) and takes the mouse.
TEST_F(MainWindowTest, StartStateOfTheStatusStripAndTheHomePageLink) {
    Frmmain& f = Start(L"Vista", L"playerwnd=\"40,40,640,480\"");
    EXPECT_TRUE(f.LabStatus.Visible());
    EXPECT_EQ(f.LabStatus.Caption(), L"等待中...");
    EXPECT_FALSE(f.LabTime.Visible());
    EXPECT_EQ(f.LabTime.Caption(), L"00:00/00:00");
    EXPECT_FALSE(f.GIFPlay1.Visible());

    EXPECT_TRUE(f.Label1.Visible());
    EXPECT_EQ(f.Label1.Caption(), L"Zav主页");
    const double W = f.ScaleWidth(), H = f.ScaleHeight();
    EXPECT_GT(f.Label1.Width(), 20.0f);
    EXPECT_EQ(f.Label1.Left(), W - f.Label1.Width() - 14);
    EXPECT_EQ(f.Label1.Top(), H - 22);
    // nothing of the skin lies over it: a click there is the link's
    POINT mid{static_cast<LONG>(f.Label1.Left() + f.Label1.Width() / 2), static_cast<LONG>(f.Label1.Top() + f.Label1.Height() / 2)};
    EXPECT_EQ(runtime::WindowlessAt(f, nullptr, mid, true), static_cast<runtime::Control*>(&f.Label1));
    POINT screen = mid;
    ClientToScreen(f.hWnd(), &screen);
    EXPECT_EQ(WindowFromPoint(screen), f.hWnd());
    // it stays in its corner when the window grows
    f.Move(f.Left(), f.Top(), f.Width() + 150 * runtime::TwipsPerPixel, f.Height() + 90 * runtime::TwipsPerPixel);
    runtime::DoEvents();
    EXPECT_EQ(f.Label1.Left(), f.ScaleWidth() - f.Label1.Width() - 14);
    EXPECT_EQ(f.Label1.Top(), f.ScaleHeight() - 22);

    const std::string shots = testsupport::Env("ZAVFLV_SHOTS");
    if (!shots.empty()) {
        RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        runtime::DoEvents();
        testsupport::SaveWindowBitmap(f.hWnd(), testsupport::HostPath(shots + "/main_start_state.bmp"));
    }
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
        EXPECT_TRUE(f.Maximized);
        EXPECT_EQ(f.Width(), runtime::Screen.Width());
        EXPECT_EQ(f.Top(), 0.0f);
        if (round == 0)
            f.bMax.onClick();
        else
            f.Image1.onDblClick();
        EXPECT_FALSE(f.Maximized);
        const float after[4] = {f.Left(), f.Top(), f.Width(), f.Height()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
    }
}

// The menu's always-on-top and list-pane items reach the window through the main-window seam.
TEST_F(MainWindowTest, OnTopAndTheListPaneComeBackThroughTheSeam) {
    Frmmain& f = Start();
    commands::MainWindow* main = commands::Main();
    ASSERT_NE(main, nullptr);
    // Wine leaves a window with an owned top-most pop-up (the tree's tool tip) out of the top-most
    // band; the tool tip is not what this test is about
    HWND tip = TreeView_GetToolTips(f.NetTree.hWnd());
    TreeView_SetToolTips(f.NetTree.hWnd(), nullptr);
    if (tip) DestroyWindow(tip);
    for (bool on : {true, false, true, false}) {
        main->SetOnTop(on);
        EXPECT_EQ((GetWindowLongW(f.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on);
        EXPECT_EQ(Cfg(L"ontop"), on ? L"true" : L"false");
    }

    const float listW = f.PicList.Width();
    f.bClosePL.onClick();
    EXPECT_FALSE(f.PicList.Visible());
    EXPECT_EQ(Cfg(L"playlistvisible"), L"false");
    EXPECT_EQ(f.PicShow.Width(), f.PicBox.Width());
    main->ShowPlayList();
    EXPECT_TRUE(f.PicList.Visible());
    EXPECT_TRUE(f.imgSplitter.Visible());
    EXPECT_EQ(Cfg(L"playlistvisible"), L"true");
    // the Vista skin keeps the video pane on the left
    EXPECT_EQ(f.PicShow.Left(), 0);
    EXPECT_EQ(f.PicShow.Top(), 0);
    EXPECT_EQ(f.PicShow.Width(), f.PicBox.Width() - listW - 2);
    EXPECT_EQ(f.PicShow.Height(), f.PicBox.Height() - f.PicInfo.Height());
    EXPECT_EQ(f.imgSplitter.Left(), f.PicShow.Width());
    EXPECT_EQ(f.imgSplitter.Height(), f.PicBox.Height());
    EXPECT_EQ(f.picSplitter.Height(), f.PicShow.Height());
    EXPECT_EQ(f.SWF.Width(), f.PicShow.Width() * runtime::TwipsPerPixel);
    EXPECT_EQ(f.SWF.Height(), f.PicShow.Height() * runtime::TwipsPerPixel);
    // the idle movie in the middle, or at the corner of a pane narrower than it
    const float room = f.SWF.Width() - f.Logo.Width();
    EXPECT_EQ(f.Logo.Left(), room >= 0 ? room / 2 : 0);
}

TEST_F(MainWindowTest, ExitKeepsTheRectangleToComeBackTo) {
    // a maximised window's is the place it had before, which a restore gives back
    enum Mode { Normal, Maximised, Minimised, FullScreen, MaximisedFullScreen };
    for (Mode mode : {Normal, Maximised, Minimised, FullScreen, MaximisedFullScreen}) {
        Frmmain& f = Start(L"Vista", L"playerwnd=\"10,20,640,480\"");
        EXPECT_FALSE(Cfg(L"hwnd1").empty());
        f.Move(100 * 15.0f, 80 * 15.0f, 600 * 15.0f, 400 * 15.0f);
        const bool maximised = mode == Maximised || mode == MaximisedFullScreen;
        if (maximised) f.bMax.onClick();
        if (mode == Minimised) f.WindowState(runtime::vbMinimized);
        if (mode == FullScreen || mode == MaximisedFullScreen) {
            startup::gCurrentMedia = L"C:\\a.flv";
            commands::FrmMenu::Get().FullShow();
            ASSERT_TRUE(commands::gFullScreen);
        }
        f.Unload();
        runtime::DoEvents();
        EXPECT_EQ(Cfg(L"max"), maximised ? L"true" : L"false") << mode;
        EXPECT_EQ(Cfg(L"playerwnd"), L"100,80,600,400") << mode;
        EXPECT_EQ(Cfg(L"hwnd1"), L"");
        EXPECT_EQ(Cfg(L"hwnd2"), L"");
        commands::gFullScreen = false;
        startup::gCurrentMedia.clear();
    }
}

// The full-screen bar and the channel pane are hidden at start: their windows (and those of what
// they hold) are made when they first show, and answer as the ones made at load did. The start's
// rest runs once, after the window is shown.
// The start's rest waits for the shown window, though the window's shaping pumps messages while
// the first show lays the window out.
TEST_F(MainWindowTest, StartRestRunsOnceTheWindowIsShown) {
    startup_test::WriteBytes(configFile, "<?xml version=\"1.0\"?><config><player/><skin name=\"Vista\"/></config>");
    const SubLoad::Skin loaded = SubLoad::LoadSkin(L"Vista", descriptionFile, commands::SkinSheetTarget());
    Frmmain& f = Frmmain::With(startup::Settings(configFile), loaded);
    std::optional<bool> shownAtRest;
    f.AfterStart([&] { shownAtRest = IsWindowVisible(f.hWnd()) != FALSE; });
    f.Show();
    ASSERT_TRUE(runtime::PumpUntil([&] { return f.StartFinished(); }, 30000));
    ASSERT_TRUE(shownAtRest.has_value());
    EXPECT_TRUE(*shownAtRest);
}

TEST_F(MainWindowTest, HiddenBarAndChannelPaneMakeTheirWindowsWhenFirstShown) {
    Frmmain& f = Start();
    ASSERT_TRUE(f.StartFinished());
    EXPECT_TRUE(f.VolumeControl1.Enabled()) << "the mixer is followed";
    EXPECT_EQ(f.Volume.Value(), f.VolumeControl1.Volume());
    for (runtime::Control* c : std::initializer_list<runtime::Control*>{&f.P2, &f.bPlay2, &f.Progress2, &f.Volume2,
                                                                        &f.PicNet, &f.NetTree, &f.TxtSearch})
        EXPECT_EQ(c->hWnd(), nullptr);
    EXPECT_TRUE(f.bPlay.Picture().SameAs(f.bPlay2.Picture())) << "dressed while it waits";
    const int roots = f.NetTree.Nodes().Count();
    EXPECT_EQ(roots, static_cast<int>(player::rules::kChannelRoots.size()));
    f.FinishStart();
    EXPECT_EQ(f.NetTree.Nodes().Count(), roots) << "nothing of the start runs twice";

    startup::gCurrentMedia = L"C:\\a.flv";
    commands::FrmMenu::Get().FullShow();
    runtime::DoEvents();
    ASSERT_TRUE(f.P2.hWnd());
    EXPECT_EQ(GetWindow(f.hWnd(), GW_CHILD), f.P2.hWnd()) << "the bar in front, as it was put";
    for (runtime::Control* c : std::initializer_list<runtime::Control*>{&f.bPlay2, &f.bOpen2, &f.Progress2, &f.Volume2}) {
        ASSERT_TRUE(c->hWnd());
        EXPECT_EQ(GetParent(c->hWnd()), f.P2.hWnd());
        EXPECT_TRUE(IsWindowVisible(c->hWnd()));
    }
    EXPECT_FALSE(f.bPause2.hWnd() && IsWindowVisible(f.bPause2.hWnd()));
    const RECT bar = f.Progress2.PixelRect();
    RECT r{};
    GetWindowRect(f.Progress2.hWnd(), &r);
    MapWindowPoints(HWND_DESKTOP, f.P2.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &bar)) << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top
                                     << " against " << bar.left << "," << bar.top << " " << bar.right - bar.left << "x"
                                     << bar.bottom - bar.top;
    int esc = 27;
    f.onKeyPress(esc);
    commands::gFullScreen = false;
    startup::gCurrentMedia.clear();

    EXPECT_EQ(f.NetTree.hWnd(), nullptr);
    f.bNet.onClick();
    ASSERT_TRUE(f.NetTree.hWnd());
    EXPECT_EQ(GetParent(f.NetTree.hWnd()), f.PicNet.hWnd());
    EXPECT_EQ(SendMessageW(f.NetTree.hWnd(), TVM_GETCOUNT, 0, 0), f.NetTree.Nodes().Count());
    EXPECT_TRUE(SendMessageW(f.NetTree.hWnd(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
}

TEST_F(MainWindowTest, EscAndTheFullScreenBar) {
    Frmmain& f = Start();
    const float left = f.Left(), width = f.Width();
    int esc = 27;
    f.onKeyPress(esc);  // outside full screen: nothing
    EXPECT_EQ(f.Left(), left);
    EXPECT_EQ(f.Width(), width);
    EXPECT_FALSE(commands::gFullScreen);

    startup::gCurrentMedia = L"C:\\a.flv";
    commands::FrmMenu::Get().FullShow();
    ASSERT_TRUE(f.P2.Visible());
    // the bar waits wholly below the bottom edge, the watch running
    const float start = f.P2.Top(), height = f.P2.Height();
    EXPECT_EQ(start, f.ScaleHeight());
    EXPECT_EQ(height, 73.0f) << "the default skin's bar";
    EXPECT_TRUE(f.Timer3.Enabled());
    // the pointer onto the bar: eight steps of an eighth of its height up, then it is over (ticks by
    // hand, so a busy machine's late timer misses none)
    f.P2.onMouseMove(0, 0, 5, 5);
    ASSERT_TRUE(f.Timer2.Enabled());
    EXPECT_FALSE(f.Timer3.Enabled());
    std::vector<float> tops{f.P2.Top()};
    for (int tick = 0; tick < 20 && !f.IsOver; ++tick) {
        f.Timer2.onTimer();
        if (!f.IsOver) tops.push_back(f.P2.Top());
    }
    ASSERT_TRUE(f.IsOver);
    ASSERT_EQ(tops.size(), 9u);
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(tops[i], start - height / 8 * i, 1e-3) << i;
    EXPECT_EQ(f.P2.Top(), f.ScaleHeight() - height) << "the whole bar shows";
    EXPECT_TRUE(f.Timer3.Enabled());
    EXPECT_FALSE(f.Timer2.Enabled());

    // Esc in full screen leaves it completely
    esc = 27;
    f.onKeyPress(esc);
    EXPECT_FALSE(commands::gFullScreen);
    EXPECT_FALSE(f.P2.Visible());
    EXPECT_FALSE(f.HotKey1.Enabled());
    EXPECT_FALSE(f.Timer3.Enabled()) << "no watch outside full screen";
    EXPECT_FALSE(f.IsOver);
    EXPECT_EQ(f.Width(), width);
    startup::gCurrentMedia.clear();
}

struct Geometry {
    float left, top, width, height;
    RECT box, show;
    float swfWidth, swfHeight;
    bool splitter;
    bool operator==(const Geometry& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height && EqualRect(&box, &o.box) &&
               EqualRect(&show, &o.show) && swfWidth == o.swfWidth && swfHeight == o.swfHeight &&
               splitter == o.splitter;
    }
};

Geometry Snapshot(Frmmain& f) {
    return Geometry{f.Left(),        f.Top(),          f.Width(),     f.Height(), f.PicBox.PixelRect(), f.PicShow.PixelRect(),
                    f.SWF.Width(), f.SWF.Height(), f.imgSplitter.Visible()};
}

// True when Esc without modifiers is free for this program to register.
bool EscIsFree() {
    if (!RegisterHotKey(nullptr, 0x0BAD, 0, VK_ESCAPE)) return false;
    UnregisterHotKey(nullptr, 0x0BAD);
    return true;
}

// Full screen in from the menu twice and out every way, with the list pane shown and hidden: the
// window, its panes and the splitter come back exactly.
TEST_F(MainWindowTest, FullScreenInTwiceAndOutEveryWay) {
    Frmmain& f = Start();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    ASSERT_TRUE(EscIsFree());
    struct Way {
        const char* name;
        runtime::MenuItem* item;
    } ways[] = {{"mNormalWin", &menu.mNormalWin}, {"mNormal2", &menu.mNormal2}, {"mNormal", &menu.mNormal},
                {"stop", &menu.mStopMovie}};
    for (int hidden = 0; hidden < 2; ++hidden) {
        if (hidden) f.bClosePL.onClick();
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            startup::gCurrentMedia = L"C:\\a.flv";
            const Geometry before = Snapshot(f);
            menu.mFullScreen2.Click();
            const Geometry full = Snapshot(f);
            menu.mFullScreen.Click();  // the tray's item while full screen is on
            EXPECT_TRUE(Snapshot(f) == full);
            EXPECT_TRUE(commands::gFullScreen);
            EXPECT_NE(f.HotKey1.hAtom(), 0);
            EXPECT_FALSE(EscIsFree());
            EXPECT_EQ(f.Left(), 0);
            EXPECT_EQ(f.Width(), runtime::Screen.Width());
            EXPECT_EQ(f.PicShow.Width(), runtime::Screen.Width() / runtime::TwipsPerPixel);
            EXPECT_EQ(f.SWF.Width(), runtime::Screen.Width());
            EXPECT_FALSE(f.imgSplitter.Visible());
            EXPECT_TRUE(f.P2.Visible());
            EXPECT_EQ(f.P2.Top(), f.ScaleHeight()) << "the bar wholly below the bottom edge";

            way.item->Click();
            EXPECT_FALSE(commands::gFullScreen);
            EXPECT_TRUE(Snapshot(f) == before);
            EXPECT_EQ(f.imgSplitter.Visible(), hidden == 0);
            EXPECT_FALSE(f.P2.Visible());
            EXPECT_EQ(f.HotKey1.hAtom(), 0);
            EXPECT_TRUE(EscIsFree());
        }
    }
    startup::gCurrentMedia.clear();
}

// A start with a file plays it whatever the letter case of its ".flv", and the menus' on-top mark
// is the window's: the menu form that playing loads comes before the rest of the start.
TEST_F(MainWindowTest, AStartWithAFilePlaysItAndMarksOnTopAsTheWindowIs) {
    const std::wstring clip = tmp / L"片 [1] CLIP.FLV";
    startup_test::WriteBytes(clip, "FLV");
    for (bool onTop : {false, true}) {
        if (commands::FrmMenu* menu = commands::FrmMenu::Instance()) menu->Unload();
        runtime::DoEvents();
        runtime::App.CommandForTests(L"\"" + clip + L"\"");
        Frmmain& f = Start(L"Vista", onTop ? L"ontop=\"true\"" : L"");
        runtime::App.CommandForTests(std::nullopt);
        ASSERT_EQ(f.PlayList.ListCount, 1) << onTop;
        EXPECT_EQ(f.PlayList.Playing, 1);
        f.PlayList.GetData(1);
        EXPECT_EQ(f.PlayList.gFileName, clip);
        // titled and selected as the open commands leave a file
        EXPECT_EQ(f.PlayList.gTitle, L"片 [1] CLIP");
        EXPECT_EQ(f.PlayList.Selected, 1);
        EXPECT_EQ((GetWindowLongW(f.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, onTop);
        commands::FrmMenu& menu = commands::FrmMenu::Get();
        EXPECT_EQ(menu.mOnTop.Checked(), onTop);
        EXPECT_EQ(menu.mOnTop2.Checked(), onTop);
        f.Unload();
        runtime::DoEvents();
    }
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
        {upper, 1, L"Song"},                  // titled as the open dialogs title it
        {swf, 1, L"Song"},                    // ignored: the list stays as it was
        {tmp / L"missing.flv", 1, L"Song"},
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

// The menu look: the window carries its own skinning control, attached at load.
TEST_F(MainWindowTest, MenuSkinningIsAttachedWithItsDesignValues) {
    Frmmain& f = Start();
    EXPECT_EQ(f.XpMenu.hWndHost(), f.hWnd());
    ASSERT_NE(f.XpMenu.HostHook(), nullptr);
    EXPECT_FALSE(f.XpMenu.DisplayShadow());
    EXPECT_EQ(f.XpMenu.Name(), L"XpMenu");
    EXPECT_EQ(f.XpMenu.Font().Name(), L"Tahoma");
    EXPECT_NEAR(f.XpMenu.Font().Size(), 8.25, 0.01);
    EXPECT_EQ(f.XpMenu.Bitmaps().Count(), 0);
    // a menu dropped from a menu button is drawn by the menu form's control, which owns it
    testsupport::PopupRecord record;
    testsupport::DrivePopup(
        f, [&] { f.mHelp.onClick(); }, [](HWND) { EndMenu(); }, record);
    ASSERT_TRUE(record.driven);
    EXPECT_FALSE(record.shown.empty());
    EXPECT_GT(commands::FrmMenu::Get().XPmenu.RecordCount(), 0);
}

// Snapping to the work area's edges, and the flat borders of the boxes and the tree's scroll bars.
TEST_F(MainWindowTest, SnapsToTheWorkAreaAndItsBoxesAreFlat) {
    const long flatBefore = PubModel::gFlatControlCount;
    Frmmain& f = Start();
    HWND w = f.hWnd();
    EXPECT_FALSE(winkit::gMagneticWnd().AddWindow(w, nullptr)) << "registered at load";
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // sizing from the top-left corner to a few pixels inside the work area's corner: both edges snap
    RECT wr{};
    GetWindowRect(w, &wr);
    SendMessageW(w, WM_ENTERSIZEMOVE, 0, 0);
    RECT r{work.left + 6, work.top + 4, wr.right, wr.bottom};
    EXPECT_EQ(SendMessageW(w, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&r)), 1);
    SendMessageW(w, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.top, work.top);
    EXPECT_EQ(r.right, wr.right);

    // two text boxes and four combo boxes
    EXPECT_EQ(PubModel::gFlatControlCount, flatBefore + 6);
    // the channel pane's windows wait until it shows: asked for, they come dressed as at load
    EXPECT_EQ(f.NetTree.hWnd(), nullptr);
    ASSERT_TRUE(f.NetTree.WindowNow());
    ASSERT_TRUE(f.TxtSearch.hWnd());
    EXPECT_FALSE(GetWindowLongPtrW(f.TxtSearch.hWnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(f.TxtSearch.BorderStyle(), 0);
    ASSERT_TRUE(PubModel::gCoolScrollBars);
    EXPECT_TRUE(PubModel::gCoolScrollBars->Initialized());
    f.Unload();
    runtime::DoEvents();
    EXPECT_FALSE(PubModel::gCoolScrollBars->Initialized()) << "detached when the tree went";
    PubModel::gCoolScrollBars.reset();
}

// An HTTP server on 127.0.0.1 that answers every request with one body and keeps the request lines.
class OneBodyServer {
public:
    explicit OneBodyServer(std::string body) : body_(std::move(body)) {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneBodyServer() {
        closesocket(listener_);  // accept fails: the thread ends
        thread_.join();
        WSACleanup();
    }
    std::wstring Address() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        for (;;) {
            SOCKET c = accept(listener_, nullptr, nullptr);
            if (c == INVALID_SOCKET) return;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                int n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, n);
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")));
            }
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            send(c, reply.data(), static_cast<int>(reply.size()), 0);
            shutdown(c, SD_SEND);
            while (recv(c, buf, sizeof buf, 0) > 0) {
            }
            closesocket(c);
        }
    }
    std::string body_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

class UpdateOnline : public online::OnlineForms {
public:
    int updates = 0;
    void ShowUpdate() override { ++updates; }
};

TEST_F(MainWindowTest, UpdateCheckAsksOnlyForANewerVersion) {
    struct Case {
        const char* reply;  // nullptr: nothing listens
        bool asked;
        int answer;
    } cases[] = {
        {"1.7", true, runtime::vbYes},
        {"1.7\r\n", true, runtime::vbNo},
        {"1.10", false, 0},
        {"1.6", false, 0},
        {"abc", false, 0},
        {nullptr, false, 0},
    };
    UpdateOnline online;
    online::SetOnlineForms(&online);
    for (const Case& c : cases) {
        const std::string label = c.reply ? c.reply : "closed port";
        std::unique_ptr<OneBodyServer> server;
        if (c.reply) server = std::make_unique<OneBodyServer>(c.reply);
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", server ? server->Address().c_str() : L"http://127.0.0.1:9");
        online.updates = 0;
        {
            testsupport::TestResponder answers;
            if (c.asked) answers.MsgBox(c.answer);
            Frmmain& f = Start();
            EXPECT_TRUE(Frmmain::IsLoaded()) << label << ": start-up completes";
            EXPECT_EQ(answers.Requests().size(), c.asked ? 1u : 0u) << label;
            if (c.asked) { EXPECT_EQ(answers.Requests()[0].prompt, L"发现新版本,是否立即升级到新版本？") << label; }
            EXPECT_EQ(online.updates, c.answer == runtime::vbYes ? 1 : 0) << label;
            f.Unload();
            runtime::DoEvents();
        }
        if (server) {
            // the version text was asked for (the idle movie is fetched from there too)
            auto requests = server->Requests();
            EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /flvplayer/update/Ver.txt HTTP/1.1"), 1)
                << label;
        }
    }
    SetEnvironmentVariableW(L"ZAVFLV_SERVER", L"http://127.0.0.1:9");
    online::SetOnlineForms(nullptr);
}

// A form whose handler pumps in a loop until its form closes, as the download loop does.
class FrmPumping : public runtime::FormOf<FrmPumping> {
public:
    bool sawClosing = false;
    void Loop() {
        // (waits for a message between its pumps: a bare DoEvents loop burnt the two seconds)
        runtime::PumpUntil([this] { return Closing(); }, 15000);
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

// A form whose unload lets a report of the movie through, as the window that takes the activation
// when a form hides reshapes itself and pumps messages meanwhile.
class FrmReportsAtUnload : public runtime::FormOf<FrmReportsAtUnload> {
public:
    FrmReportsAtUnload() {
        onUnload = [this](int&) {
            std::wstring command = L"5", args = L"failed";
            if (swf && swf->onFSCommand) swf->onFSCommand(command, args);
        };
    }
    flash::FlashControl* swf = nullptr;
};

// Closing the window from outside ends the program: no form stays, though the movie reports a
// failed item while the other forms unload (a report that reached the menu then loaded it again).
TEST_F(MainWindowTest, ACloseFromOutsideLeavesNoFormThoughTheMovieReportsMeanwhile) {
    Frmmain& f = Start();
    ASSERT_TRUE(commands::FrmMenu::IsLoaded());
    FrmReportsAtUnload::Get().swf = &f.SWF;
    SendMessageW(f.hWnd(), WM_CLOSE, 0, 0);
    runtime::DoEvents();
    EXPECT_FALSE(Frmmain::IsLoaded());
    EXPECT_FALSE(commands::FrmMenu::IsLoaded());
    EXPECT_FALSE(FrmReportsAtUnload::IsLoaded());
    EXPECT_EQ(runtime::FormCount(), 0);
    if (commands::FrmMenu::IsLoaded()) commands::FrmMenu::Get().Unload();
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

    startup::gCurrentMedia = L"C:\\a.flv";
    commands::FrmMenu::Get().FullShow();
    const float start = f.P2.Top(), step = f.P2.Height() / 8;
    // the watch: the pointer above the bottom edge leaves the bar down, at the edge brings it up
    SetCursorPos(5, static_cast<int>(f.ScaleHeight()) - 40);
    f.Timer3.onTimer();
    EXPECT_FALSE(f.Timer2.Enabled());
    SetCursorPos(5, static_cast<int>(f.ScaleHeight()) - 1);
    f.Timer3.onTimer();
    ASSERT_TRUE(f.Timer2.Enabled());
    for (int tick = 0; tick < 20 && !f.IsOver; ++tick) f.Timer2.onTimer();
    ASSERT_TRUE(f.IsOver);
    // the pointer on the bar: it stays; above it: eight steps down to where it started
    SetCursorPos(5, static_cast<int>(f.P2.Top()) + 10);
    f.Timer3.onTimer();
    EXPECT_NEAR(f.P2.Top(), start - 8 * step, 1e-3);
    SetCursorPos(5, 5);
    std::vector<float> tops{f.P2.Top()};
    for (int tick = 0; tick < 20 && f.IsOver; ++tick) {
        f.Timer3.onTimer();
        if (f.IsOver) tops.push_back(f.P2.Top());
    }
    EXPECT_FALSE(f.IsOver);
    EXPECT_TRUE(f.Timer3.Enabled()) << "the watch goes on in full screen";
    ASSERT_EQ(tops.size(), 9u);
    for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(tops[i], start - 8 * step + step * i, 1e-3) << i;
    startup::gCurrentMedia.clear();
    commands::FrmMenu::Get().NoramlShow();
}

// The screen's pixels as 0x00BBGGRR (COLORREF order), row by row.
std::vector<COLORREF> ScreenPixels(int& w, int& h) {
    w = GetSystemMetrics(SM_CXSCREEN);
    h = GetSystemMetrics(SM_CYSCREEN);
    std::vector<COLORREF> px(static_cast<size_t>(w) * h);
    HDC sdc = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(sdc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(sdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, sdc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < px.size(); ++i) px[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, sdc);
    return px;
}

// The five menus dropped from the menu buttons, as the user sees them: the menu form's look with
// its own frame, the screen beneath showing in the margin; saved for the eye (ZAVFLV_SHOTS).
TEST_F(MainWindowTest, MenusDropDownInTheSkinnedLook) {
    Frmmain& f = Start(L"Vista", L"playerwnd=\"40,40,640,480\"");
    SetForegroundWindow(f.hWnd());
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    struct Menu {
        const char* name;
        controls::Command* button;
    } menus[] = {{"file", &f.mFile}, {"control", &f.mControl}, {"view", &f.mView}, {"tools", &f.mTools},
                 {"help", &f.mHelp}};
    const long f3 = GetSystemMetrics(SM_CXDLGFRAME);
    const std::string shots = testsupport::Env("ZAVFLV_SHOTS");
    std::optional<testsupport::GdiObjects> gdiStart;
    for (int round = 0; round < 2; ++round) {
        for (const Menu& m : menus) {
            // the window repainted where the last menu was, so the screen is what lies beneath
            RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            runtime::DoEvents();
            GdiFlush();
            int sw = 0, sh = 0;
            const std::vector<COLORREF> before = ScreenPixels(sw, sh);
            std::vector<std::pair<std::string, std::pair<COLORREF, COLORREF>>> probes;  // got, want
            testsupport::PopupRecord rec;
            testsupport::DrivePopup(
                f, [&] { m.button->onClick(); },
                [&](HWND) {
                    HWND p = testsupport::OwnPopupMenu();
                    RECT r{};
                    GetWindowRect(p, &r);
                    const int w = r.right - r.left, h = r.bottom - r.top;
                    const int W = static_cast<int>(w - 2 * f3 + 1), Hh = static_cast<int>(h - 2 * f3 + 3);
                    int cw = 0, ch = 0;
                    const std::vector<COLORREF> now = ScreenPixels(cw, ch);
                    auto at = [&](const std::vector<COLORREF>& px, int x, int y) {
                        x += r.left;
                        y += r.top;
                        return x >= 0 && y >= 0 && x < cw && y < ch ? px[static_cast<size_t>(y) * cw + x] : CLR_INVALID;
                    };
                    const COLORREF border = RGB(134, 134, 134), white = RGB(255, 255, 255);
                    probes = {{"left border", {at(now, 0, Hh / 2), border}},
                              {"right border", {at(now, W - 1, Hh / 2), border}},
                              {"bottom border", {at(now, W / 2, Hh - 1), border}},
                              {"icon column", {at(now, 2, 3), white}},
                              {"right margin", {at(now, W + 1, Hh / 2), at(before, W + 1, Hh / 2)}},
                              {"bottom margin", {at(now, W / 2, Hh + 1), at(before, W / 2, Hh + 1)}}};
                    if (round == 0 && !shots.empty()) {
                        RECT wr{};
                        GetWindowRect(f.hWnd(), &wr);
                        RECT both{};
                        UnionRect(&both, &wr, &r);
                        const std::string path = testsupport::HostPath(shots + "/main_menu_" + m.name + ".bmp");
                        infratest::SaveScreenBitmap(both, std::wstring(path.begin(), path.end()));
                    }
                    EndMenu();
                },
                rec);
            ASSERT_TRUE(rec.driven) << m.name;
            ASSERT_FALSE(rec.shown.empty()) << m.name;
            for (auto& [what, pair] : probes) EXPECT_EQ(pair.first, pair.second) << m.name << ": " << what;
        }
        runtime::DoEvents();
        if (round == 0) gdiStart.emplace();
    }
    EXPECT_EQ(gdiStart->Kept(), std::vector<std::string>{});
}
// A menu asked for at once after the window shows, before the rest of the start has run, loads the
// menu form and its skinning on demand: it drops down in the skinned look, and so does it after.
TEST_F(MainWindowTest, AMenuAskedForBeforeTheStartsRestIsSkinnedToo) {
    startup_test::WriteBytes(configFile, "<?xml version=\"1.0\"?><config><player playerwnd=\"40,40,640,480\"/>"
                                         "<skin name=\"Vista\"/></config>");
    const SubLoad::Skin loaded = SubLoad::LoadSkin(L"Vista", descriptionFile, commands::SkinSheetTarget());
    Frmmain& f = Frmmain::With(startup::Settings(configFile), loaded);
    // the window painted, and the rest of the start not yet run: held back here
    f.StartRest.Enabled(false);
    f.Show();
    runtime::DoEvents();
    ASSERT_FALSE(f.StartFinished());
    SetForegroundWindow(f.hWnd());
    const long f3 = GetSystemMetrics(SM_CXDLGFRAME);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "after the start" : "before the start's rest");
        COLORREF left = CLR_INVALID;
        testsupport::PopupRecord rec;
        testsupport::DrivePopup(
            f, [&] { f.mFile.onClick(); },
            [&](HWND) {
                RECT r{};
                GetWindowRect(testsupport::OwnPopupMenu(), &r);
                HDC screen = GetDC(nullptr);
                left = GetPixel(screen, r.left, r.top + static_cast<int>(r.bottom - r.top - 2 * f3 + 3) / 2);
                ReleaseDC(nullptr, screen);
                EndMenu();
            },
            rec);
        ASSERT_TRUE(rec.driven);
        // the first time the form that owns the menus is made by the click itself: the recorder
        // watches only the forms there were before
        if (round == 1) { ASSERT_FALSE(rec.shown.empty()); }
        EXPECT_EQ(left, RGB(134, 134, 134)) << "the skinned menu's grey border";
        f.StartRest.Enabled(true);
        runtime::PumpUntil([&] { return !Frmmain::IsLoaded() || f.StartFinished(); }, 30000);
        ASSERT_TRUE(f.StartFinished());
    }
}

// The left button pressed on a slider's track, away from its thumb, with the real pointer: while it
// is still down the value is the one under the pointer and the thumb is drawn there on the screen
// (its pressed frame); after the release the value stays once the mixer was polled (Wine's wave-out
// line gives no value). The seek and volume bars of the window and of the full-screen bar, the
// first press while another window is active.
TEST_F(MainWindowTest, APressOnASlidersTrackMovesItsThumbThereAtOnce) {
    Frmmain& f = Start(L"Vista", L"playerwnd=\"40,40,640,480\"");
    SetForegroundWindow(f.hWnd());
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    // both volume bars start at the volume, whether the line could be read or not
    EXPECT_EQ(f.Volume2.Value(), f.Volume.Value());
    EXPECT_EQ(f.Volume.Value(), f.VolumeControl1.Volume());
    const std::string shots = testsupport::Env("ZAVFLV_SHOTS");
    auto shot = [&](HWND bar, const std::string& name) {
        if (shots.empty()) return;
        RECT r{};
        GetWindowRect(bar, &r);
        InflateRect(&r, 4, 4);
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&r, &r, &screen);
        const std::string path = testsupport::HostPath(shots + "/" + name + ".bmp");
        testsupport::SaveScreenBitmap(r, std::wstring(path.begin(), path.end()));
    };
    auto mouse = testsupport::SendPointer;
    // Pixels of the thumb strip's pressed frame (its middle row, magenta left out) that the
    // screen shows where the thumb of `bar` stands now.
    auto thumbShown = [](playlist::Progress& bar) {
        const playlist::Progress::Pieces& p = bar.CutPieces();
        const playlist::ThumbBlit b = playlist::ThumbPixels(p.T, 2, bar.ThumbLeft() + p.T / 2.0f);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, p.thumbStrip.Bitmap());
        HDC screen = GetDC(nullptr);
        POINT origin{0, 0};
        ClientToScreen(bar.hWnd(), &origin);
        int same = 0, all = 0;
        const int y = p.thumbHeight / 2;
        for (int x = 0; x < b.width; ++x) {
            const COLORREF want = GetPixel(mem, b.srcX + x, y);
            if (want == RGB(255, 0, 255)) continue;
            ++all;
            same += GetPixel(screen, origin.x + b.destX + x, origin.y + p.thumbTop + y) == want;
        }
        ReleaseDC(nullptr, screen);
        SelectObject(mem, old);
        DeleteDC(mem);
        return std::make_pair(same, all);
    };
    int polls = 0;
    auto poll = f.VolumeControl1.Timer1.onTimer;
    f.VolumeControl1.Timer1.onTimer = [&] {
        poll();
        ++polls;
    };
    auto press = [&](playlist::Progress& bar, const std::string& name) {
        SCOPED_TRACE(name);
        bar.Value(bar.Max() / 10);
        RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        runtime::DoEvents();
        RECT r{};
        GetWindowRect(bar.hWnd(), &r);
        // the pointer to 4/5 of the bar; the press goes where it came (the screen's scale may put
        // it a pixel aside)
        const POINT aim{r.left + (r.right - r.left) * 4 / 5, (r.top + r.bottom) / 2};
        mouse(0, aim);
        POINT at{};
        ASSERT_TRUE(runtime::PumpUntil(
            [&] { return GetCursorPos(&at) && abs(at.x - aim.x) <= 1 && abs(at.y - aim.y) <= 1; }, 5000));
        runtime::DoEvents();
        ASSERT_EQ(WindowFromPoint(at), bar.hWnd()) << "the slider is under the pointer";
        // the value the slider's own rule gives at that x
        playlist::SliderMetrics m;
        m.W = static_cast<float>(bar.ScaleWidth());
        m.H = static_cast<float>(bar.ScaleHeight());
        m.L = bar.CutPieces().L;
        m.R = bar.CutPieces().R;
        m.T = bar.CutPieces().T;
        m.BL = bar.Bite_LP() * 15;
        m.BR = bar.Bite_RP() * 15;
        const float x = static_cast<float>((at.x - r.left) * 15);
        const long want = playlist::ValueFromX(m, x, static_cast<std::int32_t>(bar.Max())).value_or(-1);
        ASSERT_GT(want, bar.Value() + bar.Max() / 2) << "far from the thumb";
        shot(bar.hWnd(), "slider_" + name + "_before");
        mouse(MOUSEEVENTF_LEFTDOWN, at);
        const bool down = runtime::PumpUntil([&] { return bar.Pressed(); }, 5000);
        // still held: what the press alone did
        const long value = bar.Value();
        const float centre = bar.ThumbLeft() + bar.CutPieces().T / 2.0f;
        RedrawWindow(bar.hWnd(), nullptr, nullptr, RDW_UPDATENOW);
        const auto [same, all] = thumbShown(bar);
        shot(bar.hWnd(), "slider_" + name + "_pressed");
        mouse(MOUSEEVENTF_LEFTUP, at);
        runtime::PumpUntil([&] { return !bar.Pressed(); }, 5000);
        const int after = polls;
        EXPECT_TRUE(runtime::PumpUntil([&] { return polls >= after + 3; }, 5000));
        EXPECT_EQ(bar.Value(), want) << "after the release and the mixer's polls";
        EXPECT_TRUE(down) << "the press reached the slider";
        EXPECT_EQ(value, want);
        EXPECT_NEAR(centre, x, bar.Max() ? m.W / bar.Max() + 15 : 15) << "the thumb's centre under the pointer";
        EXPECT_GT(all, 0);
        EXPECT_EQ(same, all) << "the pressed thumb drawn there on the screen";
    };
    {
        // another program's window active: the first press activates the window and counts too
        infratest::WindowLog log;
        HWND other = infratest::MakeTopWindow(RECT{0, 0, 120, 90}, &log, true);
        SetForegroundWindow(other);
        ASSERT_TRUE(runtime::PumpUntil([&] { return GetForegroundWindow() == other; }, 5000));
        press(f.Progress, "Progress, another window active");
        EXPECT_EQ(GetForegroundWindow(), f.hWnd());
        DestroyWindow(other);
    }
    press(f.Volume, "Volume");

    // the full-screen bar, brought up by the pointer at the screen's bottom (ticks by hand)
    startup::gCurrentMedia = L"C:\\a.flv";
    commands::FrmMenu::Get().FullShow();
    ASSERT_TRUE(commands::gFullScreen);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    mouse(0, {sw / 2, sh - 2});
    ASSERT_TRUE(runtime::PumpUntil([&] {
        POINT now{};
        return GetCursorPos(&now) && now.y >= sh - 3;
    }, 5000));
    f.P2.onMouseMove(0, 0, 5, 5);
    for (int tick = 0; tick < 20 && !f.IsOver; ++tick) f.Timer2.onTimer();
    ASSERT_TRUE(f.IsOver);
    press(f.Volume2, "Volume2");
    press(f.Progress2, "Progress2");
    startup::gCurrentMedia.clear();
    commands::FrmMenu::Get().NoramlShow();
}
#endif

}  // namespace
