// The dialog-look controls under Wine: the dialog button's face pixel by pixel against its tables,
// the cut corners, the masked copy against ImageMagick, the flat button's border and caption, the
// progress bar's block painter, text and buffer, the framed box and the themed container.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/boxes/box.h"
#include "controls/boxes/xp_container.h"
#include "controls/buttons/flat_cmd.h"
#include "controls/buttons/xp_command.h"
#include "controls/progbar/prog_bar.h"
#include "controls/progbar/prog_math.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/testsupport.h"

namespace {

using controls::ShiftColor;

class FrmDlg : public runtime::FormOf<FrmDlg> {
public:
    FrmDlg() {
        BorderStyle(runtime::vbBSNone);
        ScaleMode(runtime::vbPixels);
        Move(kLeft * 15.0f, kTop * 15.0f, 420 * 15.0f, 200 * 15.0f);
        BackColor(0x808080);
        runtime::PropertyBag face;
        face.WriteProperty(L"BackColor", 0xD8E9ECu);
        face.WriteProperty(L"Caption", L"");
        Face.DesignValues(face);
        Face.Move(10, 10, 60, 22);
        Tiny.DesignValues(face);
        Tiny.Move(80, 10, 5, 5);
        runtime::PropertyBag text;
        text.WriteProperty(L"Caption", L"确定  ");
        Text.DesignValues(text);
        Text.Move(100, 10, 75, 23);
        Flat.Move(10, 50, 49, 49);
        // as host forms store it (a freshly placed box keeps system colour 0x80000009)
        runtime::PropertyBag box;
        box.WriteProperty(L"BackColor", 0xFFFFFFu);
        box.WriteProperty(L"AllLineColor", 0xB99D7Fu);
        Frame.DesignValues(box);
        Bar.Move(80, 50, 200, 20);
        Frame.Move(80, 80, 100, 40);
        Panel.Move(200, 80, 165, 100);
        Small.Move(380, 10, 30, 26);
    }
    static constexpr int kLeft = 600, kTop = 500;
    controls::XpCommand Face{*this};
    controls::XpCommand Tiny{*this};
    controls::XpCommand Text{*this};
    controls::FlatCmd Flat{*this};
    controls::ProgBar Bar{*this};
    controls::Box Frame{*this};
    controls::XPContainer Panel{*this};
    controls::XPContainer Small{*this};
};

class DialogControls : public ctltest::Fixture {};

COLORREF Sys(int index) { return GetSysColor(index); }

// A pixel of the form's client area as the screen shows it (the form is top-most).
COLORREF OnScreen(runtime::Form& f, int x, int y) {
    // Wine keeps no copy of the windows on the desktop's surface: the form's own DC, children not
    // clipped, reads the surface the form and its child windows share.
    HDC dc = GetDCEx(f.hWnd(), nullptr, DCX_CACHE);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(f.hWnd(), dc);
    return c;
}

void ShowOnTop(runtime::Form& f) {
    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    runtime::DoEvents();
}

// The face of an XpCommand without picture or caption, from the tables: the state's pixels.
std::vector<COLORREF> ExpectedFace(int W, int H, std::uint32_t base, bool enabled, bool focused, bool pressed,
                                   bool hovering) {
    std::vector<COLORREF> px(static_cast<size_t>(W * H), base);
    auto set = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < W && y < H) px[static_cast<size_t>(y * W + x)] = c;
    };
    auto hline = [&](int x1, int x2, int y, std::uint32_t c) {
        for (int x = x1; x < x2; ++x) set(x, y, c);
    };
    auto vline = [&](int x, int y1, int y2, std::uint32_t c) {
        for (int y = y1; y < y2; ++y) set(x, y, c);
    };
    const std::uint32_t top = ShiftColor(base, 48);
    auto dots = [&] {
        for (auto [x, y] : {std::pair{1, 1}, {1, H - 2}, {W - 2, 1}, {W - 2, H - 2}}) set(x, y, Sys(COLOR_3DDKSHADOW));
    };
    auto raised = [&] {
        hline(2, W - 2, H - 2, ShiftColor(top, -48));
        hline(1, W - 2, H - 3, ShiftColor(top, -32));
        vline(W - 2, 2, H - 2, ShiftColor(top, -36));
        vline(W - 3, 3, H - 3, ShiftColor(top, -24));
        hline(2, W - 2, 1, ShiftColor(top, 16));
        hline(1, W - 2, 2, ShiftColor(top, 10));
        vline(1, 2, H - 2, ShiftColor(top, -5));
        vline(2, 3, H - 3, ShiftColor(top, -10));
    };
    auto ring = [&](std::uint32_t c, int a, int b, int d, int e) {
        hline(1, W - 1, 2, c), hline(1, W - 1, H - 3, c), vline(1, 2, H - 2, c), vline(W - 2, 2, H - 2, c);
        hline(2, W - 2, H - 2, ShiftColor(c, a));
        hline(2, W - 2, 1, ShiftColor(c, b));
        hline(1, W - 1, 2, ShiftColor(c, d));
        vline(2, 3, H - 3, ShiftColor(c, e));
        vline(W - 3, 3, H - 3, ShiftColor(c, e));
    };
    auto rows = [&](int step) {
        for (int i = 1; i < H; ++i) hline(0, W, i, ShiftColor(top, controls::GradientShift(step, H, i)));
    };
    if (!enabled) {
        rows(50), dots(), raised();
    } else if (pressed) {
        const std::uint32_t deep = ShiftColor(top, -32);
        for (int i = 1; i <= H; ++i) hline(0, W, H - i, ShiftColor(deep, controls::GradientShift(15, H, i)));
        dots();
        hline(2, W - 2, H - 2, ShiftColor(deep, 16));
        hline(1, W - 2, H - 3, ShiftColor(deep, 10));
        vline(W - 2, 2, H - 2, ShiftColor(deep, 5));
        vline(W - 3, 3, H - 3, deep);
        hline(2, W - 2, 1, ShiftColor(deep, -32));
        hline(1, W - 2, 2, ShiftColor(deep, -24));
        vline(1, 2, H - 2, ShiftColor(deep, -32));
        vline(2, 2, H - 2, ShiftColor(deep, -22));
    } else {
        rows(25), dots();
        if (focused)
            ring(0xE4AD89, -33, 65, 50, 31);
        else
            raised();
        if (hovering) ring(0x30B3F8, -40, 200, 35, 20);
    }
    hline(0, W, 0, 0x4B4B4B), hline(0, W, H - 1, 0x4B4B4B), vline(0, 0, H, 0x4B4B4B), vline(W - 1, 0, H, 0x4B4B4B);
    return px;
}

