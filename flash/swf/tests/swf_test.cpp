// The SWF reader, player and renderer on small movies built in the test (flash/swf/swf_writer.h).
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "flash/swf/bench/bench_movie.h"
#include "flash/swf/frame_clock.h"
#include "flash/swf/movie_clock.h"
#include "flash/swf/swf_movie.h"
#include "flash/swf/swf_writer.h"
#include "flash/swf/tests/tag_bytes.h"
#include "flash/swf/tests/vector_paths.h"
#include "testsupport/memory_use.h"

namespace flash::swf {
namespace {

namespace w = writer;

// A DefineShape3 of one solid rectangle (pixels) in the colour 0xRRGGBBAA.
w::Bytes RectShape(int id, double x, double y, double wd, double ht, uint32_t rgba) {
    w::Bytes b;
    w::U16(b, static_cast<unsigned>(id));
    w::Rect(b, 0, 20000, 0, 20000);
    w::U8(b, 1);
    w::U8(b, 0);
    w::Rgba(b, rgba, true);
    w::U8(b, 0);
    {
        w::Records r(b, 1, 0);
        auto t = [](double v) { return static_cast<int32_t>(v * 20); };
        r.Move(t(x), t(y), 0, 1);
        r.Line(t(x + wd), t(y));
        r.Line(t(x + wd), t(y + ht));
        r.Line(t(x), t(y + ht));
        r.Line(t(x), t(y));
        r.End();
    }
    w::Bytes tag;
    w::Tag(tag, kDefineShape3, b);
    return tag;
}

w::Bytes Place(int id, int depth, double tx = 0, double ty = 0, int clipDepth = 0) {
    w::Bytes b;
    w::U8(b, (id ? 0x02 : 0x01) | 0x04 | (clipDepth ? 0x40 : 0));
    w::U16(b, static_cast<unsigned>(depth));
    if (id) w::U16(b, static_cast<unsigned>(id));
    w::Matrix(b, 1, 0, 0, 1, static_cast<int32_t>(tx * 20), static_cast<int32_t>(ty * 20));
    if (clipDepth) w::U16(b, static_cast<unsigned>(clipDepth));
    w::Bytes tag;
    w::Tag(tag, kPlaceObject2, b);
    return tag;
}

uint32_t Draw(const Movie& m, Player& p, int x, int y, int wd = 20, int ht = 20) {
    Canvas c;
    c.Reset(wd, ht, 0xFF000000u | m.BackgroundRgb());
    p.Render(c, StageMatrix(m, 1, 1, 0, 0));
    return c.px[static_cast<size_t>(y) * wd + x] & 0xFFFFFF;
}

TEST(SwfContainer, PlainAndZlibGiveTheSameMovieAndLzmaIsRefused) {
    w::Bytes tags = Plain(kSetBackgroundColor, {1, 2, 3}) + RectShape(1, 2, 2, 5, 5, 0xFF0000FF) + Place(1, 1) + kShow;
    for (bool z : {false, true}) {
        w::Bytes file = w::Movie(tags, 8, z, 400, 400, 12.5, 1);
        Movie m(file.data(), file.size());
        ASSERT_TRUE(m.valid()) << m.error();
        EXPECT_EQ(m.File().compressed, z);
        EXPECT_EQ(m.BackgroundRgb(), 0x010203u);
        EXPECT_DOUBLE_EQ(m.File().frameRate, 12.5);
        EXPECT_EQ(m.StageWidthTwips(), 400);
        Player p(m);
        EXPECT_EQ(Draw(m, p, 4, 4), 0xFF0000u);
        EXPECT_EQ(Draw(m, p, 10, 10), 0x010203u);
    }
    w::Bytes zws = w::Movie(tags, 13, false, 400, 400, 12, 1);
    zws[0] = 'Z';
    Movie m(zws.data(), zws.size());
    EXPECT_FALSE(m.valid());
    EXPECT_NE(m.error().find("LZMA"), std::string::npos);
}

TEST(SwfContainer, InflateStopsAtTheDeclaredLengthAndCutFilesKeepWholeFrames) {
    // a stream that expands to 8 MB in a file whose header claims 1000 bytes
    w::Bytes body(8u << 20, 0);
    uLongf n = compressBound(static_cast<uLong>(body.size()));
    w::Bytes z(n);
    compress2(z.data(), &n, body.data(), static_cast<uLong>(body.size()), 9);
    w::Bytes file = {'C', 'W', 'S', 8, 0xE8, 0x03, 0, 0};
    file.insert(file.end(), z.begin(), z.begin() + static_cast<ptrdiff_t>(n));
    Budget budget(kMaxMovieStructureBytes);
    SwfFile f = OpenSwf(file.data(), file.size(), budget);
    EXPECT_LE(f.body.size(), 1000u);
    // a header that claims a little more than the file holds: only what is there is kept
    w::Bytes tags = RectShape(1, 0, 0, 5, 5, 0x00FF00FF) + Place(1, 1) + kShow + Place(1, 1, 10, 10) + kShow;
    w::Bytes movie = w::Movie(tags, 8, true, 400, 400, 12, 2);
    movie[6] = 0x10;  // a megabyte
    Movie big(movie.data(), movie.size());
    ASSERT_TRUE(big.valid()) << big.error();
    EXPECT_TRUE(big.File().cut);
    EXPECT_EQ(big.Root().frames.size(), 2u);
    // cut inside the second frame's PlaceObject: the first frame still plays
    w::Bytes cut = w::Movie(tags, 8, false, 400, 400, 12, 2);
    cut.resize(cut.size() - 6);
    Movie m(cut.data(), cut.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 2, 2), 0x00FF00u);
}

// A megabyte of file that inflates to a gigabyte of frames: refused before anything is inflated when
// its header says so; read no further than a header that says less; and at the limit, inflated and
// refused for what its half a billion frames would take, the reader's heap holding at most twice the
// limit (the body as it grows) on the way.
TEST(SwfContainer, AGigabyteOfFramesIsRefusedWithTheHeapBounded) {
    const w::Bytes gigabyte = w::ManyFramesMovie(uint64_t{1} << 29);
    ASSERT_LT(gigabyte.size(), 4u << 20);
    struct Case {
        const char* what;
        uint32_t stated;  // 0: the true length (which does not fit: 0xFFFFFFFF)
        bool valid;
        std::string error;
        size_t heap;  // at most
    } cases[] = {
        {"its own length", 0, false, "larger than 64 MB", 64 * 1024},
        {"1,000 bytes", 1000, true, "", 64 * 1024},
        {"the limit", 8 + kMaxExpandedBytes, false, kOverBudget, 2 * kMaxExpandedBytes},
        {"past the limit", 9 + kMaxExpandedBytes, false, "larger than 64 MB", 64 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w::Bytes file = gigabyte;
        if (c.stated)
            for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(c.stated >> (8 * i));
        testsupport::HeapPeak heap;
        Movie m(file.data(), file.size());
        EXPECT_EQ(m.valid(), c.valid);
        EXPECT_NE(m.error().find(c.error), std::string::npos) << m.error();
        if (c.valid) {
            EXPECT_EQ(m.Root().frames.size(), (1000u - 8 - 12) / 2);  // (a 12-byte stage, rate and count)
        }
        if (testsupport::HeapPeak::Measures()) {
            EXPECT_LE(heap.Bytes(), c.heap);
        }
    }
}

// Small tags that ask for much: pictures larger than a Flash player shows (lossless, and a JPEG whose
// decoder is never asked), a font whose glyphs all name one long outline (read once, each copy
// taken from the budget), text records of glyphs of no bits (the text ends at its limit), and shapes
// in their thousands. What passes a limit is refused, the reader's heap near the structure limit at
// most; what stays under the limits plays.
TEST(SwfContainer, TagsThatAskForTooMuchAreRefused) {
    auto lossless = [](int id, unsigned width, unsigned height) {
        w::Bytes b;
        w::U16(b, static_cast<unsigned>(id)), w::U8(b, 5), w::U16(b, width), w::U16(b, height);
        const w::Bytes pixels(4, 0xFF);
        uLongf n = compressBound(4);
        w::Bytes z(n);
        compress2(z.data(), &n, pixels.data(), 4, 9);
        b.insert(b.end(), z.begin(), z.begin() + static_cast<ptrdiff_t>(n));
        return Plain(kDefineBitsLossless2, b);
    };
    auto jpeg = [](int id, unsigned width, unsigned height) {
        w::Bytes b;
        w::U16(b, static_cast<unsigned>(id));
        // start, a frame header (8 bits, height, width, one component), the scan, end
        for (unsigned v : {0xFFu, 0xD8u, 0xFFu, 0xC0u, 0u, 11u, 8u, height >> 8, height & 0xFF, width >> 8, width & 0xFF,
                           1u, 1u, 0x11u, 0u, 0xFFu, 0xDAu, 0u, 8u, 1u, 1u, 0u, 0u, 63u, 0u, 0xFFu, 0xD9u})
            w::U8(b, v);
        return Plain(kDefineBitsJpeg2, b);
    };
    // one glyph of 20,000 edges, named by all 65,535 entries of the offset table
    w::Bytes font;
    {
        w::Bytes glyph;
        w::Records r(glyph, 1, 0);
        r.Move(0, 0, 1);
        for (int i = 0; i < 20000; ++i) r.Line(i % 2 ? 0 : 100, i % 2 ? 100 : 0);
        r.End();
        w::U16(font, 1);
        for (int i = 0; i < 65535; ++i) w::U16(font, 2 * 65535);
        font.insert(font.end(), glyph.begin(), glyph.end());
    }
    // 2,000 records of 255 glyphs of no bits each (a text keeps 65,536)
    w::Bytes text;
    w::U16(text, 2), w::Rect(text, 0, 100, 0, 100), w::Matrix(text, 1, 0, 0, 1, 0, 0), w::U8(text, 0), w::U8(text, 0);
    for (int i = 0; i < 2000; ++i) w::U8(text, 0x80), w::U8(text, 255);
    w::U8(text, 0);
    // a rectangle under 10,000 ids: many small shapes stay under the limit
    w::Bytes shapes;
    for (int id = 1; id <= 10000; ++id) {
        const w::Bytes shape = RectShape(id, 0, 0, 5, 5, 0xFF0000FF);
        shapes.insert(shapes.end(), shape.begin(), shape.end());
    }
    struct Case {
        const char* what;
        w::Bytes tags;
        bool valid;
        std::string error;
        bool decoderAsked;
    } cases[] = {
        {"a lossless picture of 65,535 x 65,535", lossless(1, 65535, 65535) + kShow, false, "picture", false},
        {"a lossless picture of 4,097 x 4,096", lossless(1, 4097, 4096) + kShow, false, "picture", false},
        {"a lossless picture of 4,096 x 4,096 short of its data", lossless(1, 4096, 4096) + kShow, true, "", false},
        {"a JPEG of 8,192 x 8,192", jpeg(1, 8192, 8192) + kShow, false, "picture", false},
        {"a JPEG of 64 x 64", jpeg(1, 64, 64) + kShow, true, "", true},
        {"65,535 glyphs of one outline", Plain(kDefineFont, font, true) + kShow, false, kOverBudget, false},
        {"510,000 glyphs of no bits", Plain(kDefineText, text, true) + kShow, true, "", false},
        {"10,000 shapes", shapes + Place(10000, 1) + kShow, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const w::Bytes file = w::Movie(c.tags, 8, true, 400, 400, 12, 1);
        bool asked = false;
        testsupport::HeapPeak heap;
        Movie m(file.data(), file.size(), [&](const uint8_t*, size_t, Bitmap&) { return asked = true, false; });
        EXPECT_EQ(m.valid(), c.valid) << m.error();
        EXPECT_NE(m.error().find(c.error), std::string::npos) << m.error();
        EXPECT_EQ(asked, c.decoderAsked);
        if (testsupport::HeapPeak::Measures()) {
            EXPECT_LE(heap.Bytes(), kMaxMovieStructureBytes + (64u << 20));
        }
        if (!m.valid()) continue;
        Player p(m);
        Draw(m, p, 1, 1);
    }
}

// Masks inside masks, each as large as the canvas, as deep as the display list goes (2,000): the
// first few are drawn and what the others clip is not; and a sprite of 1,024 things placed 512
// times: the display lists stop growing at their limit.
TEST(SwfPlayer, MasksAndPlacesStopAtTheirLimits) {
    auto play = [](const w::Bytes& tags, Canvas& cv) {
        const w::Bytes file = w::Movie(Plain(kSetBackgroundColor, {0, 0, 0}) + tags, 8, true, 8000, 6000, 12, 1);
        Movie m(file.data(), file.size());
        EXPECT_TRUE(m.valid()) << m.error();
        testsupport::HeapPeak heap;
        Player p(m);
        p.Tick();
        if (cv.width) p.Render(cv, StageMatrix(m, 1, 1, 0, 0));
        return heap.Bytes();
    };
    w::Bytes masks = RectShape(1, 0, 0, 20, 20, 0xFFFFFFFF) + RectShape(2, 0, 0, 20, 20, 0x00FF00FF);
    for (int depth = 1; depth <= 2000; ++depth) masks = masks + Place(1, depth, 0, 0, 65535);
    Canvas cv;
    cv.Reset(400, 300, 0xFF000000u);
    size_t heap = play(masks + Place(2, 2001) + kShow, cv);
    EXPECT_EQ(cv.px[static_cast<size_t>(10) * 400 + 10] & 0xFFFFFF, 0u);
    if (testsupport::HeapPeak::Measures()) {
        EXPECT_LE(heap, 8u << 20);  // (2,000 masks would take 240 MB)
    }
    // (a green square under a mask or two shows)
    cv.Reset(400, 300, 0xFF000000u);
    play(RectShape(1, 0, 0, 20, 20, 0xFFFFFFFF) + RectShape(2, 0, 0, 20, 20, 0x00FF00FF) + Place(1, 1, 0, 0, 9) +
             Place(1, 2, 0, 0, 9) + Place(2, 3) + kShow,
         cv);
    EXPECT_EQ(cv.px[static_cast<size_t>(10) * 400 + 10] & 0xFFFFFF, 0x00FF00u);

    w::Bytes sprite;
    w::U16(sprite, 3), w::U16(sprite, 1);
    for (int depth = 1; depth <= 1024; ++depth) sprite = sprite + Place(1, depth);
    sprite = sprite + kShow + Plain(kEnd);
    w::Bytes places = RectShape(1, 0, 0, 20, 20, 0xFFFFFFFF) + Plain(kDefineSprite, sprite, true);
    for (int depth = 1; depth <= 512; ++depth) places = places + Place(3, depth);
    Canvas none;
    heap = play(places + kShow, none);
    if (testsupport::HeapPeak::Measures()) {
        EXPECT_LE(heap, 64u << 20);  // (524,288 things would take over 100 MB)
    }
}

TEST(SwfRaster, EdgesAreCoveredByTheirArea) {
    // a rectangle from x = 2.5 to 7.5: the pixels it half covers are half blended
    w::Bytes tags = RectShape(1, 2.5, 2, 5, 6, 0xFFFFFFFF) + Place(1, 1) + kShow;
    w::Bytes file = w::Movie(Plain(kSetBackgroundColor, {0, 0, 0}) + tags, 8, false, 400, 400, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 4, 4), 0xFFFFFFu);
    uint32_t half = Draw(m, p, 2, 4) & 0xFF;
    EXPECT_NEAR(static_cast<int>(half), 128, 2);
    EXPECT_NEAR(static_cast<int>(Draw(m, p, 7, 4) & 0xFF), 128, 2);
    EXPECT_EQ(Draw(m, p, 8, 4), 0u);
}

TEST(SwfRaster, ClippedSweepsEqualWholeOnesAndTheCoveredArea) {
    // star-shaped hexagons reaching past every side; the clip's left side is where edges are cut
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(10, 90), reach(5, 90), turn(0, 1);
    const PixelBox box{37, 21, 81, 90};
    int worst = 0;
    for (int n = 0; n < 24; ++n) {
        double pts[12], angles[6];
        for (double& a : angles) a = turn(rng);
        std::sort(angles, angles + 6);
        const double cx = at(rng), cy = at(rng);
        for (int i = 0; i < 6; ++i) {
            const double r = reach(rng), a = angles[i] * 2 * std::numbers::pi;
            pts[2 * i] = cx + r * std::cos(a), pts[2 * i + 1] = cy + r * std::sin(a);
        }
        auto winding = [&pts](double px, double py) {
            int w = 0;
            for (int i = 0; i < 6; ++i) {
                const double x0 = pts[2 * i], y0 = pts[2 * i + 1], x1 = pts[(2 * i + 2) % 12], y1 = pts[(2 * i + 3) % 12];
                if ((y0 <= py) != (y1 <= py) && x0 + (py - y0) / (y1 - y0) * (x1 - x0) < px) w += y1 > y0 ? 1 : -1;
            }
            return w;
        };
        std::vector<int> cov[2];
        for (int pass = 0; pass < 2; ++pass) {
            Rasterizer r;
            r.Size(100, 100);
            if (pass) r.Clip(box);
            for (int i = 0; i < 6; ++i) r.Line(pts[2 * i], pts[2 * i + 1], pts[(2 * i + 2) % 12], pts[(2 * i + 3) % 12]);
            cov[pass].assign(100 * 100, 0);
            r.Sweep([&](int y, const Span* s, size_t count) {
                for (size_t j = 0; j < count; ++j)
                    for (int i = 0; i < s[j].n; ++i) cov[pass][y * 100 + s[j].x + i] = static_cast<int>(s[j].cov ? s[j].cov[i] : s[j].k);
            });
        }
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                ASSERT_EQ(cov[1][y * 100 + x], in ? cov[0][y * 100 + x] : 0) << "polygon " << n << " at " << x << "," << y;
                if (y % 9 || x % 4) continue;  // the area by 32 x 32 samples, on a few pixels
                int inside = 0;
                for (int a = 0; a < 32; ++a)
                    for (int b = 0; b < 32; ++b) inside += winding(x + (a + 0.5) / 32, y + (b + 0.5) / 32) != 0;
                worst = std::max(worst, std::abs(cov[0][y * 100 + x] - (inside * 255 + 512) / 1024));
            }
    }
    EXPECT_LE(worst, 4);
}

TEST(SwfRaster, Sse2LoopsGiveWhatThePlainLoopsGive) {
    // the benchmark movie's ramps, colours and coverages, each frame drawn both ways
    const w::Bytes file = bench::MakeMovie(3);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    for (int f = 0; f < 3; ++f, p.Tick()) {
        Canvas plain, simd;
        for (bool on : {false, true}) {
            Canvas& c = on ? simd : plain;
            c.Reset(500, 360, 0x80402010u);
            UseSimd(on);
            p.Render(c, StageMatrix(m, 0.9, 0.9, 3.5, 0));
        }
        UseSimd(true);
        size_t differing = 0;
        for (size_t i = 0; i < plain.px.size(); ++i) differing += plain.px[i] != simd.px[i];
        EXPECT_EQ(differing, 0u) << "frame " << f;
    }
}

TEST(SwfRaster, VectorLoopsGiveWhatThePlainLoopsGiveInEveryPaint) {
    EXPECT_EQ(check::VectorPathsDiffer(), "");
}

TEST(SwfPlayer, TimelineActionsAndGotoMoveTheDisplayList) {
    // frame 1: a red square at 0,0; frame 2: moved to 10,10 and "stop"; frame 3: removed; "play" in 3
    w::Bytes stop = {0x07, 0x00}, play = {0x06, 0x00};
    w::Bytes tags = RectShape(1, 0, 0, 5, 5, 0xFF0000FF) + Place(1, 1) + kShow + Place(0, 1, 10, 10) +
                    Plain(kDoAction, stop) + kShow + Plain(kRemoveObject2, {1, 0}) + Plain(kDoAction, play) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 400, 400, 12, 3);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(p.TotalFrames(), 3);
    EXPECT_EQ(p.FrameNum(), 1);
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFF0000u);
    p.Tick();
    EXPECT_EQ(p.FrameNum(), 2);
    EXPECT_FALSE(p.Playing());
    EXPECT_EQ(Draw(m, p, 12, 12), 0xFF0000u);
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFFFFFFu);
    p.Tick();
    EXPECT_EQ(p.FrameNum(), 2);  // stopped
    p.GotoFrame(3);
    EXPECT_TRUE(p.Playing());  // the frame's own "play"
    EXPECT_EQ(Draw(m, p, 12, 12), 0xFFFFFFu);
    p.GotoFrame(0);  // the first frame, rebuilt
    EXPECT_EQ(p.FrameNum(), 1);
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFF0000u);
    p.GotoFrame(99);
    EXPECT_EQ(p.FrameNum(), 3);
    p.Play();  // at the end: starts over
    EXPECT_EQ(p.FrameNum(), 1);
}

