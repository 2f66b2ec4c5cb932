// cMemDC: a drawing surface over one device context, either its own memory DC with a bitmap (an
// off-screen buffer composed and then copied in one transfer) or a DC somebody else owns.
//
// Ownership: the surface deletes at Destroy what it created (its DC only when it also made the
// bitmap, its bitmap, palette, font, dot brush) and the pen and brush last assigned through Pen
// and Brush; a wrapped DC and the reference DC are never deleted. Handles from CreateBrush and
// CreatePen are the caller's until handed to Brush or Pen.
// Colours: -1 means "no colour, use the handle beside it"; any other value (system colours
// included) is translated to 0x00BBGGRR, a value the translation refuses becomes black.
// Rectangles are left, top, right, bottom, right and bottom exclusive; an "open" rectangle takes a
// right (bottom) smaller than its left (top) as the surface's width (height).
// In transfers a DC of 0 means the reference DC and a size of 0 the surface's size.
// Members that draw do nothing while the surface is not created; failing system calls are skipped.
#pragma once
#include <windows.h>
#include <shellapi.h>
// the surface's own member of that name, not the shell's function
#undef ExtractIcon

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/controls/font.h"
#include "runtime/forms/picture.h"

namespace menuskin {

class cMemDC {
public:
    cMemDC() = default;
    ~cMemDC() { Destroy(); }
    cMemDC(const cMemDC&) = delete;
    cMemDC& operator=(const cMemDC&) = delete;

    HDC init(long PixelWidth = 0, long PixelHeight = 0, HDC hParentDC = nullptr, HDC hMemoryDC = nullptr);
    void Destroy();
    bool IsCreated() const { return dc_ != nullptr; }

    // ---- properties ----
    HDC hdc() const { return dc_; }
    long Width() const { return width_; }
    long Height() const { return height_; }
    bool IsMemoryDC() const { return ownBitmap_ != nullptr; }
    long BackColor() const;
    void BackColor(long NewValue);
    long BackStyle() const;
    void BackStyle(long NewValue);
    long ForeColor() const;
    void ForeColor(long NewValue);
    long DrawMode() const;
    void DrawMode(long dwValue);
    HBRUSH Brush() const { return brush_; }
    void Brush(HBRUSH lValue);
    HPEN Pen() const { return pen_; }
    void Pen(HPEN lValue);
    HBRUSH DotBrush();
    // The DC's font as a new font object; setting selects a GDI font made from the object.
    runtime::Font Font() const;
    void Font(const runtime::Font& oValue);
    long FontHeight() const;
    static runtime::Font SystemMenuFont();
    static runtime::Font SystemIconFont();

    // ---- transfers ----
    void BitBlt(HDC hdcDest = nullptr, long xDest = 0, long yDest = 0, long nWidth = 0, long nHeight = 0,
                long xSrc = 0, long ySrc = 0, DWORD dwRop = SRCCOPY);
    void StretchBlt(HDC hdcDest = nullptr, long xDest = 0, long yDest = 0, long nWidth = 0, long nHeight = 0,
                    long xSrc = 0, long ySrc = 0, long nSrcWidth = 0, long nSrcHeight = 0, DWORD dwRop = SRCCOPY);
    void LoadBlt(HDC hdcSrc = nullptr, long xSrc = 0, long ySrc = 0, long xDest = 0, long yDest = 0,
                 long nWidth = 0, long nHeight = 0, DWORD dwRop = SRCCOPY);
    // 24-bit bottom-up rows, each padded to 4 bytes. Error 9 for an empty array; an array shorter
    // than nHeight rows is refused (nothing drawn, false).
    bool SetDIBits(long xDest, long yDest, long nWidth, long nHeight, const std::vector<std::uint8_t>& aBits,
                   DWORD dwRop = SRCCOPY);
    // Leaves every destination pixel under a mask-coloured source pixel as it was.
    void TransBlt(HDC hdcDest = nullptr, long xDest = 0, long yDest = 0, long nWidth = 0, long nHeight = 0,
                  long xSrc = 0, long ySrc = 0, long clrMask = 0xFF00FF);
    // Embossed: dark source pixels in clrShadow with a clrHighlight copy one pixel right and down.
    void DisabledBlt(HDC hdcDest = nullptr, long xDest = 0, long yDest = 0, long nWidth = 0, long nHeight = 0,
                     long xSrc = 0, long ySrc = 0, long clrMask = 0xFFFFFF, long clrHighlight = 0x80000014,
                     long clrShadow = 0x80000010);