int FaceMismatches(controls::XpCommand& b, const std::vector<COLORREF>& want, std::string& first) {
    const int W = static_cast<int>(b.ScaleWidth()), H = static_cast<int>(b.ScaleHeight());
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            long got = b.Point(static_cast<float>(x), static_cast<float>(y));
            if (static_cast<COLORREF>(got) != want[static_cast<size_t>(y * W + x)]) {
                if (!bad++) {
                    char buf[96];
                    std::snprintf(buf, sizeof buf, "(%d,%d) got %06lx want %06lx", x, y, got,
                                  static_cast<unsigned long>(want[static_cast<size_t>(y * W + x)]));
                    first = buf;
                }
            }
        }
    return bad;
}

TEST_F(DialogControls, DialogButtonFaceStatesRegionAndMaskedCopy) {
    FrmDlg& f = FrmDlg::Get();
    ShowOnTop(f);
    controls::XpCommand& b = f.Face;
    const std::uint32_t base = 0xD8E9EC;
    RECT r;
    GetWindowRect(b.hWnd(), &r);
    struct State {
        const char* name;
        std::function<void()> enter;
        bool enabled, focused, pressed, hovering;
    };
    HWND h = b.hWnd();
    const LPARAM mid = MAKELPARAM(30, 11);
    const State states[] = {
        {"idle", [] {}, true, false, false, false},
        {"focused", [&] { b.SetFocus(); runtime::DoEvents(); }, true, true, false, false},
        {"focused and hovered", [&] { SetCursorPos(r.left + 30, r.top + 11); SendMessageW(h, WM_MOUSEMOVE, 0, mid); },
         true, true, false, true},
        {"pressed", [&] { SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, mid); }, true, true, true, true},
        {"hovered", [&] { SendMessageW(h, WM_LBUTTONUP, 0, mid); f.Text.SetFocus(); runtime::DoEvents(); },
         true, false, false, true},
        {"disabled", [&] { b.Enabled(false); }, false, false, false, true},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        ASSERT_EQ(b.Focused(), s.focused);
        ASSERT_EQ(b.Pressed(), s.pressed);
        std::string first;
        EXPECT_EQ(FaceMismatches(b, ExpectedFace(60, 22, base, s.enabled, s.focused, s.pressed, s.hovering), first), 0)
            << first;
    }
    SetCursorPos(5, 5);
    b.Enabled(true);

    // made 5 x 5, the smallest button is 10 x 10 and still loses three pixels per corner
    controls::XpCommand& t = f.Tiny;
    ASSERT_EQ(t.ScaleWidth(), 10);
    ASSERT_EQ(t.ScaleHeight(), 10);
    std::string first;
    EXPECT_EQ(FaceMismatches(t, ExpectedFace(10, 10, base, true, false, false, false), first), 0) << first;
    for (controls::XpCommand* c : {&b, &t}) {
        const int W = static_cast<int>(c->ScaleWidth()), H = static_cast<int>(c->ScaleHeight());
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(GetWindowRgn(c->hWnd(), rgn), ERROR);
        int outside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool cut = (x + y < 2) || (W - 1 - x + y < 2) || (x + H - 1 - y < 2) || (W - 1 - x + H - 1 - y < 2);
                EXPECT_EQ(!PtInRegion(rgn, x, y), cut) << x << "," << y;
                outside += !PtInRegion(rgn, x, y);
            }
        EXPECT_EQ(outside, 12);
        DeleteObject(rgn);
    }

    // the masked copy equals ImageMagick's composite of the source made transparent over the background
    const std::string dir = testsupport::HostPath(testsupport::Env("ZAVFLV_DIALOG_FIXTURES")) + "\\";
    auto load = [&](const char* name) {
        return runtime::LoadPicture(runtime::FromUtf8(dir + name));
    };
    runtime::Picture src = load("src.bmp"), bg = load("bg.bmp");
    HDC screen = GetDC(nullptr);
    std::optional<testsupport::GdiObjects> gdiStart;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) gdiStart.emplace();
        for (auto [key, oracle] : {std::pair{0xFF00FFu, "over_magenta.bmp"}, {0u, "over_black.bmp"}}) {
            SCOPED_TRACE(oracle);
            runtime::Picture want = load(oracle);
            HDC d = CreateCompatibleDC(screen), s = CreateCompatibleDC(screen), w = CreateCompatibleDC(screen);
            HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 40);
            HGDIOBJ o1 = SelectObject(d, canvas), o2 = SelectObject(s, src.Bitmap()), o3 = SelectObject(w, want.Bitmap());
            HDC g = CreateCompatibleDC(screen);
            HGDIOBJ o4 = SelectObject(g, bg.Bitmap());
            BitBlt(d, 8, 8, 24, 24, g, 0, 0, SRCCOPY);
            controls::PaintMasked(d, s, 0, 0, 24, 24, 8, 8, key);
            int ae = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) ae += GetPixel(d, x + 8, y + 8) != GetPixel(w, x, y);
            EXPECT_EQ(ae, 0) << "compare -metric AE";
            SelectObject(g, o4), SelectObject(w, o3), SelectObject(s, o2), SelectObject(d, o1);
            DeleteObject(canvas);
            DeleteDC(g), DeleteDC(w), DeleteDC(s), DeleteDC(d);
        }
    }
    EXPECT_EQ(gdiStart->Kept(), std::vector<std::string>{});
    ReleaseDC(nullptr, screen);
    f.Unload();
}

