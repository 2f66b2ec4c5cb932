// The form-shaping control: window regions against ImageMagick's masks, what the display shows,
// the one-per-form rule, and dragging by real input.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "controls/skin/command.h"
#include "controls/skin/trans_form.h"
#include "controls/tests/host_oracle.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/controls/windowless.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"

using controls::Command;
using controls::TransForm;
using runtime::Picture;

namespace {

constexpr int kLeft = 300, kTop = 200;

class FrmSkin : public runtime::FormOf<FrmSkin> {
public:
    FrmSkin() {
        BorderStyle(borderStyle);
        ScaleMode(runtime::vbPixels);
        Move(kLeft * 15.0f, kTop * 15.0f, 400 * 15.0f, 300 * 15.0f);
        Caption(L"skin");
        bPlay.Move(20, 40, 10, 10);
        bStop.Move(60, 62, 10, 10);
        bStop.Visible(false);
        bNext.Move(88, 62, 10, 10);
        bNext.Visible(false);
        lblTitle.Move(44, 18, 40, 14);
        lblTitle.Caption(L"标题");
        lblTitle.BackStyle(0);
        onMouseUp = [this](int button, int, float x, float y) { ups.push_back({button, x, y}); };
    }
    inline static int borderStyle = runtime::vbBSNone;
    TransForm Skin{*this};
    Command bPlay{*this};
    Command bStop{*this};
    Command bNext{*this};
    runtime::Label lblTitle{*this};
    struct Up {
        int button;
        float x, y;
    };
    std::vector<Up> ups;
};

class FrmOther : public runtime::FormOf<FrmOther> {
public:
    FrmOther() { Move(20 * 15.0f, 20 * 15.0f, 100 * 15.0f, 80 * 15.0f); }
};

class FrmTwoSkins : public runtime::FormOf<FrmTwoSkins> {
public:
    TransForm Skin1{*this};
    TransForm Skin2{*this};
};

// The window's region painted white on black, the size of the window; empty without a region.
hostoracle::Pixels RegionPixels(HWND hwnd) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    int kind = GetWindowRgn(hwnd, rgn);
    hostoracle::Pixels p;
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
        RECT w;
        GetWindowRect(hwnd, &w);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, w.right - w.left, w.bottom - w.top);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all{0, 0, w.right - w.left, w.bottom - w.top};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        FillRgn(dc, rgn, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, old);
        DeleteDC(dc);
        p = hostoracle::Read(bmp);
        DeleteObject(bmp);
    }
    DeleteObject(rgn);
    return p;
}

class TransFormTest : public ctltest::Fixture {
protected:
    void TearDown() override {
        ctltest::Fixture::TearDown();
        FrmSkin::borderStyle = runtime::vbBSNone;
    }
};

