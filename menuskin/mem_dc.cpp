#include "menuskin/mem_dc.h"

#include <cmath>
#include <cstring>

#include "runtime/core/color.h"
#include "runtime/core/error.h"

namespace menuskin {

namespace {

struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() {
        if (dc) ReleaseDC(nullptr, dc);
    }
};

// Temporary DC with one bitmap selected; both go when it ends.
struct TempDC {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ oldBmp = nullptr;
    HPALETTE oldPal = nullptr;
    TempDC(HDC ref, HBITMAP b, HPALETTE pal = nullptr) : dc(CreateCompatibleDC(ref)), bmp(b) {
        if (dc && bmp) oldBmp = SelectObject(dc, bmp);
        if (dc && pal) {
            oldPal = SelectPalette(dc, pal, TRUE);
            RealizePalette(dc);
        }
    }
    ~TempDC() {
        if (dc) {
            if (oldPal) SelectPalette(dc, oldPal, TRUE);
            if (oldBmp) SelectObject(dc, oldBmp);
            DeleteDC(dc);
        }
        if (bmp) DeleteObject(bmp);
    }
    TempDC(const TempDC&) = delete;
    TempDC& operator=(const TempDC&) = delete;
};

// A colour named against a palette: on devices without a palette the colour itself (the
// palette-relative form selects the same RGB there).
COLORREF PalColor(HPALETTE, COLORREF c) { return c & 0xFFFFFF; }

}  // namespace

long cMemDC::HimetricToPixels(long v) {
    ScreenDC screen;
    const int dpi = screen.dc ? GetDeviceCaps(screen.dc, LOGPIXELSX) : 96;
    return static_cast<long>(std::nearbyint(static_cast<double>(v) * dpi / 2540.0));
}

long cMemDC::TranslateColor(long clrColor) const {
    if (clrColor == -1) return -1;
    const std::int32_t rgb = runtime::TranslateOleColor(static_cast<runtime::OleColor>(clrColor));
    if (rgb < 0) return 0;
    return static_cast<long>(static_cast<std::uint32_t>(rgb) & 0xFFFFFF);
}

