#include "flash/swf/swf_movie.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace flash::swf {

namespace {

constexpr int kMaxNesting = 16;        // sprites inside sprites (a sprite that places itself stops here)
constexpr int kActionsPerTick = 1000;  // actions run in one frame period at most
constexpr int kMaxDepth = 65535;
constexpr int kMaxClips = 1024;        // sprite instances alive at once
constexpr int kPlacesPerTick = 512;    // sprite instances made in one frame period at most
constexpr int kHitsPerButton = 256;    // characters one button's hit test visits at most
constexpr size_t kMaxPlaced = 1u << 17;  // things on all display lists together
constexpr int kMaxMasks = 16;          // masks drawn at once (each the canvas's size)
constexpr size_t kMaxVideoPixels = 1u << 23;  // pictures of the video streams kept decoding
constexpr size_t kNode = 64;           // a map entry's or an allocation's own bytes, about
constexpr size_t kMaxTextGlyphs = 1u << 16;  // glyphs of one static text

bool IsControlTag(int code) {
    switch (code) {
    case kPlaceObject:
    case kPlaceObject2:
    case kPlaceObject3:
    case kRemoveObject:
    case kRemoveObject2:
    case kDoAction:
    case kStartSound:
    case kSoundStreamBlock:
    case kVideoFrame: return true;
    default: return false;
    }
}

// zlib data into exactly `want` bytes (false when it holds fewer). The output grows as the data
// comes, and every byte made counts against `budget`: a lying size or many damaged pictures cost
// what their data really holds, and no more than the budget all together.
bool InflateExactly(const uint8_t* p, size_t n, std::vector<uint8_t>& out, size_t want, size_t& budget) {
    out.clear();
    z_stream zs{};
    if (want > budget || inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(p);
    zs.avail_in = static_cast<uInt>(std::min<size_t>(n, 0x7FFFFFFF));
    size_t made = 0;
    int rc = Z_OK;
    while (made < want && rc == Z_OK) {
        if (made == out.size()) out.resize(std::min(want, std::max<size_t>(out.size() * 2, 64 * 1024)));
        zs.next_out = out.data() + made;
        zs.avail_out = static_cast<uInt>(out.size() - made);
        rc = inflate(&zs, Z_NO_FLUSH);
        size_t got = out.size() - made - zs.avail_out;
        if (got == 0 && rc == Z_OK) break;  // no progress: the data ran out
        made += got;
    }
    inflateEnd(&zs);
    budget -= std::min(budget, made);
    out.resize(made);
    return made == want;
}

}  // namespace

const Tag* StreamBlockOf(const Timeline& tl, int frame) {
    if (frame < 0 || frame >= static_cast<int>(tl.frames.size())) return nullptr;
    for (const Tag& t : tl.frames[static_cast<size_t>(frame)])
        if (t.code == kSoundStreamBlock) return &t;
    return nullptr;
}

namespace {

// Where a JPEG says how large its picture is (its frame header); false when no frame header comes
// before the scan.
bool JpegPictureSize(const uint8_t* p, size_t n, size_t& width, size_t& height) {
    size_t at = 0;
    while (at + 4 <= n) {
        if (p[at] != 0xFF) return false;
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // no segment
            continue;
        }
        const size_t length = size_t{p[at + 2]} << 8 | p[at + 3];
        if (marker == 0xDA) return false;  // the scan, with no frame header before it
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > n) return false;
            height = size_t{p[at + 5]} << 8 | p[at + 6];
            width = size_t{p[at + 7]} << 8 | p[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

Movie::Movie(const uint8_t* data, size_t size, JpegDecoder jpeg) : file_(OpenSwf(data, size, budget_)), jpeg_(std::move(jpeg)) {
    if (!file_.valid) return;
    Collect(file_.tags, root_, true);
    if (Refused()) {
        file_.valid = false;
        file_.error = refused_.empty() ? kOverBudget : refused_;
    }
}

void Movie::Refuse(const char* why) {
    if (refused_.empty()) refused_ = why;
}

bool Movie::PicturePixelsFit(size_t pixels) {
    if (pixels > kMaxPicturePixels) {
        Refuse("a picture of the movie is larger than a movie's picture may be");
        return false;
    }
    if (picturePixels_ + pixels > kMaxAllPicturePixels) {
        Refuse("the movie's pictures are larger than a movie's pictures may be");
        return false;
    }
    return true;
}

int Movie::TotalFrames() const {
    return std::max({1, file_.frameCount, static_cast<int>(root_.frames.size())});
}

void Movie::Collect(const std::vector<Tag>& tags, Timeline& tl, bool root) {
    // the frames and the control tags they keep are taken from the budget before they are made
    size_t frames = 1, controls = 0;
    for (const Tag& t : tags) {
        if (t.code == kShowFrame) ++frames;
        else if (IsControlTag(t.code)) ++controls;
    }
    if (!budget_.Take(frames, sizeof(std::vector<Tag>) + kNode / 4) || !budget_.Take(controls, sizeof(Tag))) return;
    tl.frames.reserve(frames);
    std::vector<Tag> frame;
    for (const Tag& t : tags) {
        if (Refused()) return;
        if (t.code == kShowFrame) {
            tl.frames.push_back(std::move(frame));
            frame.clear();
        } else if (t.code == kFrameLabel) {
            Reader r(t.data, t.size);
            std::string label = r.String();
            if (!tl.labels.count(label) && budget_.Take(1, label.size() + kNode))
                tl.labels[label] = static_cast<int>(tl.frames.size());
        } else if (t.code == kSoundStreamHead || t.code == kSoundStreamHead2) {
            if (!tl.stream.present) tl.stream = ReadStreamHead(t);
        } else if (IsControlTag(t.code)) {
            if (t.code == kVideoFrame) AddVideoFrame(t);
            frame.push_back(t);
        } else if (root) {
            Define(t);
        }
    }
    if (!frame.empty()) tl.frames.push_back(std::move(frame));  // a cut file: its last frame still shows
    if (tl.frames.empty()) tl.frames.emplace_back();
}

Movie::Kind Movie::KindOf(uint16_t id) const {
    auto it = kinds_.find(id);
    return it == kinds_.end() ? Kind::kNone : it->second;
}

template <class M>
static auto Find(const M& m, uint16_t id) -> const typename M::mapped_type* {
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}

const Shape* Movie::ShapeOf(uint16_t id) const { return Find(shapes_, id); }
const MorphShape* Movie::MorphOf(uint16_t id) const { return Find(morphs_, id); }
const Timeline* Movie::SpriteOf(uint16_t id) const { return Find(sprites_, id); }
const Text* Movie::TextOf(uint16_t id) const { return Find(texts_, id); }
const Font* Movie::FontOf(uint16_t id) const { return Find(fonts_, id); }
const Bitmap* Movie::BitmapOf(uint16_t id) const { return Find(bitmaps_, id); }
const Button* Movie::ButtonOf(uint16_t id) const { return Find(buttons_, id); }
const EditText* Movie::EditTextOf(uint16_t id) const { return Find(edits_, id); }
const EventSound* Movie::SoundOf(uint16_t id) const { return Find(sounds_, id); }
const VideoStream* Movie::VideoOf(uint16_t id) const { return KindOf(id) == Kind::kVideo ? Find(videos_, id) : nullptr; }

void Movie::AddVideoFrame(const Tag& t) {
    uint16_t stream = 0;
    int number = 0;
    Tag packet;
    if (!ReadVideoFrame(t, stream, number, packet)) return;
    if (!videos_.count(stream) && !budget_.Take(1, sizeof(VideoStream) + kNode)) return;
    auto& packets = videos_[stream].packets;
    if (packets.size() < kMaxVideoPackets && !packets.count(number) &&
        budget_.Take(1, sizeof(std::pair<const int, Tag>) + kNode))
        packets.emplace(number, packet);
}

void Movie::Define(const Tag& t) {
    Reader r(t.data, t.size);
    switch (t.code) {
    case kSetBackgroundColor: {
        Rgba c = r.Rgb();
        if (r.ok()) background_ = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        break;
    }
    case kDefineShape:
    case kDefineShape2:
    case kDefineShape3:
    case kDefineShape4: {
        int version = t.code == kDefineShape ? 1 : t.code == kDefineShape2 ? 2 : t.code == kDefineShape3 ? 3 : 4;
        uint16_t id = r.U16();
        Shape s;
        s.bounds = r.ReadRect();
        if (version == 4) {
            r.ReadRect();
            r.U8();
        }
        ReadShapeWithStyle(r, version, s);
        if (!budget_.Take(1, Footprint(s) + kNode)) break;
        shapes_[id] = std::move(s);
        kinds_[id] = Kind::kShape;
        break;
    }
    case kDefineMorphShape:
    case kDefineMorphShape2: {
        uint16_t id = r.U16();
        MorphShape m;
        ReadMorphShape(r, t.code == kDefineMorphShape ? 1 : 2, m);
        if (!budget_.Take(1, Footprint(m.start) + Footprint(m.end) + kNode)) break;
        morphs_[id] = std::move(m);
        kinds_[id] = Kind::kMorph;
        break;
    }
    case kDefineSprite: {
        uint16_t id = r.U16();
        r.U16();  // frame count: the ShowFrame tags count
        if (!r.ok()) break;
        Timeline tl;
        const std::vector<Tag> tags = ReadTags(r.Here(), r.Remaining(), budget_);
        Collect(tags, tl, false);
        budget_.Give(tags.size(), sizeof(Tag));  // the list goes; the frames keep what they need of it
        if (!budget_.Take(1, sizeof(Timeline) + kNode)) break;
        sprites_[id] = std::move(tl);
        kinds_[id] = Kind::kSprite;
        break;
    }
    case kDefineFont: ReadFont(t, 1); break;
    case kDefineFont2: ReadFont(t, 2); break;
    case kDefineFont3: ReadFont(t, 3); break;
    case kDefineText: ReadText(t, 1); break;
    case kDefineText2: ReadText(t, 2); break;
    case kDefineBitsLossless: ReadLossless(t, 1); break;
    case kDefineBitsLossless2: ReadLossless(t, 2); break;
    case kJpegTables: jpegTables_.assign(t.data, t.data + t.size); break;
    case kDefineBits: ReadJpeg(t, 1); break;
    case kDefineBitsJpeg2: ReadJpeg(t, 2); break;
    case kDefineBitsJpeg3: ReadJpeg(t, 3); break;
    case kDefineBitsJpeg4: ReadJpeg(t, 4); break;
    case kDefineButton:
    case kDefineButton2: {
        uint16_t id = 0;
        Button b;
        if (!ReadButton(t, t.code == kDefineButton ? 1 : 2, id, b)) break;
        if (!budget_.Take(1, sizeof(Button) + b.records.capacity() * sizeof(ButtonRecord) +
                                 b.actions.capacity() * sizeof(ButtonAction) + kNode))
            break;
        buttons_[id] = std::move(b);
        kinds_[id] = Kind::kButton;
        break;
    }
    case kDefineEditText: {
        uint16_t id = 0;
        EditText e;
        if (!ReadEditText(t, file_.version, id, e)) break;
        if (!budget_.Take(1, sizeof(EditText) + e.text.capacity() + kNode)) break;
        edits_[id] = std::move(e);
        kinds_[id] = Kind::kEditText;
        break;
    }
    case kDefineFontInfo: ReadFontInfo(t, 1); break;
    case kDefineFontInfo2: ReadFontInfo(t, 2); break;
    case kDefineButtonCxform: {
        auto it = buttons_.find(r.U16());
        if (it != buttons_.end()) ApplyButtonCxform(t, it->second);
        break;
    }
    case kDefineButtonSound: {
        auto it = buttons_.find(r.U16());
        if (it != buttons_.end()) ReadButtonSounds(t, it->second);
        break;
    }
    case kDefineSound: {
        uint16_t id = 0;
        EventSound sound;
        if (ReadDefineSound(t, id, sound) && budget_.Take(1, sizeof(EventSound) + kNode)) sounds_[id] = sound;
        break;
    }
    case kDefineVideoStream: {
        uint16_t id = 0;
        VideoStream head;
        if (!ReadVideoStream(t, id, head)) break;
        if (!videos_.count(id) && !budget_.Take(1, sizeof(VideoStream) + kNode)) break;
        VideoStream& v = videos_[id];
        head.packets = std::move(v.packets);  // frames may come before their stream's definition
        v = std::move(head);
        kinds_[id] = Kind::kVideo;
        break;
    }
    default: break;
    }
}

void Movie::ReadFont(const Tag& t, int version) {
    Reader r(t.data, t.size);
    uint16_t id = r.U16();
    Font font;
    size_t count = 0;
    bool wide = false, wideCodes = false;
    if (version == 1) {
        Reader o = r;
        uint16_t first = o.U16();
        count = first / 2;
    } else {
        uint8_t flags = r.U8();
        font.hasLayout = flags & 0x80;
        wide = flags & 0x08;
        wideCodes = flags & 0x04;
        font.italic = flags & 0x02;
        font.bold = flags & 0x01;
        r.U8();
        size_t nameLength = std::min<size_t>(r.U8(), r.Remaining());
        font.name.assign(reinterpret_cast<const char*>(r.Here()), nameLength);
        r.Skip(nameLength);
        count = r.U16();
        if (version == 3) font.emUnits = 20480;
    }
    while (!font.name.empty() && font.name.back() == '\0') font.name.pop_back();
    if (!r.ok() || !budget_.Take(1, sizeof(Font) + kNode) || !budget_.Take(count, sizeof(uint32_t) + sizeof(Shape)))
        return;
    const size_t tableAt = r.Pos();
    std::vector<uint32_t> offsets;
    offsets.reserve(count);
    for (size_t i = 0; i < count && r.ok(); ++i) offsets.push_back(wide ? r.U32() : r.U16());
    // the code table (and layout) after the glyphs
    const size_t codesAt = version >= 2 && !offsets.empty() ? tableAt + (wide ? r.U32() : r.U16()) : t.size;
    // Each glyph is read once, within its own bytes (up to the next glyph's, or the code table):
    // glyphs that all name one long outline would otherwise read it again for each.
    std::vector<uint32_t> starts(offsets);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::unordered_map<uint32_t, size_t> read;  // offset -> the glyph read from it
    font.glyphs.reserve(offsets.size());
    for (uint32_t offset : offsets) {
        if (Refused()) return;
        auto seen = read.find(offset);
        if (seen != read.end()) {
            Shape copy = font.glyphs[seen->second];
            if (!budget_.Take(1, Footprint(copy) - sizeof(Shape))) return;
            font.glyphs.push_back(std::move(copy));
            continue;
        }
        const size_t begin = tableAt + offset;
        auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        const size_t end = std::min<size_t>(t.size, next != starts.end() ? tableAt + *next : std::max(codesAt, begin));
        Reader g = begin < end ? Reader(t.data + begin, end - begin) : Reader(t.data, 0);
        Shape s;
        ReadGlyph(g, s);
        if (!budget_.Take(1, Footprint(s) - sizeof(Shape))) return;
        read.emplace(offset, font.glyphs.size());
        font.glyphs.push_back(std::move(s));
    }
    if (version >= 2 && !offsets.empty()) {
        if (!budget_.Take(offsets.size(), sizeof(uint16_t) + sizeof(double))) return;
        Reader at = r.From(codesAt);
        for (size_t i = 0; i < offsets.size() && at.ok(); ++i) font.codes.push_back(wideCodes ? at.U16() : at.U8());
        if (!at.ok()) font.codes.clear();
        if (font.hasLayout && at.ok()) {
            font.ascent = at.U16();
            font.descent = at.U16();
            font.leading = at.S16();
            for (size_t i = 0; i < offsets.size() && at.ok(); ++i) font.advances.push_back(at.S16());
            font.hasLayout = at.ok();
        }
    }
    fonts_[id] = std::move(font);
}

// DefineFontInfo 1 and 2: the name and the code table of an earlier DefineFont.
void Movie::ReadFontInfo(const Tag& t, int version) {
    Reader r(t.data, t.size);
    auto it = fonts_.find(r.U16());
    if (it == fonts_.end()) return;
    Font& font = it->second;
    size_t nameLength = std::min<size_t>(r.U8(), r.Remaining());
    font.name.assign(reinterpret_cast<const char*>(r.Here()), nameLength);
    r.Skip(nameLength);
    while (!font.name.empty() && font.name.back() == '\0') font.name.pop_back();
    const uint8_t flags = r.U8();
    font.italic = flags & 0x04;
    font.bold = flags & 0x02;
    if (version == 2) r.U8();  // language
    font.codes.clear();
    if (!budget_.Take(font.glyphs.size(), sizeof(uint16_t))) return;
    for (size_t i = 0; i < font.glyphs.size() && r.ok(); ++i) font.codes.push_back((flags & 0x01) ? r.U16() : r.U8());
    if (!r.ok()) font.codes.clear();
}

void Movie::ReadText(const Tag& t, int version) {
    Reader r(t.data, t.size);
    uint16_t id = r.U16();
    Text text;
    r.ReadRect();
    text.matrix = r.ReadMatrix();
    int glyphBits = r.U8(), advanceBits = r.U8();
    uint16_t font = 0;
    Rgba color;
    double x = 0, y = 0, height = 0;
    while (r.ok()) {
        uint8_t flags = r.U8();
        if (flags == 0 || !r.ok()) break;
        if (flags & 0x08) font = r.U16();
        if (flags & 0x04) color = version >= 2 ? r.RgbaColor() : r.Rgb();
        if (flags & 0x01) x = r.S16();
        if (flags & 0x02) y = r.S16();
        if (flags & 0x08) height = r.U16();
        int n = r.U8();
        // (glyphs of no bits cost nothing to read: the text ends at the cap)
        if (text.glyphs.size() + static_cast<size_t>(n) > kMaxTextGlyphs) break;
        for (int i = 0; i < n && r.ok(); ++i) {
            TextGlyph g;
            g.glyph = static_cast<int>(r.UB(glyphBits));
            int advance = r.SB(advanceBits);
            g.font = font, g.x = x, g.y = y, g.height = height, g.color = color;
            text.glyphs.push_back(g);
            x += advance;
        }
        r.Align();
    }
    if (!budget_.Take(1, sizeof(Text) + text.glyphs.capacity() * sizeof(TextGlyph) + kNode)) return;
    texts_[id] = std::move(text);
    kinds_[id] = Kind::kText;
}

void Movie::ReadLossless(const Tag& t, int version) {
    Reader r(t.data, t.size);
    uint16_t id = r.U16();
    int format = r.U8();
    int w = r.U16(), h = r.U16();
    if (!r.ok() || w <= 0 || h <= 0) return;
    size_t pixels = static_cast<size_t>(w) * h;
    if (!PicturePixelsFit(pixels)) return;
    Bitmap b;
    b.width = w, b.height = h;
    std::vector<uint8_t> raw;
    auto premul = [](uint32_t a, uint32_t r8, uint32_t g8, uint32_t b8) {
        // stored premultiplied: a channel above its alpha is damage, clamped
        return a << 24 | std::min(r8, a) << 16 | std::min(g8, a) << 8 | std::min(b8, a);
    };
    if (format == 3) {
        int colors = r.U8() + 1;
        size_t entry = version == 2 ? 4 : 3;
        size_t rowBytes = (static_cast<size_t>(w) + 3) & ~size_t{3};
        if (!InflateExactly(r.Here(), r.Remaining(), raw, colors * entry + rowBytes * h, inflateBudget_)) return;
        b.px.assign(pixels, 0);
        std::vector<uint32_t> table(256, 0);
        for (int i = 0; i < colors; ++i) {
            const uint8_t* c = raw.data() + i * entry;
            table[static_cast<size_t>(i)] = version == 2 ? premul(c[3], c[0], c[1], c[2]) : premul(255, c[0], c[1], c[2]);
        }
        const uint8_t* px = raw.data() + colors * entry;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.px[static_cast<size_t>(y) * w + x] = table[px[y * rowBytes + x]];
    } else if (format == 4 && version == 1) {
        size_t rowBytes = (static_cast<size_t>(w) * 2 + 3) & ~size_t{3};
        if (!InflateExactly(r.Here(), r.Remaining(), raw, rowBytes * h, inflateBudget_)) return;
        b.px.assign(pixels, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned v = raw[y * rowBytes + 2 * x] << 8 | raw[y * rowBytes + 2 * x + 1];
                auto c5 = [](unsigned c) { return (c << 3) | (c >> 2); };
                b.px[static_cast<size_t>(y) * w + x] = premul(255, c5((v >> 10) & 31), c5((v >> 5) & 31), c5(v & 31));
            }
    } else if (format == 5) {
        if (!InflateExactly(r.Here(), r.Remaining(), raw, pixels * 4, inflateBudget_)) return;
        b.px.assign(pixels, 0);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* c = raw.data() + 4 * i;
            b.px[i] = premul(version == 2 ? c[0] : 255, c[1], c[2], c[3]);
        }
    } else {
        return;
    }
    picturePixels_ += pixels;
    bitmaps_[id] = std::move(b);
}

void Movie::ReadJpeg(const Tag& t, int version) {
    if (!jpeg_) return;
    Reader r(t.data, t.size);
    uint16_t id = r.U16();
    uint32_t jpegSize = static_cast<uint32_t>(r.Remaining());
    if (version >= 3) jpegSize = r.U32();
    if (version == 4) r.U16();  // deblocking
    if (!r.ok() || jpegSize > r.Remaining()) return;
    std::vector<uint8_t> data;
    const uint8_t* p = r.Here();
    if (version == 1) {
        // the shared tables first, then the picture (each without its end or start marker)
        data = jpegTables_;
        while (data.size() >= 2 && data[data.size() - 2] == 0xFF && data.back() == 0xD9) data.resize(data.size() - 2);
        size_t skip = jpegSize >= 2 && p[0] == 0xFF && p[1] == 0xD8 ? 2 : 0;
        if (data.empty()) skip = 0;
        data.insert(data.end(), p + skip, p + jpegSize);
    } else {
        data.assign(p, p + jpegSize);
    }
    // an erroneous extra end and start marker pair at the front
    if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8)
        data.erase(data.begin(), data.begin() + 4);
    // the size the picture says it has is checked before the decoder makes it
    size_t statedWidth = 0, statedHeight = 0;
    if (JpegPictureSize(data.data(), data.size(), statedWidth, statedHeight) &&
        !PicturePixelsFit(statedWidth * statedHeight))
        return;
    Bitmap b;
    if (!jpeg_(data.data(), data.size(), b) || b.width <= 0 || b.height <= 0) return;
    size_t pixels = static_cast<size_t>(b.width) * b.height;
    if (b.px.size() != pixels || !PicturePixelsFit(pixels)) return;
    if (version >= 3) {
        r.Skip(jpegSize);
        std::vector<uint8_t> alpha;
        if (r.Remaining() && InflateExactly(r.Here(), r.Remaining(), alpha, pixels, inflateBudget_)) {
            for (size_t i = 0; i < pixels; ++i) {
                uint32_t c = b.px[i], a = alpha[i];
                auto m = [&](int sh) { return (((c >> sh) & 0xFF) * a + 127) / 255 << sh; };
                b.px[i] = a << 24 | m(16) | m(8) | m(0);
            }
        }
    }
    picturePixels_ += pixels;
    bitmaps_[id] = std::move(b);
}

// ---- the player ----

struct Placed {
    uint16_t id = 0;
    Matrix matrix;
    CxForm cx;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
    std::unique_ptr<Player::Clip> sprite;
};

struct Player::Clip {
    Clip(int* count, size_t* placed) : count_(count), placed_(placed) { ++*count_; }
    ~Clip() {
        --*count_;
        *placed_ -= list.size();  // (the clips placed on it count theirs as they go)
    }
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    int* count_;
    size_t* placed_;
    const Timeline* tl = nullptr;
    int frame = -1;  // 0-based, -1 before the first
    bool playing = true;
    int nesting = 0;
    std::map<int, Placed> list;
    uint64_t id = 0;
    Clip* parent = nullptr;
    const Button* button = nullptr;  // a button's instance: its list holds the characters of its state
    int state = 0;                   // a button's: idle, over up, over down, out down
};

Player::Player(const Movie& movie, std::function<void(const Tag&)> onStartSound, SpriteStreamBlock onSpriteBlock)
    : movie_(movie), onStartSound_(std::move(onStartSound)), onSpriteBlock_(std::move(onSpriteBlock)) {
    root_ = std::make_unique<Clip>(&clips_, &placed_);
    root_->tl = &movie_.Root();
    root_->id = nextClipId_++;
    actionBudget_ = kActionsPerTick;
    placeBudget_ = kPlacesPerTick;
    Enter(*root_, 0, true);
}

Player::~Player() = default;

int Player::FrameNum() const { return root_->frame + 1; }
bool Player::Playing() const { return root_->playing; }

void Player::Play() {
    if (root_->frame + 1 >= TotalFrames()) {
        actionBudget_ = kActionsPerTick;
        placeBudget_ = kPlacesPerTick;
        Goto(*root_, 0);
    }
    root_->playing = true;
}

void Player::Stop() { root_->playing = false; }

void Player::GotoFrame(long frame) {
    actionBudget_ = kActionsPerTick;
    placeBudget_ = kPlacesPerTick;
    Goto(*root_, static_cast<int>(std::clamp<long>(frame, 1, TotalFrames())) - 1);
}

void Player::Tick() {
    actionBudget_ = kActionsPerTick;
    placeBudget_ = kPlacesPerTick;
    TickClip(*root_, true);
    TrackPointer();  // what moved under a still pointer
}

void Player::TickClip(Clip& c, bool isRoot) {
    // children first move on: a sprite's frame comes before the frame its parent enters
    for (auto& [depth, p] : c.list)
        if (p.sprite) TickClip(*p.sprite, false);
    if (!c.playing) return;
    int frames = isRoot ? TotalFrames() : static_cast<int>(c.tl->frames.size());
    if (c.frame + 1 < frames) Enter(c, c.frame + 1, true);
    else if (!isRoot && frames > 1) Goto(c, 0);
}

void Player::Enter(Clip& c, int frame, bool actions) {
    c.frame = frame;
    ++serial_;
    if (frame < 0 || frame >= static_cast<int>(c.tl->frames.size())) return;
    std::vector<const Tag*> queued;
    for (const Tag& t : c.tl->frames[static_cast<size_t>(frame)]) Apply(c, t, actions ? &queued : nullptr);
    for (const Tag* t : queued) RunActions(c, t->data, t->size);
}

void Player::Goto(Clip& c, int frame) {
    if (frame == c.frame) return;
    if (frame < c.frame) {
        ClearList(c);
        c.frame = -1;
    }
    while (c.frame + 1 < frame) Enter(c, c.frame + 1, false);
    Enter(c, frame, true);
}

void Player::Apply(Clip& c, const Tag& t, std::vector<const Tag*>* actions) {
    Reader r(t.data, t.size);
    switch (t.code) {
    case kPlaceObject: {
        uint16_t id = r.U16();
        int depth = r.U16();
        Placed p;
        p.id = id;
        p.matrix = r.ReadMatrix();
        if (r.Remaining()) p.cx = r.ReadCxForm(false);
        if (PlaceAt(c, depth, std::move(p))) Instantiate(c, depth, actions != nullptr);
        break;
    }
    case kPlaceObject2:
    case kPlaceObject3: {
        uint8_t flags = r.U8();
        uint8_t flags2 = t.code == kPlaceObject3 ? r.U8() : 0;
        int depth = r.U16();
        if (!r.ok() || depth > kMaxDepth) return;
        if (t.code == kPlaceObject3 && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) r.String();
        bool move = flags & 0x01, hasChar = flags & 0x02;
        uint16_t id = hasChar ? r.U16() : 0;
        auto it = c.list.find(depth);
        if (!hasChar && it == c.list.end()) return;  // nothing there to change
        Placed fresh;
        Placed& p = (move && it != c.list.end()) ? it->second : fresh;
        if (hasChar && p.id != id) {
            p.id = id;
            p.sprite.reset();
        }
        if (flags & 0x04) p.matrix = r.ReadMatrix();
        if (flags & 0x08) p.cx = r.ReadCxForm(true);
        if (flags & 0x10) p.ratio = r.U16();
        if (flags & 0x20) r.String();
        if (flags & 0x40) p.clipDepth = r.U16();
        if (&p == &fresh && !PlaceAt(c, depth, std::move(fresh))) return;
        Instantiate(c, depth, actions != nullptr);
        break;
    }
    case kRemoveObject:
        r.U16();
        RemoveAt(c, r.U16());
        break;
    case kRemoveObject2: RemoveAt(c, r.U16()); break;
    case kDoAction:
        if (actions) actions->push_back(&t);
        break;
    case kStartSound:
        if (actions && onStartSound_) onStartSound_(t);
        break;
    case kSoundStreamBlock:
        if (actions && onSpriteBlock_ && &c != root_.get() && c.tl) onSpriteBlock_(c.id, *c.tl, c.frame);
        break;
    default: break;
    }
}

bool Player::PlaceAt(Clip& c, int depth, Placed&& p) {
    auto it = c.list.find(depth);
    if (it != c.list.end()) {
        it->second = std::move(p);
        return true;
    }
    if (placed_ >= kMaxPlaced) return false;  // the display lists are full: nothing more is placed
    c.list.emplace(depth, std::move(p));
    ++placed_;
    return true;
}

void Player::RemoveAt(Clip& c, int depth) { placed_ -= c.list.erase(depth); }

void Player::ClearList(Clip& c) {
    placed_ -= c.list.size();
    c.list.clear();
}

void Player::Instantiate(Clip& c, int depth, bool actions) {
    // a sprite placed anew starts its own timeline at its first frame
    auto it = c.list.find(depth);
    if (it == c.list.end()) return;
    Placed& p = it->second;
    const Movie::Kind kind = movie_.KindOf(p.id);
    if (p.sprite || (kind != Movie::Kind::kSprite && kind != Movie::Kind::kButton) || c.nesting + 1 >= kMaxNesting ||
        clips_ >= kMaxClips || placeBudget_ <= 0)
        return;
    --placeBudget_;
    p.sprite = std::make_unique<Clip>(&clips_, &placed_);
    p.sprite->id = nextClipId_++;
    p.sprite->parent = &c;
    if (kind == Movie::Kind::kButton) {
        p.sprite->button = movie_.ButtonOf(p.id);
        p.sprite->playing = false;
        p.sprite->nesting = c.nesting + 1;
        BuildButton(*p.sprite);
        return;
    }
    p.sprite->tl = movie_.SpriteOf(p.id);
    p.sprite->nesting = c.nesting + 1;
    Enter(*p.sprite, 0, actions);
}

void Player::RunActions(Clip& c, const uint8_t* data, size_t size) {
    if (!c.tl) return;  // a button inside a button has no timeline to move
    Reader r(data, size);
    const int frames = &c == root_.get() ? TotalFrames() : static_cast<int>(c.tl->frames.size());
    while (r.ok() && actionBudget_-- > 0) {
        uint8_t code = r.U8();
        if (code == 0 || !r.ok()) break;
        size_t length = code >= 0x80 ? r.U16() : 0;
        Reader a = r.From(r.Pos());
        r.Skip(length);
        switch (code) {
        case 0x04:  // next frame
            c.playing = false;
            if (c.frame + 1 < frames) Goto(c, c.frame + 1);
            break;
        case 0x05:  // previous frame
            c.playing = false;
            if (c.frame > 0) Goto(c, c.frame - 1);
            break;
        case 0x06: c.playing = true; break;
        case 0x07: c.playing = false; break;
        case 0x81: {  // go to frame
            int f = a.U16();
            c.playing = false;
            if (f < frames) Goto(c, f);
            break;
        }
        case 0x8C: {  // go to label
            auto it = c.tl->labels.find(a.String());
            c.playing = false;
            if (it != c.tl->labels.end()) Goto(c, it->second);
            break;
        }
        default: break;  // the script engine's actions are not run
        }
    }
}

void Player::Render(Canvas& cv, const Matrix& toDevice) {
    Mask none;
    RenderClip(cv, *root_, toDevice, CxForm{}, none, 0);
}

void Player::RenderClip(Canvas& cv, Clip& c, const Matrix& m, const CxForm& cx, const Mask& mask, int level) {
    if (level > kMaxNesting) return;
    struct Layer {
        int last;     // the last depth clipped
        Mask mask;
        bool hidden;  // past kMaxMasks: what it clips is not drawn
    };
    std::vector<Layer> clips;
    // (a mask's buffer is kept for the next one: a canvas-sized allocation a frame costs more than
    // the mask's drawing)
    auto pop = [&] {
        if (!clips.back().hidden) spareMasks_.push_back(std::move(clips.back().mask)), --masksDrawn_;
        clips.pop_back();
    };
    const BitmapLookup bitmaps = [this](uint16_t id) { return movie_.BitmapOf(id); };
    for (auto& [depth, p] : c.list) {
        while (!clips.empty() && clips.back().last < depth) pop();
        const bool hidden = !clips.empty() && clips.back().hidden;
        const Mask& current = clips.empty() ? mask : clips.back().mask;
        Matrix pm = m * p.matrix;
        CxForm pc = cx * p.cx;
        Movie::Kind kind = movie_.KindOf(p.id);
        if (p.clipDepth && (hidden || masksDrawn_ >= kMaxMasks)) {
            // masks inside masks, each the canvas's size, as deep as depths go: past the limit
            // nothing more shows
            clips.push_back({p.clipDepth, Mask{}, true});
            continue;
        }
        if (hidden) continue;
        if (p.clipDepth) {
            ++masksDrawn_;
            Mask layer;
            if (!spareMasks_.empty()) layer = std::move(spareMasks_.back()), spareMasks_.pop_back();
            if (kind == Movie::Kind::kShape) {
                renderer_.DrawMask(layer, cv.width, cv.height, cv.Clip(), *movie_.ShapeOf(p.id), pm, current);
            } else if (kind == Movie::Kind::kMorph) {
                renderer_.DrawMask(layer, cv.width, cv.height, cv.Clip(), MorphAt(*movie_.MorphOf(p.id), p.ratio / 65535.0), pm,
                                   current);
            } else {
                ClearMask(layer, cv.width, cv.height);  // nothing shows through
            }
            clips.push_back({p.clipDepth, std::move(layer), false});
            continue;
        }
        switch (kind) {
        case Movie::Kind::kShape: renderer_.Draw(cv, *movie_.ShapeOf(p.id), pm, pc, current, bitmaps); break;
        case Movie::Kind::kMorph:
            renderer_.Draw(cv, MorphAt(*movie_.MorphOf(p.id), p.ratio / 65535.0), pm, pc, current, bitmaps);
            break;
        case Movie::Kind::kSprite:
        case Movie::Kind::kButton:
            if (p.sprite) RenderClip(cv, *p.sprite, pm, pc, current, level + 1);
            break;
        case Movie::Kind::kText: DrawText(cv, *movie_.TextOf(p.id), pm, pc, current); break;
        case Movie::Kind::kEditText: DrawEditText(cv, p.id, pm, pc, current); break;
        case Movie::Kind::kVideo:
            if (const VideoStream* v = movie_.VideoOf(p.id))
                if (const Bitmap* picture = VideoPicture(p.id, *v, p.ratio)) DrawVideo(renderer_, cv, *v, *picture, pm, pc, current);
            break;
        default: break;  // an id that names nothing draws nothing
        }
    }
    while (!clips.empty()) pop();
}

const Bitmap* Player::VideoPicture(uint16_t id, const VideoStream& v, int frame) {
    Decoding& d = videos_[id];
    d.used = ++videoUses_;
    const Bitmap* picture = d.playback.At(v, frame);
    // the streams shown longest ago stop decoding when all together hold more than the limit (they
    // start again from a key frame when shown again)
    size_t pixels = 0;
    for (const auto& [other, o] : videos_) pixels += o.playback.Pixels();
    while (pixels > kMaxVideoPixels) {
        auto oldest = videos_.end();
        for (auto it = videos_.begin(); it != videos_.end(); ++it)
            if (it->first != id && it->second.playback.Pixels() &&
                (oldest == videos_.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest == videos_.end()) break;
        pixels -= oldest->second.playback.Pixels();
        videos_.erase(oldest);
    }
    return picture;
}

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}
uint64_t Mix(uint64_t h, std::initializer_list<double> vs) {
    for (double v : vs) h = Mix(h, std::bit_cast<uint64_t>(v));
    return h;
}

}  // namespace