TEST(SwfPlayer, ClipDepthMasksTheLayersAboveIt) {
    // mask: a square at 0..10 (depth 1, clips to 3); under it a blue square 0..20 at depth 2;
    // above the clip a green one at depth 4
    w::Bytes tags = RectShape(1, 0, 0, 10, 10, 0x000000FF) + RectShape(2, 0, 0, 20, 20, 0x0000FFFF) +
                    RectShape(3, 15, 15, 5, 5, 0x00FF00FF) + Place(1, 1, 0, 0, 3) + Place(2, 2) + Place(3, 4) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 400, 400, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 5, 5), 0x0000FFu);
    EXPECT_EQ(Draw(m, p, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(Draw(m, p, 17, 17), 0x00FF00u);
}

TEST(SwfPlayer, SpritesRunTheirOwnTimeline) {
    w::Bytes inner = Place(1, 1) + kShow + Place(0, 1, 10, 0) + kShow + Plain(kEnd);
    w::Bytes sprite;
    w::U16(sprite, 2);
    w::U16(sprite, 2);
    sprite.insert(sprite.end(), inner.begin(), inner.end());
    w::Bytes tags = RectShape(1, 0, 0, 5, 5, 0xFF0000FF) + Plain(kDefineSprite, sprite) + Place(2, 1) +
                    Plain(kDoAction, {0x07, 0}) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 400, 400, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFF0000u);
    p.Tick();  // the root is stopped; the sprite moves on
    EXPECT_EQ(Draw(m, p, 12, 2), 0xFF0000u);
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFFFFFFu);
    p.Tick();  // and loops
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFF0000u);
}

