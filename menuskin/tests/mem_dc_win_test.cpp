// cMemDC under Wine: ownership (nothing leaks, a wrapped DC survives), open rectangles, pens and
// brushes handed over, the dot brush, gradients, clipping, fonts, the transparent and embossed
// transfers, pictures and icons, and the refused short pixel array.
#include <windows.h>

#include <gtest/gtest.h>

#include "menuskin/mem_dc.h"
#include "runtime/core/error.h"
#include "testsupport/gdicount.h"

using menuskin::cMemDC;

namespace {

bool IsObject(HGDIOBJ h) { return GetObjectType(h) != 0; }

// Every member once, on a fresh surface, inside one round (so the count before and after compares).
void Round() {
    cMemDC s;
    s.init(40, 30);
    s.Cls(0xFF00FF);
    s.Rectangle(2, 2, 10, 10, 0x00FF00, nullptr, 0x0000FF);
    s.DrawLine(0, 0, 10, 10, 0xFF0000);
    s.DrawEllipse(0, 0, 20, 20, 0x123456);
    s.Brush(s.DotBrush());
    s.FillRect(0, 0, -1, -1, -1, s.DotBrush());
    s.Brush(s.CreateBrush(0x00FF00));
    s.FillGradient(0, 0, 40, 10, 0x0000FF, 0xFF0000);
    s.SetClipRect(5, 5, 20, 20);
    s.SetClipRect(-1);
    s.Font(runtime::Font(L"Tahoma", 9));
    s.Font(runtime::Font(L"宋体", 12));
    long l = 0, t = 0, r = 40, b = 30;
    s.DrawText(L"菜单", l, t, r, b, DT_CALCRECT);
    cMemDC d;
    d.init(40, 30);
    s.TransBlt(d.hdc());
    s.DisabledBlt(d.hdc());
    runtime::Picture img = s.Image();
    runtime::Picture icon = s.ExtractIcon(0xFF00FF);
    d.PaintPicture(icon, 0, 0);
    d.PaintDisabledPicture(img, 0, 0);
}

TEST(MemDC, OwnershipAndDefaults) {
    Round();  // warm-up
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    for (int i = 0; i < 20; ++i) Round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});

    cMemDC s;
    EXPECT_FALSE(s.IsCreated());
    s.FillRect(0, 0, 5, 5, 0xFF);  // nothing, no crash
    EXPECT_EQ(s.GetPixel(0, 0), static_cast<long>(CLR_INVALID));
    ASSERT_TRUE(s.init(16, 16));
    EXPECT_TRUE(s.IsMemoryDC());
    s.BitBlt();  // no reference DC: copies to nowhere

    // open rectangles: only a colour fills everything; (10, 10) with -1 and no brush fills nothing
    s.FillRect(0, 0, -1, -1, 0x0000FF);
    EXPECT_EQ(s.GetPixel(15, 15), 0x0000FFL);
    s.FillRect(10, 10);
    EXPECT_EQ(s.GetPixel(12, 12), 0x0000FFL);
    s.FillRect(10, 10, -1, -1, 0x00FF00);
    EXPECT_EQ(s.GetPixel(15, 15), 0x00FF00L);
    EXPECT_EQ(s.GetPixel(9, 9), 0x0000FFL);
    // system colours are translated
    s.SetPixel(1, 1, 0x80000005);
    EXPECT_EQ(s.GetPixel(1, 1), static_cast<long>(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(s.TranslateColor(-1), -1);

    // pens: the second replaces and deletes the first; 0 gives the DC's own back and deletes the last
    HPEN p1 = s.CreatePen(0xFF), p2 = s.CreatePen(0xFF00);
    s.Pen(p1);
    s.Pen(p2);
    EXPECT_FALSE(IsObject(p1));
    EXPECT_TRUE(IsObject(p2));
    s.Pen(p2);  // the same again is kept
    EXPECT_TRUE(IsObject(p2));
    s.Pen(nullptr);
    EXPECT_FALSE(IsObject(p2));
    // the dot brush is cached and never deleted by a replacement
    HBRUSH dot = s.DotBrush();
    EXPECT_EQ(s.DotBrush(), dot);
    s.Brush(dot);
    s.Brush(s.CreateBrush(0xFF));
    EXPECT_TRUE(IsObject(dot));
    // DrawLine with a negative x1 continues from the current position
    s.Cls(0xFFFFFF);
    s.DrawLine(0, 5, 5, 5, 0);
    s.DrawLine(-1, 0, 10, 5, 0);
    EXPECT_EQ(s.GetPixel(7, 5), 0L);
    s.Destroy();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_FALSE(IsObject(dot));

    // a wrapped DC is never deleted, not even after DetachBitmap gave it a bitmap
    HDC own = CreateCompatibleDC(nullptr);
    HBITMAP b = CreateBitmap(8, 8, 1, 32, nullptr);
    {
        cMemDC w;
        w.init(8, 8, own, own);
        EXPECT_FALSE(w.IsMemoryDC());
        EXPECT_EQ(w.DetachBitmap(b), nullptr);
        w.Destroy();
        EXPECT_TRUE(w.IsCreated());
    }
    EXPECT_TRUE(IsObject(own));
    DeleteDC(own);
    DeleteObject(b);
}

TEST(MemDC, TransfersGradientsClippingFontsAndPictures) {
    // TransBlt: magenta leaves the destination, everything else is copied
    cMemDC src, dst;
    src.init(8, 8);
    dst.init(8, 8);
    src.Cls(0xFF00FF);
    src.FillRect(2, 2, 6, 6, 0x00FF00);
    dst.Cls(0x0000FF);
    src.TransBlt(dst.hdc());
    EXPECT_EQ(dst.GetPixel(0, 0), 0x0000FFL);
    EXPECT_EQ(dst.GetPixel(3, 3), 0x00FF00L);
    // PaintBitmap with a mask shows the destination through; without it copies
    HBITMAP bmp = src.DetachBitmap(nullptr);
    dst.Cls(0x0000FF);
    dst.PaintBitmap(bmp, 0, 0, 8, 8, 0, 0, SRCCOPY, 0xFF00FF);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x0000FFL);
    dst.PaintBitmap(bmp, 0, 0, 8, 8);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF00FFL);
    DeleteObject(bmp);

    // DisabledBlt: a black glyph on white draws in the shadow colour with a highlight copy 1 px
    // right and down; white leaves the destination
    cMemDC g, out;
    g.init(10, 10);
    out.init(10, 10);
    g.Cls(0xFFFFFF);
    g.FillRect(2, 2, 5, 5, 0);
    out.Cls(0x00FF00);
    g.DisabledBlt(out.hdc());
    EXPECT_EQ(out.GetPixel(3, 3), static_cast<long>(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(out.GetPixel(5, 5), static_cast<long>(GetSysColor(COLOR_3DHILIGHT)));
    EXPECT_EQ(out.GetPixel(8, 8), 0x00FF00L);
    // with highlight black the key colour is red: black highlight still appears
    out.Cls(0x00FF00);
    g.DisabledBlt(out.hdc(), 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0x000000, 0x0000FF);
    EXPECT_EQ(out.GetPixel(3, 3), 0x0000FFL);
    EXPECT_EQ(out.GetPixel(5, 5), 0x000000L);

    // gradients: red at the left, blue at the right; vertical runs top to bottom
    cMemDC gr;
    gr.init(101, 20);
    gr.FillGradient(0, 0, 101, 20, 0x0000FF, 0xFF0000);
    EXPECT_EQ(gr.GetPixel(0, 5) & 0xFF, 0xFF);
    EXPECT_GE((gr.GetPixel(100, 5) >> 16) & 0xFF, 0xF0);
    gr.FillGradient(0, 0, 101, 20, 0x0000FF, 0xFF0000, true);
    EXPECT_EQ(gr.GetPixel(50, 0) & 0xFF, 0xFF);
    EXPECT_GE((gr.GetPixel(50, 19) >> 16) & 0xFF, 0xE0);

    // clipping: (20, 20, 10, 10) clips to (10, 10)-(20, 20); -1 removes it
    gr.Cls(0);
    gr.SetClipRect(20, 20, 10, 10);
    gr.Cls(0xFFFFFF);
    EXPECT_EQ(gr.GetPixel(15, 15), 0xFFFFFFL);
    EXPECT_EQ(gr.GetPixel(5, 5), 0L);
    gr.SetClipRect(-1);
    gr.Cls(0xFFFFFF);
    EXPECT_EQ(gr.GetPixel(5, 5), 0xFFFFFFL);

    // fonts: a face of two double-byte characters is selected; the getter reads it back
    gr.Font(runtime::Font(L"宋体", 12, true));
    runtime::Font back = gr.Font();
    EXPECT_TRUE(back.Bold());
    EXPECT_NEAR(back.Size(), 12, 1.0);
    EXPECT_GT(gr.FontHeight(), 12);
    EXPECT_FALSE(cMemDC::SystemMenuFont().Name().empty());

    // pictures: an icon of 16 x 16 makes a surface of that size; IconToPicture(0) is nothing
    cMemDC ic;
    ic.init(16, 16);
    ic.Cls(0xFF00FF);
    ic.FillRect(4, 4, 12, 12, 0x0000FF);
    runtime::Picture icon = ic.ExtractIcon(0xFF00FF);
    ASSERT_FALSE(icon.IsNothing());
    EXPECT_EQ(icon.Type(), 3);
    cMemDC fresh;
    fresh.PaintPicture(icon);
    EXPECT_EQ(fresh.Width(), 16);
    EXPECT_EQ(fresh.Height(), 16);
    EXPECT_EQ(fresh.GetPixel(8, 8), 0x0000FFL);
    EXPECT_TRUE(cMemDC::IconToPicture(nullptr).IsNothing());
    // the icon's mask: the transparent corner shows what was under it
    cMemDC under;
    under.init(16, 16);
    under.Cls(0x00FF00);
    under.PaintPicture(icon, 0, 0, 0, 0, 0, 0, SRCCOPY, 0x123456);  // the mask colour is ignored
    EXPECT_EQ(under.GetPixel(1, 1), 0x00FF00L);
    EXPECT_EQ(under.GetPixel(8, 8), 0x0000FFL);
    runtime::Picture copy = under.Image();
    EXPECT_EQ(copy.Type(), 1);
    EXPECT_EQ(copy.PixelWidth(), 16);

    // SetDIBits: rows bottom-up, 4-byte padded; a short array is refused, an empty one is error 9
    cMemDC d;
    d.init(2, 2);
    d.Cls(0);
    std::vector<std::uint8_t> rows = {0, 0, 255, 0, 255, 0, 0, 0,    // bottom: red, green
                                      255, 0, 0, 255, 255, 255, 0, 0}; // top: blue, white
    EXPECT_TRUE(d.SetDIBits(0, 0, 2, 2, rows));
    EXPECT_EQ(d.GetPixel(0, 1), 0x0000FFL);
    EXPECT_EQ(d.GetPixel(1, 0), 0xFFFFFFL);
    rows.resize(12);
    d.Cls(0);
    EXPECT_FALSE(d.SetDIBits(0, 0, 2, 2, rows));
    EXPECT_EQ(d.GetPixel(0, 1), 0L);
    EXPECT_THROW(d.SetDIBits(0, 0, 2, 2, {}), runtime::Error);
}

}  // namespace
