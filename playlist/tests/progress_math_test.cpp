// The slider's numbers: thumb place, value from x, stretched pieces, strip cuts, bands, thumb state.
#include <gtest/gtest.h>

#include <cfloat>

#include "playlist/progress_math.h"

using namespace playlist;

namespace {

// The default skin's volume bar: 4-pixel caps, 12-pixel thumb frames, margins of 2 pixels.
SliderMetrics Bar(float widthTwips, bool showThumb = true) {
    SliderMetrics m;
    m.W = widthTwips;
    m.H = 210;
    m.L = 60;
    m.R = 60;
    m.T = 180;
    m.BL = 30;
    m.BR = 30;
    m.IsShowCmd = showThumb;
    return m;
}

}  // namespace

TEST(ProgressMath, ThumbCentreFollowsTheDrawnValue) {
    struct Case {
        const char* name;
        float W;
        bool show;
        std::int32_t value, max;
        float pos;
    };
    // track = W - L - R - T' + BL + BR; pos = track * v / Max + 0.1 + L + T'/2 - BL
    const Case cases[] = {
        {"value 0 at the left end", 1500, true, 0, 100, 120.1f},
        {"half way", 1500, true, 50, 100, 750.1f},
        {"value Max at the right end", 1500, true, 100, 100, 1380.1f},
        {"above Max drawn at Max", 1500, true, 150, 100, 1380.1f},
        {"below 0 drawn at 0", 1500, true, -5, 100, 120.1f},
        {"Max 0 stands where value 0 does", 1500, true, 7, 0, 120.1f},
        {"no thumb: its width counts 0", 1500, false, 25, 100, 390.1f},
        {"a large Max", 1500, true, 1000000, 2000000, 750.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t max = RedrawMax(c.max);
        EXPECT_FLOAT_EQ(ThumbCentre(Bar(c.W, c.show), DrawnValue(c.value, max), max), c.pos);
    }
    EXPECT_EQ(RedrawMax(-3), 1);
    EXPECT_EQ(RedrawMax(0), 0);
    EXPECT_EQ(RedrawMax(5), 5);
}

TEST(ProgressMath, ValueFromXRoundsHalvesToEvenAndStopsAtTheEnds) {
    // W 1240: a track of exactly 1000 twips, so each step of Max 100 is 10 twips from x = 120
    struct Case {
        float x;
        bool show;
        std::int32_t max;
        std::int32_t value;
    };
    const Case cases[] = {
        {120, true, 100, 0},   {125, true, 100, 0},   {135, true, 100, 2},      {145, true, 100, 2},
        {155, true, 100, 4},   {620, true, 100, 50},  {1120, true, 100, 100},   {1119, true, 100, 100},
        {-5000, true, 100, 0}, {1e6f, true, 100, 100}, {FLT_MAX, true, 100, 100}, {-FLT_MAX, true, 100, 0},
        {620, true, 0, 0},     {620, true, 2147483647, 1073741824},
        // without the thumb the track is 1180 twips and begins at x = 30
        {620, false, 100, 50}, {30, false, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.show ? "" : " no thumb") << " Max " << c.max);
        auto v = ValueFromX(Bar(1240, c.show), c.x, c.max);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.value);
    }
    // a track of 0 or less: nothing to drag along
    EXPECT_FALSE(ValueFromX(Bar(240), 100, 100).has_value());
    EXPECT_FALSE(ValueFromX(Bar(100), 100, 100).has_value());
}

TEST(ProgressMath, StretchedPiecesAndTheBufferBand) {
    SliderMetrics m = Bar(1500);
    float pos = ThumbCentre(m, 50, 100);  // 750.1
    BarPieces p = StretchedPieces(m, pos, 0);
    ASSERT_TRUE(p.leftCap && p.rightCap && p.unfilled && p.filled);
    EXPECT_FLOAT_EQ(p.leftCap->width, 60);
    EXPECT_FLOAT_EQ(p.rightCap->x, 1440);
    EXPECT_FLOAT_EQ(p.unfilled->x, pos);
    EXPECT_FLOAT_EQ(p.unfilled->width, 1500 - pos - 60);
    EXPECT_FLOAT_EQ(p.filled->x, 60);
    EXPECT_FLOAT_EQ(p.filled->width, pos - 60);
    EXPECT_FLOAT_EQ(p.filled->height, 210);
    EXPECT_FALSE(p.buffer) << "HCValue 0 draws no band";

    // the band only when W x HCValue / 100 lies beyond the thumb's centre, then from L over all of it
    EXPECT_FALSE(StretchedPieces(m, pos, 50).buffer);  // 750 < 750.1
    auto b = StretchedPieces(m, pos, 51).buffer;
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->x, 60);
    EXPECT_FLOAT_EQ(b->width, 765);

    // no caps: nothing to draw for them
    m.L = m.R = 0;
    p = StretchedPieces(m, ThumbCentre(m, 100, 100), 0);
    EXPECT_FALSE(p.leftCap);
    EXPECT_FALSE(p.rightCap);
}

