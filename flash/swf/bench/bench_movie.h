// The benchmark movie: 550 x 400 at 30 fps, 300 shapes on the stage (solid shapes with lines,
// radial and linear gradients, static text, a bitmap-filled shape, a mask) moving every frame.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "flash/swf/swf_file.h"
#include "flash/swf/swf_writer.h"

namespace flash::swf::bench {

namespace w = writer;

inline void Shape(w::Bytes& tags, int id, const w::Bytes& style, bool circle, bool line) {
    w::Bytes b;
    w::U16(b, static_cast<unsigned>(id));
    w::Rect(b, -800, 800, -800, 800);
    w::U8(b, 1);
    b.insert(b.end(), style.begin(), style.end());
    w::U8(b, line ? 1 : 0);
    if (line) w::U16(b, 40), w::Rgba(b, 0x202020FF, true);
    {
        w::Records r(b, 1, 1);
        if (circle) {
            r.Move(600, 0, 0, 1, line ? 1 : 0);
            for (int s = 1; s <= 8; ++s) {
                double am = (s - 0.5) * 3.14159265 / 4, ae = s * 3.14159265 / 4, k = 600 / std::cos(3.14159265 / 8);
                r.Curve(static_cast<int32_t>(k * std::cos(am)), static_cast<int32_t>(k * std::sin(am)),
                        s == 8 ? 600 : static_cast<int32_t>(600 * std::cos(ae)), s == 8 ? 0 : static_cast<int32_t>(600 * std::sin(ae)));
            }
        } else {
            r.Move(-600, -400, 0, 1, line ? 1 : 0);
            r.Line(600, -400), r.Line(600, 400), r.Line(-600, 400), r.Line(-600, -400);
        }
        r.End();
    }
    w::Tag(tags, kDefineShape3, b);
}

inline w::Bytes MakeMovie(int frames) {
    w::Bytes tags;
    w::Tag(tags, kSetBackgroundColor, {0xF0, 0xF0, 0xE0});
    // a 64 x 64 picture
    w::Bytes pic;
    w::U16(pic, 50), w::U8(pic, 5), w::U16(pic, 64), w::U16(pic, 64);
    w::Bytes raw;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) raw.insert(raw.end(), {0, static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 128});
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    w::Bytes z(n);
    compress2(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 6);
    pic.insert(pic.end(), z.begin(), z.begin() + static_cast<ptrdiff_t>(n));
    w::Tag(tags, kDefineBitsLossless, pic, true);
    w::Bytes solid = {0x00, 0xD0, 0x30, 0x30, 0xFF};
    w::Bytes radial = {0x12};
    w::Matrix(radial, 0.04, 0, 0, 0.04, 0, 0);
    radial.insert(radial.end(), {3, 0, 255, 255, 255, 255, 128, 40, 90, 200, 255, 255, 10, 20, 60, 255});
    w::Bytes linear = {0x10};
    w::Matrix(linear, 0.04, 0, 0, 0.04, 0, 0);
    linear.insert(linear.end(), {2, 0, 255, 200, 0, 200, 255, 0, 150, 80, 255});
    w::Bytes bitmap = {0x40, 50, 0};
    w::Matrix(bitmap, 20, 0, 0, 20, -640, -640);
    Shape(tags, 1, solid, false, true);
    Shape(tags, 2, radial, true, false);
    Shape(tags, 3, linear, false, true);
    Shape(tags, 4, bitmap, false, false);
    Shape(tags, 5, solid, true, false);  // the mask
    // a font of one square glyph and a text of 12 glyphs
    w::Bytes font;
    w::U16(font, 6), w::U16(font, 2);
    {
        w::Records r(font, 1, 0);
        r.Move(100, -900, 0, 1), r.Line(900, -900), r.Curve(900, 0, 100, 0), r.Line(100, -900);
        r.End();
    }
    w::Tag(tags, kDefineFont, font);
    w::Bytes text;
    w::U16(text, 7), w::Rect(text, 0, 4000, 0, 400), w::Matrix(text, 1, 0, 0, 1, 0, 0);
    w::U8(text, 1), w::U8(text, 10);
    w::U8(text, 0x8F), w::U16(text, 6), w::Rgba(text, 0x000080FF, false), w::U16(text, 0), w::U16(text, 300), w::U16(text, 240);
    w::U8(text, 12);
    {
        w::Bits bits(text);
        for (int i = 0; i < 12; ++i) bits.Put(0, 1), bits.PutSigned(250, 10);
    }
    w::U8(text, 0);
    w::Tag(tags, kDefineText, text);
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < 300; ++i) {
            int id = i == 0 ? 5 : i < 110 ? 1 : i < 200 ? 2 : i < 250 ? 3 : i < 270 ? 4 : 7;
            double t = f * 0.05 + i * 0.7;
            w::Bytes b;
            w::U8(b, (f == 0 ? 0x02 : 0x01) | 0x04 | (i == 0 && f == 0 ? 0x40 : 0));
            w::U16(b, static_cast<unsigned>(i + 1));
            if (f == 0) w::U16(b, static_cast<unsigned>(id));
            double s = 0.6 + 0.4 * std::sin(t);
            w::Matrix(b, s * std::cos(t), s * std::sin(t), -s * std::sin(t), s * std::cos(t),
                      static_cast<int32_t>(5500 + 4800 * std::sin(t * 0.9 + i)), static_cast<int32_t>(4000 + 3400 * std::cos(t * 1.1 + i * 0.3)));
            if (i == 0 && f == 0) w::U16(b, 150);  // the mask clips the depths up to 150
            w::Tag(tags, kPlaceObject2, b);
        }
        w::Tag(tags, kShowFrame, {});
    }
    return w::Movie(tags, 8, true, 11000, 8000, 30, frames);
}

