#include "controls/progbar/prog_bar.h"

#include <cmath>
#include <string>

#include "controls/common/paint_image.h"
#include "controls/progbar/prog_math.h"

namespace controls {

namespace {
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

runtime::OleColor ProgTranslateColor(runtime::OleColor c) {
    if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0x7FFFFFFFu));
    return c;
}

runtime::OleColor BlendColor(runtime::OleColor a, runtime::OleColor b, int w) {
    return BlendRgb(ProgTranslateColor(a), ProgTranslateColor(b), w);
}

ProgBar::ProgBar(runtime::Form& form, runtime::Control* container) : UserControl(form, container) {
    UserControl::BackColor(0xFFFFFF);
    ScaleMode(runtime::vbPixels);
    color_ = ProgTranslateColor(0x8000000D);
    tmrAutoScroll.Enabled(false);
    tmrAutoScroll.Interval(10);
    tmrAutoScroll.onTimer = [this] {
        if (p_ >= 100) {
            p_ = 0;
            DrawProgressBar();
        }
        ++p_;
        DrawProgressBar();
    };
}

ProgBar::~ProgBar() { FreeBuffer(); }

void ProgBar::UserControl_Paint() {
    RedrawImageInPaint(*this, [this] { DrawProgressBar(); });
}

void ProgBar::UserControl_Terminate() {
    tmrAutoScroll.Enabled(false);
    FreeBuffer();
}

HDC ProgBar::OwnDC() {
    AutoRedraw(true);
    return UserControl::hDC();
}

void ProgBar::AutoScroll(bool on) {
    SetProperty(autoScroll_, on, L"AutoScroll");
    tmrAutoScroll.Enabled(on);
}

void ProgBar::BrushStyle(int style) { SetProperty(brushStyle_, style, L"BrushStyle"); }

void ProgBar::Color(runtime::OleColor c) {
    color_ = ProgTranslateColor(c);
    DrawProgressBar();
}

void ProgBar::Image(const runtime::Picture& picture) {
    SetProperty(image_, picture, L"Image");
    DrawProgressBar();
}

void ProgBar::Min(std::int32_t v) { SetProperty(min_, v, L"Min"); }

void ProgBar::Max(std::int32_t v) { SetProperty(max_, v, L"Max"); }

void ProgBar::Orientation(int v) {
    SetProperty(orientation_, v, L"Orientation");
    DrawProgressBar();
}

void ProgBar::Scrolling(int v) {
    SetProperty(scrolling_, v, L"Scrolling");
    DrawProgressBar();
}

void ProgBar::ShowText(bool on) {
    SetProperty(showText_, on, L"ShowText");
    DrawProgressBar();
}

std::int32_t ProgBar::Value() const { return ValueOfPercent(p_, min_, max_); }

void ProgBar::Value(std::int32_t v) {
    p_ = PercentOfValue(v, min_, max_);  // raises before p changes
    DrawProgressBar();
}

// ---------------------------------------------------------------- back buffer

void ProgBar::hdc(HDC) {
    SIZE s = ClientPixels();
    const int w = s.cx, h = s.cy;
    if (bufDC_) {
        if (h > bufH_ || w > bufW_) MakeBuffer(w, h);
    } else if (w > 0 && h > 0) {
        MakeBuffer(w, h);
    }
    if (bufDC_) {
        hdc_ = bufDC_;
        bufferInUse_ = true;
    } else {
        hdc_ = OwnDC();
    }
}

void ProgBar::MakeBuffer(int w, int h) {
    FreeBuffer();
    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (!display) return;
    bufDC_ = CreateCompatibleDC(display);
    bufBmp_ = bufDC_ ? CreateCompatibleBitmap(display, w, h) : nullptr;
    if (bufBmp_) {
        bufOld_ = SelectObject(bufDC_, bufBmp_);
        bufW_ = w;
        bufH_ = h;
    }
    DeleteDC(display);
    if (!bufBmp_) FreeBuffer();
}