// The region is exactly the pixels that are not silver, at the client area's place in the window,
// on a borderless and on a captioned form; a picture all of silver leaves the window rectangular.
TEST_F(TransFormTest, RegionIsThePictureWithoutItsMaskColour) {
    for (int style : {runtime::vbBSNone, runtime::vbFixedSingle}) {
        // a captioned window is never narrower than the system's minimum: only the wide skin
        for (const char* skin : {"shaped", "nosilver", "allsilver", "odd", "column"}) {
            if (style != runtime::vbBSNone && std::string(skin) != "shaped") continue;
            SCOPED_TRACE(std::string(skin) + (style ? " captioned" : " borderless"));
            FrmSkin::borderStyle = style;
            FrmSkin& f = FrmSkin::Get();
            Picture picture = runtime::LoadPicture(hostoracle::Fixture(std::string("skin_") + skin + ".bmp"));
            f.Picture(picture);
            f.Skin.Transparent(true);
            RECT client;
            GetClientRect(f.hWnd(), &client);
            hostoracle::Pixels region = RegionPixels(f.hWnd());
            if (std::string(skin) == "allsilver") {
                EXPECT_TRUE(region.rgb.empty()) << "no region: the whole window shows";
            } else {
                EXPECT_EQ(client.right, picture.PixelWidth()) << "the client area takes the picture's size";
                EXPECT_EQ(client.bottom, picture.PixelHeight());
                hostoracle::Pixels mask = hostoracle::ReadFile(hostoracle::Fixture(std::string("mask_") + skin + ".bmp"));
                ASSERT_FALSE(region.rgb.empty());
                ASSERT_FALSE(mask.rgb.empty());
                POINT origin{0, 0};
                ClientToScreen(f.hWnd(), &origin);
                RECT w;
                GetWindowRect(f.hWnd(), &w);
                int dx = origin.x - w.left, dy = origin.y - w.top;
                EXPECT_EQ(dx == 0, style == runtime::vbBSNone);
                long differ = 0, outside = 0;
                for (int y = 0; y < region.height; ++y)
                    for (int x = 0; x < region.width; ++x) {
                        bool in = x >= dx && y >= dy && x - dx < mask.width && y - dy < mask.height;
                        std::uint32_t want = in ? mask.At(x - dx, y - dy) : 0;
                        (in ? differ : outside) += region.At(x, y) != want;
                    }
                EXPECT_EQ(differ, 0);
                EXPECT_EQ(outside, 0) << "frame and caption are cut away";
            }
            f.Skin.Transparent(false);
            EXPECT_TRUE(RegionPixels(f.hWnd()).rgb.empty()) << "Transparent False shows the whole window";
            f.Unload();
            runtime::DoEvents();
        }
    }
}

// The region builder reads a 24-bit DIB section (a loaded file), a 32-bit one and a device bitmap
// (a captured picture) alike.
TEST_F(TransFormTest, RegionOfEveryKindOfBitmap) {
    for (const char* skin : {"shaped", "nosilver", "odd", "column"}) {
        Picture file = runtime::LoadPicture(hostoracle::Fixture(std::string("skin_") + skin + ".bmp"));
        const int w = file.PixelWidth(), h = file.PixelHeight();
        HDC screen = GetDC(nullptr);
        HDC src = CreateCompatibleDC(screen);
        HGDIOBJ oldSrc = SelectObject(src, file.Bitmap());
        Picture captured = Picture::Capture(src, 0, 0, w, h);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP dib32 = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dst = CreateCompatibleDC(screen);
        HGDIOBJ oldDst = SelectObject(dst, dib32);
        BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
        SelectObject(dst, oldDst);
        DeleteDC(dst);
        SelectObject(src, oldSrc);
        DeleteDC(src);
        ReleaseDC(nullptr, screen);
        Picture wide = Picture::FromBitmap(dib32);
        hostoracle::Pixels mask = hostoracle::ReadFile(hostoracle::Fixture(std::string("mask_") + skin + ".bmp"));
        std::vector<std::uint32_t> buffer;
        for (const Picture* kind : {&file, &captured, &wide}) {
            SCOPED_TRACE(std::string(skin) + (kind == &file ? " 24-bit DIB" : kind == &captured ? " device" : " 32-bit DIB"));
            SIZE size{};
            HRGN rgn = TransForm::BuildRegion(kind->Bitmap(), RGB(192, 192, 192), &size, &buffer);
            ASSERT_NE(rgn, nullptr);
            EXPECT_EQ(size.cx, w);
            EXPECT_EQ(size.cy, h);
            BITMAPINFO out{};
            out.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
            void* painted = nullptr;
            HBITMAP canvas = CreateDIBSection(nullptr, &out, DIB_RGB_COLORS, &painted, nullptr, 0);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, canvas);
            RECT all{0, 0, w, h};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            FillRgn(dc, rgn, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(rgn);
            EXPECT_EQ(hostoracle::DifferentPixels(hostoracle::Read(canvas), mask), 0);
            DeleteObject(canvas);
        }
    }
}

