// The arithmetic of the dialog and flat buttons and of the progress bar, with worked numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "controls/buttons/button_face.h"
#include "controls/progbar/prog_math.h"
#include "runtime/core/error.h"

namespace {

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

TEST(DialogButtonMath, ColoursAndFaceRows) {
    struct Shift {
        std::uint32_t c;
        int d;
        std::uint32_t want;
    };
    const Shift shifts[] = {
        {Rgb(200, 100, 192), 20, Rgb(220, 120, 212)}, {Rgb(200, 100, 192), -30, Rgb(170, 70, 162)},
        {Rgb(0, 0, 96), 20, Rgb(20, 20, 106)},        {Rgb(250, 0, 0), 20, Rgb(255, 20, 0)},
        {Rgb(236, 233, 216), 48, Rgb(255, 255, 255)}, {Rgb(255, 255, 255), -1, Rgb(254, 254, 254)},
        // the rings of the default colours
        {Rgb(137, 173, 228), -33, Rgb(104, 140, 189)}, {Rgb(137, 173, 228), 65, Rgb(202, 238, 255)},
        {Rgb(137, 173, 228), 50, Rgb(187, 223, 255)},  {Rgb(137, 173, 228), 31, Rgb(168, 204, 255)},
        {Rgb(248, 179, 48), -40, Rgb(208, 139, 38)},   {Rgb(248, 179, 48), 200, Rgb(255, 255, 98)},
        {Rgb(248, 179, 48), 35, Rgb(255, 214, 56)},    {Rgb(248, 179, 48), 20, Rgb(255, 199, 53)},
    };
    for (const Shift& s : shifts) EXPECT_EQ(controls::ShiftColor(s.c, s.d), s.want) << std::hex << s.c << " " << s.d;

    // rows 1, 11, 21 of a 22-pixel face on (236,233,216); -k * 11 = -12.4999... rounds to -12
    const std::uint32_t top = controls::ShiftColor(Rgb(236, 233, 216), 48);
    const std::pair<int, std::uint32_t> rows[] = {{1, Rgb(254, 254, 254)}, {11, Rgb(243, 243, 240)}, {21, Rgb(231, 231, 224)}};
    for (auto [i, want] : rows) EXPECT_EQ(controls::ShiftColor(top, controls::GradientShift(25, 22, i)), want) << i;
    EXPECT_EQ(controls::GradientShift(25, 22, 11), -12);
}

TEST(DialogButtonMath, LayoutAndCaptionPart) {
    struct Case {
        const char* name;
        int W, H, pos, pw, ph, tw, th;
        bool picture, caption;
        controls::PixRect picRect, capRect;
    };
    const Case cases[] = {
        {"65x22 left", 65, 22, 1, 16, 16, 36, 12, true, true, {4, 3, 20, 19}, {24, 5, 60, 17}},
        {"49x49 above", 49, 49, 0, 24, 24, 24, 12, true, true, {12, 4, 36, 28}, {12, 32, 36, 44}},
        {"65x22 right", 65, 22, 2, 16, 16, 36, 12, true, true, {44, 3, 60, 19}, {4, 5, 40, 17}},
        {"65x22 below", 65, 22, 3, 16, 16, 12, 12, true, true, {24, 11, 40, 27}, {26, -5, 38, 7}},
        {"picture only", 30, 30, 1, 16, 16, 0, 0, true, false, {7, 7, 23, 23}, {0, 0, 0, 0}},
        {"caption only", 65, 22, 1, 16, 16, 36, 12, false, true, {0, 0, 0, 0}, {14, 5, 50, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controls::ButtonRects r;
        controls::LayoutButton(c.W, c.H, c.picture, c.caption, c.pos, c.pw, c.ph,
                               [&](int& tw, int& th) { tw = c.tw, th = c.th; }, r);
        EXPECT_EQ(r.Content, (controls::PixRect{4, 4, c.W - 4, c.H - 4}));
        EXPECT_EQ(r.Picture, c.picRect);
        EXPECT_EQ(r.Caption, c.capRect);
    }
    // position 5: the caption centred, the picture where the previous layout left it
    controls::ButtonRects r;
    auto measure = [](int& tw, int& th) { tw = 36, th = 12; };
    controls::LayoutButton(65, 22, true, true, 1, 16, 16, measure, r);
    controls::LayoutButton(65, 22, true, true, 5, 16, 16, measure, r);
    EXPECT_EQ(r.Picture, (controls::PixRect{4, 3, 20, 19}));
    EXPECT_EQ(r.Caption, (controls::PixRect{14, 5, 50, 17}));
    // halves toward zero: a 10 x 10 button with a 16 x 16 picture: (2 - 16) / 2 = -7
    controls::LayoutButton(10, 10, true, false, 1, 16, 16, measure, r);
    EXPECT_EQ(r.Picture, (controls::PixRect{-3, -3, 13, 13}));

    // the flat button's caption part under code page 936 (two bytes per Chinese character)
    auto cp936 = [](std::wstring_view s) {
        size_t n = 0;
        for (wchar_t ch : s) n += ch < 0x80 ? 1 : 2;
        return n;
    };
    const std::pair<std::wstring, std::wstring> parts[] = {
        {L"开始  ", L"开始"}, {L"激活定时器(&E)", L"激活定时"}, {L"Start", L"Start"}, {L"", L""}, {L"清除记录    ", L"清除记录"}};
    for (auto& [caption, shown] : parts) EXPECT_EQ(caption.substr(0, controls::AnsiPrefixLength(caption, cp936)), shown);
}

TEST(ProgBarMath, TintsValuesAndBlocks) {
    EXPECT_EQ(controls::LightenColor(Rgb(49, 106, 197), 0), Rgb(49, 106, 197));
    EXPECT_EQ(controls::LightenColor(Rgb(49, 106, 197), 255), Rgb(255, 255, 255));
    // 150 + 105 * 49 / 255 = 170 (170.17 truncated), 150 + 105*106/255 = 193, 150 + 105*197/255 = 231
    EXPECT_EQ(controls::LightenColor(Rgb(49, 106, 197), 150), Rgb(170, 193, 231));
    EXPECT_EQ(controls::BlendRgb(Rgb(10, 20, 30), Rgb(200, 100, 0), 255), Rgb(10, 20, 30));
    EXPECT_EQ(controls::BlendRgb(Rgb(10, 20, 30), Rgb(200, 100, 0), 0), Rgb(200, 100, 0));
    // (255 - 100) * 192 / 255 = 116.7 -> 117
    EXPECT_EQ(controls::BlendRgb(0, Rgb(192, 192, 192), 100), Rgb(117, 117, 117));

    struct V {
        int v, min, max, p, back;
    };
    const V values[] = {{50, 0, 100, 50, 50}, {50, 0, 200, 25, 50}, {150, 0, 100, 150, 150},
                        {55, 10, 110, 45, 55}, {10, 10, 20, 0, 10},  {3, 0, 8, 38, 3}};
    for (const V& v : values) {
        SCOPED_TRACE(v.v);
        int p = controls::PercentOfValue(v.v, v.min, v.max);
        EXPECT_EQ(p, v.p);
        EXPECT_EQ(controls::ValueOfPercent(p, v.min, v.max), v.back);
    }
    auto errorOf = [](int v, int min, int max) {
        try {
            controls::PercentOfValue(v, min, max);
        } catch (const runtime::Error& e) {
            return e.number;
        }
        return 0L;
    };
    EXPECT_EQ(errorOf(5, 0, 0), 11);
    EXPECT_EQ(errorOf(5, 5, 5), 11);
    EXPECT_EQ(errorOf(30000000, 0, 100), 6);
    EXPECT_EQ(errorOf(INT32_MIN, 0, 100), 6);

    // the block painter's fill edge on a 200-pixel bar: steps of 8 (style 0) and 2, towards empty
    EXPECT_EQ(controls::BlockFillRight(0, 0, 200), 3);
    EXPECT_EQ(controls::BlockFillRight(37, 0, 200), 75);   // round(0.3776 * 197 + 3) = 77 -> 75
    EXPECT_EQ(controls::BlockFillRight(37, 1, 200), 77);
    EXPECT_EQ(controls::BlockFillRight(100, 0, 200), 203); // beyond the edge, clipped when drawn
    EXPECT_EQ(controls::BlockFillTop(0, 0, 40), 40);
    EXPECT_EQ(controls::BlockFillTop(50, 1, 40), 20);      // round(40 * 0.4898) = 20
}

}  // namespace
