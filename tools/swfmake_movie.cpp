// swfmake --movie: an SWF movie from a small description, and each of its frames as an SVG that
// draws the same geometry (the renderer's oracle: rsvg-convert draws the SVG).
//
//   stage W H [rate R] [bg RRGGBB] [compress]
//   shape ID                  a shape, until "end"; coordinates in pixels (kept to twips)
//     fill solid RRGGBBAA
//     fill linear X0 Y0 X1 Y1 RRGGBBAA@RATIO ...
//     fill radial CX CY R RRGGBBAA@RATIO ...
//     line WIDTH RRGGBBAA
//     rect X Y W H [fill N] [line N]
//     circle CX CY R [fill N] [line N]       (eight quadratic curves)
//     poly X Y X Y ... [fill N] [line N]      (closed)
//   end
//   bitmap ID lossless FILE W H   raw RGBA pixels -> DefineBitsLossless (colour-mapped when 256
//                                  colours or fewer, else 24-bit) or DefineBitsLossless2 (alpha)
//   bitmap ID jpeg FILE            -> DefineBitsJPEG2
//   bitmap ID jpeg1 FILE           -> JPEGTables (its quantisation and Huffman tables) and DefineBits
//   bitmap ID jpeg3 FILE ALPHA     -> DefineBitsJPEG3, ALPHA one byte a pixel (zlib in the tag)
//     fill bitmap ID X Y [repeat] [smooth]   (in a shape: one picture pixel a stage pixel at X, Y;
//                                             drawn as nothing in the SVG)
//   button ID [menu]          a button (DefineButton2), until "end"; the SVG draws its up state
//     state up|over|down|hit[,...] SHAPE [at X Y]   a record at the next depth
//     on release|press|rollover|rollout stop|play|next|prev|goto FRAME
//   end
//   font ID NAME              a device font by name ("_sans", "_serif", "_typewriter" or a family)
//   text ID X Y W H FONT SIZE RRGGBBAA [left|right|center] [multiline] [wordwrap] [border] [html]
//        [password] : TEXT      a text field (DefineEditText; TEXT in UTF-8, "\n" breaks the line);
//                               drawn as nothing in the SVG
//   sound ID FILE RATE mono|stereo   raw 16-bit little-endian samples -> DefineSound (linear PCM)
//   buttonsound BUTTON UP OVER DOWN RELEASE   DefineButtonSound: the sound id (0 for none) each
//                             change starts: to up (idle), to over, to down, released over it
//   sprite ID                 a sprite (DefineSprite), until "end": place, remove, do, start,
//                             stream and show inside it make its own timeline (drawn as nothing in
//                             the SVG)
//   place ID DEPTH [at X Y] [scale SX SY] [rotate DEG] [alpha A]
//   do stop|play|next|prev|goto FRAME   a frame action
//   start ID [stop] [nomultiple] [in N] [out N] [loops N] [env POS:LEFT:RIGHT ...]   StartSound
//   stream FILE RATE mono|stereo PERFRAME   stream sound of the timeline (SoundStreamHead2): each
//                             later "show" gives its frame a block of the next PERFRAME samples
//   remove DEPTH
//   show                      ends a frame
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstdio>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flash/swf/swf_writer.h"

namespace w = flash::swf::writer;

namespace {

struct Stop {
    uint32_t rgba;
    int ratio;
};
struct Fill {
    std::string kind;
    int bitmap = 0;
    bool repeat = false, smooth = false;
    uint32_t rgba = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r = 0;
    std::vector<Stop> stops;
};
struct LineStyle {
    double width;
    uint32_t rgba;
};
struct Path {
    std::vector<std::pair<char, std::vector<double>>> segs;  // 'M', 'L', 'Q' in pixels
    int fill = 0, line = 0;
};
struct ShapeDef {
    std::vector<Fill> fills;
    std::vector<LineStyle> lines;
    std::vector<Path> paths;
};
struct ButtonDef {
    bool menu = false;
    w::Bytes records;
    int depth = 0;
    std::vector<std::pair<unsigned, w::Bytes>> actions;  // condition bits, action records
    struct Part {
        int shape;
        double x, y;
    };
    std::vector<Part> up;  // what the up state shows (the SVG draws it)
};
// a timeline's stream sound: raw 16-bit samples, handed out a frame's worth at a time
struct StreamDef {
    w::Bytes data;
    size_t at = 0, frameBytes = 0;
};
struct SpriteDef {
    int id = 0, frames = 0;
    w::Bytes tags;
    StreamDef stream;
};
struct Placement {
    int id;
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, alpha = 1;
};

int32_t Tw(double px) { return static_cast<int32_t>(std::lround(px * 20)); }
double Px(double px) { return Tw(px) / 20.0; }  // what the file holds

uint32_t Hex(const std::string& s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 16)); }

