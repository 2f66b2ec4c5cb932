// The dialog-look controls in every style and state on one shown form, for the eye: each look is
// saved as a BMP of the control's image (gallery_sheet.sh turns them into PNGs and a montage), the
// whole form as a screenshot (the cut corners show there). Prints whether a visual style is
// active and the system colours the faces use; fails on a wrong pixel probe.
#include <windows.h>

#include <cstdio>
#include <string>

#include "controls/boxes/box.h"
#include "controls/boxes/xp_container.h"
#include "controls/buttons/flat_cmd.h"
#include "controls/buttons/xp_command.h"
#include "controls/progbar/prog_bar.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/forms.h"
#include "testsupport/testsupport.h"

namespace {

std::wstring g_dir;
int g_failures = 0;

// The progress bar's own Image property (a picture it tiles) hides the surface's image: callers
// name runtime::Canvas::Image for what is drawn.
void Save(runtime::Picture pic, const std::string& name) {
    runtime::SavePicture(pic, g_dir + L"\\" + runtime::FromUtf8(name) + L".bmp");
}

void Probe(const char* what, long got, long want) {
    if (got != want) {
        std::printf("PROBE FAILED %s: got %06lx want %06lx\n", what, got, want);
        ++g_failures;
    }
}

runtime::Picture Solid(int w, int h, COLORREF c, COLORREF inner) {
    HDC screen = GetDC(nullptr);
    HDC m = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ o = SelectObject(m, bm);
    RECT all{0, 0, w, h}, mid{w / 4, h / 4, w - w / 4, h - h / 4};
    HBRUSH a = CreateSolidBrush(c), b = CreateSolidBrush(inner);
    FillRect(m, &all, a);
    FillRect(m, &mid, b);
    DeleteObject(a), DeleteObject(b);
    SelectObject(m, o);
    DeleteDC(m);
    ReleaseDC(nullptr, screen);
    return runtime::Picture::FromBitmap(bm);
}

class FrmGallery : public runtime::FormOf<FrmGallery> {
public:
    FrmGallery() {
        Caption(L"控件展示");
        ScaleMode(runtime::vbPixels);
        Move(20 * 15.0f, 20 * 15.0f, 760 * 15.0f, 560 * 15.0f);
        BackColor(0xE8DEDB);
        const wchar_t* captions[] = {L"确定  ", L"清除记录    ", L"下一步(&N)   ", L"激活定时器(&E)"};
        for (int i = 0; i < 12; ++i) {
            runtime::PropertyBag bag;
            bag.WriteProperty(L"Caption", captions[i % 4]);
            bag.WriteProperty(L"PicturePosition", i % 4);
            bag.WriteProperty(L"PictureSize", 2);
            Xp[i].DesignValues(bag);
            const bool tall = i % 4 == 0 || i % 4 == 3;
            Xp[i].Move(10 + (i % 4) * 125, 10 + (i / 4) * 62, 115, tall ? 56 : 26);
        }
        for (int i = 0; i < 3; ++i) {
            runtime::PropertyBag bag;
            bag.WriteProperty(L"Caption", i == 2 ? L"退出  " : L"开始  ");
            bag.WriteProperty(L"PicturePosition", 0);
            bag.WriteProperty(L"PictureSize", 2);
            bag.WriteProperty(L"NoBorderEffect", i == 1);
            bag.WriteProperty(L"BackColor", 0xE8DEDBu);
            bag.WriteProperty(L"TransparentBG", i == 2);
            Flat[i].DesignValues(bag);
            Flat[i].Move(10 + i * 60, 200, 49, 49);
        }
        Bar.Move(200, 200, 200, 22);
        Vert.Move(410, 200, 22, 100);
        runtime::PropertyBag box;  // as host forms store it
        box.WriteProperty(L"BackColor", 0xFFFFFFu);
        box.WriteProperty(L"AllLineColor", 0xB99D7Fu);
        Frame.DesignValues(box);
        Frame.Move(450, 200, 100, 40);
        Panel.Move(560, 200, 165, 128);
    }
    controls::XpCommand Xp[12] = {controls::XpCommand{*this}, controls::XpCommand{*this}, controls::XpCommand{*this},
                                  controls::XpCommand{*this}, controls::XpCommand{*this}, controls::XpCommand{*this},
                                  controls::XpCommand{*this}, controls::XpCommand{*this}, controls::XpCommand{*this},
                                  controls::XpCommand{*this}, controls::XpCommand{*this}, controls::XpCommand{*this}};
    controls::FlatCmd Flat[3] = {controls::FlatCmd{*this}, controls::FlatCmd{*this}, controls::FlatCmd{*this}};
    controls::ProgBar Bar{*this};
    controls::ProgBar Vert{*this};
    controls::Box Frame{*this};
    controls::XPContainer Panel{*this};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    CreateDirectoryA(testsupport::HostPath(argv[1]).c_str(), nullptr);
    g_dir = runtime::FromUtf8(testsupport::HostPath(argv[1]));