TEST(ProgressMath, CutStripClipsEveryPieceToTheStrip) {
    struct Case {
        const char* name;
        int w, h, lP, rP, lmP, rmP, cP, cmpH, cmpTop, hcLeft;
        PixelRect left, right, filled, unfilled, thumb, buffer;
        int thumbHeight, T, L, R;
    };
    const Case cases[] = {
        {"default volume strip", 72, 14, 4, 4, 8, 8, 12, 0, 0, 0,
         {0, 0, 4, 14}, {4, 0, 4, 14}, {8, 0, 8, 14}, {16, 0, 8, 14}, {24, 0, 48, 14}, {}, 14, 180, 60, 60},
        {"default seek strip", 81, 14, 4, 4, 8, 8, 14, 0, 0, 80,
         {0, 0, 4, 14}, {4, 0, 4, 14}, {8, 0, 8, 14}, {16, 0, 8, 14}, {24, 0, 56, 14}, {80, 0, 1, 14}, 14, 210, 60, 60},
        {"thumb height and top given", 72, 14, 4, 4, 8, 8, 12, 10, 2, 0,
         {0, 0, 4, 14}, {4, 0, 4, 14}, {8, 0, 8, 14}, {16, 0, 8, 14}, {24, 0, 48, 14}, {}, 10, 180, 60, 60},
        {"zero widths are none", 40, 14, 0, 4, 0, 8, 2, 0, 0, 0,
         {}, {0, 0, 4, 14}, {}, {4, 0, 8, 14}, {12, 0, 8, 14}, {}, 14, 30, 0, 60},
        {"a negative width is none", 72, 14, -3, 4, 8, 8, 12, 0, 0, 0,
         {}, {0, 0, 1, 14}, {1, 0, 8, 14}, {9, 0, 8, 14}, {17, 0, 48, 14}, {}, 14, 180, 0, 15},
        {"pieces beyond the strip are cut at its edge", 30, 9, 4, 4, 8, 8, 12, 40, -2, 30,
         {0, 0, 4, 9}, {4, 0, 4, 9}, {8, 0, 8, 9}, {16, 0, 8, 9}, {24, 0, 6, 9}, {}, 9, 22, 60, 60},
        {"a buffer column inside", 30, 9, 4, 4, 8, 8, 1, 0, 0, 29,
         {0, 0, 4, 9}, {4, 0, 4, 9}, {8, 0, 8, 9}, {16, 0, 8, 9}, {24, 0, 4, 9}, {29, 0, 1, 9}, 9, 15, 60, 60},
        {"huge numbers stay inside", 30, 9, 32767, 32767, 32767, 32767, 32767, 0, 0, -1,
         {0, 0, 30, 9}, {}, {}, {}, {}, {}, 9, 0, 450, 0},
    };
    auto same = [](const PixelRect& a, const PixelRect& b) {
        if (a.None() || b.None()) return a.None() == b.None();
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripCut cut = CutStrip(c.w, c.h, c.lP, c.rP, c.lmP, c.rmP, c.cP, c.cmpH, c.cmpTop, c.hcLeft);
        EXPECT_TRUE(same(cut.leftCap, c.left));
        EXPECT_TRUE(same(cut.rightCap, c.right));
        EXPECT_TRUE(same(cut.filledMiddle, c.filled));
        EXPECT_TRUE(same(cut.unfilledMiddle, c.unfilled));
        EXPECT_TRUE(same(cut.thumbStrip, c.thumb)) << cut.thumbStrip.x << "," << cut.thumbStrip.width;
        EXPECT_TRUE(same(cut.bufferColumn, c.buffer));
        EXPECT_EQ(cut.thumbHeight, c.thumbHeight);
        EXPECT_EQ(cut.thumbTop, c.cmpTop);
        EXPECT_EQ(cut.T, c.T);
        EXPECT_EQ(cut.L, c.L);
        EXPECT_EQ(cut.R, c.R);
    }
    EXPECT_EQ(CutStrip(80, 14, 4, 4, 8, 8, 12, 0, 0, 0).T, 180);
    EXPECT_EQ(CutStrip(74, 14, 4, 4, 8, 8, 13, 0, 0, 0).T, 188) << "50 pixels: 187.5 goes to 188";
    EXPECT_EQ(CutStrip(70, 14, 4, 4, 8, 8, 12, 0, 0, 0).T, 172) << "46 pixels: 172.5 goes to 172";
}