void ProgBar::FreeBuffer() {
    if (bufDC_ && bufOld_) SelectObject(bufDC_, bufOld_);
    if (bufBmp_) DeleteObject(bufBmp_);
    if (bufDC_) DeleteDC(bufDC_);
    if (hdc_ == bufDC_) hdc_ = nullptr;
    bufDC_ = nullptr;
    bufBmp_ = nullptr;
    bufOld_ = nullptr;
    bufW_ = bufH_ = 0;
}

void ProgBar::pDraw(HDC hdc, int xSrc, int ySrc, int WidthSrc, int HeightSrc, int xDst, int yDst) {
    if (!bufDC_) return;
    if (WidthSrc <= 0) WidthSrc = bufW_;
    if (HeightSrc <= 0) HeightSrc = bufH_;
    BitBlt(hdc, xDst, yDst, WidthSrc, HeightSrc, bufDC_, xSrc, ySrc, SRCCOPY);
}

// ---------------------------------------------------------------- primitives

void ProgBar::DrawLine(int x, int y, int Width, int Height, HDC cHdc, runtime::OleColor Color) {
    HPEN pen = CreatePen(PS_SOLID, 1, ProgTranslateColor(Color));
    HGDIOBJ old = SelectObject(cHdc, pen);
    MoveToEx(cHdc, x, y, nullptr);
    LineTo(cHdc, Width, Height);
    SelectObject(cHdc, old);
    DeleteObject(pen);
}

void ProgBar::DrawGradient(runtime::OleColor& lEndColor, runtime::OleColor& lStartcolor, int x, int y, int x2, int y2,
                           HDC hdc, bool& bH) {
    lEndColor = ProgTranslateColor(lEndColor);
    lStartcolor = ProgTranslateColor(lStartcolor);
    const int n = bH ? x2 : y2;
    if (n < 0) return;
    float step[3] = {0, 0, 0};
    const int shifts[3] = {0, 8, 16};
    if (n != 0)
        for (int c = 0; c < 3; ++c)
            step[c] = static_cast<float>(static_cast<int>((lStartcolor >> shifts[c]) & 0xFF) -
                                         static_cast<int>((lEndColor >> shifts[c]) & 0xFF)) /
                      static_cast<float>(n);
    for (int i = 0; i <= n; ++i) {
        runtime::OleColor col = 0;
        for (int c = 0; c < 3; ++c) {
            float v = static_cast<float>((lEndColor >> shifts[c]) & 0xFF) + step[c] * static_cast<float>(i);
            int r = static_cast<int>(std::nearbyint(v));
            col |= static_cast<runtime::OleColor>(r & 0xFF) << shifts[c];
        }
        if (bH)
            DrawLine(x + i, y, x + i, y2, hdc, col);
        else
            DrawLine(x, y + i, x2, y + i, hdc, col);
    }
}

void ProgBar::Gradient(runtime::OleColor end, runtime::OleColor start, int x, int y, int x2, int y2, bool bH) {
    DrawGradient(end, start, x, y, x2, y2, hdc_, bH);
}

void ProgBar::Fill(const RECT& r, runtime::OleColor c) {
    HBRUSH b = CreateSolidBrush(ProgTranslateColor(c));
    FillRect(hdc_, &r, b);
    DeleteObject(b);
}

void ProgBar::FrameIn(const RECT& r, runtime::OleColor c) {
    HBRUSH b = CreateSolidBrush(c);
    FrameRect(hdc_, &r, b);
    DeleteObject(b);
}

// ---------------------------------------------------------------- one frame

