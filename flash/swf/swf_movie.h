// An SWF movie: its dictionary of characters (shapes, morph shapes, sprites, lossless pictures,
// fonts and static text) and its timeline, and a Player that runs the timeline (display list with
// PlaceObject/RemoveObject 1-3, sprites with their own timelines, the timeline actions stop, play,
// go to frame or label, next and previous frame) and draws a frame. Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "flash/swf/swf_button.h"
#include "flash/swf/swf_edit_text.h"
#include "flash/swf/swf_file.h"
#include "flash/swf/swf_raster.h"
#include "flash/swf/swf_shape.h"
#include "flash/swf/swf_sound.h"
#include "flash/swf/swf_video.h"

namespace flash::swf {

struct Timeline {
    std::vector<std::vector<Tag>> frames;  // the control tags of each frame
    std::map<std::string, int> labels;     // label -> frame index (0-based)
    StreamHead stream;                     // its stream sound's head (not present when it has none)
};

// The stream block of a frame of a timeline (null when the frame has none).
const Tag* StreamBlockOf(const Timeline& tl, int frame);

struct Font {
    std::vector<Shape> glyphs;
    double emUnits = 1024;  // 20480 for DefineFont3
    std::string name;       // the family a device font is looked up by
    bool bold = false, italic = false;
    std::vector<uint16_t> codes;  // the character of each glyph
    bool hasLayout = false;       // advances, ascent, descent and leading (em units) hold
    std::vector<double> advances;
    double ascent = 0, descent = 0, leading = 0;
};

struct TextGlyph {
    uint16_t font = 0;
    int glyph = 0;
    double x = 0, y = 0, height = 0;  // twips
    Rgba color;
};

struct Text {
    Matrix matrix;
    std::vector<TextGlyph> glyphs;
};

// A JPEG decoder the platform gives: premultiplied BGRA, false when it cannot decode.
using JpegDecoder = std::function<bool(const uint8_t* data, size_t size, Bitmap& out)>;

// Largest picture decoded (pixels: the largest picture a Flash player shows), and all pictures of
// a movie together. A movie whose pictures pass either is refused.
inline constexpr size_t kMaxPicturePixels = 16u << 20;
inline constexpr size_t kMaxAllPicturePixels = 64u << 20;

class Movie {
public:
    // Reads the whole file; `valid` is false (with `error`) when it gives no movie, also when it
    // passes one of the limits on what a movie may take (kMaxExpandedBytes, kMaxMovieStructureBytes,
    // kMaxPicturePixels, kMaxAllPicturePixels).
    Movie(const uint8_t* data, size_t size, JpegDecoder jpeg = nullptr);
    Movie(const Movie&) = delete;  // the tags point into the body it holds
    Movie& operator=(const Movie&) = delete;
    bool valid() const { return file_.valid; }
    const std::string& error() const { return file_.error; }
    const SwfFile& File() const { return file_; }
    int StageWidthTwips() const { return file_.frame.xMax - file_.frame.xMin; }
    int StageHeightTwips() const { return file_.frame.yMax - file_.frame.yMin; }
    uint32_t BackgroundRgb() const { return background_; }
    const Timeline& Root() const { return root_; }
    // Frames of the movie: as the header says, or as many as it holds when it holds more.
    int TotalFrames() const;

    enum class Kind { kNone, kShape, kMorph, kSprite, kText, kButton, kEditText, kVideo };
    Kind KindOf(uint16_t id) const;
    const Shape* ShapeOf(uint16_t id) const;
    const MorphShape* MorphOf(uint16_t id) const;
    const Timeline* SpriteOf(uint16_t id) const;
    const Text* TextOf(uint16_t id) const;
    const Font* FontOf(uint16_t id) const;
    const Bitmap* BitmapOf(uint16_t id) const;
    const Button* ButtonOf(uint16_t id) const;
    const EditText* EditTextOf(uint16_t id) const;
    const VideoStream* VideoOf(uint16_t id) const;
    // The root timeline's stream sound (not present when it has none) and the event sounds.
    const StreamHead& StreamSound() const { return root_.stream; }
    const EventSound* SoundOf(uint16_t id) const;

private:
    // Gives no movie: reading it would pass a limit.
    void Refuse(const char* why);
    bool Refused() const { return budget_.Over() || !refused_.empty(); }
    // The pixels of a picture about to be made fit the limits (else the movie is refused).
    bool PicturePixelsFit(size_t pixels);
    void Define(const Tag& t);
    void Collect(const std::vector<Tag>& tags, Timeline& tl, bool root);
    void ReadFont(const Tag& t, int version);
    void ReadFontInfo(const Tag& t, int version);
    void ReadText(const Tag& t, int version);
    void ReadLossless(const Tag& t, int version);
    void ReadJpeg(const Tag& t, int version);
    void AddVideoFrame(const Tag& t);

