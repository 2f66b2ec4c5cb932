// GIF87a and GIF89a files held in memory, decoded once into frames: an 8-bit indexed surface and a
// 1-bit transparency mask per image, with its offset, timing, disposal and palette. The parser is
// portable; only FrameDraw needs Windows.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "controls/gif/pixel_surface.h"

#ifdef _WIN32
struct HDC__;
#endif

namespace controls {

// One image of a GIF.
struct GIFFrame {
    std::unique_ptr<PixelSurface> Image;  // 8 bits per pixel, palette indices
    std::unique_ptr<PixelSurface> Mask;   // 1 bit per pixel, 1 (white) where transparent
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    bool Interlaced = false;
    bool UseTransparentColor = false;
    std::uint8_t TransparentColorIndex = 0;
    std::int16_t Delay = 0;  // hundredths of a second, as stored
    std::uint8_t DisposalMethod = 0;
    bool UserInput = false;
    bool LocalPaletteUsed = false;
    bool LocalPaletteSorted = false;
    std::int16_t LocalPaletteEntries = 0;
    std::array<std::uint8_t, 1024> LocalPalette{};  // blue, green, red, 0 per entry
};

class cGIF {
public:
    using SurfaceFactory = std::function<std::unique_ptr<PixelSurface>()>;

    // A GIF of more images is refused: each image is two surfaces (on Windows two DIB sections,
    // each with its DC), and a program has some ten thousand drawing objects in all.
    static constexpr int kMaxFrames = 1024;
    // Pixels one load may decode: a few hundred bytes can declare thousands of images of
    // 65535 × 65535. A GIF whose images hold more is refused before they are made.
    static constexpr std::int64_t kMaxPixelsPerLoad = std::int64_t(1) << 27;
    // A larger file is refused before it is read.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t(64) << 20;

    explicit cGIF(SurfaceFactory factory = NewSurface);
    ~cGIF();
    cGIF(const cGIF&) = delete;
    cGIF& operator=(const cGIF&) = delete;

    // False for an empty, missing, unreadable or non-GIF file, or one over kMaxFileBytes; never
    // throws.
    bool LoadFromFile(const std::filesystem::path& Filename);
    // False for a wrong signature or version (or fewer than 6 bytes), and for a GIF of more than
    // kMaxFrames images or more than kMaxPixelsPerLoad pixels in them (the parser is left empty).
    // Damaged data after the header keep what was decoded so far and give True.
    bool LoadFromStream(std::span<const std::uint8_t> Stream);
    void Destroy();

#ifdef _WIN32
    // Draws a frame at (Left, Top) + ScaleFactor × its offset, transparent pixels left as they are.
    void FrameDraw(HDC__* hdc, std::int16_t nFrame, std::int16_t Left, std::int16_t Top, float ScaleFactor,
                   bool ScreenCrop);
#endif
    // Rebuilds a frame's mask and image palette for a transparent index.
    void FrameMask(std::int16_t nFrame, std::uint8_t TransparentColorIndex);

    std::int16_t AnimationLoops() const { return loops_; }
    std::int16_t ScreenWidth() const;
    std::int16_t ScreenHeight() const;
    std::uint8_t ScreenBackgroundColorIndex() const { return screen_[5]; }
    float ScreenPixelAspectRatio() const;
    const std::uint8_t* lpGlobalPalette() const { return globalPalette_.data(); }
    std::int32_t GlobalPaletteRGBEntry(std::uint8_t nEntry) const;
    bool GlobalPaletteExists() const { return globalExists_; }
    bool GlobalPaletteSorted() const { return globalSorted_; }
    std::int16_t GlobalPaletteEntries() const { return globalEntries_; }
    std::int16_t FramesCount() const { return static_cast<std::int16_t>(frames_.size()); }

    // Frame members; numbers run from 1 to FramesCount, others throw std::out_of_range.
    std::int16_t FrameDelay(std::int16_t nFrame) const { return Frame(nFrame).Delay; }
    bool FrameInterlaced(std::int16_t nFrame) const { return Frame(nFrame).Interlaced; }
    std::int16_t FrameLeft(std::int16_t nFrame) const { return Frame(nFrame).Left; }
    std::int16_t FrameTop(std::int16_t nFrame) const { return Frame(nFrame).Top; }
    std::int16_t FrameWidth(std::int16_t nFrame) const;
    std::int16_t FrameHeight(std::int16_t nFrame) const;
    std::int32_t FrameDisposalMethod(std::int16_t nFrame) const { return Frame(nFrame).DisposalMethod; }
    bool FrameUseTransparentColor(std::int16_t nFrame) const { return Frame(nFrame).UseTransparentColor; }
    std::uint8_t FrameTransparentColorIndex(std::int16_t nFrame) const { return Frame(nFrame).TransparentColorIndex; }
    bool FrameUserInput(std::int16_t nFrame) const { return Frame(nFrame).UserInput; }
    const std::uint8_t* lpLocalPalette(std::int16_t nFrame) const { return Frame(nFrame).LocalPalette.data(); }
    std::int32_t LocalPaletteRGBEntry(std::int16_t nFrame, std::uint8_t nEntry) const;
    bool LocalPaletteUsed(std::int16_t nFrame) const { return Frame(nFrame).LocalPaletteUsed; }
    bool LocalPaletteSorted(std::int16_t nFrame) const { return Frame(nFrame).LocalPaletteSorted; }
    std::int16_t LocalPaletteEntries(std::int16_t nFrame) const { return Frame(nFrame).LocalPaletteEntries; }

    // The whole record, for the player and for tests.
    const GIFFrame& Frame(std::int16_t nFrame) const;

private:
    GIFFrame& FrameRef(std::int16_t nFrame);
    // False when the image passes a limit (the GIF is refused).
    bool ReadImage(std::span<const std::uint8_t> s, std::size_t& pos, GIFFrame pending);
    // The mask is white exactly where the image holds index (all black without transparency); the
    // image palette gets that entry black, so an OR of the image leaves those pixels as they were.
    static void BuildMask(GIFFrame& frame, std::uint8_t index);
    // `blocks`: the image's LZW data as the file's sub-blocks
    void DecodeGIFFrame(GIFFrame& frame, std::uint8_t minCodeSize, std::span<const std::uint8_t> blocks);

    SurfaceFactory factory_;
    std::array<std::uint8_t, 7> screen_{};  // the logical screen descriptor as stored
    std::int16_t loops_ = 0;
    bool globalExists_ = false;
    bool globalSorted_ = false;
    std::int16_t globalEntries_ = 0;
    std::array<std::uint8_t, 1024> globalPalette_{};
    std::vector<GIFFrame> frames_;
    std::int64_t pixelsLoaded_ = 0;
};

}  // namespace controls