void ProgBar::DrawProgressBar() {
    if (!hdc_) hdc(nullptr);
    if (!hdc_) return;
    if (p_ > 100) p_ = 100;
    RECT R{0, 0, 0, 0};
    SIZE s = ClientPixels();
    R.right = s.cx;
    R.bottom = s.cy;
    const runtime::OleColor C = color_;
    Fill(R, scrolling_ == 6 ? 0 : 0xFFFFFF);
    const int width = R.right - R.left;
    switch (scrolling_) {
    case 3: {
        FrameIn(R, LightenColor(C, 100));
        F_ = RECT{1, 1, RoundEven(p_ / 100.0 * width + R.left), R.bottom - 1};
        Fill(F_, LightenColor(C, 180));
        break;
    }
    case 4: {
        RECT e = R;
        DrawEdge(hdc_, &e, EDGE_ETCHED, BF_RECT);
        int g = RoundEven(p_ / 100.0 * (width - 4) + R.left);
        Gradient(LightenColor(C, 140), LightenColor(C, 200), 2, 2, g, R.bottom - 3, true);
        break;
    }
    case 5: {
        FrameIn(R, LightenColor(C, 10));
        F_.right = RoundEven(p_ / 101.0 * width + R.left);
        Gradient(C, LightenColor(C, 100), 2, 2, R.right - 2, R.bottom - 5, false);
        Gradient(LightenColor(C, 250), C, 3, 3, F_.right, R.bottom - 6, false);
        DrawLine(F_.right, 2, F_.right, R.bottom - 2, hdc_, LightenColor(C, 25));
        break;
    }
    case 6: {
        FrameIn(R, BlendColor(C, 0, 200));
        runtime::OleColor c = LightenColor(ProgTranslateColor(BlendColor(C, 0, 100)), 10);
        int g = RoundEven(p_ / 100.0 * (width - 5) + R.left);
        Gradient(0, c, 2, 2, g, R.bottom - 2, true);
        break;
    }
    case 7: {
        RECT e = R;
        DrawEdge(hdc_, &e, EDGE_BUMP, BF_RECT);
        F_ = RECT{2, 2, RoundEven(p_ / 101.0 * width + R.left), R.bottom - 2};
        HBRUSH hb = CreateHatchBrush(static_cast<short>(brushStyle_), ProgTranslateColor(C));
        SetBkColor(hdc_, LightenColor(C, 140));
        FillRect(hdc_, &F_, hb);
        DeleteObject(hb);
        break;
    }
    case 8: {
        RECT e = R;
        DrawEdge(hdc_, &e, BDR_SUNKENOUTER, BF_RECT);
        if (image_ && image_.Bitmap()) {
            HBRUSH pb = CreatePatternBrush(image_.Bitmap());
            HGDIOBJ old = SelectObject(hdc_, pb);
            int w = RoundEven(p_ / 101.0 * width + R.left);
            F_.right = w;
            PatBlt(hdc_, 2, 2, w, R.bottom - 4, PATCOPY);
            SelectObject(hdc_, old);
            DeleteObject(pb);
        }
        break;
    }
    case 9: {
        F_.right = RoundEven(p_ / 100.0 * (width - 4) + R.left);
        int h = RoundEven((R.bottom - 3) / 2.0);
        Gradient(RGB(255, 255, 255), RGB(192, 192, 192), 2, 2, R.right - 3, h, false);
        Gradient(BlendColor(RGB(192, 192, 192), 0, 255), RGB(192, 192, 192), 2, h, R.right - 3, h, false);
        Gradient(LightenColor(C, 150), BlendColor(C, 0, 180), 2, 2, F_.right, h, false);
        Gradient(BlendColor(C, 0, 190), C, 2, h, F_.right, h, false);
        Frame3D(R);
        break;
    }
    default:
        BlockPainter(R);
        break;
    }
    DrawText(R);
    if (bufferInUse_ && bufDC_) {
        HDC own = OwnDC();
        pDraw(own, 0, 0, s.cx, s.cy, 0, 0);
        Drew();
        AutoRedraw(false);
    }
}