    Budget budget_{kMaxMovieStructureBytes};  // (before file_: the file's tag list is taken from it)
    std::string refused_;
    SwfFile file_;
    JpegDecoder jpeg_;
    uint32_t background_ = 0xFFFFFF;
    Timeline root_;
    std::unordered_map<uint16_t, Kind> kinds_;
    std::unordered_map<uint16_t, Shape> shapes_;
    std::unordered_map<uint16_t, MorphShape> morphs_;
    std::unordered_map<uint16_t, Timeline> sprites_;
    std::unordered_map<uint16_t, Font> fonts_;
    std::unordered_map<uint16_t, Text> texts_;
    std::unordered_map<uint16_t, Bitmap> bitmaps_;
    std::unordered_map<uint16_t, Button> buttons_;
    std::unordered_map<uint16_t, EditText> edits_;
    std::unordered_map<uint16_t, VideoStream> videos_;
    std::unordered_map<uint16_t, EventSound> sounds_;
    std::vector<uint8_t> jpegTables_;
    size_t picturePixels_ = 0;
    size_t inflateBudget_ = kMaxAllPicturePixels * 4;  // bytes all pictures may inflate to
};

struct Placed;

class Player {
public:
    // `onStartSound`: called with each StartSound tag of a frame the timeline enters (not of frames
    // a go-to passes), from the first frame on, and with the sound of a button's state change.
    // `onSpriteBlock`: called as a sprite plays into a frame that holds a stream block (not as a
    // go-to passes it), with the sprite instance, its timeline and the frame (0-based).
    using SpriteStreamBlock = std::function<void(uint64_t clip, const Timeline& tl, int frame)>;
    explicit Player(const Movie& movie, std::function<void(const Tag& startSound)> onStartSound = {},
                    SpriteStreamBlock onSpriteBlock = {});
    ~Player();

    // The frame clock of the control: frames count 1..TotalFrames; GotoFrame clamps (0 is the first
    // frame) and holds; the root holds on its last frame; Play there starts over.
    int TotalFrames() const { return movie_.TotalFrames(); }
    int FrameNum() const;
    bool Playing() const;
    void Play();
    void Stop();
    void GotoFrame(long frame);
    // One frame period: the root moves on when it plays, every sprite moves on when it plays.
    void Tick();
    // A number that changes whenever what Render draws may have changed.
    uint64_t Serial() const { return serial_; }

    // Draws the current frame: `toDevice` maps stage twips to canvas pixels (the background is the
    // caller's).
    void Render(Canvas& canvas, const Matrix& toDevice);
    // Brings `canvas` from the frame this call drew in it last to the current one, drawing again only
    // where what is drawn changed (a canvas of another size, matrix or background is made anew and
    // drawn whole on `bgra`). Returns the pixels drawn again: empty when nothing changed.
    PixelBox Update(Canvas& canvas, int width, int height, const Matrix& toDevice, uint32_t bgra);
    // Draws text fields in device fonts (without it they are left undrawn).
    void SetDeviceText(DeviceTextRasterizer rasterizer) { deviceText_ = std::move(rasterizer); }

    // The pointer over the stage, in the movie's twips (as the root's display list places things),
    // and whether its button is held: buttons under it change state and run their actions.
    void Pointer(double x, double y, bool down);
    // The pointer left the stage (a held button stays held).
    void PointerLeft();
    // Whether a button is under the pointer (the host shows a hand).
    bool PointerOnButton() const { return hotId_ != 0; }