void Player::Collect(Clip& c, const Matrix& m, const CxForm& cx, uint64_t path, uint64_t maskKey, int level,
                     const PixelBox& all, std::vector<Drawn>& out) {
    if (level > kMaxNesting) return;
    std::vector<std::pair<int, uint64_t>> clips;  // as RenderClip's masks: (last depth clipped, mask's key)
    for (auto& [depth, p] : c.list) {
        while (!clips.empty() && clips.back().first < depth) clips.pop_back();
        const uint64_t under = clips.empty() ? maskKey : clips.back().second;
        const Matrix pm = m * p.matrix;
        const CxForm pc = cx * p.cx;
        const Movie::Kind kind = movie_.KindOf(p.id);
        uint64_t key = Mix(Mix(Mix(Mix(path, static_cast<uint64_t>(depth)), p.id), static_cast<uint64_t>(kind)), under);
        key = Mix(key, {pm.a, pm.b, pm.c, pm.d, pm.tx, pm.ty, pc.rm, pc.gm, pc.bm, pc.am, pc.ra, pc.ga, pc.ba, pc.aa});
        key = Mix(key, uint64_t{p.ratio} << 16 | p.clipDepth);
        if (p.clipDepth) {
            clips.emplace_back(p.clipDepth, key);
            continue;
        }
        PixelBox box = all;
        switch (kind) {
        case Movie::Kind::kShape: box = DeviceBounds(*movie_.ShapeOf(p.id), pm); break;
        case Movie::Kind::kMorph: {
            // every point of a morph lies between its start and its end
            const MorphShape& morph = *movie_.MorphOf(p.id);
            box = DeviceBounds(morph.start, pm).Union(DeviceBounds(morph.end, pm));
            break;
        }
        case Movie::Kind::kText: {
            const Text& t = *movie_.TextOf(p.id);
            const Matrix tm = pm * t.matrix;
            box = {};
            for (const TextGlyph& g : t.glyphs) {
                const Font* font = movie_.FontOf(g.font);
                if (!font || g.glyph < 0 || g.glyph >= static_cast<int>(font->glyphs.size())) continue;
                const double s = g.height / font->emUnits;
                box = box.Union(DeviceBounds(font->glyphs[static_cast<size_t>(g.glyph)], tm * Matrix{s, 0, 0, s, g.x, g.y}));
            }
            break;
        }
        case Movie::Kind::kSprite:
        case Movie::Kind::kButton:
            if (p.sprite) Collect(*p.sprite, pm, pc, key, under, level + 1, all, out);
            continue;
        case Movie::Kind::kNone: continue;  // draws nothing
        default: break;                     // fields and video: anywhere
        }
        out.push_back({key, box});
    }
}

