// The main window's frame and layout: the resize handling, the frame painter, the splitter, the
// border zones and the caption strip.
#include <cmath>

#include "player/frm_main.h"
#include "startup/pub_model.h"
#include "startup/skin_layout.h"

namespace player {

namespace {

// Applies one step of the layout; a negative size is skipped.
void Apply(runtime::Control& c, rules::Place p, double scale = 1.0) {
    if (p.width && *p.width < 0) p.width.reset();
    if (p.height && *p.height < 0) p.height.reset();
    PlaceControl(c, p, scale);
}

}  // namespace

void PlaceControl(runtime::Control& c, const rules::Place& p, double scale) {
    if (!p.left && !p.top && !p.width && !p.height) return;
    auto part = [scale](const std::optional<double>& v, float now) {
        return v ? static_cast<float>(*v * scale) : now;
    };
    runtime::Step([&] {
        c.Move(part(p.left, c.Left()), part(p.top, c.Top()), part(p.width, c.Width()), part(p.height, c.Height()));
    });
}

void Frmmain::Form_Resize() {
    const int W = ToPixels(ScaleWidth()), H = ToPixels(ScaleHeight());
    rules::LayoutInput in;
    in.W = ScaleWidth();
    in.H = ScaleHeight();
    in.bClosePLWidth = bClosePL.Width();
    in.PicPLTWidth = PicPLT.Width();
    in.PicPLTHeight = PicPLT.Height();
    in.PNetTitleWidth = PNetTitle.Width();
    in.PNetTitleHeight = PNetTitle.Height();
    in.PicInfoHeight = PicInfo.Height();
    in.PicListVisible = PicList.Visible();
    in.PicShowWidth = PicShow.Width();
    in.PicShowLeft = PicShow.Left();
    in.PicListLeft = PicList.Left();
    in.Label2Left = Label2.Left();
    in.Label2Width = Label2.Width();
    in.bSearch2Width = bSearch2.Width();
    in.LogoWidth = Logo.Width() / runtime::TwipsPerPixel;
    in.LogoHeight = Logo.Height() / runtime::TwipsPerPixel;
    in.Label1Width = Label1.Width();
    const rules::Layout layout = rules::ComputeLayout(in, skinLayout);

    // the frame snapshot becomes the window's picture and shape; the first show's layout finds them
    // drawn by the load's for the same size and state
    const FrameFor frameFor{W, H, WindowState(), layout.P1, layout.P2};
    const bool drawn = frameKeptForShow_ && frameFor_ == frameFor;
    frameKeptForShow_ = false;
    frameFor_ = frameFor;
    const bool minimised = WindowState() == runtime::vbMinimized;
    // the shape is built afresh below but for a minimised window
    if (!drawn && minimised) Skin.Transparent(false);
    Apply(P1, layout.P1);
    Apply(P2, layout.P2);
    Apply(Image1, layout.Image1);
    if (!drawn) {
        DrawSkinFrame();
        if (W > 0 && H > 0) {
            runtime::Picture frame = hDCToPicture(P1.hDC(), 0, 0, W, H);
            P1.Picture(frame);
            Picture(frame);
        }
        {
            SIZE bar = P2.ClientPixels();
            if (bar.cx > 0 && bar.cy > 0) P2.Picture(hDCToPicture(P2.hDC(), 0, 0, bar.cx, bar.cy));
        }
        if (!minimised && !coversScreen_) Skin.Transparent(true);
    }
    // the controls
    ApplyLayout(layout);
    if (coversScreen_) CoverScreen();
    InvalidateRect(hWnd(), nullptr, TRUE);
}

void Frmmain::ApplyLayout(const rules::Layout& o) {
    Apply(bClosePL, o.bClosePL);
    Apply(bMini, o.bMini);
    Apply(bMax, o.bMax);
    Apply(bExit, o.bExit);
    Apply(Volume, o.Volume);
    Apply(bPrev, o.bPrev);
    Apply(bSearch2, o.bSearch2);
    Apply(bPlay, o.bPlay);
    Apply(bPause, o.bPlay);
    Apply(bStop, o.bStop);
    Apply(bOpen, o.bOpen);
    Apply(bNext, o.bNext);
    Apply(Progress, o.Progress);
    Apply(Progress2, o.Progress2);
    Apply(PicBox, o.PicBox);
    Apply(PicInfo, o.PicInfo);
    Apply(PicList, o.PicList);
    Apply(PicPLT, o.PicPLT);
    Apply(PListTitle, o.PListTitle);
    Apply(PNetTitle, o.PNetTitle);
    Apply(Label2, o.Label2);
    Apply(TxtSearch, o.TxtSearch);
    Apply(PlayList, o.PlayListTop);
    Apply(PList, o.PList);
    Apply(PicNet, o.PicNet);
    Apply(NetTree, o.NetTree);
    Apply(PlayList, o.PlayListWidth);
    PlaceScroller();
    // the video pane's height and width are pixels of PicBox; its own inside is twips
    Apply(PicShow, o.PicShow);
    Apply(imgSplitter, o.imgSplitter);
    Apply(picSplitter, o.picSplitter);
    Apply(Picture1, o.Picture1);
    Apply(Logo, o.Logo, runtime::TwipsPerPixel);
    Apply(SWF, o.SWF, runtime::TwipsPerPixel);
    Apply(Label1, o.Label1);
    Label1.Visible(o.Label1Shown);
}

void Frmmain::PlaceScroller() {
    runtime::Step([&] {
        PlayList.SetScroller(PlayList.ScorllBGWidht, true, true, true, PlayList.ScorllUpWidht, PlayList.ScorllUpHeight,
                             PlayList.ScorllDownWidht, PlayList.ScorllDownHeight, PlayList.GUI_SSDrsnikMiniVina);
    });
}

void Frmmain::DrawSkinFrame() {
    P1.Cls();
    P2.Cls();
    runtime::Picture skin = PicSkin.Picture();
    HBITMAP bitmap = skin ? skin.Bitmap() : nullptr;
    if (!bitmap) return;
    const SIZE p1 = P1.ClientPixels();
    const long SW = skin.PixelWidth(), SH = skin.PixelHeight();
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, bitmap);
    HDC dst = P1.hDC();
    SetStretchBltMode(dst, COLORONCOLOR);
    const auto slices = rules::FrameSlices(p1.cx, p1.cy, SW, SH, skinLayout.ResizeLeft, skinLayout.ResizeTop, skinLayout.ResizeRight,
                                           skinLayout.ResizeBottom);
    auto copy = [&](const rules::Slice& s) {
        if (s.Drawable()) StretchBlt(dst, s.dx, s.dy, s.dw, s.dh, src, s.sx, s.sy, s.sw, s.sh, SRCCOPY);
    };
    for (int i = 0; i < 8; ++i) copy(slices[i]);
    // the tool-box picture over the whole full-screen bar, between slices 8 and 9
    {
        const SIZE bar = P2.ClientPixels();
        HDC bdc = P2.hDC();
        SetStretchBltMode(bdc, COLORONCOLOR);
        const rules::Slice box{0, 0, bar.cx, bar.cy, skinLayout.ToolsboxX, skinLayout.ToolsboxY, skinLayout.ToolsboxWidth,
                               skinLayout.ToolsboxHeight};
        if (box.Drawable())
            StretchBlt(bdc, box.dx, box.dy, box.dw, box.dh, src, box.sx, box.sy, box.sw, box.sh, SRCCOPY);
    }
    copy(slices[8]);
    SelectObject(src, old);
    DeleteDC(src);
}