// The sound format byte of 16-bit linear PCM (little-endian) at a rate.
unsigned PcmFormatByte(int rate, bool stereo) {
    unsigned code = rate <= 5512 ? 0 : rate <= 11025 ? 1 : rate <= 22050 ? 2 : 3;
    return 3u << 4 | code << 2 | 2 | (stereo ? 1 : 0);
}

std::string Color(uint32_t rgba) {
    char b[8];
    std::snprintf(b, sizeof b, "#%06x", rgba >> 8);
    return b;
}
double Opacity(uint32_t rgba) { return (rgba & 0xFF) / 255.0; }

void FillStyleBytes(w::Bytes& b, const Fill& f) {
    if (f.kind == "bitmap") {
        w::U8(b, 0x40 | (f.repeat ? 0 : 1) | (f.smooth ? 0 : 2));
        w::U16(b, static_cast<unsigned>(f.bitmap));
        w::Matrix(b, 20, 0, 0, 20, Tw(f.x0), Tw(f.y0));
        return;
    }
    if (f.kind == "solid") {
        w::U8(b, 0);
        w::Rgba(b, f.rgba, true);
        return;
    }
    bool linear = f.kind == "linear";
    w::U8(b, linear ? 0x10 : 0x12);
    if (linear) {
        double dx = (Px(f.x1) - Px(f.x0)) * 20, dy = (Px(f.y1) - Px(f.y0)) * 20;
        w::Matrix(b, dx / 32768, dy / 32768, -dy / 32768, dx / 32768, Tw((f.x0 + f.x1) / 2), Tw((f.y0 + f.y1) / 2));
    } else {
        double s = Px(f.r) * 20 / 16384;
        w::Matrix(b, s, 0, 0, s, Tw(f.x0), Tw(f.y0));
    }
    w::U8(b, static_cast<unsigned>(f.stops.size()));
    for (const Stop& s : f.stops) {
        w::U8(b, static_cast<unsigned>(s.ratio));
        w::Rgba(b, s.rgba, true);
    }
}

w::Bytes ShapeTag(int id, const ShapeDef& s, double maxX, double maxY) {
    w::Bytes b;
    w::U16(b, static_cast<unsigned>(id));
    w::Rect(b, 0, Tw(maxX), 0, Tw(maxY));
    w::U8(b, static_cast<unsigned>(s.fills.size()));
    for (const Fill& f : s.fills) FillStyleBytes(b, f);
    w::U8(b, static_cast<unsigned>(s.lines.size()));
    for (const LineStyle& l : s.lines) {
        w::U16(b, static_cast<unsigned>(Tw(l.width)));
        w::Rgba(b, l.rgba, true);
    }
    auto bitsFor = [](size_t n) { int k = 0; while ((1u << k) <= n) ++k; return k; };
    int fb = bitsFor(s.fills.size()), lb = bitsFor(s.lines.size());
    {
        w::Records rec(b, fb, lb);
        for (const Path& p : s.paths)
            for (const auto& [op, v] : p.segs) {
                if (op == 'M') rec.Move(Tw(v[0]), Tw(v[1]), 0, p.fill, p.line);
                else if (op == 'L') rec.Line(Tw(v[0]), Tw(v[1]));
                else rec.Curve(Tw(v[0]), Tw(v[1]), Tw(v[2]), Tw(v[3]));
            }
        rec.End();
    }
    return b;
}

bool ReadFile(const std::string& path, w::Bytes& out) {
    std::ifstream f(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(f), {});
    return static_cast<bool>(f) || f.eof();
}