TEST_F(TransFormTest, MaskColourActsAtTheNextApplyAndTwoControlsDisableEachOther) {
    FrmSkin& f = FrmSkin::Get();
    Picture picture = runtime::LoadPicture(hostoracle::Fixture("skin_shaped.bmp"));
    f.Picture(picture);
    f.Skin.Transparent(true);
    auto kept = [&] {
        hostoracle::Pixels p = RegionPixels(f.hWnd());
        return p.rgb.empty() ? std::uint32_t(99) : p.At(60, 30);  // a red pixel of the skin
    };
    EXPECT_EQ(kept(), 0xFFFFFFu);
    f.Skin.MaskColor(0x0000FF);
    EXPECT_EQ(kept(), 0xFFFFFFu) << "the outline stays until the next apply";
    f.Skin.Refresh();
    EXPECT_EQ(kept(), 0u) << "red is cut now";
    // each activation of the form applies the shape again
    f.Show();
    f.Skin.MaskColor(0xC0C0C0);
    FrmOther::Get().Show();
    ASSERT_TRUE(runtime::PumpUntil([] { return runtime::Screen.ActiveForm() == FrmOther::Instance(); }, 2000));
    EXPECT_EQ(kept(), 0u);
    f.Show();
    SetActiveWindow(f.hWnd());
    ASSERT_TRUE(runtime::PumpUntil([&] { return runtime::Screen.ActiveForm() == &f; }, 2000));
    EXPECT_EQ(kept(), 0xFFFFFFu) << "applied at the activation";
    FrmOther::Get().Unload();
    f.Unload();
    runtime::DoEvents();

    testsupport::TestResponder answers;
    answers.MsgBox(runtime::vbOK).MsgBox(runtime::vbOK);
    FrmTwoSkins& two = FrmTwoSkins::Get();
    ASSERT_EQ(answers.Requests().size(), 2u);
    for (const auto& r : answers.Requests()) {
        EXPECT_EQ(r.title, L"Multiple TransForm Controls");
        EXPECT_EQ(r.prompt, L"Only one TransForm control is allowed or needed on a single form.\r\n\r\n"
                            L"All TransForm functionality will be disabled for this form.");
        EXPECT_EQ(r.flags, runtime::vbExclamation);
    }
    EXPECT_TRUE(two.Skin1.Disabled());
    EXPECT_TRUE(two.Skin2.Disabled());
    two.Picture(picture);
    two.Skin1.Transparent(true);
    two.Skin2.Refresh();
    EXPECT_TRUE(RegionPixels(two.hWnd()).rgb.empty()) << "no shape";
}

// What the display shows of a shown shaped form: the skin, with its silver showing the black root
// window behind it (ImageMagick's import of the display against the skin made black there). The
// demo form with buttons is kept as a PNG in the build folder.
// A shape applied while another is being built (the window resized again meanwhile, as a restore
// given while the maximised shape is made) holds: the earlier one, whose picture is stale, neither
// resizes the window back nor sets its region.
TEST_F(TransFormTest, AShapeAppliedMeanwhileHolds) {
    FrmSkin& f = FrmSkin::Get();
    const Picture big = runtime::LoadPicture(hostoracle::Fixture("skin_shaped.bmp"));      // 120 x 90
    const Picture small = runtime::LoadPicture(hostoracle::Fixture("skin_nosilver.bmp"));  // 64 x 48
    f.Picture(small);
    f.Skin.Transparent(true);
    constexpr UINT kSwap = WM_APP + 7;
    const int filter = f.AddMessageFilter([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg != kSwap) return false;
        f.Picture(small);
        f.Skin.Refresh();
        result = 0;
        return true;
    });
    f.Picture(big);
    // taken by the pump inside the shape's apply, once the big picture's region is built
    PostMessageW(f.hWnd(), kSwap, 0, 0);
    f.Skin.Refresh();
    f.RemoveMessageFilter(filter);
    RECT r{};
    GetWindowRect(f.hWnd(), &r);
    EXPECT_EQ(r.right - r.left, 64);
    EXPECT_EQ(r.bottom - r.top, 48);
    const hostoracle::Pixels region = RegionPixels(f.hWnd());
    ASSERT_EQ(region.width, 64) << "the region is the small picture's";
    EXPECT_EQ(region.At(63, 47), 0xFFFFFFu);
    f.Unload();
    runtime::DoEvents();
}

