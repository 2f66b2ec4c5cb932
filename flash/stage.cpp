#include "flash/stage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/forms/picture.h"

namespace flash {

StageMap MapStage(int cw, int ch, int sw, int sh, int mode) {
    StageMap m;
    if (sw <= 0 || sh <= 0) return m;
    double fx = static_cast<double>(cw) / sw, fy = static_cast<double>(ch) / sh;
    switch (mode) {
    case kScaleExactFit: m.sx = fx, m.sy = fy; break;
    case kScaleNoBorder: m.sx = m.sy = std::max(fx, fy); break;
    case kScaleNoScale: m.sx = m.sy = 1; break;
    default: m.sx = m.sy = std::min(fx, fy); break;
    }
    m.ox = (cw - sw * m.sx) / 2;
    m.oy = (ch - sh * m.sy) / 2;
    return m;
}

namespace {

// Overlay geometry in stage pixels: a rounded square and the two bars of the pause sign, centred
// 5 pixels below the clip's place at the stage centre.
constexpr double kCx = 160, kCy = 125, kHalf = 41.6 / 2, kRadius = 5;
constexpr double kBarW = 8, kBarH = 21, kGap = 6.5;

bool InRoundSquare(double x, double y) {
    double dx = std::fabs(x - kCx), dy = std::fabs(y - kCy);
    if (dx > kHalf || dy > kHalf) return false;
    double ix = dx - (kHalf - kRadius), iy = dy - (kHalf - kRadius);
    if (ix <= 0 || iy <= 0) return true;
    return ix * ix + iy * iy <= kRadius * kRadius;
}

bool InBars(double x, double y) {
    if (std::fabs(y - kCy) > kBarH / 2) return false;
    double dx = std::fabs(x - kCx);
    return dx >= kGap / 2 && dx <= kGap / 2 + kBarW;
}

// The overlay, premultiplied BGRA, covering client pixels [x0, x1) x [y0, y1); 4x4 samples a pixel.
void RenderOverlay(std::vector<uint32_t>& px, int x0, int y0, int w, int h, const StageMap& m, int frame) {
    const double squareAlpha = 0.65, grey = 102.0 / 255;
    const double signAlpha = kOverlaySignOpacity[frame % kOverlayFrames] / 100.0;
    px.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sq = 0, bar = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    double cx = x0 + x + (i + 0.5) / 4, cy = y0 + y + (j + 0.5) / 4;
                    double sx = (cx - m.ox) / m.sx, sy = (cy - m.oy) / m.sy;
                    sq += InRoundSquare(sx, sy);
                    bar += InBars(sx, sy);
                }
            double as = squareAlpha * sq / 16, ab = signAlpha * bar / 16;
            double a = ab + as * (1 - ab);
            double c = ab + grey * as * (1 - ab);  // premultiplied, white over grey
            if (a <= 0) continue;
            auto ch = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            uint32_t cc = ch(c);
            px[static_cast<size_t>(y) * w + x] = ch(a) << 24 | cc << 16 | cc << 8 | cc;
        }
}

RECT ToClient(const StageMap& m, double x, double y, double w, double h) {
    RECT r;
    r.left = static_cast<LONG>(std::lround(x * m.sx + m.ox));
    r.top = static_cast<LONG>(std::lround(y * m.sy + m.oy));
    r.right = static_cast<LONG>(std::lround((x + w) * m.sx + m.ox));
    r.bottom = static_cast<LONG>(std::lround((y + h) * m.sy + m.oy));
    return r;
}

}  // namespace

RECT VideoPlace(int cw, int ch, const StageRect& video) {
    // The whole picture, as large as the control lets it be with its aspect kept: the movie lays its
    // video out over the control, so no size of video or control crops or shrinks it.
    RECT r{0, 0, cw, ch};
    if (!(video.width > 0) || !(video.height > 0) || cw <= 0 || ch <= 0) return r;
    const double s = std::min(cw / video.width, ch / video.height);
    const LONG w = std::clamp<LONG>(static_cast<LONG>(std::lround(video.width * s)), 1, cw);
    const LONG h = std::clamp<LONG>(static_cast<LONG>(std::lround(video.height * s)), 1, ch);
    r.left = (cw - w) / 2;
    r.top = (ch - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

void DrawStage(HDC dc, int cw, int ch, const StageView& v) {
    if (cw <= 0 || ch <= 0) return;
    COLORREF bg = RGB((v.backgroundRgb >> 16) & 0xFF, (v.backgroundRgb >> 8) & 0xFF, v.backgroundRgb & 0xFF);
    HBRUSH brush = CreateSolidBrush(bg);
    const bool picture = v.playerMovie && v.frame && v.frame->width > 0 && v.frame->height > 0 &&
                         v.frame->stride >= 4 * v.frame->width &&
                         v.frame->pixels.size() >= static_cast<size_t>(v.frame->stride) * v.frame->height;
    // with a picture only the bands beside it: filling what it then covers cost a full-screen pass
    // each frame
    const RECT place = picture ? VideoPlace(cw, ch, v.video) : RECT{0, ch, 0, ch};  // none: one band, all
    const RECT bands[] = {{0, 0, cw, place.top}, {0, place.bottom, cw, ch}, {0, place.top, place.left, place.bottom},
                          {place.right, place.top, cw, place.bottom}};
    for (const RECT& b : bands)
        if (b.right > b.left && b.bottom > b.top) FillRect(dc, &b, brush);
    DeleteObject(brush);
    StageMap m = MapStage(cw, ch, v.stageW, v.stageH, v.scaleMode);
    if (!v.playerMovie) return;

    if (picture) {
        BITMAPINFO bi = runtime::TopDownInfo32(v.frame->stride / 4, v.frame->height);
        if (place.right - place.left == v.frame->width && place.bottom - place.top == v.frame->height) {
            // the decoder made the picture at the drawn size: a plain copy
            SetDIBitsToDevice(dc, place.left, place.top, v.frame->width, v.frame->height, 0, 0, 0, v.frame->height,
                              v.frame->pixels.data(), &bi, DIB_RGB_COLORS);
        } else {
            // a decoder that hands its pictures at their own size only
            int oldMode = SetStretchBltMode(dc, v.smooth ? HALFTONE : COLORONCOLOR);
            POINT oldOrg;
            SetBrushOrgEx(dc, 0, 0, &oldOrg);
            StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0,
                          v.frame->width, v.frame->height, v.frame->pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(dc, oldMode);
            SetBrushOrgEx(dc, oldOrg.x, oldOrg.y, nullptr);
        }
    }

    if (v.overlay) {
        RECT r = ToClient(m, kCx - kHalf - 1, kCy - kHalf - 1, 2 * kHalf + 2, 2 * kHalf + 2);
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, cw);
        r.bottom = std::min<LONG>(r.bottom, ch);
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) return;
        void* bits = nullptr;
        HBITMAP bmp = runtime::TopDownDib32(w, h, &bits);
        if (!bmp) return;
        std::vector<uint32_t> px;
        RenderOverlay(px, r.left, r.top, w, h, m, v.overlayFrame);
        std::copy(px.begin(), px.end(), static_cast<uint32_t*>(bits));
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bmp);
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, r.left, r.top, w, h, mem, 0, 0, w, h, bf);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
    }
}

}  // namespace flash