// Update against a whole drawing of each frame: pixel for pixel, and only the area that changed is
// drawn again.
struct Compared {
    PixelBox changed;
    size_t differing = 0;
};
Compared UpdateAgainstRender(const Movie& m, Player& p, Canvas& kept, const Matrix& toDevice, int wd, int ht) {
    Compared r;
    const uint32_t bg = 0xFF000000u | m.BackgroundRgb();
    r.changed = p.Update(kept, wd, ht, toDevice, bg);
    Canvas whole;
    whole.Reset(wd, ht, bg);
    p.Render(whole, toDevice);
    for (size_t i = 0; i < whole.px.size(); ++i) r.differing += kept.px[i] != whole.px[i];
    return r;
}

TEST(SwfPlayer, UpdateDrawsAgainOnlyWhatChangedAndEqualsAWholeDrawing) {
    // depth 1 red square, 2 blue square far away, 3 a mask over depth 4 (green), then frames that
    // change nothing, move the red one by a fraction of a pixel, move the mask, remove the blue one
    w::Bytes tags = RectShape(1, 0, 0, 10, 10, 0xFF0000FF) + RectShape(2, 0, 0, 10, 10, 0x0000FFFF) +
                    RectShape(3, 0, 0, 12, 12, 0x000000FF) + RectShape(4, 0, 0, 30, 30, 0x00FF00FF) + Place(1, 1, 2.5, 2.5) +
                    Place(2, 2, 60, 60) + Place(3, 3, 40, 5.25, 4) + Place(4, 4, 35, 0) + kShow + kShow +
                    Place(0, 1, 4.75, 3.5) + kShow + Place(0, 3, 44, 9) + kShow + Plain(kRemoveObject2, {2, 0}) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 1600, 1600, 12, 5);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    Canvas kept;
    const Matrix toDevice = StageMatrix(m, 1, 1, 0, 0);
    auto inside = [](const PixelBox& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; };
    Compared c = UpdateAgainstRender(m, p, kept, toDevice, 80, 80);
    EXPECT_EQ(c.changed, (PixelBox{0, 0, 80, 80})) << "the first frame is drawn whole";
    EXPECT_EQ(c.differing, 0u);
    p.Tick();
    c = UpdateAgainstRender(m, p, kept, toDevice, 80, 80);
    EXPECT_TRUE(c.changed.Empty()) << "a frame that changes nothing draws nothing";
    p.Tick();
    c = UpdateAgainstRender(m, p, kept, toDevice, 80, 80);
    EXPECT_EQ(c.differing, 0u) << "moved by a fraction of a pixel";
    EXPECT_TRUE(inside(c.changed, 3, 3) && inside(c.changed, 14, 13));
    EXPECT_FALSE(inside(c.changed, 65, 65) || inside(c.changed, 45, 10)) << "the others stay as they are";
    p.Tick();
    c = UpdateAgainstRender(m, p, kept, toDevice, 80, 80);
    EXPECT_EQ(c.differing, 0u) << "the mask moved";
    EXPECT_TRUE(inside(c.changed, 41, 6) && inside(c.changed, 55, 20));
    EXPECT_FALSE(inside(c.changed, 65, 65));
    EXPECT_EQ(kept.px[static_cast<size_t>(15) * 80 + 50] & 0xFFFFFF, 0x00FF00u) << "green through the mask";
    p.Tick();
    c = UpdateAgainstRender(m, p, kept, toDevice, 80, 80);
    EXPECT_EQ(c.differing, 0u) << "the blue one removed";
    EXPECT_TRUE(inside(c.changed, 65, 65));
    EXPECT_FALSE(inside(c.changed, 5, 5));
    // another size or another stage matrix: drawn whole
    c = UpdateAgainstRender(m, p, kept, StageMatrix(m, 0.5, 0.5, 3, 0), 80, 80);
    EXPECT_EQ(c.changed, (PixelBox{0, 0, 80, 80}));
    EXPECT_EQ(c.differing, 0u);
    c = UpdateAgainstRender(m, p, kept, toDevice, 64, 48);
    EXPECT_EQ(c.changed, (PixelBox{0, 0, 64, 48}));
    EXPECT_EQ(c.differing, 0u);
}