void ProgBar::BlockPainter(const RECT& client) {
    RECT R = client;
    const int L = scrolling_ == 0 ? 6 : 0, S = 2;
    const runtime::OleColor C = color_;
    R.left += 3;
    F_ = R;
    if (orientation_ == 0) {
        F_.right = BlockFillRight(p_, scrolling_, R.right);
        if (F_.right <= 14) F_.right = 12;
        const int Qr = F_.right + 4 > R.right ? F_.right - 4 : F_.right;
        RECT Q{4, 8, Qr, R.bottom - 8};
        if (scrolling_ != 2) {
            Gradient(LightenColor(C, 150), C, 4, 3, Qr, 6, false);
            Fill(Q, C);
            Gradient(C, LightenColor(C, 150), 4, Q.bottom - 2, Qr, 6, false);
        } else {
            for (int k = 0; k < 3; ++k) {
                int left = RoundEven(F_.right + 12 * k - (100 - p_) / 100.0 * 45);
                Gradient(LightenColor(C, 220 - 40 * k), LightenColor(C, 200 - 40 * k), left, 3, 9, R.bottom - 2,
                         true);
            }
        }
    } else {
        F_.top = BlockFillTop(p_, scrolling_, R.bottom);
        RECT Q{9, F_.top, R.right - 8, R.bottom};
        if (scrolling_ != 2) {
            Gradient(LightenColor(C, 150), C, 4, F_.top, 4, R.bottom, true);
            Fill(Q, C);
            Gradient(C, LightenColor(C, 150), R.right - 8, F_.top, 4, R.bottom, true);
        } else {
            for (int k = 0; k < 3; ++k)
                Gradient(LightenColor(C, 220 - 40 * k), LightenColor(C, 200 - 40 * k), R.right - 2, F_.top + 12 * k,
                         2, 9, false);
        }
    }
    if (scrolling_ == 0) {
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        if (orientation_ == 0) {
            for (int c = F_.left + L; c <= F_.right; c += L + S) {
                RECT strip{c + 1, R.top, c + 3, R.bottom};
                FillRect(hdc_, &strip, white);
            }
        } else {
            for (int d = F_.bottom; d >= F_.top + L; d -= L + S) {
                RECT strip{R.left, d - 2, R.right, d};
                FillRect(hdc_, &strip, white);
            }
        }
        DeleteObject(white);
    }
    Frame3D(client);
}

void ProgBar::Frame3D(const RECT& R) {
    const int r = R.right, b = R.bottom;
    DrawLine(2, 1, r - 2, 1, hdc_, RGB(190, 190, 190));
    DrawLine(2, b - 2, r - 2, b - 2, hdc_, RGB(239, 239, 239));
    DrawLine(1, 2, 1, b - 2, hdc_, RGB(190, 190, 190));
    DrawLine(2, 2, 2, b - 2, hdc_, RGB(239, 239, 239));
    DrawLine(2, 2, r - 2, 2, hdc_, RGB(239, 239, 239));
    DrawLine(r - 2, 2, r - 2, b - 2, hdc_, RGB(239, 239, 239));
    FrameIn(R, RGB(104, 104, 104));
    struct Px {
        int x, y;
        COLORREF c;
    };
    const Px px[] = {
        {0, 0, RGB(255, 255, 255)},         {0, 1, RGB(172, 171, 166)},         {0, 2, RGB(127, 126, 125)},
        {1, 0, RGB(172, 171, 167)},         {1, 1, RGB(119, 119, 119)},         {2, 0, RGB(127, 126, 125)},
        {2, 2, RGB(190, 190, 190)},         {0, b - 1, RGB(255, 255, 255)},     {1, b - 1, RGB(172, 171, 166)},
        {2, b - 1, RGB(127, 126, 125)},     {0, b - 3, RGB(127, 126, 125)},     {0, b - 2, RGB(172, 171, 167)},
        {1, b - 2, RGB(119, 119, 119)},     {r - 1, 0, RGB(255, 255, 255)},     {r - 1, 1, RGB(190, 190, 190)},
        {r - 1, 2, RGB(127, 126, 125)},     {r - 2, 2, RGB(190, 190, 190)},     {r - 2, 1, RGB(104, 104, 104)},
        {r - 1, b - 1, RGB(255, 255, 255)}, {r - 1, b - 2, RGB(190, 190, 190)}, {r - 1, b - 3, RGB(127, 126, 125)},
        {r - 2, b - 2, RGB(119, 119, 119)}, {r - 2, b - 1, RGB(190, 190, 190)}, {r - 3, b - 1, RGB(127, 126, 125)},
    };
    for (const Px& p : px) SetPixelV(hdc_, p.x, p.y, p.c);
}

