// gifmake: the program's two busy animations, drawn here and encoded with giflib.
//   gifmake busy OUT.gif     32x16, 6 frames, looping, opaque on the status strip's colour
//   gifmake searchbar OUT.gif 100x9, 10 frames, looping, transparent background
#include <gif_lib.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// A frame as indices into the colour map.
using Frame = std::vector<GifByteType>;

bool Write(const char* path, int width, int height, const std::vector<Rgb>& colors, const std::vector<Frame>& frames,
           int delayCs, int transparent) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path, false, &error);
    if (!gif) return false;
    int mapSize = 2;
    while (mapSize < static_cast<int>(colors.size())) mapSize *= 2;
    std::vector<GifColorType> map(mapSize, GifColorType{0, 0, 0});
    for (size_t i = 0; i < colors.size(); ++i)
        map[i] = GifColorType{static_cast<GifByteType>(colors[i].r), static_cast<GifByteType>(colors[i].g),
                              static_cast<GifByteType>(colors[i].b)};
    ColorMapObject* cmap = GifMakeMapObject(mapSize, map.data());
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, transparent >= 0 ? transparent : 0, cmap) == GIF_OK;
    // NETSCAPE2.0 application block: loop for ever
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK && EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    for (const Frame& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = transparent >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        gcb.DelayTime = delayCs;
        gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        size_t n = EGifGCBToExtension(&gcb, ext);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(gif, const_cast<GifByteType*>(&f[static_cast<size_t>(y) * width]), width) == GIF_OK;
    }
    GifFreeMapObject(cmap);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok;
}

// Three dots that light up one after the other, on the status strip's colour.
bool Busy(const char* path) {
    const int w = 32, h = 16;
    // 0 background (the skin's infobg), then 8 steps from dim to bright blue
    std::vector<Rgb> colors = {{24, 26, 31}};
    for (int i = 1; i <= 8; ++i) {
        double t = i / 8.0;
        colors.push_back({static_cast<int>(24 + (61 - 24) * t), static_cast<int>(26 + (156 - 26) * t),
                          static_cast<int>(31 + (240 - 31) * t)});
    }
    std::vector<Frame> frames;
    for (int f = 0; f < 6; ++f) {
        Frame px(w * h, 0);
        for (int dot = 0; dot < 3; ++dot) {
            // brightness of this dot: the wave runs over the dots in 6 steps
            int phase = (f - dot * 2 + 6) % 6;
            int level = phase == 0 ? 8 : phase == 1 ? 6 : phase == 5 ? 5 : 3;
            double cx = 7.5 + dot * 8.5, cy = 7.5, r = phase == 0 ? 3.4 : 2.7;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double d = std::hypot(x + 0.5 - (cx + 0.5), y + 0.5 - (cy + 0.5));
                    double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
                    int idx = static_cast<int>(std::lround(cover * level));
                    if (idx > px[y * w + x]) px[y * w + x] = static_cast<GifByteType>(idx);
                }
        }
        frames.push_back(px);
    }
    return Write(path, w, h, colors, frames, 12, -1);
}

// A light segment that runs along a thin track; the background is transparent.
bool SearchBar(const char* path) {
    const int w = 100, h = 9;
    std::vector<Rgb> colors = {{255, 0, 255}, {58, 63, 72}, {40, 90, 150}, {61, 156, 240}, {140, 200, 255}};
    std::vector<Frame> frames;
    const int count = 10;
    for (int f = 0; f < count; ++f) {
        Frame px(w * h, 0);
        for (int y = 3; y <= 5; ++y)
            for (int x = 1; x < w - 1; ++x) px[y * w + x] = 1;
        int head = f * (w + 30) / count - 15;
        for (int x = head; x < head + 30; ++x) {
            if (x < 1 || x >= w - 1) continue;
            int rel = x - head;
            GifByteType c = rel < 6 || rel >= 24 ? 2 : rel < 12 || rel >= 18 ? 3 : 4;
            for (int y = 2; y <= 6; ++y) px[y * w + x] = (y == 2 || y == 6) ? 2 : c;
        }
        frames.push_back(px);
    }
    return Write(path, w, h, colors, frames, 8, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gifmake busy|searchbar OUT.gif\n");
        return 2;
    }
    bool ok = std::strcmp(argv[1], "busy") == 0 ? Busy(argv[2]) : std::strcmp(argv[1], "searchbar") == 0 && SearchBar(argv[2]);
    if (!ok) std::fprintf(stderr, "gifmake: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
}