PixelBox Player::Update(Canvas& cv, int width, int height, const Matrix& m, uint32_t bgra) {
    const PixelBox all{0, 0, std::max(0, width), std::max(0, height)};
    const bool same = &cv == drawnOn_ && cv.width == width && cv.height == height && cv.px.size() == static_cast<size_t>(all.x1) * all.y1 &&
                      bgra == drawnBackground_ && m.a == drawnMatrix_.a && m.b == drawnMatrix_.b && m.c == drawnMatrix_.c &&
                      m.d == drawnMatrix_.d && m.tx == drawnMatrix_.tx && m.ty == drawnMatrix_.ty;
    // (a window's paint after the frame's own update asks again: nothing to walk)
    if (same && serial_ == drawnSerial_) return {};
    drawnSerial_ = serial_;
    std::vector<Drawn> now;
    Collect(*root_, m, CxForm{}, 0, 0, 0, all, now);
    std::sort(now.begin(), now.end(), [](const Drawn& a, const Drawn& b) { return a.key < b.key; });
    PixelBox changed;
    if (!same) {
        cv.Reset(all.x1, all.y1, bgra);
        changed = all;
    } else {
        // what only one of the two frames holds changed, where it was and where it is
        size_t i = 0, j = 0;
        while (i < drawn_.size() || j < now.size()) {
            if (j == now.size() || (i < drawn_.size() && drawn_[i].key < now[j].key)) changed = changed.Union(drawn_[i++].box);
            else if (i == drawn_.size() || now[j].key < drawn_[i].key) changed = changed.Union(now[j++].box);
            else ++i, ++j;
        }
        changed = changed.Intersect(all);
    }
    drawn_ = std::move(now);
    drawnMatrix_ = m;
    drawnBackground_ = bgra;
    drawnOn_ = &cv;
    if (changed.Empty()) return {};
    for (int y = changed.y0; y < changed.y1; ++y)
        FillPixels(cv.px.data() + static_cast<size_t>(y) * cv.width + changed.x0, static_cast<size_t>(changed.x1 - changed.x0), bgra);
    cv.clip = changed;
    Render(cv, m);
    cv.clip = all;
    return changed;
}