HDC cMemDC::init(long PixelWidth, long PixelHeight, HDC hParentDC, HDC hMemoryDC) {
    if (IsCreated()) Destroy();
    width_ = PixelWidth;
    height_ = PixelHeight;
    refDC_ = hParentDC;
    HDC screen = nullptr;
    HDC ref = hParentDC;
    if (!ref) ref = screen = GetDC(nullptr);
    if (!hMemoryDC) {
        dc_ = CreateCompatibleDC(ref);
        ownBitmap_ = CreateCompatibleBitmap(ref, PixelWidth, PixelHeight);
        if (dc_ && ownBitmap_) {
            prevBitmap_ = static_cast<HBITMAP>(SelectObject(dc_, ownBitmap_));
        } else {
            // half a surface is no surface
            if (ownBitmap_) DeleteObject(ownBitmap_);
            if (dc_) DeleteDC(dc_);
            ownBitmap_ = nullptr;
            dc_ = nullptr;
        }
    } else {
        dc_ = hMemoryDC;
        ownBitmap_ = nullptr;
    }
    if (dc_ && ref && (GetDeviceCaps(ref, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(ref, SIZEPALETTE) == 256) {
        struct {
            WORD version, count;
            PALETTEENTRY e[256];
        } lp{0x300, 256, {}};
        GetSystemPaletteEntries(ref, 0, 256, lp.e);
        palette_ = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
        if (palette_) {
            prevPalette_ = SelectPalette(dc_, palette_, FALSE);
            RealizePalette(dc_);
        }
    }
    if (!hParentDC) {
        if (screen) ReleaseDC(nullptr, screen);
        refDC_ = nullptr;
        return dc_;
    }
    if (dc_) {
        SetBkColor(dc_, ::GetBkColor(hParentDC));
        SetTextColor(dc_, ::GetTextColor(hParentDC));
        SetBkMode(dc_, ::GetBkMode(hParentDC));
        wchar_t face[80] = {};
        TEXTMETRICW tm{};
        if (GetTextFaceW(hParentDC, 80, face) && GetTextMetricsW(hParentDC, &tm)) {
            runtime::Font f(face, 0.0);
            f.Charset(tm.tmCharSet);
            f.Italic(tm.tmItalic != 0);
            f.Strikethrough(tm.tmStruckOut != 0);
            f.Underline(tm.tmUnderlined != 0);
            f.Weight(tm.tmWeight);
            if (tm.tmDigitizedAspectY)
                f.Size(static_cast<double>(tm.tmHeight - tm.tmInternalLeading) * 72.0 / tm.tmDigitizedAspectY);
            Font(f);
        }
    }
    return dc_;
}

void cMemDC::Destroy() {
    if (!dc_) return;
    const DWORD lastError = GetLastError();
    // the objects the DC held before ours go back in
    auto restore = [this](auto& held) {
        if (held) SelectObject(dc_, held);
        held = nullptr;
    };
    restore(initialPen_);
    restore(initialBrush_);
    if (prevPalette_) {
        SelectPalette(dc_, prevPalette_, FALSE);
        RealizePalette(dc_);
        prevPalette_ = nullptr;
    }
    restore(prevBitmap_);
    restore(prevFont_);
    if (pen_) DeleteObject(pen_), pen_ = nullptr;
    if (brush_ && brush_ != dotBrush_) DeleteObject(brush_);
    brush_ = nullptr;
    if (dotBrush_) DeleteObject(dotBrush_), dotBrush_ = nullptr;
    if (font_) DeleteObject(font_), font_ = nullptr;
    if (palette_) DeleteObject(palette_), palette_ = nullptr;
    if (ownBitmap_) {
        DeleteObject(ownBitmap_);
        ownBitmap_ = nullptr;
        DeleteDC(dc_);
        dc_ = nullptr;
    }
    SetLastError(lastError);
}

namespace {
// The DC's colour and mode settings read 0, and are dropped, while there is no DC.
template <class Get>
long ReadSetting(HDC dc, Get get) {
    return dc ? static_cast<long>(get(dc)) : 0;
}
template <class Set, class Value>
void WriteSetting(HDC dc, Set set, Value v) {
    if (dc) set(dc, v);
}
}  // namespace

long cMemDC::BackColor() const { return ReadSetting(dc_, GetBkColor); }
long cMemDC::BackStyle() const { return ReadSetting(dc_, GetBkMode); }
long cMemDC::ForeColor() const { return ReadSetting(dc_, GetTextColor); }
long cMemDC::DrawMode() const { return ReadSetting(dc_, GetROP2); }
void cMemDC::BackColor(long v) { WriteSetting(dc_, SetBkColor, static_cast<COLORREF>(TranslateColor(v))); }
void cMemDC::BackStyle(long v) { WriteSetting(dc_, SetBkMode, static_cast<int>(v)); }
void cMemDC::ForeColor(long v) { WriteSetting(dc_, SetTextColor, static_cast<COLORREF>(TranslateColor(v))); }
void cMemDC::DrawMode(long v) { WriteSetting(dc_, SetROP2, static_cast<int>(v)); }

// One rule for pens and brushes: the assigned handle is the surface's; a replaced one is deleted
// unless it is `spare` (the dot brush) or the same handle again.
template <class H>
static void Assign(HDC dc, H h, H& current, H& initial, H spare) {
    HGDIOBJ out = nullptr;
    if (h) {
        out = SelectObject(dc, h);
        if (!initial) initial = static_cast<H>(out);
    } else if (initial) {
        out = SelectObject(dc, initial);
        initial = nullptr;
    }
    if (out && out == current && current != h && current != spare) DeleteObject(current);
    current = h;
}

void cMemDC::Pen(HPEN h) {
    if (dc_) Assign<HPEN>(dc_, h, pen_, initialPen_, nullptr);
}

void cMemDC::Brush(HBRUSH h) {
    if (dc_) Assign<HBRUSH>(dc_, h, brush_, initialBrush_, dotBrush_);
}

HBRUSH cMemDC::DotBrush() {
    if (!dc_) return nullptr;
    if (!dotBrush_) {
        const WORD rows[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
        HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
        if (pattern) {
            dotBrush_ = CreatePatternBrush(pattern);
            DeleteObject(pattern);
        }
        if (!dotBrush_) dotBrush_ = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    }
    return dotBrush_;
}

namespace {
// a font as a LOGFONT or the DC's text metrics describe it
runtime::Font StyledFont(const wchar_t* face, double size, BYTE charset, BYTE italic, BYTE strikeOut, BYTE underline,
                         int weight) {
    runtime::Font f(face, size);
    f.Charset(charset);
    f.Italic(italic != 0);
    f.Strikethrough(strikeOut != 0);
    f.Underline(underline != 0);
    f.Weight(weight);
    return f;
}
}  // namespace

runtime::Font cMemDC::FontFromLogFont(const LOGFONTW& lf) {
    ScreenDC screen;
    const int dpi = screen.dc ? GetDeviceCaps(screen.dc, LOGPIXELSY) : 96;
    return StyledFont(lf.lfFaceName, -(static_cast<double>(lf.lfHeight) * 72.0) / dpi, lf.lfCharSet, lf.lfItalic,
                      lf.lfStrikeOut, lf.lfUnderline, lf.lfWeight);
}

runtime::Font cMemDC::SystemMenuFont() {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) return runtime::Font();
    return FontFromLogFont(ncm.lfMenuFont);
}

runtime::Font cMemDC::SystemIconFont() {
    LOGFONTW lf{};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) return runtime::Font();
    return FontFromLogFont(lf);
}

runtime::Font cMemDC::Font() const {
    if (!dc_) return runtime::Font();
    wchar_t face[80] = {};
    TEXTMETRICW tm{};
    GetTextFaceW(dc_, 80, face);
    GetTextMetricsW(dc_, &tm);
    return StyledFont(face,
                      tm.tmDigitizedAspectY
                          ? static_cast<double>(tm.tmHeight - tm.tmInternalLeading) * 72.0 / tm.tmDigitizedAspectY
                          : 0.0,
                      tm.tmCharSet, tm.tmItalic, tm.tmStruckOut, tm.tmUnderlined, tm.tmWeight);
}

void cMemDC::Font(const runtime::Font& oValue) {
    if (!dc_) return;
    LOGFONTW lf{};
    wcsncpy(lf.lfFaceName, oValue.Name().c_str(), LF_FACESIZE - 1);
    lf.lfCharSet = static_cast<BYTE>(oValue.Charset());
    lf.lfItalic = oValue.Italic();
    lf.lfStrikeOut = oValue.Strikethrough();
    lf.lfUnderline = oValue.Underline();
    lf.lfWeight = oValue.Weight();
    const long scaled = static_cast<long>(std::nearbyint(oValue.Size() * GetDeviceCaps(dc_, LOGPIXELSY)));
    lf.lfHeight = -(scaled / 72);
    if (font_) {
        SelectObject(dc_, prevFont_);
        DeleteObject(font_);
        font_ = nullptr;
        prevFont_ = nullptr;
    }
    font_ = CreateFontIndirectW(&lf);
    if (font_) prevFont_ = static_cast<HFONT>(SelectObject(dc_, font_));
}

long cMemDC::FontHeight() const {
    TEXTMETRICW tm{};
    if (!dc_ || !GetTextMetricsW(dc_, &tm)) return 0;
    return tm.tmHeight;
}

bool cMemDC::TransferDefaults(HDC& other, long& nWidth, long& nHeight) const {
    if (!dc_) return false;
    if (!other) other = refDC_;
    if (!other) return false;
    if (!nWidth) nWidth = width_;
    if (!nHeight) nHeight = height_;
    return true;
}

void cMemDC::BitBlt(HDC hdcDest, long xDest, long yDest, long nWidth, long nHeight, long xSrc, long ySrc,
                    DWORD dwRop) {
    if (!TransferDefaults(hdcDest, nWidth, nHeight)) return;
    ::BitBlt(hdcDest, xDest, yDest, nWidth, nHeight, dc_, xSrc, ySrc, dwRop);
}

void cMemDC::StretchBlt(HDC hdcDest, long xDest, long yDest, long nWidth, long nHeight, long xSrc, long ySrc,
                        long nSrcWidth, long nSrcHeight, DWORD dwRop) {
    if (!TransferDefaults(hdcDest, nWidth, nHeight)) return;
    if (!nSrcWidth) nSrcWidth = width_;
    if (!nSrcHeight) nSrcHeight = height_;
    ::StretchBlt(hdcDest, xDest, yDest, nWidth, nHeight, dc_, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

void cMemDC::LoadBlt(HDC hdcSrc, long xSrc, long ySrc, long xDest, long yDest, long nWidth, long nHeight,
                     DWORD dwRop) {
    if (!TransferDefaults(hdcSrc, nWidth, nHeight)) return;
    ::BitBlt(dc_, xDest, yDest, nWidth, nHeight, hdcSrc, xSrc, ySrc, dwRop);
}

bool cMemDC::SetDIBits(long xDest, long yDest, long nWidth, long nHeight, const std::vector<std::uint8_t>& aBits,
                       DWORD dwRop) {
    if (aBits.empty()) throw runtime::Error(9, L"cMemDC", L"Subscript out of range");
    if (!dc_ || nWidth <= 0 || nHeight <= 0) return false;
    const std::size_t stride = (static_cast<std::size_t>(nWidth) * 3 + 3) & ~std::size_t{3};
    if (aBits.size() < stride * static_cast<std::size_t>(nHeight)) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = nWidth;
    bi.bmiHeader.biHeight = nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    return StretchDIBits(dc_, xDest, yDest, nWidth, nHeight, 0, 0, nWidth, nHeight, aBits.data(), &bi,
                         DIB_RGB_COLORS, dwRop) != 0;
}

void cMemDC::OpenRect(long& l, long& t, long& r, long& b) const {
    if (r < l) r = width_;
    if (b < t) b = height_;
}

namespace {

// The colour rule of the drawing members: a colour other than -1 gets a brush of its own for the
// call (`rgb`: the colour translated); -1 uses the caller's brush (none: nothing drawn).
template <typename Draw>
void WithBrush(long clr, long rgb, HBRUSH given, Draw draw) {
    if (clr != -1) {
        if (HBRUSH br = CreateSolidBrush(static_cast<COLORREF>(rgb))) {
            draw(br);
            DeleteObject(br);
        }
    } else if (given) {
        draw(given);
    }
}

}  // namespace

void cMemDC::Cls(long clrFill, HBRUSH hbrFill) { FillRect(0, 0, width_, height_, clrFill, hbrFill); }

void cMemDC::FillRect(long LeftX, long TopY, long RightX, long BottomY, long clrFill, HBRUSH hbrFill) {
    if (!dc_) return;
    OpenRect(LeftX, TopY, RightX, BottomY);
    const RECT rc{LeftX, TopY, RightX, BottomY};
    WithBrush(clrFill, TranslateColor(clrFill), hbrFill, [&](HBRUSH br) { ::FillRect(dc_, &rc, br); });
}

void cMemDC::FrameRect(long LeftX, long TopY, long RightX, long BottomY, long clrFill, HBRUSH hbrFill) {
    if (!dc_) return;
    const RECT rc{LeftX, TopY, RightX, BottomY};
    WithBrush(clrFill, TranslateColor(clrFill), hbrFill, [&](HBRUSH br) { ::FrameRect(dc_, &rc, br); });
}

void cMemDC::Rectangle(long LeftX, long TopY, long RightX, long BottomY, long clrFill, HBRUSH hbrFill,
                       long clrOutline, HPEN hpnOutline) {
    if (!dc_) return;
    if (clrFill != -1) Brush(CreateBrush(clrFill));
    else if (hbrFill) Brush(hbrFill);
    if (clrOutline != -1) Pen(CreatePen(clrOutline));
    else if (hpnOutline) Pen(hpnOutline);
    OpenRect(LeftX, TopY, RightX, BottomY);
    ::Rectangle(dc_, LeftX, TopY, RightX, BottomY);
}

void cMemDC::DrawEllipse(long LeftX, long TopY, long RightX, long BottomY, long clrOutline, HPEN hpnOutline) {
    if (!dc_) return;
    if (clrOutline != -1) Pen(CreatePen(clrOutline));
    else if (hpnOutline) Pen(hpnOutline);
    OpenRect(LeftX, TopY, RightX, BottomY);
    ::Arc(dc_, LeftX, TopY, RightX, BottomY, LeftX, TopY, LeftX, TopY);
}

void cMemDC::DrawLine(long x1, long y1, long x2, long y2, long clrLine, HPEN hpnLine) {
    if (!dc_) return;
    Pen(clrLine != -1 ? CreatePen(clrLine) : hpnLine);
    if (x1 >= 0) MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
}

void cMemDC::DrawEdge(long LeftX, long TopY, long RightX, long BottomY, UINT edge, UINT flags) {
    OpenRect(LeftX, TopY, RightX, BottomY);
    RECT rc{LeftX, TopY, RightX, BottomY};
    ::DrawEdge(dc_, &rc, edge, flags);
}

void cMemDC::DrawFrameControl(long LeftX, long TopY, long RightX, long BottomY, UINT Type_, UINT Style) {
    OpenRect(LeftX, TopY, RightX, BottomY);
    RECT rc{LeftX, TopY, RightX, BottomY};
    ::DrawFrameControl(dc_, &rc, Type_, Style);
}

void cMemDC::DrawText(const std::wstring& Text, long& LeftX, long& TopY, long& RightX, long& BottomY, UINT dtFlags) {
    if (!dc_) return;
    RECT rc{LeftX, TopY, RightX, BottomY};
    DRAWTEXTPARAMS p{};
    p.cbSize = sizeof p;
    ::DrawTextExW(dc_, const_cast<wchar_t*>(Text.c_str()), static_cast<int>(Text.size()), &rc, dtFlags, &p);
    LeftX = rc.left;
    TopY = rc.top;
    RightX = rc.right;
    BottomY = rc.bottom;
}

void cMemDC::ExtTextOut(const std::wstring& Text, long LeftX, long TopY, long RightX, long BottomY, long xOffset,
                        long yOffset, UINT etoFlags) {
    if (!dc_) return;
    const RECT rc{LeftX, TopY, RightX, BottomY};
    ::ExtTextOutW(dc_, xOffset, yOffset, etoFlags, &rc, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
}

long cMemDC::TextWidth(const std::wstring& sText) const {
    SIZE sz{};
    if (!dc_ || !GetTextExtentPoint32W(dc_, sText.c_str(), static_cast<int>(sText.size()), &sz)) return 0;
    return sz.cx;
}

long cMemDC::TextHeight(const std::wstring& sText) const {
    SIZE sz{};
    if (!dc_ || !GetTextExtentPoint32W(dc_, sText.c_str(), static_cast<int>(sText.size()), &sz)) return 0;
    return sz.cy;
}

long cMemDC::GetPixel(long LeftX, long TopY) const { return static_cast<long>(::GetPixel(dc_, LeftX, TopY)); }

void cMemDC::SetPixel(long LeftX, long TopY, long clrColor) {
    ::SetPixelV(dc_, LeftX, TopY, static_cast<COLORREF>(TranslateColor(clrColor)));
}

void cMemDC::SetViewportOrg(long x, long y) {
    if (dc_) SetViewportOrgEx(dc_, x, y, nullptr);
}

void cMemDC::SetClipRect(long LeftX, long TopY, long RightX, long BottomY) {
    if (!dc_) return;
    if (LeftX < 0) {
        SelectClipRgn(dc_, nullptr);
        return;
    }
    NormalizeRect(LeftX, TopY, RightX, BottomY);
    HRGN rgn = CreateRectRgn(LeftX, TopY, RightX, BottomY);
    if (rgn) {
        SelectClipRgn(dc_, rgn);
        DeleteObject(rgn);
    }
}

void cMemDC::NormalizeRect(long& LeftX, long& TopY, long& RightX, long& BottomY) {
    if (LeftX > RightX) std::swap(LeftX, RightX);
    if (TopY > BottomY) std::swap(TopY, BottomY);
}

HBRUSH cMemDC::CreateBrush(long clrFill, long lStyle, long lHatch) const {
    LOGBRUSH lb{static_cast<UINT>(lStyle), static_cast<COLORREF>(TranslateColor(clrFill)),
                static_cast<ULONG_PTR>(lHatch)};
    return CreateBrushIndirect(&lb);
}

HPEN cMemDC::CreatePen(long clrOutline, long lStyle, long lWidth) const {
    return ::CreatePen(static_cast<int>(lStyle), static_cast<int>(lWidth),
                       static_cast<COLORREF>(TranslateColor(clrOutline)));
}

HBITMAP cMemDC::DetachBitmap(HBITMAP hNewBitmap) {
    HBITMAP out = nullptr;
    if (ownBitmap_ && dc_) {
        SelectObject(dc_, prevBitmap_);
        out = ownBitmap_;
        ownBitmap_ = nullptr;
    }
    if (hNewBitmap && dc_) {
        HGDIOBJ replaced = SelectObject(dc_, hNewBitmap);
        if (!out) prevBitmap_ = static_cast<HBITMAP>(replaced);
        // a wrapped DC never becomes ours: only a surface that made its DC adopts the bitmap
        if (out || !refDC_) ownBitmap_ = hNewBitmap;
    }
    return out;
}

void cMemDC::FillGradient(long LeftX, long TopY, long RightX, long BottomY, long clrFirst, long clrSecond,
                          bool bVertical) {
    const COLORREF a = static_cast<COLORREF>(TranslateColor(clrFirst)),
                   b = static_cast<COLORREF>(TranslateColor(clrSecond));
    TRIVERTEX v[2] = {
        {LeftX, TopY, static_cast<COLOR16>(GetRValue(a) << 8), static_cast<COLOR16>(GetGValue(a) << 8),
         static_cast<COLOR16>(GetBValue(a) << 8), 0},
        {RightX, BottomY, static_cast<COLOR16>(GetRValue(b) << 8), static_cast<COLOR16>(GetGValue(b) << 8),
         static_cast<COLOR16>(GetBValue(b) << 8), 0},
    };
    GRADIENT_RECT gr{0, 1};
    ::GdiGradientFill(dc_, v, 2, &gr, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// ---- the two transfer engines ----

void cMemDC::pvTransBlt(HDC hdcDest, long x, long y, long w, long h, HDC hdcSrc, long xSrc, long ySrc,
                        COLORREF clrMask, HPALETTE hPal) {
    ScreenDC screen;
    HPALETTE pal = hPal ? hPal : CreateHalftonePalette(screen.dc);
    clrMask = PalColor(pal, clrMask) & 0xFFFFFF;
    {
        TempDC back(screen.dc, CreateCompatibleBitmap(screen.dc, w, h), pal);
        TempDC src(screen.dc, CreateCompatibleBitmap(screen.dc, w, h), pal);
        TempDC mask(screen.dc, CreateBitmap(w, h, 1, 1, nullptr));
        if (back.dc && src.dc && mask.dc) {
            ::BitBlt(back.dc, 0, 0, w, h, hdcDest, x, y, SRCCOPY);
            SetBkColor(src.dc, GetBkColor(hdcSrc));
            SetTextColor(src.dc, GetTextColor(hdcSrc));
            ::BitBlt(src.dc, 0, 0, w, h, hdcSrc, xSrc, ySrc, SRCCOPY);
            SetBkColor(src.dc, clrMask);
            SetTextColor(src.dc, RGB(255, 255, 255));
            ::BitBlt(mask.dc, 0, 0, w, h, src.dc, 0, 0, SRCCOPY);
            SetTextColor(src.dc, RGB(0, 0, 0));
            SetBkColor(src.dc, RGB(255, 255, 255));
            ::BitBlt(src.dc, 0, 0, w, h, mask.dc, 0, 0, 0x220326);
            SetTextColor(back.dc, RGB(0, 0, 0));
            SetBkColor(back.dc, RGB(255, 255, 255));
            ::BitBlt(back.dc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
            ::BitBlt(back.dc, 0, 0, w, h, src.dc, 0, 0, SRCPAINT);
            ::BitBlt(hdcDest, x, y, w, h, back.dc, 0, 0, SRCCOPY);
        }
    }
    if (!hPal && pal) DeleteObject(pal);
}

void cMemDC::pvDisabledBlt(HDC hdcDest, long x, long y, long w, long h, HDC hdcSrc, long xSrc, long ySrc,
                           COLORREF clrMask, COLORREF clrHighlight, COLORREF clrShadow, HPALETTE hPal) {
    ScreenDC screen;
    HPALETTE pal = hPal ? hPal : CreateHalftonePalette(screen.dc);
    clrShadow = PalColor(pal, clrShadow);
    clrHighlight = PalColor(pal, clrHighlight);
    clrMask = PalColor(pal, clrMask);
    const COLORREF white = PalColor(pal, RGB(255, 255, 255));
    {
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD c[2];
        } bi{};
        bi.h.biSize = sizeof bi.h;
        bi.h.biWidth = w;
        bi.h.biHeight = -h;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = 1;
        bi.c[0] = {0, 0, 0, 0};
        bi.c[1] = {255, 255, 255, 255};
        void* bits = nullptr;
        TempDC mono(screen.dc,
                    CreateDIBSection(screen.dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
        if (mono.dc && mono.bmp) {
            if (clrMask == white) {
                ::BitBlt(mono.dc, 0, 0, w, h, hdcSrc, xSrc, ySrc, SRCCOPY);
            } else {
                TempDC work(screen.dc, CreateCompatibleBitmap(screen.dc, w, h), pal);
                if (work.dc) {
                    HBRUSH wb = CreateSolidBrush(RGB(255, 255, 255));
                    const RECT rc{0, 0, w, h};
                    ::FillRect(work.dc, &rc, wb);
                    DeleteObject(wb);
                    pvTransBlt(work.dc, 0, 0, w, h, hdcSrc, xSrc, ySrc, clrMask, pal);
                    ::BitBlt(mono.dc, 0, 0, w, h, work.dc, 0, 0, SRCCOPY);
                }
            }
            TempDC result(screen.dc, CreateCompatibleBitmap(screen.dc, w, h), pal);
            if (result.dc) {
                ::BitBlt(result.dc, 0, 0, w, h, hdcDest, x, y, SRCCOPY);
                COLORREF key = PalColor(pal, RGB(0, 0, 0));
                if (key == clrHighlight || key == clrShadow) key = PalColor(pal, RGB(255, 0, 0));
                if (key == clrHighlight || key == clrShadow) key = PalColor(pal, RGB(0, 0, 255));
                const RGBQUAD swapped[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
                SetDIBColorTable(mono.dc, 0, 2, swapped);
                TempDC one(screen.dc, CreateBitmap(w, h, 1, 1, nullptr), pal);
                if (one.dc) {
                    SetMapMode(one.dc, GetMapMode(hdcSrc));
                    SetBkColor(one.dc, clrHighlight);
                    SetTextColor(one.dc, key);
                    ::BitBlt(one.dc, 0, 0, w, h, mono.dc, 0, 0, SRCCOPY);
                    pvTransBlt(result.dc, 1, 1, w, h, one.dc, 0, 0, key, pal);
                    SetBkColor(one.dc, clrShadow);
                    SetTextColor(one.dc, key);
                    ::BitBlt(one.dc, 0, 0, w, h, mono.dc, 0, 0, SRCCOPY);
                    pvTransBlt(result.dc, 0, 0, w, h, one.dc, 0, 0, key, pal);
                }
                ::BitBlt(hdcDest, x, y, w, h, result.dc, 0, 0, SRCCOPY);
            }
        }
    }
    if (!hPal && pal) DeleteObject(pal);
}

void cMemDC::TransBlt(HDC hdcDest, long xDest, long yDest, long nWidth, long nHeight, long xSrc, long ySrc,
                      long clrMask) {
    if (!TransferDefaults(hdcDest, nWidth, nHeight)) return;
    pvTransBlt(hdcDest, xDest, yDest, nWidth, nHeight, dc_, xSrc, ySrc, static_cast<COLORREF>(TranslateColor(clrMask)),
               nullptr);
}

void cMemDC::DisabledBlt(HDC hdcDest, long xDest, long yDest, long nWidth, long nHeight, long xSrc, long ySrc,
                         long clrMask, long clrHighlight, long clrShadow) {
    if (!TransferDefaults(hdcDest, nWidth, nHeight)) return;
    pvDisabledBlt(hdcDest, xDest, yDest, nWidth, nHeight, dc_, xSrc, ySrc,
                  static_cast<COLORREF>(TranslateColor(clrMask)), static_cast<COLORREF>(TranslateColor(clrHighlight)),
                  static_cast<COLORREF>(TranslateColor(clrShadow)), nullptr);
}

// ---- pictures ----

void cMemDC::PaintBitmap(HBITMAP hBmp, long xDest, long yDest, long nWidth, long nHeight, long xSrc, long ySrc,
                         DWORD dwRop, long clrMask) {
    if (!dc_ || !hBmp || nWidth == 0 || nHeight == 0) return;
    HDC tmp = CreateCompatibleDC(dc_);
    if (!tmp) return;
    HGDIOBJ old = SelectObject(tmp, hBmp);
    if (clrMask == -1)
        ::BitBlt(dc_, xDest, yDest, nWidth, nHeight, tmp, xSrc, ySrc, dwRop);
    else
        pvTransBlt(dc_, xDest, yDest, nWidth, nHeight, tmp, xSrc, ySrc, static_cast<COLORREF>(TranslateColor(clrMask)),
                   nullptr);
    SelectObject(tmp, old);
    DeleteDC(tmp);
}

void cMemDC::PaintPicture(const runtime::Picture& oPic, long xDest, long yDest, long nWidth, long nHeight,
                          long xSrc, long ySrc, DWORD dwRop, long clrMask) {
    if (oPic.IsNothing()) return;
    const long pw = HimetricToPixels(oPic.Width()), ph = HimetricToPixels(oPic.Height());
    if (!dc_) init(pw, ph);
    if (!dc_) return;
    if (!nWidth) nWidth = pw;
    if (!nHeight) nHeight = ph;
    switch (oPic.Type()) {
    case 3:  // icon
        DrawIconEx(dc_, xDest, yDest, oPic.Icon(), nWidth, nHeight, 0, nullptr, DI_NORMAL);
        break;
    case 1:  // bitmap
        PaintBitmap(oPic.Bitmap(), xDest, yDest, nWidth, nHeight, xSrc, ySrc, dwRop, clrMask);
        break;
    default:
        break;
    }
}

void cMemDC::PaintDisabledPicture(const runtime::Picture& oPic, long xDest, long yDest, long nWidth, long nHeight,
                                  long xSrc, long ySrc, long clrMask, long clrHighlight, long clrShadow) {
    if (oPic.IsNothing()) return;
    const long pw = HimetricToPixels(oPic.Width()), ph = HimetricToPixels(oPic.Height());
    if (!dc_) init(pw, ph);
    if (!dc_) return;
    if (!nWidth) nWidth = pw;
    if (!nHeight) nHeight = ph;
    cMemDC tmp;
    if (!tmp.init(nWidth, nHeight)) return;
    tmp.Cls(clrMask);
    tmp.PaintPicture(oPic, 0, 0, nWidth, nHeight, xSrc, ySrc);
    tmp.DisabledBlt(dc_, xDest, yDest, nWidth, nHeight, 0, 0, clrMask, clrHighlight, clrShadow);
}

runtime::Picture cMemDC::Image() const {
    if (!dc_) return {};
    HDC tmp = CreateCompatibleDC(dc_);
    HBITMAP bmp = CreateCompatibleBitmap(dc_, width_, height_);
    if (!tmp || !bmp) {
        if (tmp) DeleteDC(tmp);
        if (bmp) DeleteObject(bmp);
        return {};
    }
    HGDIOBJ old = SelectObject(tmp, bmp);
    HPALETTE oldPal = palette_ ? SelectPalette(tmp, palette_, FALSE) : nullptr;
    if (palette_) RealizePalette(tmp);
    ::BitBlt(tmp, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
    if (oldPal) SelectPalette(tmp, oldPal, FALSE);
    SelectObject(tmp, old);
    DeleteDC(tmp);
    // the palette stays the surface's: the copy does not take it
    return BitmapToPicture(bmp);
}

runtime::Picture cMemDC::ExtractIcon(long clrMask) const {
    if (!dc_) return {};
    HBITMAP maskBmp = CreateBitmap(width_, height_, 1, 1, nullptr);
    HBITMAP colorBmp = CreateCompatibleBitmap(dc_, width_, height_);
    HICON icon = nullptr;
    if (maskBmp && colorBmp) {
        HDC mdc = CreateCompatibleDC(dc_), cdc = CreateCompatibleDC(dc_);
        if (mdc && cdc) {
            HGDIOBJ om = SelectObject(mdc, maskBmp), oc = SelectObject(cdc, colorBmp);
            ::BitBlt(cdc, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
            SetBkColor(cdc, static_cast<COLORREF>(clrMask) & 0xFFFFFF);
            SetTextColor(cdc, RGB(255, 255, 255));
            ::BitBlt(mdc, 0, 0, width_, height_, cdc, 0, 0, SRCCOPY);
            SetBkColor(cdc, RGB(0, 0, 0));
            SetTextColor(cdc, RGB(255, 255, 255));
            ::BitBlt(cdc, 0, 0, width_, height_, mdc, 0, 0, SRCAND);  // masked pixels turn black
            SelectObject(mdc, om);
            SelectObject(cdc, oc);
            ICONINFO ii{TRUE, 0, 0, maskBmp, colorBmp};
            icon = CreateIconIndirect(&ii);
        }
        if (mdc) DeleteDC(mdc);
        if (cdc) DeleteDC(cdc);
    }
    if (maskBmp) DeleteObject(maskBmp);
    if (colorBmp) DeleteObject(colorBmp);
    return IconToPicture(icon);
}

runtime::Picture cMemDC::BitmapToPicture(HBITMAP hBmp, HPALETTE hPal) {
    if (!hBmp) return {};
    return runtime::Picture::FromBitmap(hBmp, hPal, true);
}

runtime::Picture cMemDC::IconToPicture(HICON hIcon) {
    if (!hIcon) return {};
    return runtime::Picture::FromIcon(hIcon, true);
}

}  // namespace menuskin