TEST_F(TransFormTest, TheDisplayShowsTheShape) {
    FrmSkin& f = FrmSkin::Get();
    Picture picture = runtime::LoadPicture(hostoracle::Fixture("skin_shaped.bmp"));
    f.Picture(picture);
    f.bPlay.Visible(false);
    f.lblTitle.Visible(false);
    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    f.Skin.Transparent(true);
    RECT w;
    GetWindowRect(f.hWnd(), &w);
    std::string crop = std::to_string(w.right - w.left) + "x" + std::to_string(w.bottom - w.top) + "+" +
                       std::to_string(w.left) + "+" + std::to_string(w.top);
    std::string shot = hostoracle::FixtureUnix("shot-" + std::to_string(GetCurrentProcessId()) + ".png");
    std::string ae;
    // the display gets the window's pixels a little after it is painted: a few tries, no sleep
    for (int attempt = 0; attempt < 20 && ae != "0"; ++attempt) {
        InvalidateRect(f.hWnd(), nullptr, TRUE);
        runtime::DoEvents();
        ae = hostoracle::Shell("import -window root -crop " + crop + " +repage '" + shot + "' && compare -metric AE '" +
                               shot + "' '" + hostoracle::FixtureUnix("shown_shaped.png") + "' null: 2>&1");
    }
    EXPECT_EQ(ae, "0");

    // the demo: buttons on the shaped form
    Picture strip = runtime::LoadPicture(hostoracle::Fixture("strip4.bmp"));
    Picture five = runtime::LoadPicture(hostoracle::Fixture("strip5.bmp"));
    f.bPlay.Picture(strip);
    f.bPlay.Move(30, 62);
    f.bPlay.Status(true);
    f.bStop.Picture(strip);
    f.bNext.Check(true);
    f.bNext.Picture(five);
    for (Command* b : {&f.bPlay, &f.bStop, &f.bNext}) b->Visible(true);
    f.lblTitle.Visible(true);
    std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    InvalidateRect(f.hWnd(), nullptr, TRUE);
    runtime::DoEvents();
    hostoracle::Shell("import -window root -crop " + crop + " +repage '" + dir + "/transform_demo.png'");
    if (ae == "0") hostoracle::Shell("rm -f '" + shot + "'");
}