void Player::DrawText(Canvas& cv, const Text& t, const Matrix& m, const CxForm& cx, const Mask& mask) {
    const Matrix tm = m * t.matrix;
    // the glyphs of one colour in a row are one path: one sweep of their rows, not one a glyph
    Rgba runColor;
    auto flush = [&] {
        if (glyphRun_.empty()) return;
        CxForm color;
        color.rm = runColor.r / 255.0, color.gm = runColor.g / 255.0, color.bm = runColor.b / 255.0;
        color.am = runColor.a / 255.0;
        // a glyph's one fill is white: the colour comes through the transform
        renderer_.DrawGlyphs(cv, glyphRun_, cx * color, mask);
        glyphRun_.clear();
    };
    for (const TextGlyph& g : t.glyphs) {
        const Font* font = movie_.FontOf(g.font);
        if (!font || g.glyph < 0 || g.glyph >= static_cast<int>(font->glyphs.size())) continue;
        if (!(g.color == runColor)) flush();
        runColor = g.color;
        double s = g.height / font->emUnits;
        glyphRun_.push_back({&font->glyphs[static_cast<size_t>(g.glyph)], tm * Matrix{s, 0, 0, s, g.x, g.y}});
    }
    flush();
}

// ---- buttons ----

namespace {

enum ButtonPhase { kIdle, kOverUp, kOverDown, kOutDown };

// The state shown: pressed and dragged out, a button shows "over".
uint8_t ShownBits(int phase) {
    switch (phase) {
    case kOverUp: return kStateOver;
    case kOverDown: return kStateDown;
    case kOutDown: return kStateOver;
    default: return kStateUp;
    }
}

}  // namespace

