// The SWF reader, player and renderer on small movies built in the test (flash/swf/swf_writer.h).
#include <gtest/gtest.h>

#include <zlib.h>

#include "flash/swf/frame_clock.h"
#include "flash/swf/movie_clock.h"
#include "flash/swf/swf_movie.h"
#include "flash/swf/swf_writer.h"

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

w::Bytes Plain(int code, const w::Bytes& body = {}) {
    w::Bytes tag;
    w::Tag(tag, static_cast<unsigned>(code), body);
    return tag;
}

w::Bytes operator+(w::Bytes a, const w::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const w::Bytes kShow = Plain(kShowFrame);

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
    SwfFile f = OpenSwf(file.data(), file.size());
    EXPECT_LE(f.body.size(), 1000u);
    // a header that claims 4 GB in a small file: only what is there is kept
    w::Bytes tags = RectShape(1, 0, 0, 5, 5, 0x00FF00FF) + Place(1, 1) + kShow + Place(1, 1, 10, 10) + kShow;
    w::Bytes movie = w::Movie(tags, 8, true, 400, 400, 12, 2);
    movie[4] = movie[5] = movie[6] = movie[7] = 0xFF;
    Movie big(movie.data(), movie.size());
    ASSERT_TRUE(big.valid());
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

TEST(SwfPlayer, StaticTextDrawsGlyphShapesInItsColour) {
    // one glyph, a square filling the em (1024 units, baseline at the bottom)
    w::Bytes font;
    w::U16(font, 5);
    w::U16(font, 2);  // offset of glyph 0 after the one-entry table
    w::Bytes glyph = SquareEdges(0, -1024, 1024, 1);
    font.insert(font.end(), glyph.begin(), glyph.end());
    // text: at (40, 200) twips... 20 px high, red, the glyph twice 30 px apart
    w::Bytes text;
    w::U16(text, 6);
    w::Rect(text, 0, 4000, 0, 4000);
    w::Matrix(text, 1, 0, 0, 1, 0, 0);
    w::U8(text, 1), w::U8(text, 11);  // glyph bits, advance bits
    w::U8(text, 0x80 | 0x08 | 0x04 | 0x01 | 0x02);
    w::U16(text, 5);
    w::Rgba(text, 0xFF000000, false);
    w::U16(text, 40), w::U16(text, 400);  // x, y offsets (twips)
    w::U16(text, 400);                    // height: 20 px
    w::U8(text, 2);
    {
        w::Bits bits(text);
        bits.Put(0, 1), bits.PutSigned(600, 11);
        bits.Put(0, 1), bits.PutSigned(600, 11);
    }
    w::U8(text, 0);
    w::Bytes tags = Plain(kDefineFont, font) + Plain(kDefineText, text) + Place(6, 1) + kShow;
    w::Bytes file = w::Movie(tags, 8, false, 2000, 2000, 12, 1);
    Movie m(file.data(), file.size());
    Player p(m);
    EXPECT_EQ(Draw(m, p, 10, 10, 100, 100), 0xFF0000u) << "first glyph: x 2..22, y 0..20";
    EXPECT_EQ(Draw(m, p, 40, 10, 100, 100), 0xFF0000u) << "second glyph: x 32..52";
    EXPECT_EQ(Draw(m, p, 27, 10, 100, 100), 0xFFFFFFu);
    EXPECT_EQ(Draw(m, p, 10, 25, 100, 100), 0xFFFFFFu);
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