runtime::Picture Frmmain::hDCToPicture(HDC hdcSrc, long LeftSrc, long TopSrc, long WidthSrc, long HeightSrc) {
    if (WidthSrc <= 0 || HeightSrc <= 0) return {};
    HDC mem = CreateCompatibleDC(hdcSrc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdcSrc, WidthSrc, HeightSrc);
    if (!mem || !bitmap) {
        if (mem) DeleteDC(mem);
        if (bitmap) DeleteObject(bitmap);
        return {};
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    StretchBlt(mem, 0, 0, WidthSrc, HeightSrc, hdcSrc, LeftSrc, TopSrc, WidthSrc, HeightSrc, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return runtime::Picture::FromBitmap(bitmap);
}

// ---- the splitter --------------------------------------------------------------------------------
void Frmmain::SizeControls(float& x) {
    const double boxW = PicBox.Width();
    x = static_cast<float>(rules::ClampSplitter(x, boxW));
    const rules::SplitterLayout s = rules::SplitterPanes(x, boxW);
    runtime::Step([&] { PicShow.Width(static_cast<float>(s.PicShowWidth)); });
    runtime::Step([&] {
        SWF.Width(PicShow.ScaleWidth());
        SWF.Height(PicShow.ScaleHeight());
    });
    runtime::Step([&] { imgSplitter.Left(static_cast<float>(s.imgSplitterLeft)); });
    runtime::Step([&] { PicList.Left(static_cast<float>(s.PicListLeft)); });
    runtime::Step([&] { PicList.Width(static_cast<float>(s.PicListWidth)); });
    skinLayout.PlayListWidth = static_cast<long>(std::nearbyint(PicList.Width()));
    const float listW = PicList.Width();
    for (runtime::Control* c : {static_cast<runtime::Control*>(&PlayList), static_cast<runtime::Control*>(&PicPLT),
                                static_cast<runtime::Control*>(&PListTitle), static_cast<runtime::Control*>(&PNetTitle),
                                static_cast<runtime::Control*>(&PicNet)})
        runtime::Step([&] { c->Width(listW); });
    settings.Write(startup::Setting::PlayListWidth, std::to_wstring(skinLayout.PlayListWidth));
    // the rows of the layout that depend on the list width
    Form_Resize();
}

void Frmmain::imgSplitter_MouseDown(int, int, float, float) {
    picSplitter.Move(imgSplitter.Left(), imgSplitter.Top(), imgSplitter.Width(), imgSplitter.Height());
    picSplitter.Visible(true);
    picSplitter.ZOrder(0);
    IsSplitterDown = true;
}

void Frmmain::imgSplitter_MouseMove(int, int, float x, float) {
    if (!IsSplitterDown) return;
    picSplitter.Left(static_cast<float>(rules::ClampSplitterDrag(imgSplitter.Left() + x, PicBox.Width())));
}

void Frmmain::imgSplitter_MouseUp(int, int, float, float) {
    float x = picSplitter.Left();
    SizeControls(x);
    picSplitter.Visible(false);
    IsSplitterDown = false;
}

// ---- border zones and the caption strip ----------------------------------------------------------
void Frmmain::Form_MouseDown(int, int, float x, float y) { BeginBorderResize(x, y); }

void Frmmain::Form_MouseMove(int, int, float x, float y) { SetBorderCursor(x, y); }

void Frmmain::BeginBorderResize(float x, float y) {
    const int code = rules::BorderHitCode(x, y, ScaleWidth(), ScaleHeight());
    if (!code) return;
    ReleaseCapture();
    SendMessageW(hWnd(), WM_NCLBUTTONDOWN, code, 0);
}

void Frmmain::SetBorderCursor(float x, float y) {
    switch (rules::BorderCursorAt(x, y, ScaleWidth(), ScaleHeight())) {
    case rules::BorderCursor::Unchanged: return;
    case rules::BorderCursor::Default: MousePointer(runtime::vbDefault); return;
    case rules::BorderCursor::SizeWE: MousePointer(runtime::vbSizeWE); return;
    case rules::BorderCursor::SizeNS: MousePointer(runtime::vbSizeNS); return;
    case rules::BorderCursor::SizeNWSE: MousePointer(runtime::vbSizeNWSE); return;
    case rules::BorderCursor::SizeNESW: MousePointer(runtime::vbSizeNESW); return;
    }
}

void Frmmain::ToggleMaximised() {
    const rules::WinRect current{static_cast<long>(std::nearbyint(Left())), static_cast<long>(std::nearbyint(Top())),
                                 static_cast<long>(std::nearbyint(Width())),
                                 static_cast<long>(std::nearbyint(Height()))};
    const rules::WinRect r = rules::ToggleMaximised(Maximized, Restore, current, Monitors());
    Move(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
         static_cast<float>(r.height));
}

}  // namespace player
