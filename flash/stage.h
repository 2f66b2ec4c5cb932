// Drawing the stage: the background, the video picture in its rectangle and the pause overlay,
// scaled into the control as its scale mode says.
#pragma once
#include <windows.h>

#include <cstdint>

#include "flash/player_movie.h"
#include "flash/video_decoder.h"

namespace flash {

// ScaleMode values
constexpr int kScaleShowAll = 0, kScaleNoBorder = 1, kScaleExactFit = 2, kScaleNoScale = 3;

struct StageMap {
    double sx = 1, sy = 1, ox = 0, oy = 0;  // client = stage * s + o
};
StageMap MapStage(int clientW, int clientH, int stageW, int stageH, int scaleMode);

struct StageView {
    int stageW = kStageWidth, stageH = kStageHeight;
    uint32_t backgroundRgb = 0;
    int scaleMode = 0;
    bool smooth = true;  // HALFTONE stretching of the picture
    bool playerMovie = false;
    StageRect video;
    const VideoFrame* frame = nullptr;
    bool overlay = false;
    int overlayFrame = 0;
};

// Opacity of the pause sign over the overlay's 10 frames, in per cent.
inline constexpr int kOverlaySignOpacity[kOverlayFrames] = {42, 57, 71, 86, 100, 88, 77, 65, 54, 42};

// Where the player movie's video shows in a control of cw x ch pixels: scaled to fit, centred.
RECT VideoPlace(int cw, int ch, const StageRect& video);

void DrawStage(HDC dc, int clientW, int clientH, const StageView& view);

}  // namespace flash