void Player::BuildButton(Clip& b) {
    ClearList(b);
    if (!b.button) return;
    const uint8_t bits = ShownBits(b.state);
    for (const ButtonRecord& rec : b.button->records) {
        if (!(rec.states & bits)) continue;
        Placed p;
        p.id = rec.id;
        p.matrix = rec.matrix;
        p.cx = rec.cx;
        if (PlaceAt(b, rec.depth, std::move(p))) Instantiate(b, rec.depth, false);
    }
    ++serial_;
}

Player::Clip* Player::FindClip(Clip& c, uint64_t id) {
    if (c.id == id) return &c;
    for (auto& [depth, p] : c.list)
        if (p.sprite)
            if (Clip* found = FindClip(*p.sprite, id)) return found;
    return nullptr;
}

bool Player::HitButton(const Button& b, const Matrix& m, double x, double y) {
    hitBudget_ = kHitsPerButton;
    for (const ButtonRecord& rec : b.records)
        if ((rec.states & kStateHit) && HitCharacter(rec.id, m * rec.matrix, x, y, 0)) return true;
    return false;
}

// Whether a character of a hit state, placed by `m`, lies under (x, y); a sprite by what its first
// frame places.
bool Player::HitCharacter(uint16_t id, const Matrix& m, double x, double y, int level) {
    Matrix inv;
    if (level > kMaxNesting || --hitBudget_ < 0 || !m.Invert(inv)) return false;
    const double sx = inv.X(x, y), sy = inv.Y(x, y);
    switch (movie_.KindOf(id)) {
    case Movie::Kind::kShape: return ShapeContains(*movie_.ShapeOf(id), sx, sy);
    case Movie::Kind::kMorph: return ShapeContains(movie_.MorphOf(id)->start, sx, sy);
    case Movie::Kind::kSprite: {
        std::map<int, std::pair<uint16_t, Matrix>> placed;
        for (const Tag& t : movie_.SpriteOf(id)->frames.front()) {
            Reader r(t.data, t.size);
            if (t.code == kPlaceObject) {
                uint16_t child = r.U16();
                int depth = r.U16();
                placed[depth] = {child, r.ReadMatrix()};
            } else if (t.code == kPlaceObject2 || t.code == kPlaceObject3) {
                uint8_t flags = r.U8();
                uint8_t flags2 = t.code == kPlaceObject3 ? r.U8() : 0;
                int depth = r.U16();
                if (t.code == kPlaceObject3 && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) r.String();
                auto& [child, matrix] = placed[depth];
                if (flags & 0x02) child = r.U16();
                if (flags & 0x04) matrix = r.ReadMatrix();
            } else if (t.code == kRemoveObject || t.code == kRemoveObject2) {
                if (t.code == kRemoveObject) r.U16();
                placed.erase(r.U16());
            }
        }
        for (const auto& [depth, what] : placed)
            if (HitCharacter(what.first, m * what.second, x, y, level + 1)) return true;
        return false;
    }
    case Movie::Kind::kText: {
        const Text& t = *movie_.TextOf(id);
        Matrix ti;
        if (!t.matrix.Invert(ti)) return false;
        const double tx = ti.X(sx, sy), ty = ti.Y(sx, sy);
        for (const TextGlyph& g : t.glyphs) {
            const Font* font = movie_.FontOf(g.font);
            if (!font || g.glyph < 0 || g.glyph >= static_cast<int>(font->glyphs.size()) || g.height <= 0) continue;
            const double s = g.height / font->emUnits;
            if (ShapeContains(font->glyphs[static_cast<size_t>(g.glyph)], (tx - g.x) / s, (ty - g.y) / s)) return true;
        }
        return false;
    }
    case Movie::Kind::kEditText: {
        const Rect& b = movie_.EditTextOf(id)->bounds;
        return sx >= b.xMin && sx < b.xMax && sy >= b.yMin && sy < b.yMax;
    }
    default: return false;
    }
}