TEST(SwfPlayer, UpdateOfTheBenchmarkMovieEqualsAWholeDrawing) {
    // 300 turning shapes: gradients, a picture, lines, text and a mask, partly off the stage
    const w::Bytes file = bench::MakeMovie(4);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    Canvas kept;
    const Matrix toDevice = StageMatrix(m, 0.75, 0.75, 10, -20);
    for (int f = 0; f < 4; ++f, p.Tick()) {
        const Compared c = UpdateAgainstRender(m, p, kept, toDevice, 400, 260);
        EXPECT_FALSE(c.changed.Empty());
        EXPECT_EQ(c.differing, 0u) << "frame " << f;
        // drawn inside a box only: the same pixels there, none outside
        const PixelBox box{37 + 50 * f, 21 + 30 * f, 251 - 20 * f, 190 - 10 * f};
        auto in = [&box](int x, int y) { return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1; };
        Canvas part;
        part.Reset(400, 260, 0xFF000000u | m.BackgroundRgb());
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 400; ++x)
                if (!in(x, y)) part.px[static_cast<size_t>(y) * 400 + x] = 0x12345678u;
        part.clip = box;
        p.Render(part, toDevice);
        size_t inside = 0, outside = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 400; ++x) {
                const size_t i = static_cast<size_t>(y) * 400 + x;
                if (in(x, y)) inside += part.px[i] != kept.px[i];
                else outside += part.px[i] != 0x12345678u;
            }
        EXPECT_EQ(inside, 0u) << "frame " << f;
        EXPECT_EQ(outside, 0u) << "frame " << f;
    }
}

// Damaged and hostile movies: each plays what it can.
TEST(SwfHostile, BrokenMoviesPlayWhatTheyCan) {
    struct Case {
        const char* what;
        w::Bytes tags;
        int frames;
    };
    // a sprite that places itself
    w::Bytes self = Place(7, 1) + kShow + Plain(kEnd);
    w::Bytes selfSprite = {7, 0, 1, 0};
    selfSprite.insert(selfSprite.end(), self.begin(), self.end());
    // a shape of 100,000 edges
    w::Bytes many;
    {
        w::U16(many, 1);
        w::Rect(many, 0, 8000, 0, 8000);
        w::U8(many, 1), w::U8(many, 0), w::Rgba(many, 0x808080FF, true), w::U8(many, 0);
        w::Records r(many, 1, 0);
        r.Move(0, 0, 0, 1);
        for (int i = 0; i < 100000; ++i) r.Line((i * 37) % 8000, (i * 91) % 8000);
        r.End();
    }
    // gradients of 0 and 15 stops, and a fill naming a missing picture
    auto styled = [](const w::Bytes& style) {
        w::Bytes b;
        w::U16(b, 1);
        w::Rect(b, 0, 400, 0, 400);
        w::U8(b, 1);
        b.insert(b.end(), style.begin(), style.end());
        w::U8(b, 0);
        w::Records r(b, 1, 0);
        r.Move(0, 0, 0, 1), r.Line(400, 0), r.Line(400, 400), r.Line(0, 0);
        r.End();
        return Plain(kDefineShape3, b);
    };
    w::Bytes grad0 = {0x10};
    w::Matrix(grad0, 1, 0, 0, 1, 0, 0);
    grad0.push_back(0);
    w::Bytes grad15 = {0x12};
    w::Matrix(grad15, 0.01, 0, 0, 0.01, 200, 200);
    grad15.push_back(15);
    for (int i = 0; i < 15; ++i) grad15.insert(grad15.end(), {static_cast<uint8_t>(i * 17), 255, 0, 0, 255});
    w::Bytes bitmap = {0x41, 9, 0};
    w::Matrix(bitmap, 20, 0, 0, 20, 0, 0);
    // pictures that claim 4000 x 4000 pixels and hold a few bytes of data, fifty times
    w::Bytes liars;
    for (int i = 0; i < 50; ++i) {
        w::Bytes b = {static_cast<uint8_t>(i + 10), 0, 5, 0xA0, 0x0F, 0xA0, 0x0F, 0x78, 0x9C, 0x63, 0x00, 0x00};
        liars = liars + Plain(kDefineBitsLossless2, b);
    }
    std::vector<Case> cases = {
        {"pictures short of their size", liars + kShow, 1},
        {"ids that name nothing", Place(42, 1) + Place(0, 9) + kShow, 1},
        {"depth 65535 and a removal of nothing", RectShape(1, 0, 0, 5, 5, 0xFF) + Place(1, 65535) +
                                                  Plain(kRemoveObject2, {3, 0}) + kShow, 1},
        {"a sprite that places itself", Plain(kDefineSprite, selfSprite) + Place(7, 1) + kShow, 1},
        {"65,535 frames", Plain(kShowFrame), 65535},
        {"100,000 edges", Plain(kDefineShape3, many) + Place(1, 1) + kShow, 1},
        {"0 stops", styled(grad0) + Place(1, 1) + kShow, 1},
        {"15 stops", styled(grad15) + Place(1, 1) + kShow, 1},
        {"a missing picture", styled(bitmap) + Place(1, 1) + kShow, 1},
        {"a goto loop", Plain(kDoAction, {0x81, 2, 0, 0, 0, 0}) + kShow, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w::Bytes file = w::Movie(c.tags, 8, false, 400, 400, 0, c.frames);
        Movie m(file.data(), file.size());
        ASSERT_TRUE(m.valid());
        Player p(m);
        for (int i = 0; i < 3; ++i) {
            Draw(m, p, 0, 0);
            p.Tick();
        }
        p.GotoFrame(c.frames);
        EXPECT_EQ(p.FrameNum(), c.frames);
        Draw(m, p, 0, 0);
    }
}

// One DefineShape4 (`id`) of a fill and nine line styles (every cap and join, 1 to 13 pixels, some
// translucent) over runs of edges whose styles interleave: some runs go on where their style's last
// run ended, some name styles past the table. `keep` 0 writes every run; k only the runs of style k,
// each from a move to its start (and the fill only with style 1).
w::Bytes InterleavedStyles(int id, int keep) {
    w::Bytes b;
    w::U16(b, static_cast<unsigned>(id));
    w::Rect(b, 0, 8000, 0, 6000), w::Rect(b, 0, 8000, 0, 6000), w::U8(b, 0);
    w::U8(b, 1), w::U8(b, 0x00), w::Rgba(b, 0x3060C0A0, true);
    w::U8(b, 9);
    for (int i = 0; i < 9; ++i) {
        const int join = i / 3;
        w::U16(b, static_cast<unsigned>(20 + 30 * i));
        {
            w::Bits bits(b);
            bits.Put(static_cast<uint32_t>(i % 3), 2), bits.Put(static_cast<uint32_t>(join), 2), bits.Put(0, 1);
            bits.Put(0, 3), bits.Put(0, 5), bits.Put(0, 1), bits.Put(static_cast<uint32_t>((i + 1) % 3), 2);
        }
        if (join == 2) w::U16(b, 3 * 256);
        w::Rgba(b, 0x10000000u * static_cast<uint32_t>(i + 3) + 0x00503000u * static_cast<uint32_t>(i) + (i % 2 ? 0x90u : 0xFFu), true);
    }
    {
        w::Records r(b, 1, 4);
        r.Move(1000, 1000, 0, keep <= 1 ? 1 : 0, 0);
        r.Line(7000, 1500), r.Line(6000, 5000), r.Line(1000, 1000);
        std::mt19937 rng(52);
        auto pick = [&rng](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
        auto step = [&pick](int32_t& x, int32_t& y) {
            x = std::clamp(x + pick(-600, 600), 200, 7800), y = std::clamp(y + pick(-600, 600), 200, 5800);
        };
        int32_t x = 4000, y = 3000;
        std::vector<std::pair<int32_t, int32_t>> lastEnd(12, {-1, -1});
        int style = 0;
        bool first = true;
        for (int run = 0; run < 80; ++run) {
            lastEnd[style] = {x, y};
            style = pick(0, 11);  // 10 and 11 are past the table
            if (lastEnd[style].first >= 0 && pick(0, 2) == 0) x = lastEnd[style].first, y = lastEnd[style].second;
            const bool written = keep == 0 || style == keep;
            if (written) r.Move(x, y, first ? 0 : -1, first ? 0 : -1, style), first = false;
            for (int i = 0; i < 3; ++i) {
                step(x, y);
                if (i == 2) {
                    const int32_t cx = x, cy = y;
                    step(x, y);
                    if (written) r.Curve(cx, cy, x, y);
                } else if (written) {
                    r.Line(x, y);
                }
            }
        }
        r.End();
    }
    return Plain(kDefineShape4, b);
}

// Each style's edges are found once for the shape and stroked in the order of the records: the
// shape draws what its styles draw one at a time, each a shape of its own edges alone, pixel for pixel.
TEST(SwfRaster, ManyLineStylesDrawAsEachStyleAlone) {
    w::Bytes whole = InterleavedStyles(1, 0) + Place(1, 1) + kShow, apart;
    for (int k = 1; k <= 9; ++k) apart = apart + InterleavedStyles(k, k) + Place(k, k);
    apart = apart + kShow;
    const w::Bytes wholeFile = w::Movie(whole, 8, false, 8000, 6000, 12, 1);
    const w::Bytes apartFile = w::Movie(apart, 8, false, 8000, 6000, 12, 1);
    Movie a(wholeFile.data(), wholeFile.size()), b(apartFile.data(), apartFile.size());
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    Player pa(a), pb(b);
    for (double scale : {1.0, 0.37}) {
        Canvas ca, cb;
        ca.Reset(400, 300, 0xFFFFFFFFu), cb.Reset(400, 300, 0xFFFFFFFFu);
        pa.Render(ca, StageMatrix(a, scale, scale * 1.3, 3.3, 1.7));
        pb.Render(cb, StageMatrix(b, scale, scale * 1.3, 3.3, 1.7));
        size_t drawn = 0, differing = 0;
        for (size_t i = 0; i < ca.px.size(); ++i) drawn += ca.px[i] != 0xFFFFFFFFu, differing += ca.px[i] != cb.px[i];
        EXPECT_GT(drawn, 4000u) << "scale " << scale;
        EXPECT_EQ(differing, 0u) << "scale " << scale;
    }
}

// A style's runs go on where its last run ended though other styles' edges come between: the two
// edges of the thick line meet in a mitred corner, not in two butt ends.
TEST(SwfRaster, ARunOfALineStyleJoinsItsLastAcrossOtherStyles) {
    w::Bytes b;
    w::U16(b, 1);
    w::Rect(b, 0, 4000, 0, 4000), w::Rect(b, 0, 4000, 0, 4000), w::U8(b, 0);
    w::U8(b, 0), w::U8(b, 2);
    for (uint32_t rgba : {0x000000FFu, 0x0000FFFFu}) {
        w::U16(b, 200);
        {
            w::Bits bits(b);
            bits.Put(1, 2), bits.Put(2, 2), bits.Put(0, 1), bits.Put(0, 3), bits.Put(0, 5), bits.Put(0, 1), bits.Put(1, 2);
        }
        w::U16(b, 3 * 256);
        w::Rgba(b, rgba, true);
    }
    {
        w::Records r(b, 0, 2);
        r.Move(1000, 1000, -1, -1, 1), r.Line(3000, 1000);
        r.Move(500, 3000, -1, -1, 2), r.Line(1500, 3000);
        r.Move(3000, 1000, -1, -1, 1), r.Line(3000, 3000);
        r.End();
    }
    const w::Bytes file = w::Movie(Plain(kDefineShape4, b) + Place(1, 1) + kShow, 8, false, 4000, 4000, 12, 1);
    Movie m(file.data(), file.size());
    ASSERT_TRUE(m.valid());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 154, 46, 200, 200), 0x000000u) << "the outer corner of the mitre";
    EXPECT_EQ(Draw(m, p, 50, 150, 200, 200), 0x0000FFu) << "the other style";
}

}  // namespace
}  // namespace flash::swf