    using IsThemeActiveFn = BOOL(WINAPI*)();
    HMODULE ux = LoadLibraryW(L"uxtheme.dll");
    auto isThemeActive = ux ? reinterpret_cast<IsThemeActiveFn>(reinterpret_cast<void*>(GetProcAddress(ux, "IsThemeActive"))) : nullptr;
    std::printf("IsThemeActive: %d\n", isThemeActive ? isThemeActive() : -1);
    const struct {
        const char* name;
        int index;
    } sys[] = {{"button face", COLOR_BTNFACE}, {"button shadow", COLOR_BTNSHADOW}, {"3D highlight", COLOR_3DHILIGHT},
               {"3D dark shadow", COLOR_3DDKSHADOW}, {"highlight", COLOR_HIGHLIGHT}};
    for (auto& s : sys) std::printf("system colour %s: %06lx\n", s.name, static_cast<unsigned long>(GetSysColor(s.index)));

    FrmGallery& f = FrmGallery::Get();
    // a background picture for the flat button that copies its parent's
    runtime::Picture back = Solid(760, 560, RGB(90, 140, 200), RGB(250, 220, 120));
    f.Picture(back);
    f.Show();
    runtime::DoEvents();
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32516));  // the information icon
    for (int i = 0; i < 12; ++i) {
        controls::XpCommand& b = f.Xp[i];
        const int kind = i / 4;  // 0 bitmap, 1 icon, 2 none
        if (kind == 0) {
            b.MaskColor(0xFF00FF);
            b.Picture(Solid(16, 16, RGB(255, 0, 255), RGB(30, 120, 40)));
        } else if (kind == 1) {
            b.Picture(runtime::Picture::FromIcon(CopyIcon(icon)));
        }
        const std::string base = "xp_pos" + std::to_string(i % 4) + (kind == 0 ? "_bitmap" : kind == 1 ? "_icon" : "_none");
        HWND h = b.hWnd();
        Save(b.Image(), base + "_1idle");
        b.SetFocus();
        runtime::DoEvents();
        Save(b.Image(), base + "_2focus");
        SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        Save(b.Image(), base + "_3focus_hover");
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Save(b.Image(), base + "_4pressed");
        SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
        f.Flat[0].SetFocus();
        runtime::DoEvents();
        SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        Save(b.Image(), base + "_5hover");
        runtime::PumpUntil([&] { return !b.Hovering(); }, 2000);
        b.Enabled(false);
        Save(b.Image(), base + "_6disabled");
        if (i % 2) b.Enabled(true);
        Probe("XpCommand outline", b.Point(0, 5), 0x4B4B4B);
    }
    for (int i = 0; i < 3; ++i) {
        controls::FlatCmd& b = f.Flat[i];
        b.Picture(runtime::Picture::FromIcon(CopyIcon(icon)));
        const std::string base = std::string("flat_") + (i == 0 ? "border" : i == 1 ? "noborder" : "over_picture");
        Save(b.Image(), base + "_1rest");
        SendMessageW(b.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Save(b.Image(), base + "_2pressed");
        SendMessageW(b.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
        b.Enabled(false);
        Save(b.Image(), base + "_3disabled");
        if (i != 1) b.Enabled(true);
    }
    Probe("FlatCmd over the parent picture", f.Flat[2].Point(2, 2), 0xC88C5A);
    controls::ProgBar& bar = f.Bar;
    bar.Color(RGB(49, 106, 197));
    bar.ShowText(true);
    for (int style = 0; style <= 9; ++style) {
        bar.Scrolling(style);
        for (int p : {0, 37, 100}) {
            bar.Value(p);
            Save(bar.runtime::Canvas::Image(), "bar_style" + std::to_string(style) + "_" + std::to_string(p));
        }
    }
    bar.Scrolling(9);
    bar.Value(37);
    controls::ProgBar& v = f.Vert;
    v.Orientation(1);
    for (int style = 0; style <= 2; ++style) {
        v.Scrolling(style);
        for (int p : {0, 37, 100}) {
            v.Value(p);
            Save(v.runtime::Canvas::Image(), "bar_vertical_style" + std::to_string(style) + "_" + std::to_string(p));
        }
    }
    Probe("ProgBar corner", bar.Point(1, 1), 0x777777);
    f.Frame.AllLineColor(0xB99D7F);
    Save(f.Frame.Image(), "box");
    for (int t = 0; t <= 11; ++t) {
        f.Panel.Theme(t);
        runtime::DoEvents();
        Save(f.Panel.Image(), "xpcontainer_theme" + std::string(t < 10 ? "0" : "") + std::to_string(t));
    }
    f.Panel.Theme(0);
    f.Panel.Style(1);
    Save(f.Panel.Image(), "xpcontainer_style1");
    f.Panel.Style(0);
    runtime::DoEvents();
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Probe("XPContainer border", f.Panel.Point(0, 60), 0xDCC1AD);

    // the shown form as the screen has it, once everything has painted
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    runtime::DoEvents();
    // (Wine keeps no copy of the windows on the desktop: the form's own window DC, children not
    // clipped, reads the surface the form and its child windows share)
    RECT wr;
    GetWindowRect(f.hWnd(), &wr);
    HDC own = GetDCEx(f.hWnd(), nullptr, DCX_WINDOW | DCX_CACHE);
    runtime::Picture shot = runtime::Picture::Capture(own, 0, 0, wr.right - wr.left, wr.bottom - wr.top);
    ReleaseDC(f.hWnd(), own);
    runtime::SavePicture(shot, g_dir + L"\\screenshot.bmp");
    f.Unload();
    runtime::DoEvents();
    std::printf("%s: %d probe(s) failed\n", g_failures ? "FAILED" : "ok", g_failures);
    return g_failures ? 1 : 0;
}