    struct Clip;

private:
    const Movie& movie_;
    int clips_ = 0;      // sprite instances alive (before root_: they count down as it goes)
    size_t placed_ = 0;  // things on the display lists
    std::unique_ptr<Clip> root_;
    ShapeRenderer renderer_;
    std::vector<ShapeRenderer::Glyph> glyphRun_;  // kept from text to text
    std::vector<Mask> spareMasks_;
    int masksDrawn_ = 0;  // masks in use while a frame is drawn
    uint64_t serial_ = 0;
    int actionBudget_ = 0;
    int placeBudget_ = 0;
    uint64_t nextClipId_ = 1;
    DeviceTextRasterizer deviceText_;
    struct TextKey {
        uint16_t id;
        int w, h, size;
        bool operator<(const TextKey& o) const {
            return std::tie(id, w, h, size) < std::tie(o.id, o.w, o.h, o.size);
        }
    };
    std::map<TextKey, std::vector<uint8_t>> textCache_;  // device text drawn at a size
    size_t textCacheBytes_ = 0;
    // the pointer: where it is, whether held, the button under it and the button it holds
    double pointerX_ = 0, pointerY_ = 0;
    bool pointerIn_ = false, pointerDown_ = false;
    uint64_t hotId_ = 0, captureId_ = 0;
    int hitBudget_ = 0;  // characters one button's hit test may visit (a sprite that holds itself ends there)
    struct Decoding {
        VideoPlayback playback;
        uint64_t used = 0;  // when it was last shown
    };
    std::unordered_map<uint16_t, Decoding> videos_;  // by character: decoding kept between frames
    uint64_t videoUses_ = 0;
    const Bitmap* VideoPicture(uint16_t id, const VideoStream& v, int frame);
    std::function<void(const Tag&)> onStartSound_;
    SpriteStreamBlock onSpriteBlock_;

    void Enter(Clip& c, int frame, bool actions);
    void Goto(Clip& c, int frame);
    void Apply(Clip& c, const Tag& t, std::vector<const Tag*>* actions);
    void Instantiate(Clip& c, int depth, bool actions);
    // Puts `p` at `depth` of `c` in place of what was there; false (nothing placed) when the depth
    // is empty and the display lists are full.
    bool PlaceAt(Clip& c, int depth, Placed&& p);
    void RemoveAt(Clip& c, int depth);
    void ClearList(Clip& c);
    void RunActions(Clip& c, const uint8_t* data, size_t size);
    void BuildButton(Clip& b);
    Clip* FindClip(Clip& c, uint64_t id);
    Clip* ButtonAt(Clip& c, const Matrix& m, double x, double y, int level);
    bool HitButton(const Button& b, const Matrix& m, double x, double y);
    bool HitCharacter(uint16_t id, const Matrix& m, double x, double y, int level);
    void SetButtonState(Clip& b, int state, uint16_t condition, std::vector<std::pair<uint64_t, const ButtonAction*>>& run);
    void TrackPointer();
    void TickClip(Clip& c, bool isRoot);
    void RenderClip(Canvas& cv, Clip& c, const Matrix& m, const CxForm& cx, const Mask& mask, int level);
    // What Update compares: each thing drawn, by everything its drawing depends on, and where it lands.
    struct Drawn {
        uint64_t key;
        PixelBox box;
    };
    void Collect(Clip& c, const Matrix& m, const CxForm& cx, uint64_t path, uint64_t maskKey, int level,
                 const PixelBox& all, std::vector<Drawn>& out);
    std::vector<Drawn> drawn_;
    Matrix drawnMatrix_;
    uint32_t drawnBackground_ = 0;
    uint64_t drawnSerial_ = 0;
    const Canvas* drawnOn_ = nullptr;
    void DrawText(Canvas& cv, const Text& t, const Matrix& m, const CxForm& cx, const Mask& mask);
    void DrawEditText(Canvas& cv, uint16_t id, const Matrix& m, const CxForm& cx, const Mask& mask);
    bool DrawOutlineText(Canvas& cv, const EditText& e, const Matrix& m, const CxForm& cx, const Mask& mask);
};

// Stage twips -> canvas pixels for a stage drawn at `sx`, `sy` canvas pixels a stage pixel, its
// top-left corner at (ox, oy).
Matrix StageMatrix(const Movie& movie, double sx, double sy, double ox, double oy);

}  // namespace flash::swf