Player::Clip* Player::ButtonAt(Clip& c, const Matrix& m, double x, double y, int level) {
    if (level > kMaxNesting) return nullptr;
    // the highest depth first: the button drawn on top takes the pointer
    for (auto it = c.list.rbegin(); it != c.list.rend(); ++it) {
        Placed& p = it->second;
        if (!p.sprite || p.clipDepth) continue;
        const Matrix pm = m * p.matrix;
        if (p.sprite->button) {
            if (HitButton(*p.sprite->button, pm, x, y)) return p.sprite.get();
        } else if (Clip* found = ButtonAt(*p.sprite, pm, x, y, level + 1)) {
            return found;
        }
    }
    return nullptr;
}

void Player::SetButtonState(Clip& b, int state, uint16_t condition,
                            std::vector<std::pair<uint64_t, const ButtonAction*>>& run) {
    if (b.state == state) return;
    const bool redraw = ShownBits(b.state) != ShownBits(state);
    b.state = state;
    if (redraw) BuildButton(b);
    if (const Tag* sound = b.button ? SoundOfChange(*b.button, condition) : nullptr)
        if (onStartSound_) onStartSound_(*sound);
    if (b.button && b.parent)
        for (const ButtonAction& a : b.button->actions)
            if (a.conditions & condition) run.emplace_back(b.parent->id, &a);
}