    // ---- drawing ----
    void Cls(long clrFill = -1, HBRUSH hbrFill = nullptr);
    void FillRect(long LeftX = 0, long TopY = 0, long RightX = -1, long BottomY = -1, long clrFill = -1,
                  HBRUSH hbrFill = nullptr);
    void FrameRect(long LeftX, long TopY, long RightX, long BottomY, long clrFill = -1, HBRUSH hbrFill = nullptr);
    void Rectangle(long LeftX = 0, long TopY = 0, long RightX = -1, long BottomY = -1, long clrFill = -1,
                   HBRUSH hbrFill = nullptr, long clrOutline = -1, HPEN hpnOutline = nullptr);
    void DrawEllipse(long LeftX = 0, long TopY = 0, long RightX = -1, long BottomY = -1, long clrOutline = -1,
                     HPEN hpnOutline = nullptr);
    void DrawLine(long x1, long y1, long x2, long y2, long clrLine = -1, HPEN hpnLine = nullptr);
    void DrawEdge(long LeftX = 0, long TopY = 0, long RightX = -1, long BottomY = -1, UINT edge = 2, UINT flags = 15);
    void DrawFrameControl(long LeftX = 0, long TopY = 0, long RightX = -1, long BottomY = -1, UINT Type_ = 4,
                          UINT Style = 16);
    void DrawText(const std::wstring& Text, long& LeftX, long& TopY, long& RightX, long& BottomY, UINT dtFlags = 0);
    void ExtTextOut(const std::wstring& Text, long LeftX, long TopY, long RightX, long BottomY, long xOffset = 0,
                    long yOffset = 0, UINT etoFlags = 0);
    long TextWidth(const std::wstring& sText) const;
    long TextHeight(const std::wstring& sText) const;
    long GetPixel(long LeftX, long TopY) const;
    void SetPixel(long LeftX, long TopY, long clrColor = 0xFFFFFF);
    void SetViewportOrg(long x, long y);
    void SetClipRect(long LeftX, long TopY = 0, long RightX = 0, long BottomY = 0);
    static void NormalizeRect(long& LeftX, long& TopY, long& RightX, long& BottomY);
    HBRUSH CreateBrush(long clrFill, long lStyle = 0, long lHatch = 0) const;
    HPEN CreatePen(long clrOutline, long lStyle = 0, long lWidth = 1) const;
    HBITMAP DetachBitmap(HBITMAP hNewBitmap = nullptr);
    void FillGradient(long LeftX, long TopY, long RightX, long BottomY, long clrFirst, long clrSecond,
                      bool bVertical = false);
    long TranslateColor(long clrColor) const;

    // ---- pictures ----
    void PaintBitmap(HBITMAP hBmp, long xDest = 0, long yDest = 0, long nWidth = 0, long nHeight = 0, long xSrc = 0,
                     long ySrc = 0, DWORD dwRop = SRCCOPY, long clrMask = -1);
    // Metafile pictures are not painted: the program has none.
    void PaintPicture(const runtime::Picture& oPic, long xDest = 0, long yDest = 0, long nWidth = 0, long nHeight = 0,
                      long xSrc = 0, long ySrc = 0, DWORD dwRop = SRCCOPY, long clrMask = -1);
    void PaintDisabledPicture(const runtime::Picture& oPic, long xDest = 0, long yDest = 0, long nWidth = 0,
                              long nHeight = 0, long xSrc = 0, long ySrc = 0, long clrMask = 0xFFFFFF,
                              long clrHighlight = 0x80000014, long clrShadow = 0x80000010);
    runtime::Picture Image() const;
    runtime::Picture ExtractIcon(long clrMask) const;
    static runtime::Picture BitmapToPicture(HBITMAP hBmp, HPALETTE hPal = nullptr);
    static runtime::Picture IconToPicture(HICON hIcon);
    // HIMETRIC to pixels at the screen's horizontal resolution, rounded half to even.
    static long HimetricToPixels(long v);

private:
    static void pvTransBlt(HDC hdcDest, long x, long y, long w, long h, HDC hdcSrc, long xSrc, long ySrc,
                           COLORREF clrMask, HPALETTE hPal);
    static void pvDisabledBlt(HDC hdcDest, long x, long y, long w, long h, HDC hdcSrc, long xSrc, long ySrc,
                              COLORREF clrMask, COLORREF clrHighlight, COLORREF clrShadow, HPALETTE hPal);
    void OpenRect(long& l, long& t, long& r, long& b) const;
    // What a transfer leaves out: the other DC is the reference DC, 0 for a size this surface's.
    // False when there is no surface or no other DC.
    bool TransferDefaults(HDC& other, long& nWidth, long& nHeight) const;
    static runtime::Font FontFromLogFont(const LOGFONTW& lf);

    HDC dc_ = nullptr;
    long width_ = 0, height_ = 0;
    HBITMAP ownBitmap_ = nullptr, prevBitmap_ = nullptr;
    HPALETTE palette_ = nullptr, prevPalette_ = nullptr;
    HFONT font_ = nullptr, prevFont_ = nullptr;
    HDC refDC_ = nullptr;
    HBRUSH brush_ = nullptr, initialBrush_ = nullptr;
    HPEN pen_ = nullptr, initialPen_ = nullptr;
    HBRUSH dotBrush_ = nullptr;
};

}  // namespace menuskin