w::Bytes Compress(const w::Bytes& raw) {
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    w::Bytes z(n);
    compress2(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(n);
    return z;
}

// A DefineBitsLossless(2) tag of RGBA pixels.
void LosslessTag(w::Bytes& tags, int id, const w::Bytes& rgba, int width, int height) {
    std::map<uint32_t, int> colours;
    bool alpha = false;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        alpha = alpha || rgba[i + 3] != 255;
        if (colours.size() <= 256) colours.emplace(uint32_t{rgba[i]} << 16 | rgba[i + 1] << 8 | rgba[i + 2], 0);
    }
    w::Bytes b;
    w::U16(b, static_cast<unsigned>(id));
    w::Bytes raw;
    if (!alpha && colours.size() <= 256) {
        w::U8(b, 3);
        w::U16(b, static_cast<unsigned>(width)), w::U16(b, static_cast<unsigned>(height));
        w::U8(b, static_cast<unsigned>(colours.size() - 1));
        int k = 0;
        for (auto& [c, index] : colours) {
            index = k++;
            raw.push_back(c >> 16 & 0xFF), raw.push_back(c >> 8 & 0xFF), raw.push_back(c & 0xFF);
        }
        size_t row = (static_cast<size_t>(width) + 3) & ~size_t{3};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                raw.push_back(static_cast<uint8_t>(colours[uint32_t{p[0]} << 16 | p[1] << 8 | p[2]]));
            }
            raw.resize(raw.size() + row - width);
        }
        w::Bytes z = Compress(raw);
        b.insert(b.end(), z.begin(), z.end());
        w::Tag(tags, 20, b, true);
        return;
    }
    w::U8(b, 5);
    w::U16(b, static_cast<unsigned>(width)), w::U16(b, static_cast<unsigned>(height));
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = alpha ? rgba[i + 3] : 255;
        auto pm = [&](uint8_t c) { return static_cast<uint8_t>(alpha ? (c * a + 127) / 255 : c); };
        raw.push_back(static_cast<uint8_t>(alpha ? a : 0)), raw.push_back(pm(rgba[i])), raw.push_back(pm(rgba[i + 1]));
        raw.push_back(pm(rgba[i + 2]));
    }
    w::Bytes z = Compress(raw);
    b.insert(b.end(), z.begin(), z.end());
    w::Tag(tags, alpha ? 36 : 20, b, true);
}

// A timeline action from the words at `at`: stop, play, next, prev or goto FRAME (1-based).
w::Bytes ActionBytes(const std::vector<std::string>& a, size_t at) {
    const std::string& what = a.at(at);
    w::Bytes act;
    if (what == "goto") {
        w::U8(act, 0x81), w::U16(act, 2), w::U16(act, static_cast<unsigned>(std::stoi(a.at(at + 1)) - 1));
    } else {
        w::U8(act, what == "stop" ? 0x07 : what == "play" ? 0x06 : what == "next" ? 0x04 : 0x05);
    }
    w::U8(act, 0);
    return act;
}

std::string PathData(const Path& p) {
    std::ostringstream o;
    for (const auto& [op, v] : p.segs) {
        o << op;
        for (double x : v) o << ' ' << Px(x);
        o << ' ';
    }
    o << 'Z';
    return o.str();
}

}  // namespace