namespace flash::swf {
namespace {

TEST(SwfFrameClock, CountsPeriodsWithoutBurstsAndRateZeroIsTheSlowest) {
    FrameClock c(8);
    c.Restart(0);
    EXPECT_EQ(c.Due(124999), 0);
    EXPECT_EQ(c.Due(125000), 1);
    EXPECT_EQ(c.Due(125000 + 2 * 125000), 2);
    EXPECT_EQ(c.Due(10'000'000), 4) << "a stall gives a few frames, not a burst";
    EXPECT_GT(c.NextDue(), 10'000'000);
    FrameClock slow(0);
    EXPECT_EQ(slow.PeriodMicros(), 256'000'000);
}

}  // namespace
}  // namespace flash::swf

namespace flash::swf {
namespace {

// The control's frame clock (moved here with it): 1-based, holding on the last frame.
TEST(SwfMovieClock, CountsFromOneAndHoldsOnTheLast) {
    writer::Bytes shows;
    for (int i = 0; i < 5; ++i) writer::Tag(shows, kShowFrame, {});
    writer::Bytes file = writer::Movie(shows, 8, false, 400, 400, 10, 5);
    Movie m(file.data(), file.size());
    int64_t now = 0;
    MovieClock t(m, [&] { return now; });
    EXPECT_EQ(t.FrameNum(), 1);
    now += 250'000;
    EXPECT_EQ(t.FrameNum(), 3);
    now += 10'000'000;
    EXPECT_EQ(t.FrameNum(), 5) << "holds on the last frame, where the host's end test fires";
    t.Play();
    EXPECT_EQ(t.FrameNum(), 1) << "play at the end starts over";
    t.GotoFrame(0);
    EXPECT_EQ(t.FrameNum(), 1);
    t.GotoFrame(99);
    EXPECT_EQ(t.FrameNum(), 5);
    t.GotoFrame(2);
    t.Stop();
    now += 1'000'000;
    EXPECT_EQ(t.FrameNum(), 2);
}

}  // namespace
}  // namespace flash::swf