void Player::Pointer(double x, double y, bool down) {
    pointerX_ = x, pointerY_ = y;
    pointerIn_ = true;
    const bool pressed = down && !pointerDown_, released = !down && pointerDown_;
    pointerDown_ = down;
    std::vector<std::pair<uint64_t, const ButtonAction*>> run;
    Clip* target = ButtonAt(*root_, Matrix{}, x, y, 0);
    Clip* held = captureId_ ? FindClip(*root_, captureId_) : nullptr;
    if (captureId_ && !held) captureId_ = 0;  // the held button left the stage
    if (held) {
        const bool over = held == target;
        if (down) {
            if (over && held->state == kOutDown) SetButtonState(*held, kOverDown, kOutDownToOverDown, run);
            else if (!over && held->state == kOverDown) SetButtonState(*held, kOutDown, kOverDownToOutDown, run);
        } else {
            captureId_ = 0;
            if (held->state == kOverDown) {
                SetButtonState(*held, kOverUp, kOverDownToOverUp, run);
                hotId_ = held->id;
            } else {
                SetButtonState(*held, kIdle, kOutDownToIdle, run);
                if (hotId_ == held->id) hotId_ = 0;
            }
        }
    }
    if (!captureId_) {
        Clip* hot = hotId_ ? FindClip(*root_, hotId_) : nullptr;
        if (hot != target) {
            if (hot) SetButtonState(*hot, kIdle, hot->state == kOverDown ? kOverDownToIdle : kOverUpToIdle, run);
            hotId_ = 0;
            if (target) {
                hotId_ = target->id;
                if (down && target->button->menu) SetButtonState(*target, kOverDown, kIdleToOverDown, run);
            }
        }
        if (target) {
            if ((!down || pressed) && target->state == kIdle) SetButtonState(*target, kOverUp, kIdleToOverUp, run);
            if (pressed && target->state == kOverUp) {
                SetButtonState(*target, kOverDown, kOverUpToOverDown, run);
                if (!target->button->menu) captureId_ = target->id;
            }
            if (released && target->state == kOverDown) SetButtonState(*target, kOverUp, kOverDownToOverUp, run);
        }
    } else {
        hotId_ = target == held ? captureId_ : 0;
    }
    // the actions run on the timelines the buttons stand in, after the states settled (they may
    // take the buttons away)
    actionBudget_ = kActionsPerTick;
    placeBudget_ = kPlacesPerTick;
    for (const auto& [parentId, action] : run)
        if (Clip* parent = FindClip(*root_, parentId)) RunActions(*parent, action->data, action->size);
    if (!run.empty()) {
        // the actions may have taken the buttons away
        if (hotId_ && !FindClip(*root_, hotId_)) hotId_ = 0;
        if (captureId_ && !FindClip(*root_, captureId_)) captureId_ = 0;
    }
}

void Player::PointerLeft() {
    // far outside anything placed: buttons under the pointer go back to idle
    Pointer(-1e12, -1e12, pointerDown_);
    pointerIn_ = false;
}

void Player::TrackPointer() {
    if (pointerIn_) Pointer(pointerX_, pointerY_, pointerDown_);
}

// ---- text fields ----

namespace {

constexpr double kGutter = 40;            // twips between a field's box and its text
constexpr size_t kTextCacheEntries = 64;  // fields kept drawn at their size
constexpr size_t kTextCacheBytes = 32u << 20;  // and their pictures' bytes, all together

// Coverage (0..255 a pixel) blended into the canvas in one premultiplied colour, through the mask.
void BlendCoverage(Canvas& cv, int x0, int y0, int w, int h, const uint8_t* cov, uint32_t color, const Mask& mask) {
    const PixelBox clip = mask.empty() ? cv.Clip() : cv.Clip().Intersect(mask.box);
    for (int y = std::max(0, clip.y0 - y0); y < h && y0 + y < clip.y1; ++y)
        for (int x = std::max(0, clip.x0 - x0); x < w && x0 + x < clip.x1; ++x) {
            uint32_t a = cov[static_cast<size_t>(y) * w + x];
            const size_t at = static_cast<size_t>(y0 + y) * cv.width + (x0 + x);
            if (!mask.empty()) a = (a * mask[at] + 127) / 255;
            if (!a) continue;
            uint32_t& d = cv.px[at];
            const uint32_t sa = ((color >> 24) * a + 127) / 255, keep = 255 - sa;
            uint32_t out = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                const uint32_t s = (((color >> sh) & 0xFF) * a + 127) / 255, dv = (d >> sh) & 0xFF;
                out |= std::min<uint32_t>(255, s + (dv * keep + 127) / 255) << sh;
            }
            d = out;
        }
}

// A solid axis-aligned rectangle in canvas pixels.
void FillBox(Canvas& cv, int x0, int y0, int x1, int y1, uint32_t color, const Mask& mask) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, cv.width), y1 = std::min(y1, cv.height);
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<uint8_t> full(static_cast<size_t>(x1 - x0) * (y1 - y0), 255);
    BlendCoverage(cv, x0, y0, x1 - x0, y1 - y0, full.data(), color, mask);
}

}  // namespace