int MakeMovie(const char* descPath, const char* outPath, const char* svgPrefix) {
    std::ifstream in(descPath);
    if (!in) return std::fprintf(stderr, "swfmake: cannot read %s\n", descPath), 2;
    double W = 320, H = 240, rate = 12;
    uint32_t bg = 0xFFFFFF;
    bool compress = false;
    std::map<int, ShapeDef> shapes;
    std::map<int, Placement> list;
    w::Bytes tags;
    std::vector<std::string> svgs;
    int frames = 0;
    ShapeDef* cur = nullptr;
    int curId = 0;
    ButtonDef* button = nullptr;
    std::map<int, ButtonDef> buttons;
    SpriteDef* sprite = nullptr;
    std::map<int, SpriteDef> sprites;
    StreamDef rootStream;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd) || cmd[0] == '#') continue;
        std::vector<std::string> a;
        for (std::string t; ls >> t;) a.push_back(t);
        auto num = [&](size_t i) { return i < a.size() ? std::stod(a[i]) : 0.0; };
        // the timeline being written: a sprite's or the root's
        w::Bytes& timeline = sprite ? sprite->tags : tags;
        StreamDef& stream = sprite ? sprite->stream : rootStream;
        if (cmd == "stage") {
            W = num(0), H = num(1);
            for (size_t i = 2; i < a.size(); ++i) {
                if (a[i] == "rate") rate = num(++i);
                else if (a[i] == "bg") bg = Hex(a[++i]);
                else if (a[i] == "compress") compress = true;
            }
            w::Bytes b;
            w::Rgba(b, bg << 8, false);
            w::Tag(tags, 9, b);
        } else if (cmd == "shape") {
            curId = static_cast<int>(num(0));
            cur = &shapes[curId];
        } else if (cmd == "fill" && cur) {
            Fill f;
            f.kind = a.at(0);
            size_t k = 1;
            if (f.kind == "solid") {
                f.rgba = Hex(a.at(1));
            } else if (f.kind == "bitmap") {
                f.bitmap = std::stoi(a.at(1)), f.x0 = num(2), f.y0 = num(3);
                for (size_t i = 4; i < a.size(); ++i) (a[i] == "repeat" ? f.repeat : f.smooth) = true;
            } else {
                if (f.kind == "linear") f.x0 = num(1), f.y0 = num(2), f.x1 = num(3), f.y1 = num(4), k = 5;
                else f.x0 = num(1), f.y0 = num(2), f.r = num(3), k = 4;
                for (; k < a.size(); ++k) {
                    size_t at = a[k].find('@');
                    f.stops.push_back({Hex(a[k].substr(0, at)), std::stoi(a[k].substr(at + 1))});
                }
            }
            cur->fills.push_back(f);
        } else if (cmd == "bitmap") {
            w::Bytes data;
            if (!ReadFile(a.at(2), data)) return std::fprintf(stderr, "swfmake: cannot read %s\n", a.at(2).c_str()), 2;
            int id = std::stoi(a.at(0));
            if (a.at(1) == "jpeg1") {
                // the tables go to JPEGTables, the rest (each part framed by its start and end)
                // to DefineBits
                w::Bytes tables = {0xFF, 0xD8}, image;
                w::U16(image, static_cast<unsigned>(id));
                image.insert(image.end(), {0xFF, 0xD8});
                size_t pos = 2;
                while (pos + 4 <= data.size() && data[pos] == 0xFF) {
                    const uint8_t marker = data[pos + 1];
                    if (marker == 0xDA) break;  // the scan: the rest is the picture
                    size_t end = std::min(data.size(), pos + 2 + (data[pos + 2] << 8 | data[pos + 3]));
                    w::Bytes& to = marker == 0xDB || marker == 0xC4 ? tables : image;
                    to.insert(to.end(), data.begin() + static_cast<ptrdiff_t>(pos), data.begin() + static_cast<ptrdiff_t>(end));
                    pos = end;
                }
                image.insert(image.end(), data.begin() + static_cast<ptrdiff_t>(pos), data.end());
                tables.insert(tables.end(), {0xFF, 0xD9});
                w::Tag(tags, 8, tables, true);
                w::Tag(tags, 6, image, true);
            } else if (a.at(1) == "jpeg3") {
                w::Bytes alpha;
                if (!ReadFile(a.at(3), alpha)) return std::fprintf(stderr, "swfmake: cannot read %s\n", a.at(3).c_str()), 2;
                w::Bytes b;
                w::U16(b, static_cast<unsigned>(id));
                w::U32(b, static_cast<uint32_t>(data.size()));
                b.insert(b.end(), data.begin(), data.end());
                w::Bytes z = Compress(alpha);
                b.insert(b.end(), z.begin(), z.end());
                w::Tag(tags, 35, b, true);
            } else if (a.at(1) == "jpeg") {
                w::Bytes b;
                w::U16(b, static_cast<unsigned>(id));
                b.insert(b.end(), data.begin(), data.end());
                w::Tag(tags, 21, b, true);
            } else {
                int bw = std::stoi(a.at(3)), bh = std::stoi(a.at(4));
                if (data.size() != static_cast<size_t>(bw) * bh * 4)
                    return std::fprintf(stderr, "swfmake: %s is not %dx%d RGBA\n", a.at(2).c_str(), bw, bh), 2;
                LosslessTag(tags, id, data, bw, bh);
            }
        } else if (cmd == "line" && cur) {
            cur->lines.push_back({num(0), Hex(a.at(1))});
        } else if ((cmd == "rect" || cmd == "circle" || cmd == "poly") && cur) {
            Path p;
            std::vector<double> v;
            size_t i = 0;
            for (; i < a.size() && a[i] != "fill" && a[i] != "line"; ++i) v.push_back(std::stod(a[i]));
            for (; i + 1 < a.size(); i += 2) (a[i] == "fill" ? p.fill : p.line) = std::stoi(a[i + 1]);
            if (cmd == "rect") {
                double x = v.at(0), y = v.at(1), ww = v.at(2), hh = v.at(3);
                p.segs = {{'M', {x, y}}, {'L', {x + ww, y}}, {'L', {x + ww, y + hh}}, {'L', {x, y + hh}}, {'L', {x, y}}};
            } else if (cmd == "circle") {
                double cx = v.at(0), cy = v.at(1), r = v.at(2), k = r / std::cos(std::numbers::pi / 8);
                p.segs.push_back({'M', {cx + r, cy}});
                for (int s = 1; s <= 8; ++s) {
                    double am = (s - 0.5) * std::numbers::pi / 4, ae = s * std::numbers::pi / 4;
                    p.segs.push_back({'Q', {cx + k * std::cos(am), cy + k * std::sin(am), cx + r * std::cos(ae), cy + r * std::sin(ae)}});
                }
                // the last anchor exactly where the path began
                p.segs.back().second[2] = cx + r, p.segs.back().second[3] = cy;
            } else {
                p.segs.push_back({'M', {v.at(0), v.at(1)}});
                for (size_t j = 2; j + 1 < v.size(); j += 2) p.segs.push_back({'L', {v[j], v[j + 1]}});
                p.segs.push_back({'L', {v.at(0), v.at(1)}});
            }
            cur->paths.push_back(p);
        } else if (cmd == "button") {
            curId = static_cast<int>(num(0));
            button = &buttons[curId];
            button->menu = a.size() > 1 && a[1] == "menu";
        } else if (cmd == "state" && button) {
            unsigned bits = 0;
            std::istringstream states(a.at(0));
            for (std::string st; std::getline(states, st, ',');)
                bits |= st == "up" ? 1 : st == "over" ? 2 : st == "down" ? 4 : st == "hit" ? 8 : 0;
            double x = 0, y = 0;
            if (a.size() > 4 && a[2] == "at") x = num(3), y = num(4);
            if (bits & 1) button->up.push_back({std::stoi(a.at(1)), Px(x), Px(y)});
            w::U8(button->records, bits);
            w::U16(button->records, static_cast<unsigned>(std::stoi(a.at(1))));
            w::U16(button->records, static_cast<unsigned>(++button->depth));
            w::Matrix(button->records, 1, 0, 0, 1, Tw(x), Tw(y));
            w::U8(button->records, 0);  // no colour transform
        } else if (cmd == "on" && button) {
            const std::string& when = a.at(0);
            unsigned cond = when == "release" ? 0x08 : when == "press" ? 0x04 : when == "rollover" ? 0x01 : 0x02;
            button->actions.push_back({cond, ActionBytes(a, 1)});
        } else if (cmd == "end" && button) {
            w::Bytes b;
            w::U16(b, static_cast<unsigned>(curId));
            w::U8(b, button->menu ? 1 : 0);
            w::U16(b, static_cast<unsigned>(button->actions.empty() ? 0 : 2 + button->records.size() + 1));
            b.insert(b.end(), button->records.begin(), button->records.end());
            w::U8(b, 0);
            for (size_t i = 0; i < button->actions.size(); ++i) {
                const auto& [cond, act] = button->actions[i];
                w::U16(b, i + 1 < button->actions.size() ? static_cast<unsigned>(4 + act.size()) : 0);
                w::U8(b, cond), w::U8(b, 0);
                b.insert(b.end(), act.begin(), act.end());
            }
            w::Tag(tags, 34, b);  // DefineButton2
            button = nullptr;
        } else if (cmd == "sound") {
            w::Bytes data, b;
            if (!ReadFile(a.at(1), data)) return std::fprintf(stderr, "swfmake: cannot read %s\n", a.at(1).c_str()), 2;
            const bool stereo = a.at(3) == "stereo";
            w::U16(b, static_cast<unsigned>(std::stoi(a.at(0))));
            w::U8(b, PcmFormatByte(std::stoi(a.at(2)), stereo));
            w::U32(b, static_cast<uint32_t>(data.size() / (stereo ? 4 : 2)));
            b.insert(b.end(), data.begin(), data.end());
            w::Tag(tags, 14, b, true);  // DefineSound
        } else if (cmd == "buttonsound") {
            w::Bytes b;
            w::U16(b, static_cast<unsigned>(std::stoi(a.at(0))));
            for (size_t i = 1; i <= 4; ++i) {
                const unsigned id = static_cast<unsigned>(std::stoi(a.at(i)));
                w::U16(b, id);
                if (id) w::U8(b, 0);  // a sound info that asks for nothing
            }
            w::Tag(tags, 17, b);  // DefineButtonSound
        } else if (cmd == "start") {
            w::Bytes b, info;
            unsigned flags = 0;
            w::U16(b, static_cast<unsigned>(std::stoi(a.at(0))));
            std::vector<std::string> env;
            uint32_t in = 0, outPoint = 0;
            unsigned loops = 1;
            for (size_t i = 1; i < a.size(); ++i) {
                if (a[i] == "stop") flags |= 0x20;
                else if (a[i] == "nomultiple") flags |= 0x10;
                else if (a[i] == "in") flags |= 0x01, in = static_cast<uint32_t>(std::stoul(a.at(++i)));
                else if (a[i] == "out") flags |= 0x02, outPoint = static_cast<uint32_t>(std::stoul(a.at(++i)));
                else if (a[i] == "loops") flags |= 0x04, loops = static_cast<unsigned>(std::stoul(a.at(++i)));
                else if (a[i] == "env") flags |= 0x08, env.assign(a.begin() + static_cast<ptrdiff_t>(i) + 1, a.end()), i = a.size();
            }
            w::U8(b, flags);
            if (flags & 0x01) w::U32(b, in);
            if (flags & 0x02) w::U32(b, outPoint);
            if (flags & 0x04) w::U16(b, loops);
            if (flags & 0x08) {
                w::U8(b, static_cast<unsigned>(env.size()));
                for (const std::string& e : env) {
                    std::istringstream point(e);
                    std::string pos, left, right;
                    std::getline(point, pos, ':'), std::getline(point, left, ':'), std::getline(point, right, ':');
                    w::U32(b, static_cast<uint32_t>(std::stoul(pos)));
                    w::U16(b, static_cast<unsigned>(std::stoul(left))), w::U16(b, static_cast<unsigned>(std::stoul(right)));
                }
            }
            w::Tag(timeline, 15, b);  // StartSound
        } else if (cmd == "stream") {
            if (!ReadFile(a.at(0), stream.data)) return std::fprintf(stderr, "swfmake: cannot read %s\n", a.at(0).c_str()), 2;
            const bool stereo = a.at(2) == "stereo";
            const unsigned perFrame = static_cast<unsigned>(std::stoul(a.at(3)));
            stream.frameBytes = perFrame * (stereo ? 4u : 2u);
            w::Bytes b;
            const unsigned format = PcmFormatByte(std::stoi(a.at(1)), stereo);
            w::U8(b, format & 0x0F), w::U8(b, format), w::U16(b, perFrame);
            w::Tag(timeline, 45, b);  // SoundStreamHead2
        } else if (cmd == "sprite") {
            sprite = &sprites[static_cast<int>(num(0))];
            sprite->id = static_cast<int>(num(0));
        } else if (cmd == "end" && sprite) {
            w::Bytes b;
            w::U16(b, static_cast<unsigned>(sprite->id));
            w::U16(b, static_cast<unsigned>(sprite->frames));
            b.insert(b.end(), sprite->tags.begin(), sprite->tags.end());
            w::Tag(b, 0, {});
            w::Tag(tags, 39, b, true);  // DefineSprite
            sprite = nullptr;
        } else if (cmd == "end" && cur) {
            w::Tag(tags, 32, ShapeTag(curId, *cur, W, H));  // DefineShape3
            cur = nullptr;
        } else if (cmd == "place") {
            Placement p;
            p.id = static_cast<int>(num(0));
            int depth = static_cast<int>(num(1));
            double sx = 1, sy = 1, rot = 0;
            for (size_t i = 2; i < a.size(); ++i) {
                if (a[i] == "at") p.tx = num(i + 1), p.ty = num(i + 2), i += 2;
                else if (a[i] == "scale") sx = num(i + 1), sy = num(i + 2), i += 2;
                else if (a[i] == "rotate") rot = num(++i) * std::numbers::pi / 180;
                else if (a[i] == "alpha") p.alpha = num(++i);
            }
            // kept as the file keeps them (16.16 and twips)
            auto fx = [](double v) { return std::lround(v * 65536) / 65536.0; };
            p.a = fx(sx * std::cos(rot)), p.b = fx(sx * std::sin(rot)), p.c = fx(-sy * std::sin(rot)), p.d = fx(sy * std::cos(rot));
            p.tx = Px(p.tx), p.ty = Px(p.ty);
            int am = static_cast<int>(std::lround(p.alpha * 256));
            p.alpha = std::min(1.0, am / 256.0);
            w::Bytes b;
            bool cx = p.alpha != 1;
            w::U8(b, 0x02 | 0x04 | (cx ? 0x08 : 0));
            w::U16(b, static_cast<unsigned>(depth));
            w::U16(b, static_cast<unsigned>(p.id));
            w::Matrix(b, p.a, p.b, p.c, p.d, Tw(p.tx), Tw(p.ty));
            if (cx) {
                w::Bits bits(b);
                int n = w::SignedBits({256, am});
                bits.Put(0, 1), bits.Put(1, 1), bits.Put(static_cast<uint32_t>(n), 4);
                for (int v : {256, 256, 256, am}) bits.PutSigned(v, n);
            }
            w::Tag(timeline, 26, b);  // PlaceObject2
            if (!sprite) list[depth] = p;
        } else if (cmd == "font") {
            w::Tag(tags, 48, w::Font(std::stoi(a.at(0)), a.at(1), {}, {}));  // DefineFont2
        } else if (cmd == "text") {
            w::EditTextFields f;
            f.id = std::stoi(a.at(0));
            f.x0 = Tw(num(1)), f.y0 = Tw(num(2)), f.x1 = Tw(num(1) + num(3)), f.y1 = Tw(num(2) + num(4));
            f.font = std::stoi(a.at(5)), f.height = Tw(num(6)), f.rgba = Hex(a.at(7));
            size_t i = 8;
            for (; i < a.size() && a[i] != ":"; ++i) {
                if (a[i] == "left") f.align = 0;
                else if (a[i] == "right") f.align = 1;
                else if (a[i] == "center") f.align = 2;
                else if (a[i] == "multiline") f.multiline = true;
                else if (a[i] == "wordwrap") f.wordWrap = true;
                else if (a[i] == "border") f.border = true;
                else if (a[i] == "html") f.html = true;
                else if (a[i] == "password") f.password = true;
            }
            size_t colon = line.find(" : ");
            std::string text = colon == std::string::npos ? "" : line.substr(colon + 3);
            for (size_t k; (k = text.find("\\n")) != std::string::npos;) text.replace(k, 2, "\r");
            f.text = text;
            w::Tag(tags, 37, w::EditText(f), true);  // DefineEditText
        } else if (cmd == "do") {
            w::Tag(timeline, 12, ActionBytes(a, 0));  // DoAction
        } else if (cmd == "remove") {
            w::Bytes b;
            w::U16(b, static_cast<unsigned>(num(0)));
            w::Tag(timeline, 28, b);
            if (!sprite) list.erase(static_cast<int>(num(0)));
        } else if (cmd == "show") {
            if (stream.at < stream.data.size()) {
                const size_t n = std::min(stream.frameBytes, stream.data.size() - stream.at);
                w::Bytes block(stream.data.begin() + static_cast<ptrdiff_t>(stream.at),
                               stream.data.begin() + static_cast<ptrdiff_t>(stream.at + n));
                stream.at += n;
                w::Tag(timeline, 19, block, true);  // SoundStreamBlock
            }
            if (sprite) {
                w::Tag(sprite->tags, 1, {});
                ++sprite->frames;
                continue;
            }
            w::Tag(tags, 1, {});
            ++frames;
            std::ostringstream svg;
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H << "\" viewBox=\"0 0 "
                << W << ' ' << H << "\">\n<rect width=\"" << W << "\" height=\"" << H << "\" fill=\"" << Color(bg << 8)
                << "\"/>\n";
            int gid = 0;
            for (const auto& [depth, p] : list) {
                svg << "<g transform=\"matrix(" << p.a << ' ' << p.b << ' ' << p.c << ' ' << p.d << ' ' << p.tx << ' '
                    << p.ty << ")\" opacity=\"" << p.alpha << "\">\n";
                std::vector<ButtonDef::Part> parts{{p.id, 0, 0}};
                if (auto b = buttons.find(p.id); b != buttons.end()) parts = b->second.up;
                for (const ButtonDef::Part& part : parts) {
                    const ShapeDef& s = shapes[part.shape];
                    svg << "<g transform=\"translate(" << part.x << ' ' << part.y << ")\">\n";
                    for (size_t fi = 0; fi < s.fills.size(); ++fi) {
                        const Fill& f = s.fills[fi];
                        if (f.kind == "solid" || f.kind == "bitmap") continue;
                        bool lin = f.kind == "linear";
                        svg << "<" << (lin ? "linearGradient" : "radialGradient") << " id=\"g" << gid << '_' << fi
                            << "\" gradientUnits=\"userSpaceOnUse\" ";
                        if (lin) svg << "x1=\"" << Px(f.x0) << "\" y1=\"" << Px(f.y0) << "\" x2=\"" << Px(f.x1) << "\" y2=\"" << Px(f.y1) << "\">";
                        else svg << "cx=\"" << Px(f.x0) << "\" cy=\"" << Px(f.y0) << "\" r=\"" << Px(f.r) << "\">";
                        for (const Stop& st : f.stops)
                            svg << "<stop offset=\"" << st.ratio / 255.0 << "\" stop-color=\"" << Color(st.rgba)
                                << "\" stop-opacity=\"" << Opacity(st.rgba) << "\"/>";
                        svg << "</" << (lin ? "linearGradient" : "radialGradient") << ">\n";
                    }
                    // all fills first, then all lines: the order the player draws a shape in
                    for (const Path& path : s.paths) {
                        if (!path.fill) continue;
                        const Fill& f = s.fills.at(static_cast<size_t>(path.fill - 1));
                        svg << "<path d=\"" << PathData(path) << "\" ";
                        if (f.kind == "solid") svg << "fill=\"" << Color(f.rgba) << "\" fill-opacity=\"" << Opacity(f.rgba) << "\"/>\n";
                        else if (f.kind == "bitmap") svg << "fill=\"none\"/>\n";
                        else svg << "fill=\"url(#g" << gid << '_' << path.fill - 1 << ")\"/>\n";
                    }
                    for (const Path& path : s.paths) {
                        if (!path.line) continue;
                        const LineStyle& l = s.lines.at(static_cast<size_t>(path.line - 1));
                        svg << "<path d=\"" << PathData(path) << "\" fill=\"none\" stroke=\"" << Color(l.rgba)
                            << "\" stroke-opacity=\"" << Opacity(l.rgba) << "\" stroke-width=\"" << Px(l.width)
                            << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
                    }
                    svg << "</g>\n";
                    ++gid;
                }
                svg << "</g>\n";
            }
            svg << "</svg>\n";
            svgs.push_back(svg.str());
        }
    }
    w::Tag(tags, 0, {});
    w::Bytes file = w::Movie(tags, 8, compress, Tw(W), Tw(H), rate, frames);
    FILE* out = std::fopen(outPath, "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0)
        return std::fprintf(stderr, "swfmake: cannot write %s\n", outPath), 1;
    for (size_t i = 0; i < svgs.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%05zu.svg", i + 1);
        std::ofstream svg(std::string(svgPrefix) + name);
        svg << svgs[i];
        if (!svg) return std::fprintf(stderr, "swfmake: cannot write the SVG\n"), 1;
    }
    return 0;
}
