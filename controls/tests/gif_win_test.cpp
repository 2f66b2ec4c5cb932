// cDIB, and the GIF parser on cDIB surfaces: the same decoding as in ordinary memory, and frames
// drawn through GDI with their masks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "controls/gif/dib.h"
#include "controls/gif/gif.h"
#include "controls/tests/gif_test_util.h"
#include "testsupport/gdicount.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

using controls::cDIB;
using controls::cGIF;
using controls::MemSurface;
using namespace giftest;

namespace {

COLORREF PixelAt(const cDIB& dib, int x, int y) {
    const std::uint8_t* p = dib.lpBits() + y * dib.BytesPerScanline() + x * 3;
    return RGB(p[2], p[1], p[0]);
}

TEST(cDIB, GeometryOfEachDepth) {
    struct Case {
        int w, h, bpp, stride, size;
    };
    for (Case c : {Case{32, 16, 24, 96, 1536}, Case{9, 9, 8, 12, 108}, Case{100, 9, 1, 16, 144}, Case{1, 1, 24, 4, 4},
                   Case{3, 2, 4, 4, 8}}) {
        cDIB d;
        ASSERT_TRUE(d.Create(c.w, c.h, c.bpp));
        EXPECT_EQ(d.BytesPerScanline(), c.stride);
        EXPECT_EQ(d.Size(), c.size);
        EXPECT_EQ(d.Width(), c.w);
        EXPECT_EQ(d.Height(), c.h);
        EXPECT_EQ(d.BPP(), c.bpp);
        MemSurface m;
        ASSERT_TRUE(m.Create(c.w, c.h, c.bpp));
        EXPECT_EQ(m.BytesPerScanline(), c.stride);
        EXPECT_EQ(m.Size(), c.size);
    }
}

TEST(cDIB, NewSurfacesAreBlackAndTopDown) {
    cDIB d;
    ASSERT_TRUE(d.Create(9, 9, 8));
    std::vector<std::uint8_t> table;
    d.GetPalette(table);
    EXPECT_EQ(table, std::vector<std::uint8_t>(1024, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(d.lpBits(), d.lpBits() + d.Size()), std::vector<std::uint8_t>(108, 0));
    // Row 0 of the bits is the top row as GDI sees it.
    std::vector<std::uint8_t> palette(1024, 0);
    palette[4 * 5 + 2] = 255;  // entry 5 red
    d.SetPalette(palette);
    d.lpBits()[0 * d.BytesPerScanline() + 2] = 5;
    EXPECT_EQ(GetPixel(d.hdc(), 2, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(d.hdc(), 2, 8), RGB(0, 0, 0));
    std::vector<std::uint8_t> mono;
    cDIB m;
    ASSERT_TRUE(m.Create(100, 9, 1));
    m.GetPalette(mono);
    EXPECT_EQ(mono.size(), 8u);
}

TEST(cDIB, CreateAgainAndDestroyReleaseTheOldObjects) {
    cDIB d;
    ASSERT_TRUE(d.Create(10, 10, 24));
    HDC firstDC = d.hdc();
    HBITMAP firstDIB = d.hDIB();
    ASSERT_TRUE(d.Create(20, 5, 8));
    EXPECT_EQ(GetObjectType(firstDIB), 0u);
    EXPECT_EQ(GetObjectType(d.hDIB()), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(d.Width(), 20);
    (void)firstDC;
    HBITMAP second = d.hDIB();
    d.Destroy();
    EXPECT_EQ(GetObjectType(second), 0u);
    EXPECT_EQ(d.hdc(), nullptr);
    EXPECT_EQ(d.hDIB(), nullptr);
    EXPECT_EQ(d.lpBits(), nullptr);
    EXPECT_EQ(d.Width() + d.Height() + d.BPP() + d.BytesPerScanline() + d.Size(), 0);
    // A size GDI refuses leaves no handle and no fields.
    EXPECT_FALSE(d.Create(0, 0, 8));
    EXPECT_EQ(d.hDIB(), nullptr);
    EXPECT_EQ(d.Size(), 0);
    EXPECT_FALSE(d.Create(70000, 70000, 24));
    EXPECT_EQ(d.hDIB(), nullptr);

    // A thousand surfaces made, drawn on and dropped leave the GDI object count where it was.
    auto round = [] {
        cDIB dib;
        dib.Create(40, 30, 8);
        dib.Create(48, 32, 24);
        dib.Cls(RGB(1, 2, 3));
        cDIB other;
        other.Create(48, 32, 24);
        dib.Stretch(other.hdc(), 0, 0, 24, 16, 0, 0, 0, 0, SRCCOPY);
    };
    round();
    const testsupport::GdiObjects start;
    for (int i = 0; i < 1000; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}

TEST(cDIB, EmptyAndTrueColourSurfacesIgnorePalettesAndDrawNothing) {
    cDIB empty;
    std::vector<std::uint8_t> table{1, 2, 3};
    empty.GetPalette(table);
    EXPECT_EQ(table.size(), 3u);
    empty.SetPalette(std::vector<std::uint8_t>(8, 255));
    empty.Cls(RGB(1, 2, 3));
    EXPECT_EQ(empty.LoadBlt(nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(empty.Stretch(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY), 0);
    cDIB rgb;
    ASSERT_TRUE(rgb.Create(2, 2, 24));
    rgb.SetPalette(std::vector<std::uint8_t>(1024, 255));
    rgb.GetPalette(table);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(PixelAt(rgb, 0, 0), RGB(0, 0, 0));
}

TEST(cDIB, ClsStretchAndLoadBlt) {
    cDIB src, dst;
    ASSERT_TRUE(src.Create(4, 2, 24));
    ASSERT_TRUE(dst.Create(8, 4, 24));
    src.Cls(RGB(10, 20, 30));
    EXPECT_EQ(PixelAt(src, 3, 1), RGB(10, 20, 30));
    // A system colour value is resolved.
    dst.Cls(0x80000000u | COLOR_BTNFACE);
    EXPECT_EQ(PixelAt(dst, 7, 3), GetSysColor(COLOR_BTNFACE));
    // Source size 0: the whole surface, scaled to the destination.
    SetPixelV(src.hdc(), 0, 0, RGB(255, 0, 0));
    ASSERT_NE(src.Stretch(dst.hdc(), 0, 0, 8, 4, 0, 0, 0, 0, SRCCOPY), 0);
    GdiFlush();
    EXPECT_EQ(PixelAt(dst, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(dst, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(dst, 2, 0), RGB(10, 20, 30));
    EXPECT_EQ(PixelAt(dst, 7, 3), RGB(10, 20, 30));
    EXPECT_EQ(GetStretchBltMode(dst.hdc()), GetStretchBltMode(src.hdc()));  // mode given back
    // LoadBlt with sizes 0 copies the surface-sized rectangle from the same place of the source.
    cDIB copy;
    ASSERT_TRUE(copy.Create(4, 2, 24));
    ASSERT_NE(copy.LoadBlt(dst.hdc(), 0, 0, 0, 0), 0);
    GdiFlush();
    EXPECT_EQ(PixelAt(copy, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(copy, 3, 1), RGB(10, 20, 30));
}

// Every frame drawn with FrameDraw over a key colour: each pixel is the key where the mask is set,
// else the palette colour of its index.
void ExpectFramesDrawnFromIndices(cGIF& g) {
    const COLORREF key = RGB(1, 254, 3);
    for (int n = 1; n <= g.FramesCount(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const controls::GIFFrame& f = g.Frame(n);
        const int w = g.FrameWidth(n), h = g.FrameHeight(n);
        if (w <= 0 || h <= 0) continue;
        cDIB canvas;
        ASSERT_TRUE(canvas.Create(f.Left + w, f.Top + h, 24));
        canvas.Cls(key);
        g.FrameDraw(canvas.hdc(), n, 0, 0, 1.0f, false);
        GdiFlush();
        std::vector<std::uint8_t> idx = Indices(f), mask = MaskBits(f);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int i = y * w + x;
                COLORREF want = mask[i] ? key : static_cast<COLORREF>(g.LocalPaletteRGBEntry(n, idx[i]));
                if (PixelAt(canvas, f.Left + x, f.Top + y) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " index " << int(idx[i]) << " mask " << int(mask[i]);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GifOnDIB, FramesDrawWithTheirMasks) {
    for (const char* name : {"anim_32x16.gif", "transparent.gif", "dispose_previous.gif", "interlaced.gif",
                             "offsets_delays.gif", "bits1.gif"}) {
        SCOPED_TRACE(name);
        cGIF g;
        ASSERT_TRUE(g.LoadFromFile(Fixture(name)));
        ExpectFramesDrawnFromIndices(g);
    }
}

TEST(GifOnDIB, ScreenCropAndScale) {
    Bytes pixels(39 * 2, 1);
    Bytes file = GifBuilder(100, 9, 1).Image(90, 3, 39, 2, 0, 2, LiteralLZW(pixels, 2)).Trailer().bytes;
    cGIF g;
    ASSERT_TRUE(g.LoadFromStream(file));
    const COLORREF key = RGB(9, 9, 9), one = static_cast<COLORREF>(g.GlobalPaletteRGBEntry(1));
    struct Case {
        bool crop;
        float scale;
        int drawnTo;  // first column left as the key, on row 3 × scale
    };
    for (Case c : {Case{true, 1.0f, 100}, Case{false, 1.0f, 129}, Case{true, 2.0f, 200}}) {
        cDIB canvas;
        ASSERT_TRUE(canvas.Create(300, 20, 24));
        canvas.Cls(key);
        g.FrameDraw(canvas.hdc(), 1, 0, 0, c.scale, c.crop);
        GdiFlush();
        int y = static_cast<int>(3 * c.scale);
        EXPECT_EQ(PixelAt(canvas, static_cast<int>(90 * c.scale) - 1, y), key);
        EXPECT_EQ(PixelAt(canvas, static_cast<int>(90 * c.scale), y), one);
        EXPECT_EQ(PixelAt(canvas, c.drawnTo - 1, y), one) << c.crop << " " << c.scale;
        EXPECT_EQ(PixelAt(canvas, c.drawnTo, y), key) << c.crop << " " << c.scale;
    }
    // A frame entirely off the screen draws nothing when cropped.
    Bytes off = GifBuilder(10, 10, 1).Image(20, 0, 4, 4, 0, 2, LiteralLZW(Bytes(16, 1), 2)).Trailer().bytes;
    ASSERT_TRUE(g.LoadFromStream(off));
    cDIB canvas;
    ASSERT_TRUE(canvas.Create(30, 10, 24));
    canvas.Cls(key);
    g.FrameDraw(canvas.hdc(), 1, 0, 0, 1.0f, true);
    GdiFlush();
    for (int x = 0; x < 30; ++x) EXPECT_EQ(PixelAt(canvas, x, 0), key) << x;
    EXPECT_THROW(g.FrameDraw(canvas.hdc(), 2, 0, 0, 1.0f, true), std::out_of_range);
}

// The same files decode to the same frames on cDIB surfaces as in ordinary memory.
TEST(corpus, GifFilesDecodeAlikeOnDIB) {
    const std::vector<std::string> files = CorpusGifs();
    ASSERT_GT(files.size(), 20u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        Bytes data = testsupport::ReadBytes(path);
        cGIF onDIB;
        cGIF inMemory([] { return std::make_unique<MemSurface>(); });
        bool loaded = onDIB.LoadFromStream(data);
        ASSERT_EQ(loaded, inMemory.LoadFromStream(data));
        ASSERT_EQ(onDIB.FramesCount(), inMemory.FramesCount());
        for (int n = 1; n <= onDIB.FramesCount(); ++n) {
            const controls::GIFFrame &a = onDIB.Frame(n), &b = inMemory.Frame(n);
            ASSERT_TRUE(dynamic_cast<cDIB*>(a.Image.get()));
            EXPECT_EQ(onDIB.FrameWidth(n), inMemory.FrameWidth(n));
            EXPECT_EQ(onDIB.FrameHeight(n), inMemory.FrameHeight(n));
            EXPECT_TRUE(Indices(a) == Indices(b)) << "frame " << n;
            EXPECT_TRUE(MaskBits(a) == MaskBits(b)) << "frame " << n;
            std::vector<std::uint8_t> pa, pb;
            if (a.Image->Exists()) {
                a.Image->GetPalette(pa);
                b.Image->GetPalette(pb);
                EXPECT_EQ(pa, pb) << "frame " << n;
            }
        }
    }
}

}  // namespace