// A hostile movie: one shape of `styles` line styles (1..65,535; widths of 1 to 4 pixels, some half
// transparent) over `edges` short edges wandering over the 550 x 400 stage, the style changing every
// third edge in a scattered order, so each style's edges lie far apart in the records.
inline w::Bytes MakeLineStylesMovie(int edges, int styles) {
    w::Bytes b;
    w::U16(b, 1);
    w::Rect(b, 0, 11000, 0, 8000);
    w::U8(b, 0);  // no fills
    w::U8(b, 0xFF), w::U16(b, static_cast<unsigned>(styles));
    for (int i = 0; i < styles; ++i) {
        w::U16(b, static_cast<unsigned>(20 + 20 * (i % 4)));
        w::Rgba(b, static_cast<uint32_t>((i * 53) & 0xFF) << 24 | static_cast<uint32_t>((i * 151) & 0xFF) << 16 |
                       static_cast<uint32_t>((i * 97) & 0xFF) << 8 | (i % 3 ? 0xFFu : 0xA0u), true);
    }
    {
        w::Records r(b, 0, 15);  // (the records reach the first 32,767 styles)
        const int reach = std::min(styles, 32767);
        uint32_t seed = 12345;
        auto next = [&seed](int n) { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 8) % n); };
        int32_t x = 5500, y = 4000;
        auto step = [&next](int32_t& x, int32_t& y) {
            x = std::clamp(x + next(401) - 200, 100, 10900), y = std::clamp(y + next(401) - 200, 100, 7900);
        };
        for (int i = 0; i < edges; ++i) {
            if (i % 3 == 0) r.Move(x, y, -1, -1, static_cast<int>((static_cast<int64_t>(i / 3) * 7919) % reach) + 1);
            step(x, y);
            if (i % 5 == 4) {
                const int32_t cx = x, cy = y;
                step(x, y);
                r.Curve(cx, cy, x, y);
            } else {
                r.Line(x, y);
            }
        }
        r.End();
    }
    w::Bytes tags;
    w::Tag(tags, kDefineShape3, b, true);
    w::Bytes place;
    w::U8(place, 0x06), w::U16(place, 1), w::U16(place, 1);
    w::Matrix(place, 1, 0, 0, 1, 0, 0);
    w::Tag(tags, kPlaceObject2, place);
    w::Tag(tags, kShowFrame, {});
    return w::Movie(tags, 8, true, 11000, 8000, 30, 1);
}


}  // namespace flash::swf::bench