// Real presses, moves and releases: the form follows the pointer's travel when dragging is on.
TEST_F(TransFormTest, DraggingFollowsThePointer) {
    struct Case {
        const char* name;
        int autoDrag;
        bool transparent;
        DWORD down, up;
        bool onChild;
        bool onLabel;
        bool captured;  // the press lands left of the form while the form has the mouse captured
        bool moves;
    };
    const Case cases[] = {
        {"AutoDrag 2, shaped", 2, true, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false, false, false, true},
        {"AutoDrag 1, not shaped", 1, false, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false, false, false, true},
        {"AutoDrag 2, not shaped", 2, false, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false, false, false, false},
        {"AutoDrag 0", 0, true, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false, false, false, false},
        {"right button", 2, true, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, false, false, false, false},
        {"press on a child", 1, true, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, true, false, false, false},
        {"press on a windowless label", 1, true, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false, true, false, false},
        {"press left of the form", 1, true, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false, false, true, true},
    };
    Picture picture = runtime::LoadPicture(hostoracle::Fixture("skin_nosilver.bmp"));
    Picture strip = runtime::LoadPicture(hostoracle::Fixture("strip4.bmp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmSkin& f = FrmSkin::Get();
        f.Picture(picture);
        f.bPlay.Picture(strip);
        f.Show();
        SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        f.Skin.AutoDrag(c.autoDrag);
        f.Skin.Transparent(c.transparent);
        runtime::DoEvents();
        RECT before;
        GetWindowRect(f.hWnd(), &before);
        POINT start{before.left + 40, before.top + 12};
        if (c.onChild) {
            RECT child;
            GetWindowRect(f.bPlay.hWnd(), &child);
            start = {child.left + 3, child.top + 3};
        }
        if (c.onLabel) {
            POINT origin{0, 0};
            ClientToScreen(f.hWnd(), &origin);
            start = {origin.x + 75, origin.y + 12};
        }
        if (c.captured) {
            start = {before.left - 10, before.top + 20};
            SetCapture(f.hWnd());
        }
        SetCursorPos(start.x, start.y);
        ASSERT_TRUE(runtime::PumpUntil(
            [&] {
                POINT p;
                GetCursorPos(&p);
                return p.x == start.x && p.y == start.y;
            },
            2000));
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        std::vector<INPUT> in;
        auto add = [&](DWORD flags, int x, int y) {
            INPUT i{};
            i.type = INPUT_MOUSE;
            i.mi.dwFlags = flags;
            if (flags & MOUSEEVENTF_MOVE) {
                i.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
                i.mi.dx = (x * 65536 + sw / 2) / sw;
                i.mi.dy = (y * 65536 + sh / 2) / sh;
            }
            in.push_back(i);
        };
        add(c.down, 0, 0);
        for (int step = 1; step <= 3; ++step) add(MOUSEEVENTF_MOVE, start.x + 12 * step, start.y + 7 * step);
        add(c.up, 0, 0);
        f.ups.clear();
        // One input at a time, as a hand gives them: Wine drops input still queued when a shaped
        // window moves. The system's move loop runs the timer too.
        size_t next = 0;
        runtime::Timer pacer;
        pacer.Interval(15);
        pacer.onTimer = [&] {
            if (next < in.size()) SendInput(1, &in[next++], sizeof(INPUT));
        };
        bool released = runtime::PumpUntil(
            [&] {
                return next == in.size() && GetCapture() == nullptr && (c.onChild || c.onLabel || !f.ups.empty());
            },
            3000);
        EXPECT_TRUE(released);
        pacer.Enabled(false);
        POINT end;
        GetCursorPos(&end);
        RECT after;
        GetWindowRect(f.hWnd(), &after);
        if (c.moves) {
            EXPECT_EQ(after.left - before.left, end.x - start.x);
            EXPECT_EQ(after.top - before.top, end.y - start.y);
            // the release posted after the move loop carries the press point
            ASSERT_FALSE(f.ups.empty());
            EXPECT_EQ(f.ups.back().x, static_cast<float>(start.x - before.left));
            EXPECT_EQ(f.ups.back().y, static_cast<float>(start.y - before.top));
        } else {
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
        }
        if (GetCapture()) ReleaseCapture();
        f.Unload();
        runtime::DoEvents();
    }
    SetCursorPos(1, 1);
}

TEST_F(TransFormTest, SystemMenuPostsTheChosenCommand) {
    FrmSkin::borderStyle = runtime::vbFixedSingle;  // a form with a system menu
    FrmSkin& f = FrmSkin::Get();
    f.Show();
    SetForegroundWindow(f.hWnd());
    // the access key of Close, typed into the menu, paced by a timer the menu's loop runs
    INPUT keys[2] = {};
    for (auto& k : keys) k.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = 'C';
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    size_t next = 0;
    runtime::Timer pacer;
    pacer.Interval(30);
    pacer.onTimer = [&] {
        if (next < 2) SendInput(1, &keys[next++], sizeof(INPUT));
    };
    f.Skin.PopupSysMenu(0, 10.0f, 10.0f);
    EXPECT_TRUE(runtime::PumpUntil([] { return !FrmSkin::IsLoaded(); }, 3000)) << "Close unloads the form";
}

TEST_F(TransFormTest, DrawingObjectsComeBack) {
    Picture picture = runtime::LoadPicture(hostoracle::Fixture("skin_shaped.bmp"));
    std::optional<testsupport::GdiObjects> start;
    for (int round = 0; round < 4; ++round) {
        if (round == 1) start.emplace();
        FrmSkin& f = FrmSkin::Get();
        f.Picture(picture);
        for (int i = 0; i < 5; ++i) f.Skin.Transparent(i % 2 == 0);
        f.Skin.Refresh();
        f.Unload();
        runtime::DoEvents();
    }
    EXPECT_EQ(start->Kept(), std::vector<std::string>{});
}

}  // namespace