void ProgBar::DrawText(const RECT& R) {
    std::wstring text = scrolling_ == 2 ? L"Searching.." : std::to_wstring(p_) + L" %";
    if (!showText_) return;
    const bool twoTone = scrolling_ == 6 || scrolling_ == 9;
    HGDIOBJ oldFont = SelectObject(hdc_, font_.Handle());
    SetBkMode(hdc_, TRANSPARENT);
    SetTextColor(hdc_, ProgTranslateColor(scrolling_ == 6 ? RGB(192, 192, 192) : 0));
    RECT m{0, 0, 0, 0};
    ::DrawTextW(hdc_, text.c_str(), static_cast<int>(text.size()), &m, DT_CALCRECT);
    const int w = m.right - m.left, h = m.bottom - m.top;
    RECT T;
    T.left = RoundEven(R.right / 2.0 - w / 2.0);
    T.top = RoundEven(R.bottom / 2.0 - h / 2.0);
    T.right = T.left + w;
    T.bottom = T.top + h;
    const double x = p_ / 100.0 * R.right;
    if (!(twoTone && x > T.right)) ::DrawTextW(hdc_, text.c_str(), static_cast<int>(text.size()), &T, DT_SINGLELINE);
    SelectObject(hdc_, oldFont);
    if (twoTone && x >= T.left) {
        oldFont = SelectObject(hdc_, font_.Handle());
        SetBkMode(hdc_, TRANSPARENT);
        SetTextColor(hdc_, ProgTranslateColor(scrolling_ == 6 ? LightenColor(color_, 80) : 0xFFFFFF));
        RECT T2 = T;
        T2.right = RoundEven(x);
        // clipped to the part over the fill
        HRGN clip = CreateRectRgn(T2.left, T2.top, T2.right, T2.bottom);
        SelectClipRgn(hdc_, clip);
        ::DrawTextW(hdc_, text.c_str(), static_cast<int>(text.size()), &T, DT_SINGLELINE);
        SelectClipRgn(hdc_, nullptr);
        DeleteObject(clip);
        SelectObject(hdc_, oldFont);
    }
}

// ---------------------------------------------------------------- stored set

void ProgBar::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    autoScroll_ = bag.ReadProperty(L"AutoScroll", false);
    brushStyle_ = bag.ReadProperty(L"BrushStyle", 4);
    Color(bag.ReadProperty(L"Color", runtime::OleColor{0x8000000D}));
    image_ = bag.ReadProperty(L"Image", runtime::Picture());
    Max(bag.ReadProperty(L"Max", 100));
    Min(bag.ReadProperty(L"Min", 0));
    Orientation(bag.ReadProperty(L"Orientation", 0));
    Scrolling(bag.ReadProperty(L"Scrolling", 0));
    ShowText(bag.ReadProperty(L"ShowText", false));
    Value(bag.ReadProperty(L"Value", 0));
    if (bag.Contains(L"Font")) font_ = bag.ReadProperty(L"Font", font_);
    if (autoScroll_) tmrAutoScroll.Enabled(true);
}

void ProgBar::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"AutoScroll", autoScroll_, false);
    bag.WriteProperty(L"Font", font_);
    bag.WriteProperty(L"BrushStyle", brushStyle_, 4);
    bag.WriteProperty(L"Color", color_, runtime::OleColor{0x8000000D});
    bag.WriteProperty(L"Image", image_, runtime::Picture());
    bag.WriteProperty(L"Max", max_, 100);
    bag.WriteProperty(L"Min", min_, 0);
    bag.WriteProperty(L"Orientation", orientation_, 0);
    bag.WriteProperty(L"Scrolling", scrolling_, 0);
    bag.WriteProperty(L"ShowText", showText_, false);
    bag.WriteProperty(L"Value", p_, 0);
}

}  // namespace controls