namespace flash::swf {
namespace {

w::Bytes SquareEdges(int32_t x0, int32_t y0, int32_t side, int fill1) {
    w::Bytes b;
    w::Records r(b, 1, 0);
    r.Move(x0, y0, 0, fill1);
    r.Line(x0 + side, y0), r.Line(x0 + side, y0 + side), r.Line(x0, y0 + side), r.Line(x0, y0);
    r.End();
    return b;
}

// A font (id 5) of one glyph, a square filling the em (1024 units, baseline at the bottom), and a
// text (id 6) of that glyph twice, at (40, 400) twips, 20 px high, `advance` twips apart, in the
// colour given (with its alpha for DefineText2).
w::Bytes TwoSquareGlyphs(int advance, uint32_t rgba, bool alpha) {
    w::Bytes font;
    w::U16(font, 5);
    w::U16(font, 2);  // offset of glyph 0 after the one-entry table
    w::Bytes glyph = SquareEdges(0, -1024, 1024, 1);
    font.insert(font.end(), glyph.begin(), glyph.end());
    w::Bytes text;
    w::U16(text, 6);
    w::Rect(text, 0, 4000, 0, 4000);
    w::Matrix(text, 1, 0, 0, 1, 0, 0);
    w::U8(text, 1), w::U8(text, 11);  // glyph bits, advance bits
    w::U8(text, 0x80 | 0x08 | 0x04 | 0x01 | 0x02);
    w::U16(text, 5);
    w::Rgba(text, rgba, alpha);
    w::U16(text, 40), w::U16(text, 400);  // x, y offsets (twips)
    w::U16(text, 400);                    // height: 20 px
    w::U8(text, 2);
    {
        w::Bits bits(text);
        bits.Put(0, 1), bits.PutSigned(advance, 11);
        bits.Put(0, 1), bits.PutSigned(advance, 11);
    }
    w::U8(text, 0);
    return Plain(kDefineFont, font) + Plain(alpha ? kDefineText2 : kDefineText, text) + Place(6, 1) + kShow;
}

TEST(SwfPlayer, StaticTextDrawsGlyphShapesInItsColour) {
    // red, the glyph twice 30 px apart
    w::Bytes tags = TwoSquareGlyphs(600, 0xFF000000, false);
    w::Bytes file = w::Movie(tags, 8, false, 2000, 2000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 10, 10, 100, 100), 0xFF0000u) << "first glyph: x 2..22, y 0..20";
    EXPECT_EQ(Draw(m, p, 40, 10, 100, 100), 0xFF0000u) << "second glyph: x 32..52";
    EXPECT_EQ(Draw(m, p, 27, 10, 100, 100), 0xFFFFFFu);
    EXPECT_EQ(Draw(m, p, 10, 25, 100, 100), 0xFFFFFFu);
}

TEST(SwfPlayer, OverlappingGlyphsOfOneTranslucentColourAreOnePath) {
    // the square glyph twice, 20 px high and 15 px apart (x 2..22 and 17..37), half-transparent red
    w::Bytes tags = TwoSquareGlyphs(300, 0xFF000080, true);
    w::Bytes file = w::Movie(tags, 8, false, 2000, 2000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    const uint32_t once = Draw(m, p, 10, 10, 100, 100);
    EXPECT_EQ(once, 0xFF7F7Fu);
    EXPECT_EQ(Draw(m, p, 20, 10, 100, 100), once) << "where the glyphs overlap";
    EXPECT_EQ(Draw(m, p, 30, 10, 100, 100), once);
}

TEST(SwfPlayer, MorphShapesAreDrawnAtTheirRatio) {
    w::Bytes morph;
    w::U16(morph, 3);
    w::Rect(morph, 0, 400, 0, 400);
    w::Rect(morph, 0, 400, 0, 400);
    w::Bytes styles = {1, 0x00, 255, 0, 0, 255, 0, 0, 255, 255, 0};  // red -> blue, no lines
    w::Bytes start = SquareEdges(0, 0, 100, 1), end = SquareEdges(200, 200, 100, 1);
    w::U32(morph, static_cast<uint32_t>(styles.size() + start.size()));
    morph.insert(morph.end(), styles.begin(), styles.end());
    morph.insert(morph.end(), start.begin(), start.end());
    morph.insert(morph.end(), end.begin(), end.end());
    w::Bytes place;
    w::U8(place, 0x02 | 0x10);
    w::U16(place, 1), w::U16(place, 3), w::U16(place, 32768);  // ratio one half
    w::Bytes tags = Plain(kDefineMorphShape, morph) + Plain(kPlaceObject2, place) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 400, 400, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    uint32_t c = Draw(m, p, 7, 7);  // the square at 5..10 px, half way from red to blue
    EXPECT_NEAR(static_cast<int>(c >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 2);
    EXPECT_EQ(Draw(m, p, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(Draw(m, p, 12, 12), 0xFFFFFFu);
}

}  // namespace
}  // namespace flash::swf

namespace flash::swf {
namespace {

// A DefineButton2: each (states, shape id) a record at depth 1.. placed at the origin; one action
// list run on `condition`.
w::Bytes Button2(int id, bool menu, const std::vector<std::pair<uint8_t, int>>& records, uint16_t condition,
                 const w::Bytes& actions) {
    w::Bytes b;
    w::U16(b, static_cast<unsigned>(id));
    w::U8(b, menu ? 1 : 0);
    w::Bytes recs;
    int depth = 1;
    for (auto [states, shape] : records) {
        w::U8(recs, states);
        w::U16(recs, static_cast<unsigned>(shape));
        w::U16(recs, static_cast<unsigned>(depth++));
        w::Matrix(recs, 1, 0, 0, 1, 0, 0);
        w::U8(recs, 0);  // identity colour transform
    }
    w::U8(recs, 0);
    w::U16(b, static_cast<unsigned>(2 + recs.size()));
    b.insert(b.end(), recs.begin(), recs.end());
    w::U16(b, 0);  // the last condition
    w::U8(b, condition & 0xFF), w::U8(b, condition >> 8);
    b.insert(b.end(), actions.begin(), actions.end());
    w::U8(b, 0);
    return Plain(kDefineButton2, b);
}

w::Bytes PlaceScaled(int id, int depth, double scale, double rotate, double tx, double ty) {
    w::Bytes b;
    w::U8(b, 0x02 | 0x04);
    w::U16(b, static_cast<unsigned>(depth));
    w::U16(b, static_cast<unsigned>(id));
    double c = std::cos(rotate) * scale, s = std::sin(rotate) * scale;
    w::Matrix(b, c, s, -s, c, static_cast<int32_t>(tx * 20), static_cast<int32_t>(ty * 20));
    return Plain(kPlaceObject2, b);
}

// Up red, over green, down blue, hit a 10 x 10 square; placed twice as large at (20, 20): the
// button covers 20..40. Its release goes to frame 2 (which shows a white square at 0..5).
struct ButtonMovie {
    explicit ButtonMovie(bool menu = false, const w::Bytes& more = {}) {
        w::Bytes gotoFrame2 = {0x81, 2, 0, 1, 0};
        w::Bytes tags = RectShape(1, 0, 0, 10, 10, 0xFF0000FF) + RectShape(2, 0, 0, 10, 10, 0x00FF00FF) +
                        RectShape(3, 0, 0, 10, 10, 0x0000FFFF) + RectShape(4, 0, 0, 10, 10, 0x000000FF) +
                        RectShape(5, 0, 0, 5, 5, 0xFFFF00FF) +
                        Button2(10, menu, {{kStateUp, 1}, {kStateOver, 2}, {kStateDown, 3}, {kStateHit, 4}},
                                kOverDownToOverUp, gotoFrame2) +
                        more + PlaceScaled(10, 2, 2, 0, 20, 20) + Plain(kDoAction, {0x07, 0}) + kShow + Place(5, 1) + kShow;
        file = w::Movie(Plain(kSetBackgroundColor, {0x80, 0x80, 0x80}) + tags, 8, false, 1000, 1000, 12, 2);
    }
    w::Bytes file;
};

constexpr double kTw = 20;

TEST(SwfButton, ThePointerMovesItThroughItsStatesAndReleaseRunsItsActions) {
    ButtonMovie bm;
    Movie m(bm.file.data(), bm.file.size());
    ASSERT_EQ(m.KindOf(10), Movie::Kind::kButton);
    Player p(m);
    auto at = [&](int x, int y) { return Draw(m, p, x, y, 50, 50); };
    EXPECT_EQ(at(30, 30), 0xFF0000u) << "up";
    EXPECT_EQ(at(45, 45), 0x808080u);
    p.Pointer(30 * kTw, 30 * kTw, false);
    EXPECT_TRUE(p.PointerOnButton());
    EXPECT_EQ(at(30, 30), 0x00FF00u) << "over";
    p.Pointer(45 * kTw, 30 * kTw, false);
    EXPECT_FALSE(p.PointerOnButton());
    EXPECT_EQ(at(30, 30), 0xFF0000u) << "left: up again";
    p.Pointer(30 * kTw, 30 * kTw, false);
    p.Pointer(30 * kTw, 30 * kTw, true);
    EXPECT_EQ(at(30, 30), 0x0000FFu) << "down";
    p.Pointer(45 * kTw, 30 * kTw, true);
    EXPECT_EQ(at(30, 30), 0x00FF00u) << "held and dragged out: over";
    p.Pointer(45 * kTw, 30 * kTw, false);
    EXPECT_EQ(at(30, 30), 0xFF0000u) << "released outside: up, no action";
    EXPECT_EQ(p.FrameNum(), 1);
    p.Pointer(39 * kTw, 21 * kTw, false);
    p.Pointer(39 * kTw, 21 * kTw, true);
    p.Pointer(45 * kTw, 30 * kTw, true);
    p.Pointer(38 * kTw, 22 * kTw, true);
    EXPECT_EQ(at(30, 30), 0x0000FFu) << "dragged back in: down again";
    p.Pointer(38 * kTw, 22 * kTw, false);
    EXPECT_EQ(p.FrameNum(), 2) << "the release ran the go-to";
    EXPECT_FALSE(p.Playing());
    EXPECT_EQ(at(2, 2), 0xFFFF00u);
    EXPECT_EQ(at(30, 30), 0x00FF00u) << "over after the click";
    p.PointerLeft();
    EXPECT_EQ(at(30, 30), 0xFF0000u);
}

// DefineButtonSound: going to up, to over, to down and the release each start their sound, with its
// sound info.
TEST(SwfButton, StateChangesStartTheirSounds) {
    w::Bytes sounds;
    w::U16(sounds, 10);
    for (unsigned id : {21u, 22u, 0u, 24u}) {
        w::U16(sounds, id);
        if (id == 24) w::U8(sounds, 0x04), w::U16(sounds, 3);  // three loops
        else if (id) w::U8(sounds, 0);
    }
    ButtonMovie bm(false, Plain(kDefineButtonSound, sounds));
    Movie m(bm.file.data(), bm.file.size());
    std::vector<int> started;
    Player p(m, [&](const Tag& t) {
        uint16_t id = 0;
        SoundInfo info;
        ASSERT_TRUE(ReadStartSound(t, id, info));
        started.push_back(id * 10 + info.loops);
    });
    p.Pointer(30 * kTw, 30 * kTw, false);  // over
    p.Pointer(45 * kTw, 30 * kTw, false);  // up
    p.Pointer(30 * kTw, 30 * kTw, false);  // over
    p.Pointer(30 * kTw, 30 * kTw, true);   // down: no sound given
    p.Pointer(30 * kTw, 30 * kTw, false);  // released over it
    EXPECT_EQ(started, (std::vector<int>{221, 211, 221, 243}));
    EXPECT_EQ(p.FrameNum(), 2) << "its action ran too";
}

TEST(SwfButton, APressThatBeganElsewhereTakesOnlyMenuButtonsDown) {
    for (bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "push");
        ButtonMovie bm(menu);
        Movie m(bm.file.data(), bm.file.size());
        Player p(m);
        p.Pointer(5 * kTw, 5 * kTw, true);
        p.Pointer(30 * kTw, 30 * kTw, true);
        EXPECT_EQ(Draw(m, p, 30, 30, 50, 50), menu ? 0x0000FFu : 0xFF0000u);
        p.Pointer(30 * kTw, 30 * kTw, false);
        EXPECT_EQ(Draw(m, p, 30, 30, 50, 50), 0x00FF00u);
        EXPECT_EQ(p.FrameNum(), menu ? 2 : 1) << "a menu item's release is a click";
    }
}

TEST(SwfButton, HitTestsTheHitShapeThroughTheButtonsMatrix) {
    // the button turned by 45 degrees about its corner at (25, 5): the hit square becomes a diamond
    w::Bytes tags = RectShape(1, 0, 0, 10, 10, 0xFF0000FF) + RectShape(4, 0, 0, 10, 10, 0x000000FF) +
                    Button2(10, false, {{kStateUp | kStateOver, 1}, {kStateHit, 4}}, 0, {}) +
                    PlaceScaled(10, 1, 1, std::numbers::pi / 4, 25, 5) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 1000, 1000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    struct Case {
        double x, y;
        bool on;
    } cases[] = {{25, 12, true}, {25, 18.5, true}, {25, 4, false}, {31, 6, false}, {19, 6, false}, {22, 12, true},
                 {17.5, 12, false}, {25, 20.5, false}};
    for (const Case& c : cases) {
        p.Pointer(c.x * kTw, c.y * kTw, false);
        EXPECT_EQ(p.PointerOnButton(), c.on) << c.x << ", " << c.y;
    }
}

TEST(SwfButton, ShapeContainsFollowsEachFillsWinding) {
    // a 0..100 square with a circular hole of radius 20 at (50, 50) (curves), the hole's edges
    // carrying the fill on their other side; and a line from (0, 150) to (100, 150) 40 twips wide
    Shape s;
    s.fills.resize(1);
    s.lines.push_back({});
    s.lines[0].width = 40;
    auto line = [&](float x0, float y0, float x1, float y1, uint32_t f0, uint32_t f1, uint32_t l = 0) {
        s.edges.push_back({x0, y0, 0, 0, x1, y1, false, f0, f1, l});
    };
    line(0, 0, 100, 0, 0, 1), line(100, 0, 100, 100, 0, 1), line(100, 100, 0, 100, 0, 1), line(0, 100, 0, 0, 0, 1);
    for (int i = 0; i < 8; ++i) {
        double a0 = i * std::numbers::pi / 4, a1 = (i + 1) * std::numbers::pi / 4, am = (a0 + a1) / 2;
        double k = 20 / std::cos(std::numbers::pi / 8);
        s.edges.push_back({static_cast<float>(50 + 20 * std::cos(a0)), static_cast<float>(50 + 20 * std::sin(a0)),
                           static_cast<float>(50 + k * std::cos(am)), static_cast<float>(50 + k * std::sin(am)),
                           static_cast<float>(50 + 20 * std::cos(a1)), static_cast<float>(50 + 20 * std::sin(a1)), true,
                           1, 0, 0});
    }
    line(0, 150, 100, 150, 0, 0, 1);
    struct Case {
        double x, y;
        bool in;
    } cases[] = {{10, 10, true}, {50, 50, false}, {50, 25, true}, {50, 31, false}, {69, 50, false}, {72, 50, true},
                 {101, 50, false}, {50, 165, true}, {50, 171, false}, {-1, 150, true}, {-25, 150, false}};
    for (const Case& c : cases) EXPECT_EQ(ShapeContains(s, c.x, c.y), c.in) << c.x << ", " << c.y;
}

TEST(SwfButton, FirstVersionButtonsTakeTheirColourTransformAndRunActionsOnRelease) {
    // DefineButton: up and hit the red square; DefineButtonCxform: red to none, green plus 255
    w::Bytes b1;
    w::U16(b1, 10);
    for (uint8_t states : {uint8_t{kStateUp | kStateOver | kStateDown | kStateHit}}) {
        w::U8(b1, states), w::U16(b1, 1), w::U16(b1, 1);
        w::Matrix(b1, 1, 0, 0, 1, 0, 0);
    }
    w::U8(b1, 0);
    b1.insert(b1.end(), {0x06, 0x00});  // play, then the end of the actions
    w::Bytes cx;
    w::U16(cx, 10);
    {
        w::Bits bits(cx);
        bits.Put(1, 1), bits.Put(1, 1), bits.Put(10, 4);
        for (int v : {0, 256, 256, 0, 255, 0}) bits.PutSigned(v, 10);
    }
    w::Bytes tags = RectShape(1, 0, 0, 10, 10, 0xFF0000FF) + Plain(kDefineButton, b1) + Plain(kDefineButtonCxform, cx) +
                    Place(10, 1) + Plain(kDoAction, {0x07, 0}) + kShow + kShow + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 1000, 1000, 12, 3);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 5, 5), 0x00FF00u) << "red through the button's transform";
    p.Tick();
    EXPECT_EQ(p.FrameNum(), 1);
    p.Pointer(5 * kTw, 5 * kTw, true);
    EXPECT_FALSE(p.Playing()) << "a press alone runs nothing";
    p.Pointer(5 * kTw, 5 * kTw, false);
    EXPECT_TRUE(p.Playing());
    p.Tick();
    EXPECT_EQ(p.FrameNum(), 2);
}

TEST(SwfButton, ActionsThatRemoveTheButtonAndDamagedButtonsAreSafe) {
    // the release goes to frame 2, where the button is gone; its action lists and records are cut
    w::Bytes tags = RectShape(4, 0, 0, 10, 10, 0x000000FF) +
                    Button2(10, false, {{kStateUp | kStateHit, 4}, {kStateOver, 77}}, kOverDownToOverUp | kOverUpToIdle,
                            {0x81, 2, 0, 1, 0}) +
                    Place(10, 1) + Plain(kDoAction, {0x07, 0}) + kShow + Plain(kRemoveObject2, {1, 0}) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 1000, 1000, 12, 2);
    Movie m(file.data(), file.size());
    Player p(m);
    p.Pointer(5 * kTw, 5 * kTw, false);
    p.Pointer(5 * kTw, 5 * kTw, true);
    p.Pointer(5 * kTw, 5 * kTw, false);
    EXPECT_EQ(p.FrameNum(), 2);
    EXPECT_FALSE(p.PointerOnButton());
    p.Pointer(6 * kTw, 6 * kTw, true);
    Draw(m, p, 0, 0);
    w::Bytes whole = Button2(10, false, {{kStateUp | kStateHit, 4}}, kOverDownToOverUp, {0x81, 2, 0, 1, 0});
    for (size_t cut = 2; cut < whole.size(); ++cut) {
        w::Bytes body(whole.begin() + 2, whole.begin() + static_cast<ptrdiff_t>(cut));
        w::Bytes t = RectShape(4, 0, 0, 10, 10, 0x000000FF) + Plain(kDefineButton2, body) + Place(10, 1) + kShow;
        w::Bytes f = w::Movie(t, 8, false, 1000, 1000, 12, 1);
        Movie mc(f.data(), f.size());
        Player pc(mc);
        pc.Pointer(5 * kTw, 5 * kTw, true);
        pc.Pointer(5 * kTw, 5 * kTw, false);
        Draw(mc, pc, 0, 0);
    }
}

