// The rasterizer's vector loops against its plain loops: shapes in every paint the vector loops take
// (solid colours opaque and translucent, padded linear and radial ramps, smoothed pictures repeating
// and clipped, with alpha) under turned, scaled and fractionally moved matrices, over a random
// background. Shared by the native test and the 32-bit x86 program run under qemu-i386.
#pragma once
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "flash/swf/swf_raster.h"

namespace flash::swf::check {

// Empty when every picture matched; else what differed first.
inline std::string VectorPathsDiffer() {
    std::mt19937 rng(11);
    auto premultiplied = [&] {
        const uint32_t a = rng() & 0xFF, v = rng();
        auto ch = [&](int sh) { return ((v >> sh) & 0xFF) * a / 255; };
        return a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
    };
    Bitmap picture;
    picture.width = 13, picture.height = 11;
    for (int i = 0; i < 13 * 11; ++i) picture.px.push_back(i % 5 ? premultiplied() : 0xFF000000u | rng());
    const BitmapLookup bitmaps = [&picture](uint16_t id) { return id == 9 ? &picture : nullptr; };

    // a star of straight and curved edges, in twips around 0,0
    Shape star;
    const int points = 7;
    for (int i = 0; i < points; ++i) {
        const double a0 = i * 2 * 3.14159265358979 / points, a1 = (i + 1) * 2 * 3.14159265358979 / points;
        const float x0 = static_cast<float>(1800 * std::cos(a0)), y0 = static_cast<float>(1800 * std::sin(a0));
        const float x1 = static_cast<float>(1800 * std::cos(a1)), y1 = static_cast<float>(1800 * std::sin(a1));
        const float cx = static_cast<float>(600 * std::cos((a0 + a1) / 2)), cy = static_cast<float>(600 * std::sin((a0 + a1) / 2));
        star.edges.push_back({x0, y0, 0, 0, cx, cy, false, 0, 1, 0});
        star.edges.push_back({cx, cy, (cx + x1) / 2 + 300, (cy + y1) / 2, x1, y1, true, 0, 1, 0});
    }
    FillStyle solid, translucent, linear, radial, repeating, clipped;
    solid.color = {200, 40, 90, 255};
    translucent.color = {20, 240, 90, 140};
    linear.kind = FillStyle::kLinear;
    linear.matrix = {0.1, 0.03, -0.03, 0.1, 100, -50};
    linear.stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 100}}, {255, {0, 0, 255, 255}}};
    radial = linear;
    radial.kind = FillStyle::kRadial;
    radial.stops[1].color.a = 255;
    repeating.kind = FillStyle::kBitmap;
    repeating.bitmapId = 9;
    repeating.matrix = {23, 7, -6, 19, -300, -150};
    clipped = repeating;
    clipped.repeat = false;
    clipped.matrix = {61, -20, 18, 57, -400, -300};
    const FillStyle fills[] = {solid, translucent, linear, radial, repeating, clipped};

    ShapeRenderer renderer;
    const int w = 203, h = 171;
    std::vector<uint32_t> background(static_cast<size_t>(w) * h);
    for (uint32_t& p : background) p = premultiplied();
    for (const FillStyle& fill : fills) {
        star.fills = {fill};
        for (int turn = 0; turn < 5; ++turn) {
            const double a = turn * 0.7, s = 0.02 + turn * 0.011;
            const Matrix m{s * std::cos(a), s * std::sin(a), -s * std::sin(a), s * std::cos(a), 101.37 - turn * 3.3, 84.61 + turn * 2.1};
            Canvas plain, simd;
            for (Canvas* c : {&plain, &simd}) {
                c->Reset(w, h, 0);
                c->px = background;
                UseSimd(c == &simd);
                renderer.Draw(*c, star, m, CxForm{}, Mask{}, bitmaps);
            }
            UseSimd(true);
            for (size_t i = 0; i < plain.px.size(); ++i)
                if (plain.px[i] != simd.px[i])
                    return "fill kind " + std::to_string(fill.kind) + ", turn " + std::to_string(turn) + ": pixel " +
                           std::to_string(i % w) + "," + std::to_string(i / w) + " plain " + std::to_string(plain.px[i]) +
                           " vector " + std::to_string(simd.px[i]);
        }
    }
    return {};
}

}  // namespace flash::swf::check