TEST(ProgressMath, PixelsOfPicturesMarginsAndTheThumb) {
    EXPECT_EQ(HimetricToPicturePixels(2540), 96);
    EXPECT_EQ(HimetricToPicturePixels(0), 0);
    EXPECT_EQ(HimetricToPicturePixels(26), 1);
    EXPECT_EQ(HimetricToPicturePixels(13), 0);
    EXPECT_EQ(MarginPixels(30), 2);
    EXPECT_EQ(MarginPixels(22), 1);  // 1.47
    EXPECT_EQ(MarginPixels(37), 2);  // 2.47
    struct Case {
        int T, state;
        float pos;
        ThumbBlit want;
    };
    const Case cases[] = {
        {180, 0, 750.1f, {0, 12, 44}},  {180, 2, 750.1f, {24, 12, 44}}, {210, 3, 120.1f, {42, 14, 1}},
        {188, 1, 300.0f, {13, 13, 14}},  // 12.53 -> 13; (300 - 94) / 15 = 13.73 -> 14
        {188, 3, 120.0f, {38, 13, 2}},   // 37.6 -> 38; 1.73 -> 2
        {180, 0, 97.5f, {0, 12, 0}},     // (97.5 - 90) / 15 = 0.5 -> 0
        {180, 0, 112.5f, {0, 12, 2}},    // 1.5 -> 2
    };
    for (const Case& c : cases) {
        ThumbBlit b = ThumbPixels(c.T, c.state, c.pos);
        EXPECT_EQ(b.srcX, c.want.srcX) << c.T << " " << c.state;
        EXPECT_EQ(b.width, c.want.width) << c.T;
        EXPECT_EQ(b.destX, c.want.destX) << c.pos;
    }
}

TEST(ProgressMath, CroppedPartsOfStyleThree) {
    auto r = CroppedPart(0, 50, 14, 120, 14);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->width, 50);
    r = CroppedPart(50, 110, 14, 120, 10);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, 50);
    EXPECT_EQ(r->width, 60);
    EXPECT_EQ(r->height, 10);
    r = CroppedPart(50, 110, 14, 80, 14);  // the piece ends at 80
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 30);
    EXPECT_FALSE(CroppedPart(50, 110, 14, 8, 14));
    EXPECT_FALSE(CroppedPart(0, 0, 14, 8, 14));
}

TEST(ProgressMath, BandsSplitColoursFromTheirHexText) {
    auto parts = SplitColor(0x123456);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->red, 0x56);
    EXPECT_EQ(parts->green, 0x34);
    EXPECT_EQ(parts->blue, 0x12);
    parts = SplitColor(0xFF);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->red, 0xFF);
    EXPECT_EQ(parts->blue, 0);
    EXPECT_FALSE(SplitColor(runtime::vbWindowBackground));

    // equal colours: one rectangle over the whole height, whatever the colour
    auto one = PaintBands(runtime::vbWindowBackground, runtime::vbWindowBackground, 10, 500, 210);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].y1, 0);
    EXPECT_FLOAT_EQ(one[0].y2, 210);
    EXPECT_EQ(one[0].colour, runtime::vbWindowBackground);

    // a system colour against another colour: nothing
    EXPECT_TRUE(PaintBands(runtime::vbButtonFace, 0x000000, 0, 100, 210).empty());
    EXPECT_TRUE(PaintBands(0x000000, runtime::vbButtonFace, 0, 100, 210).empty());

    // red 255 -> 0 and blue 0 -> 200 over eleven bands; the last lies below the bottom edge
    auto bands = PaintBands(0x0000FF, 0xC80000, 0, 300, 210);
    ASSERT_EQ(bands.size(), 11u);
    const int reds[] = {255, 230, 204, 178, 153, 128, 102, 76, 51, 26, 0};  // 229.5 -> 230, 178.5 -> 178
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runtime::Red(bands[i].colour), reds[i]);
        EXPECT_EQ(runtime::Blue(bands[i].colour), 20 * i);
        EXPECT_EQ(runtime::Green(bands[i].colour), 0);
        EXPECT_FLOAT_EQ(bands[i].y1, 21.0f * i);
        EXPECT_FLOAT_EQ(bands[i].y2, 21.0f * (i + 1));
        EXPECT_FLOAT_EQ(bands[i].x1, 0);
        EXPECT_FLOAT_EQ(bands[i].x2, 300);
    }
    EXPECT_GT(bands[10].y1, 209.0f);
}

TEST(ProgressMath, ThumbStateAndItsEvents) {
    struct Case {
        const char* name;
        bool enabled, canMove, pressed, hover;
        float lastX;
        int state;
        ThumbEvent event;
    };
    // thumb left 100, T 180: hovered strictly between 100 and 280
    const Case cases[] = {
        {"disabled", false, true, true, true, 150, 3, ThumbEvent::None},
        {"not draggable", true, false, true, true, 150, 0, ThumbEvent::None},
        {"pressed", true, true, true, false, 0, 2, ThumbEvent::OverCmd},
        {"hovered inside", true, true, false, true, 150, 1, ThumbEvent::OverCmd},
        {"on the left edge", true, true, false, true, 100, 0, ThumbEvent::OutCmd},
        {"on the right edge", true, true, false, true, 280, 0, ThumbEvent::OutCmd},
        {"inside without hover", true, true, false, false, 150, 0, ThumbEvent::OutCmd},
        {"beside the thumb", true, true, false, true, 300, 0, ThumbEvent::OutCmd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThumbState s = MouseState(c.enabled, c.canMove, c.pressed, c.hover, 100, c.lastX, 180);
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.event, c.event);
    }
}