TEST(SwfButton, AButtonThatHoldsItselfStopsAtTheNestingBound) {
    // every state of button 10 holds button 10, twice, and a shape
    std::vector<std::pair<uint8_t, int>> records = {{0x0F, 10}, {0x0F, 10}, {0x0F, 4}};
    w::Bytes tags = RectShape(4, 0, 0, 10, 10, 0x000000FF) + Button2(10, false, records, kOverDownToOverUp, {0x06, 0}) +
                    Place(10, 1) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 1000, 1000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    for (int i = 0; i < 6; ++i) {
        p.Pointer(5 * kTw, 5 * kTw, i % 2 == 1);
        p.Tick();
    }
    EXPECT_EQ(Draw(m, p, 5, 5), 0x000000u);
}

TEST(SwfButton, ASpriteInTheHitStateTakesThePointerByItsFirstFrame) {
    // the hit state: a sprite placing the 10 x 10 square at (20, 0), then moving it in frame 2
    w::Bytes inner = Place(4, 1, 20, 0) + kShow + Place(0, 1, 60, 60) + kShow + Plain(kEnd);
    w::Bytes sprite = {7, 0, 2, 0};
    sprite.insert(sprite.end(), inner.begin(), inner.end());
    // and a sprite that places itself many times over, in a second button's hit state
    w::Bytes selfInner;
    for (int d = 1; d <= 50; ++d) selfInner = selfInner + Place(8, d);
    selfInner = selfInner + kShow + Plain(kEnd);
    w::Bytes self = {8, 0, 1, 0};
    self.insert(self.end(), selfInner.begin(), selfInner.end());
    w::Bytes tags = RectShape(1, 0, 0, 10, 10, 0xFF0000FF) + RectShape(4, 0, 0, 10, 10, 0x000000FF) +
                    Plain(kDefineSprite, sprite) + Plain(kDefineSprite, self) +
                    Button2(10, false, {{kStateUp, 1}, {kStateHit, 7}}, 0, {}) +
                    Button2(11, false, {{kStateUp, 1}, {kStateHit, 8}}, 0, {}) + Place(10, 1) + Place(11, 2, 0, 50) +
                    kShow;
    w::Bytes file = w::Movie(tags, 8, false, 2000, 2000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    p.Pointer(25 * kTw, 5 * kTw, false);
    EXPECT_TRUE(p.PointerOnButton());
    p.Pointer(5 * kTw, 5 * kTw, false);
    EXPECT_FALSE(p.PointerOnButton()) << "the up state's square is not the hit area";
    p.Pointer(65 * kTw, 65 * kTw, false);
    EXPECT_FALSE(p.PointerOnButton()) << "only the first frame counts";
    p.Pointer(5 * kTw, 55 * kTw, false);
    EXPECT_FALSE(p.PointerOnButton()) << "a sprite of itself holds nothing to hit";
}

TEST(SwfEditText, HtmlFieldsShowTheirTextWithoutTags) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p align=\"left\"><font face=\"_sans\" size=\"12\">a &amp; b</font></p><p>c&#20013;</p>", "a & b\nc\xE4\xB8\xAD"},
        {"x<BR/>y", "x\ny"},
        {"&lt;tag&gt; &quot;q&quot;", "<tag> \"q\""},
        {"a & b &unknown; &#xZZ;", "a & b &unknown; &#xZZ;"},
        {"&#x4E2D;&#25991;", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"cut <font", "cut "},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
    EXPECT_EQ(Utf8Codes("a\xE4\xB8\xAD\xFF"), (std::u32string{U'a', U'\x4E2D', 0xFF}));
}