void Player::DrawEditText(Canvas& cv, uint16_t id, const Matrix& m, const CxForm& cx, const Mask& mask) {
    const EditText* e = movie_.EditTextOf(id);
    if (!e) return;
    const Rect& b = e->bounds;
    double xs[4], ys[4];
    const double cx4[4] = {double(b.xMin), double(b.xMax), double(b.xMin), double(b.xMax)};
    const double cy4[4] = {double(b.yMin), double(b.yMin), double(b.yMax), double(b.yMax)};
    for (int i = 0; i < 4; ++i) xs[i] = m.X(cx4[i], cy4[i]), ys[i] = m.Y(cx4[i], cy4[i]);
    const double left = *std::min_element(xs, xs + 4), right = *std::max_element(xs, xs + 4);
    const double top = *std::min_element(ys, ys + 4), bottom = *std::max_element(ys, ys + 4);
    if (!(right - left < 1e5 && bottom - top < 1e5) || right <= 0 || bottom <= 0 || left >= cv.width || top >= cv.height)
        return;
    if (e->border) {
        const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
        const int x1 = static_cast<int>(std::lround(right)), y1 = static_cast<int>(std::lround(bottom));
        FillBox(cv, x0, y0, x1, y1, Premultiply(cx.Apply(Rgba{0, 0, 0, 255})), mask);
        FillBox(cv, x0 + 1, y0 + 1, x1 - 1, y1 - 1, Premultiply(cx.Apply(Rgba{255, 255, 255, 255})), mask);
    }
    if (e->text.empty()) return;
    const Font* font = e->hasFont ? movie_.FontOf(e->font) : nullptr;
    if (e->outlines && font && !font->glyphs.empty() && !font->codes.empty()) {
        DrawOutlineText(cv, *e, m, cx, mask);
        return;
    }
    if (!deviceText_) return;  // device fonts are the host's
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    DeviceText dt;
    dt.utf8 = e->utf8;
    dt.text = e->text;
    if (e->password) dt.text = std::string(Utf8Codes(e->text).size(), '*');
    if (font) dt.font = font->name, dt.bold = font->bold, dt.italic = font->italic;
    dt.size = e->height * sy;
    dt.leading = e->leading * sy;
    dt.align = e->align;
    dt.multiline = e->multiline;
    dt.wordWrap = e->wordWrap;
    const int x0 = static_cast<int>(std::lround(left + (kGutter + e->leftMargin) * sx));
    const int y0 = static_cast<int>(std::lround(top + kGutter * sy));
    dt.width = static_cast<int>(std::lround(right - (kGutter + e->rightMargin) * sx)) - x0;
    dt.height = static_cast<int>(std::lround(bottom - kGutter * sy)) - y0;
    if (dt.width <= 0 || dt.height <= 0 || dt.size < 1 || static_cast<double>(dt.width) * dt.height > 16e6) return;
    TextKey key{id, dt.width, dt.height, static_cast<int>(std::lround(dt.size * 64))};
    auto it = textCache_.find(key);
    if (it == textCache_.end()) {
        const size_t bytes = static_cast<size_t>(dt.width) * dt.height;
        if (textCache_.size() >= kTextCacheEntries || textCacheBytes_ + bytes > kTextCacheBytes) {
            textCache_.clear();
            textCacheBytes_ = 0;
        }
        std::vector<uint8_t> cov;
        if (!deviceText_(dt, cov) || cov.size() != bytes) cov.clear();
        textCacheBytes_ += cov.size();
        it = textCache_.emplace(key, std::move(cov)).first;
    }
    if (it->second.empty()) return;
    BlendCoverage(cv, x0, y0, dt.width, dt.height, it->second.data(), Premultiply(cx.Apply(e->color)), mask);
}

// A field in the movie's own glyph outlines: laid out line by line here, each glyph drawn as
// static text draws it.
bool Player::DrawOutlineText(Canvas& cv, const EditText& e, const Matrix& m, const CxForm& cx, const Mask& mask) {
    const Font& font = *movie_.FontOf(e.font);
    const double s = e.height / font.emUnits;
    std::unordered_map<uint32_t, size_t> glyphOf;
    for (size_t i = 0; i < font.codes.size() && i < font.glyphs.size(); ++i) glyphOf.emplace(font.codes[i], i);
    std::u32string codes;
    if (e.utf8) codes = Utf8Codes(e.text);
    else
        for (char ch : e.text) codes.push_back(static_cast<uint8_t>(ch));
    if (e.password) codes.assign(codes.size(), U'*');
    auto advance = [&](char32_t c) {
        auto g = glyphOf.find(c);
        if (g != glyphOf.end() && font.hasLayout && g->second < font.advances.size()) return font.advances[g->second] * s;
        return e.height * 0.5;
    };
    const double boxLeft = e.bounds.xMin + kGutter + e.leftMargin, boxRight = e.bounds.xMax - kGutter - e.rightMargin;
    // lines: at the breaks the text holds, and where a word would pass the right edge
    std::vector<std::u32string> lines(1);
    double width = 0;
    size_t lastSpace = std::u32string::npos;
    for (char32_t c : codes) {
        if (c == U'\r' || c == U'\n') {
            if (!e.multiline) continue;
            lines.emplace_back();
            width = 0, lastSpace = std::u32string::npos;
            continue;
        }
        std::u32string& line = lines.back();
        const double a = advance(c);
        if (e.wordWrap && e.multiline && width + a > boxRight - boxLeft && !line.empty()) {
            if (c == U' ') {  // the break falls on a space: the next line starts after it
                lines.emplace_back();
                width = 0, lastSpace = std::u32string::npos;
                continue;
            }
            std::u32string rest;
            if (lastSpace != std::u32string::npos) {
                rest = line.substr(lastSpace + 1);
                line.resize(lastSpace);
            }
            lines.push_back(rest);
            width = 0;
            for (char32_t r : lines.back()) width += advance(r);
            lastSpace = std::u32string::npos;
        }
        if (c == U' ') lastSpace = lines.back().size();
        lines.back().push_back(c);
        width += a;
    }
    const double ascent = font.hasLayout ? font.ascent * s : e.height * 0.8;
    const double lineStep = (font.hasLayout ? (font.ascent + font.descent) * s : e.height) + e.leading;
    double baseline = e.bounds.yMin + kGutter + ascent;
    CxForm color;
    color.rm = e.color.r / 255.0, color.gm = e.color.g / 255.0, color.bm = e.color.b / 255.0, color.am = e.color.a / 255.0;
    for (size_t li = 0; li < lines.size(); ++li, baseline += lineStep) {
        double w = 0;
        for (char32_t c : lines[li]) w += advance(c);
        double x = boxLeft + (li == 0 ? e.indent : 0);
        if (e.align == TextAlign::kRight) x = boxRight - w;
        else if (e.align == TextAlign::kCenter) x = boxLeft + (boxRight - boxLeft - w) / 2;
        for (char32_t c : lines[li]) {
            auto g = glyphOf.find(c);
            if (g != glyphOf.end()) {
                Matrix gm{s, 0, 0, s, x, baseline};
                renderer_.Draw(cv, font.glyphs[g->second], m * gm, cx * color, mask, nullptr);
            }
            x += advance(c);
        }
    }
    return true;
}

Matrix StageMatrix(const Movie& movie, double sx, double sy, double ox, double oy) {
    const Rect& f = movie.File().frame;
    return {sx / 20, 0, 0, sy / 20, ox - f.xMin * sx / 20, oy - f.yMin * sy / 20};
}

}  // namespace flash::swf