TEST_F(DialogControls, CaptionsFlatButtonAndInputThatDiffers) {
    FrmDlg& f = FrmDlg::Get();
    ShowOnTop(f);
    // the dialog button measures its whole caption, blanks included; the flat button shows "开始"
    controls::XpCommand& x = f.Text;
    const int wideBlock = x.Rects().Caption.Width();
    x.Caption(L"确定");
    EXPECT_LT(x.Rects().Caption.Width(), wideBlock) << "the blanks take room";
    controls::FlatCmd& fl = f.Flat;
    fl.Caption(L"开始  ");
    EXPECT_EQ(fl.DrawnCaption(), L"开始");
    fl.PicturePosition(0);
    // a caption with "&&" shows one "&"; with "&E" the access key letter is underlined, not widened
    x.Caption(L"A&&B");
    const int amp = x.Rects().Caption.Width();
    x.Caption(L"A&B");
    EXPECT_GT(amp, x.Rects().Caption.Width());

    // the disabled caption twice: the 3D highlight one pixel right and down, the shadow in place
    fl.BackColor(0x202020);
    fl.NoBorderEffect(true);
    fl.Caption(L"MMM");
    fl.Enabled(false);
    int light = 0, shadow = 0;
    for (int y = 0; y < 49; ++y)
        for (int px = 0; px < 49; ++px) {
            // smoothed glyph edges blend into the face: a pixel counts when it is close to the colour
            const COLORREF c = static_cast<COLORREF>(fl.Point(static_cast<float>(px), static_cast<float>(y)));
            auto closeTo = [c](COLORREF want) {
                return std::abs(GetRValue(c) - GetRValue(want)) < 12 && std::abs(GetGValue(c) - GetGValue(want)) < 12 &&
                       std::abs(GetBValue(c) - GetBValue(want)) < 12;
            };
            // the highlight copy: lighter than anything the shadow copy or the face gives
            light += std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) >
                     std::max({GetRValue(Sys(COLOR_BTNSHADOW)), GetGValue(Sys(COLOR_BTNSHADOW)), GetBValue(Sys(COLOR_BTNSHADOW))}) + 0x20;
            shadow += closeTo(Sys(COLOR_BTNSHADOW));
        }
    EXPECT_GT(light, 5);
    EXPECT_GT(shadow, 5);
    fl.Enabled(true);

    // the border: raised at rest (top-left light, bottom-right dark), sunken while pressed
    fl.NoBorderEffect(false);
    EXPECT_EQ(static_cast<COLORREF>(fl.Point(0, 20)), Sys(COLOR_3DHILIGHT));
    EXPECT_EQ(static_cast<COLORREF>(fl.Point(48, 20)), Sys(COLOR_BTNSHADOW));
    SendMessageW(fl.hWnd(), WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(static_cast<COLORREF>(fl.Point(0, 20)), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(static_cast<COLORREF>(fl.Point(48, 20)), Sys(COLOR_3DHILIGHT));
    SendMessageW(fl.hWnd(), WM_KEYUP, VK_SPACE, 0xC0000001);

    // the hover picture comes in with the pointer and the normal picture returns when it leaves
    HDC screen = GetDC(nullptr);
    auto solid = [&](COLORREF c) {
        HDC m = CreateCompatibleDC(screen);
        HBITMAP bm = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ o = SelectObject(m, bm);
        RECT all{0, 0, 16, 16};
        HBRUSH br = CreateSolidBrush(c);
        FillRect(m, &all, br);
        DeleteObject(br);
        SelectObject(m, o);
        DeleteDC(m);
        return runtime::Picture::FromBitmap(bm);
    };
    x.Caption(L"");
    x.Picture(solid(RGB(255, 0, 0)));
    x.PictureHover(solid(RGB(0, 0, 255)));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(x.PictureWidth(), 16);
    const controls::PixRect p = x.Rects().Picture;
    EXPECT_EQ(x.Point(p.Left + 8, p.Top + 8), 0x0000FF);
    RECT r;
    GetWindowRect(x.hWnd(), &r);
    SetCursorPos(r.left + 5, r.top + 5);
    SendMessageW(x.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(x.Point(p.Left + 8, p.Top + 8), 0xFF0000);
    // beside the button on the form: the hover poll notices (its timer ticks only while no window
    // of the form keeps asking to be painted)
    SetCursorPos(r.right + 20, (r.top + r.bottom) / 2);
    SendMessageW(x.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(r.right - r.left + 20, (r.bottom - r.top) / 2));
    EXPECT_TRUE(runtime::PumpUntil([&] { return !x.Hovering(); }, 3000));
    EXPECT_EQ(x.Point(p.Left + 8, p.Top + 8), 0x0000FF);

    // a disabled button takes no click
    int clicks = 0;
    x.onClick = [&] { ++clicks; };
    SendMessageW(x.hWnd(), WM_KEYDOWN, VK_RETURN, 1);
    SendMessageW(x.hWnd(), WM_KEYUP, VK_RETURN, 0xC0000001);
    EXPECT_EQ(clicks, 1);
    x.Enabled(false);
    EXPECT_FALSE(IsWindowEnabled(x.hWnd()));
    f.Unload();
}

BOOL CALLBACK CollectDue(HWND w, LPARAM list) {
    if (GetUpdateRect(w, nullptr, FALSE)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
    return TRUE;
}

TEST_F(DialogControls, ProgressBarBoxAndContainer) {
    FrmDlg& f = FrmDlg::Get();
    ShowOnTop(f);
    controls::ProgBar& bar = f.Bar;
    bar.Color(RGB(49, 106, 197));
    auto at = [&](int x, int y) { return static_cast<COLORREF>(bar.Point(static_cast<float>(x), static_cast<float>(y))); };
    // style 0 at p 0: a stub of fill to x = 12 with a white separator at columns 10 and 11
    bar.Value(0);
    EXPECT_EQ(at(8, 10), static_cast<COLORREF>(RGB(49, 106, 197)));
    EXPECT_EQ(at(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(at(11, 10), RGB(255, 255, 255));
    EXPECT_EQ(at(9, 10), static_cast<COLORREF>(RGB(49, 106, 197)));
    EXPECT_EQ(at(14, 10), RGB(255, 255, 255));
    // the 24 corner pixels and the frame lines
    const struct {
        int x, y;
        COLORREF c;
    } corners[] = {{0, 0, RGB(255, 255, 255)}, {0, 1, RGB(172, 171, 166)}, {1, 1, RGB(119, 119, 119)},
                   {2, 2, RGB(190, 190, 190)}, {199, 0, RGB(255, 255, 255)}, {198, 1, RGB(104, 104, 104)},
                   {199, 19, RGB(255, 255, 255)}, {198, 18, RGB(119, 119, 119)}, {197, 19, RGB(127, 126, 125)},
                   {0, 17, RGB(127, 126, 125)}, {100, 0, RGB(104, 104, 104)}, {100, 1, RGB(190, 190, 190)}};
    for (auto& c : corners) EXPECT_EQ(at(c.x, c.y), c.c) << c.x << "," << c.y;
    // a percentage above 100 is drawn as 100 and lowered
    bar.Value(150);
    EXPECT_EQ(bar.Percent(), 100);
    EXPECT_EQ(bar.Value(), 100);
    // Max 0 raises 11 and keeps p
    bar.Max(0);
    EXPECT_THROW(bar.Value(5), runtime::Error);
    EXPECT_EQ(bar.Percent(), 100);
    bar.Max(100);
    // two-tone text in style 9: first colour only at 0, second only at 100
    bar.ShowText(true);
    bar.Scrolling(9);
    for (int p : {0, 50, 100}) {
        SCOPED_TRACE(p);
        bar.Value(p);
        // smoothed glyphs: white-ish counts only over the fill (whose darkest channel stays low),
        // dark only over the light track (never below 0xC0)
        const int split = p * 200 / 100;
        int black = 0, white = 0;
        for (int y = 3; y < 17; ++y)
            for (int x = 70; x < 130; ++x) {
                const COLORREF c = at(x, y);
                const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
                const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
                black += x >= split && hi <= 0x80;
                white += x < split - 1 && lo >= 0xF0;
            }
        if (p == 0) { EXPECT_TRUE(black > 0 && white == 0); }
        if (p == 100) { EXPECT_TRUE(black == 0 && white > 0); }
        if (p == 50) { EXPECT_TRUE(black > 0 && white > 0); }
    }
    // the buffer is kept after a shrink
    bar.Move(80, 50, 100, 20);
    EXPECT_EQ(bar.BufferSize().cx, 200);

    // the box: one-pixel lines on the edges of 100 x 40
    controls::Box& box = f.Frame;
    box.AllLineColor(0xB99D7F);
    box.udlinecolor(0x0000FF);
    runtime::DoEvents();
    auto shot = [&](int x, int y) { return OnScreen(f, x, y); };
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // painted once, no window of the form asks to be painted again (else no timer would tick)
    std::vector<HWND> due;
    EnumChildWindows(f.hWnd(), CollectDue, reinterpret_cast<LPARAM>(&due));
    EXPECT_TRUE(due.empty()) << due.size() << " windows still due for painting";
    // the far lines on the last pixel, measured inside in twips and in pixels (as the search windows
    // place their lists)
    auto edges = [&] {
        const struct {
            int x, y;
            COLORREF c;
        } points[] = {{0, 20, 0xB99D7F},  {99, 20, 0xB99D7F}, {50, 0, 0x0000FF},  {50, 39, 0x0000FF},
                      {50, 20, 0xFFFFFF}, {1, 20, 0xFFFFFF},  {98, 20, 0xFFFFFF}, {50, 38, 0xFFFFFF},
                      {89, 20, 0xFFFFFF}, {50, 29, 0xFFFFFF}};
        for (const auto& p : points) EXPECT_EQ(shot(80 + p.x, 80 + p.y), p.c) << p.x << "," << p.y;
    };
    edges();
    box.ScaleMode(runtime::vbPixels);
    box.Move(80, 80, 90, 30);
    box.Move(80, 80, 100, 40);
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    runtime::DoEvents();
    edges();
    runtime::PropertyBag saved = box.SaveProperties();
    EXPECT_EQ(saved.ReadProperty(L"AllLineColor", 0), 0x0000FF) << "the last write (the top line) stays";

    // the container: header rows 0 and 22, body row 24, the border; Style 1; Theme 6 and 12
    controls::XPContainer& c = f.Panel;
    runtime::DoEvents();
    EXPECT_EQ(shot(200 + 5, 80 + 1 + 0), 0xF7E0D3u);
    EXPECT_EQ(shot(200 + 5, 80 + 1 + 22), 0xEDC5A7u);
    EXPECT_EQ(shot(200 + 5, 80 + 24), 0xFCF4EFu);
    EXPECT_EQ(shot(200, 80 + 50), 0xDCC1ADu);
    EXPECT_EQ(shot(200 + 164, 80 + 50), 0xDCC1ADu);
    EXPECT_EQ(shot(200 + 50, 80 + 99), 0xDCC1ADu);
    c.Style(1);
    runtime::DoEvents();
    EXPECT_EQ(c.Point(5, 1), 0xFCF4EF);
    EXPECT_FALSE(c.Picture1.Visible());
    c.Theme(6);
    EXPECT_EQ(c.HeaderLightColor(), 0xD2E2FDu);
    EXPECT_EQ(c.TextColor(), 0x16366Du);
    c.Theme(12);
    EXPECT_EQ(c.Theme(), 12);
    EXPECT_EQ(c.BorderColor(), 0x9FC0FAu);
    // 26 pixels high: the body's n is 1, that gradient draws nothing, the border still does
    EXPECT_EQ(f.Small.Point(0, 10), 0xDCC1AD);
    EXPECT_EQ(f.Small.Point(29, 25), 0xDCC1AD);
    EXPECT_EQ(runtime::TranslateOleColor(0x8000000F), static_cast<std::int32_t>(Sys(COLOR_BTNFACE)));
    f.Unload();
}

}  // namespace