TEST(SwfEditText, FieldsAreReadWithTheirLayout) {
    w::EditTextFields f;
    f.id = 3, f.x0 = -40, f.x1 = 2000, f.y0 = 0, f.y1 = 1000, f.font = 2, f.height = 360, f.rgba = 0x11223380;
    f.align = 2, f.leftMargin = 20, f.rightMargin = 40, f.leading = -20, f.multiline = true, f.wordWrap = true;
    f.border = true, f.text = "\xE4\xB8\xAD\xE6\x96\x87 <b>x</b>";
    for (int version : {5, 8}) {
        for (bool html : {false, true}) {
            f.html = html;
            w::Bytes body = w::EditText(f);
            Tag t{kDefineEditText, body.data(), static_cast<uint32_t>(body.size())};
            uint16_t id = 0;
            EditText e;
            ASSERT_TRUE(ReadEditText(t, version, id, e));
            EXPECT_EQ(id, 3);
            EXPECT_EQ(e.bounds.xMin, -40);
            EXPECT_EQ(e.bounds.yMax, 1000);
            EXPECT_TRUE(e.hasFont);
            EXPECT_EQ(e.font, 2);
            EXPECT_EQ(e.height, 360);
            EXPECT_EQ(e.color, (Rgba{0x11, 0x22, 0x33, 0x80}));
            EXPECT_EQ(e.align, TextAlign::kCenter);
            EXPECT_EQ(e.leftMargin, 20);
            EXPECT_EQ(e.rightMargin, 40);
            EXPECT_EQ(e.leading, -20);
            EXPECT_TRUE(e.multiline && e.wordWrap && e.border);
            EXPECT_FALSE(e.outlines || e.password);
            EXPECT_EQ(e.text, html ? "\xE4\xB8\xAD\xE6\x96\x87 x" : f.text);
            EXPECT_EQ(e.utf8, version >= 6);
        }
    }
    // cut anywhere: no read past the tag
    w::Bytes body = w::EditText(f);
    for (size_t n = 0; n < body.size(); ++n) {
        Tag t{kDefineEditText, body.data(), static_cast<uint32_t>(n)};
        uint16_t id = 0;
        EditText e;
        ReadEditText(t, 8, id, e);
    }
}

// A DefineFont3 of 'A' (a block 0.5 em wide, 0.8 em high on the baseline) and ' ', each 0.6 em on;
// ascent 0.8 em, descent 0.2 em.
w::Bytes OutlineFont(int id) {
    w::Bytes a, space;
    {
        w::Records r(a, 1, 0);
        r.Move(0, -16384, 0, 1), r.Line(10240, -16384), r.Line(10240, 0), r.Line(0, 0), r.Line(0, -16384);
        r.End();
    }
    {
        w::Records r(space, 1, 0);
        r.End();
    }
    return Plain(kDefineFont3, w::Font(id, "Blocks", {a, space}, {'A', ' '}, {12288, 12288}, 16384, 4096));
}

uint32_t DrawField(const w::EditTextFields& f, int x, int y, const DeviceTextRasterizer& device = nullptr) {
    w::Bytes tags = OutlineFont(2) + Plain(kDefineEditText, w::EditText(f)) + Place(f.id, 1) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 2000, 2000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    if (device) p.SetDeviceText(device);
    return Draw(m, p, x, y, 100, 100);
}

TEST(SwfEditText, OutlineFieldsAreLaidOutInTheMoviesGlyphs) {
    // 20 px high: a block is 10 x 16 px, 12 px on; the gutter 2 px; the first baseline at 18 px
    w::EditTextFields f;
    f.id = 3, f.x1 = 2000, f.y1 = 1000, f.font = 2, f.height = 400, f.rgba = 0xFF0000FF, f.outlines = true;
    f.text = "AA";
    struct Case {
        const char* what;
        int align;
        int x, y;
        uint32_t rgb;
    } cases[] = {
        {"left", 0, 7, 10, 0xFF0000}, {"left gap", 0, 13, 10, 0xFFFFFF}, {"left second", 0, 19, 10, 0xFF0000},
        {"left end", 0, 30, 10, 0xFFFFFF}, {"right", 1, 79, 10, 0xFF0000}, {"right start", 1, 7, 10, 0xFFFFFF},
        {"centre", 2, 43, 10, 0xFF0000}, {"centre start", 2, 7, 10, 0xFFFFFF}, {"above", 0, 7, 1, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        f.align = c.align;
        EXPECT_EQ(DrawField(f, c.x, c.y), c.rgb) << c.what;
    }
    // wrapped at 66 px: "AA AA" and "AA"; the next baseline 20 px lower
    f.align = 0, f.x1 = 1400, f.multiline = f.wordWrap = true, f.text = "AA AA AA";
    EXPECT_EQ(DrawField(f, 43, 10), 0xFF0000u);
    EXPECT_EQ(DrawField(f, 7, 30), 0xFF0000u);
    EXPECT_EQ(DrawField(f, 43, 30), 0xFFFFFFu);
    f.text = "AA\nAA", f.multiline = false;
    EXPECT_EQ(DrawField(f, 43, 10), 0xFF0000u) << "one line: the break is dropped";
}

TEST(SwfEditText, DeviceFieldsAreDrawnByTheHostOncePerSize) {
    w::EditTextFields f;
    f.id = 3, f.x1 = 2000, f.y1 = 1000, f.font = 4, f.height = 400, f.rgba = 0x0000FFFF, f.align = 2;
    f.text = "\xE4\xB8\xAD\xE6\x96\x87 test";
    w::Bytes tags = Plain(kDefineFont2, w::Font(4, "_sans", {}, {})) + Plain(kDefineEditText, w::EditText(f)) +
                    Place(3, 1, 10, 10) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 4000, 4000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    std::vector<DeviceText> asked;
    p.SetDeviceText([&](const DeviceText& dt, std::vector<uint8_t>& cov) {
        asked.push_back(dt);
        cov.assign(static_cast<size_t>(dt.width) * dt.height, 255);
        return true;
    });
    Canvas c;
    for (int i = 0; i < 2; ++i) {
        c.Reset(400, 400, 0xFFFFFFFF);
        p.Render(c, StageMatrix(m, 2, 2, 0, 0));
    }
    ASSERT_EQ(asked.size(), 1u) << "drawn once at a size";
    const DeviceText& dt = asked[0];
    EXPECT_EQ(dt.text, f.text);
    EXPECT_TRUE(dt.utf8);
    EXPECT_EQ(dt.font, "_sans");
    EXPECT_DOUBLE_EQ(dt.size, 40);
    EXPECT_EQ(dt.width, 192);
    EXPECT_EQ(dt.height, 92);
    EXPECT_EQ(dt.align, TextAlign::kCenter);
    // the field at (10, 10) stage pixels, its text 2 px inside: (24, 24) on the canvas
    EXPECT_EQ(c.px[23 * 400 + 23] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(c.px[24 * 400 + 24] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(c.px[(24 + 91) * 400 + 24 + 191] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(c.px[(24 + 92) * 400 + 24 + 191] & 0xFFFFFF, 0xFFFFFFu);
    // a password field asks for asterisks; with no host, device text is left undrawn
    f.password = true;
    asked.clear();
    EXPECT_EQ(DrawField(f, 50, 10,
                        [&](const DeviceText& t, std::vector<uint8_t>& cov) {
                            asked.push_back(t);
                            cov.assign(static_cast<size_t>(t.width) * t.height, 255);
                            return true;
                        }),
              0x0000FFu);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "*******");
    EXPECT_EQ(DrawField(f, 50, 10), 0xFFFFFFu);
}

}  // namespace
}  // namespace flash::swf
