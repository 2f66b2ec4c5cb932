// The portable GIF decoder and parser, against giflib's decoding of the same files.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "controls/gif/gif.h"
#include "controls/gif/gif_lzw_dec.h"
#include "controls/tests/gif_test_util.h"
#include "testsupport/memory_use.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

using controls::cGIF;
using controls::GIFFrame;
using controls::MemSurface;
using namespace giftest;

namespace {

// A file slurped by giflib.
struct GifRef {
    explicit GifRef(const std::string& path) {
        int err = 0;
        gif = DGifOpenFileName(path.c_str(), &err);
        ok = gif && DGifSlurp(gif) == GIF_OK;
    }
    explicit GifRef(const Bytes& data) : data_(data) {
        int err = 0;
        gif = DGifOpen(this, &GifRef::Read, &err);
        ok = gif && DGifSlurp(gif) == GIF_OK;
    }
    ~GifRef() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
    GifRef(const GifRef&) = delete;
    GifRef& operator=(const GifRef&) = delete;

    static int Read(GifFileType* g, GifByteType* buf, int n) {
        auto* self = static_cast<GifRef*>(g->UserData);
        int take = static_cast<int>(std::min<std::size_t>(n, self->data_.size() - self->pos_));
        std::memcpy(buf, self->data_.data() + self->pos_, take);
        self->pos_ += take;
        return take;
    }

    GifFileType* gif = nullptr;
    bool ok = false;

private:
    Bytes data_;
    std::size_t pos_ = 0;
};

int GiflibLoops(const GifFileType* gif) {
    auto scan = [](const ExtensionBlock* b, int n, int& loops) {
        for (int i = 0; i + 1 < n; ++i)
            if (b[i].Function == APPLICATION_EXT_FUNC_CODE && b[i].ByteCount == 11 &&
                std::memcmp(b[i].Bytes, "NETSCAPE2.0", 11) == 0 && b[i + 1].Function == CONTINUE_EXT_FUNC_CODE &&
                b[i + 1].ByteCount >= 3 && b[i + 1].Bytes[0] == 1)
                loops = b[i + 1].Bytes[1] | (b[i + 1].Bytes[2] << 8);
    };
    int loops = 0;
    for (int i = 0; i < gif->ImageCount; ++i)
        scan(gif->SavedImages[i].ExtensionBlocks, gif->SavedImages[i].ExtensionBlockCount, loops);
    scan(gif->ExtensionBlocks, gif->ExtensionBlockCount, loops);
    return loops;
}

// 1,024 bytes of blue, green, red, 0, black beyond the map.
Bytes PaletteOf(const ColorMapObject* map) {
    Bytes p(1024, 0);
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i) {
        p[i * 4 + 0] = map->Colors[i].Blue;
        p[i * 4 + 1] = map->Colors[i].Green;
        p[i * 4 + 2] = map->Colors[i].Red;
    }
    return p;
}

void ExpectScreenLikeGiflib(const cGIF& g, const GifFileType* ref) {
    EXPECT_EQ(g.ScreenWidth(), static_cast<std::int16_t>(ref->SWidth));
    EXPECT_EQ(g.ScreenHeight(), static_cast<std::int16_t>(ref->SHeight));
    EXPECT_EQ(g.ScreenBackgroundColorIndex(), ref->SBackGroundColor);
    EXPECT_EQ(g.GlobalPaletteExists(), ref->SColorMap != nullptr);
    if (ref->SColorMap) {
        EXPECT_EQ(g.GlobalPaletteEntries(), ref->SColorMap->ColorCount);
        EXPECT_EQ(g.GlobalPaletteSorted(), ref->SColorMap->SortFlag);
    }
    EXPECT_EQ(Bytes(g.lpGlobalPalette(), g.lpGlobalPalette() + 1024), PaletteOf(ref->SColorMap));
    EXPECT_EQ(g.AnimationLoops(), static_cast<std::int16_t>(GiflibLoops(ref)));
}

// Frame n (from 1) of ours against image n - 1 of giflib: geometry, timing, palettes, pixels, mask.
void ExpectFrameLikeGiflib(const cGIF& g, int n, const GifFileType* ref) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const SavedImage& si = ref->SavedImages[n - 1];
    const GIFFrame& f = g.Frame(static_cast<std::int16_t>(n));
    EXPECT_EQ(f.Left, si.ImageDesc.Left);
    EXPECT_EQ(f.Top, si.ImageDesc.Top);
    ASSERT_EQ(g.FrameWidth(n), si.ImageDesc.Width);
    ASSERT_EQ(g.FrameHeight(n), si.ImageDesc.Height);
    EXPECT_EQ(f.Interlaced, si.ImageDesc.Interlace);
    const ColorMapObject* map = si.ImageDesc.ColorMap ? si.ImageDesc.ColorMap : ref->SColorMap;
    EXPECT_EQ(f.LocalPaletteUsed, si.ImageDesc.ColorMap != nullptr);
    EXPECT_EQ(f.LocalPaletteEntries, map ? map->ColorCount : 0);
    if (map) {
        EXPECT_EQ(f.LocalPaletteSorted, map->SortFlag);
    }
    Bytes palette = PaletteOf(map);
    EXPECT_EQ(Bytes(f.LocalPalette.begin(), f.LocalPalette.end()), palette);

    GraphicsControlBlock gcb;
    // Without an extension giflib reports an error but fills in the defaults.
    DGifSavedExtensionToGCB(const_cast<GifFileType*>(ref), n - 1, &gcb);
    EXPECT_EQ(f.Delay, static_cast<std::int16_t>(gcb.DelayTime));
    EXPECT_EQ(f.DisposalMethod, gcb.DisposalMode);
    EXPECT_EQ(f.UserInput, gcb.UserInputFlag);
    EXPECT_EQ(f.UseTransparentColor, gcb.TransparentColor != NO_TRANSPARENT_COLOR);
    if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) {
        EXPECT_EQ(f.TransparentColorIndex, gcb.TransparentColor);
    }

    const std::size_t pixels = std::size_t(si.ImageDesc.Width) * si.ImageDesc.Height;
    Bytes want(si.RasterBits, si.RasterBits + pixels);
    EXPECT_TRUE(Indices(f) == want) << "palette indices differ from giflib's";
    Bytes wantMask(pixels, 0);
    for (std::size_t i = 0; i < pixels; ++i)
        wantMask[i] = gcb.TransparentColor != NO_TRANSPARENT_COLOR && want[i] == gcb.TransparentColor;
    EXPECT_TRUE(MaskBits(f) == wantMask) << "mask differs from giflib's transparent pixels";
    // The image's own colour table: the frame's palette with the transparent entry black.
    if (gcb.TransparentColor != NO_TRANSPARENT_COLOR) std::fill_n(palette.begin() + gcb.TransparentColor * 4, 3, 0);
    Bytes table;
    f.Image->GetPalette(table);
    EXPECT_EQ(table, palette);
}

void ExpectLikeGiflib(const cGIF& g, const GifFileType* ref) {
    ExpectScreenLikeGiflib(g, ref);
    ASSERT_EQ(g.FramesCount(), ref->ImageCount);
    for (int n = 1; n <= ref->ImageCount; ++n) ExpectFrameLikeGiflib(g, n, ref);
}

// Frame n of a cut-short file: its pixels in decoding order (interlace passes) are a prefix of the
// whole file's decoding, the rest 0, and at least `atLeast` of them decoded.
void ExpectDecodedPrefix(const cGIF& g, int n, const GifFileType* whole, std::size_t atLeast) {
    SCOPED_TRACE("cut frame " + std::to_string(n));
    const SavedImage& si = whole->SavedImages[n - 1];
    const int w = si.ImageDesc.Width, h = si.ImageDesc.Height;
    ASSERT_EQ(g.FrameWidth(n), w);
    ASSERT_EQ(g.FrameHeight(n), h);
    std::vector<int> rows;
    if (si.ImageDesc.Interlace) {
        for (int pass = 0; pass < 4; ++pass)
            for (int y = "\0\4\2\1"[pass]; y < h; y += "\10\10\4\2"[pass]) rows.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) rows.push_back(y);
    }
    Bytes ours = Indices(g.Frame(n)), full(si.RasterBits, si.RasterBits + std::size_t(w) * h);
    std::size_t matched = 0;
    bool inPrefix = true;
    for (int y : rows)
        for (int x = 0; x < w; ++x) {
            std::size_t i = std::size_t(y) * w + x;
            if (inPrefix && ours[i] == full[i]) {
                ++matched;
                continue;
            }
            inPrefix = false;
            ASSERT_EQ(ours[i], 0) << "pixel " << x << "," << y << " decoded past the data";
        }
    EXPECT_GE(matched, atLeast);
    EXPECT_LT(matched, std::size_t(w) * h);
}

// ImageMagick's files of many kinds: everything must be as giflib decodes it.
class GifOracle : public testing::TestWithParam<const char*> {};

TEST_P(GifOracle, FramesMatchGiflib) {
    std::string path = Fixture(GetParam());
    GifRef ref(path);
    ASSERT_TRUE(ref.ok) << "giflib cannot read " << path;
    cGIF g;
    ASSERT_TRUE(g.LoadFromFile(path));
    ExpectLikeGiflib(g, ref.gif);
}

INSTANTIATE_TEST_SUITE_P(
    ImageMagick, GifOracle,
    testing::Values("anim_32x16.gif", "interlaced.gif", "interlaced_tall.gif", "interlaced_h4.gif",
                    "transparent.gif", "local_palettes.gif", "dispose_background.gif", "dispose_previous.gif",
                    "odd_1x1.gif", "odd_1x37.gif", "odd_101x3.gif", "odd_100x9.gif", "bits1.gif", "bits2.gif",
                    "bits3.gif", "bits4.gif", "bits5.gif", "bits6.gif", "bits7.gif", "bits8.gif",
                    "large_plasma.gif", "noise.gif", "version87a.gif", "offsets_delays.gif",
                    // hand-edited, still whole: giflib reads them too
                    "frame_over_screen.gif", "comment_between.gif"),
    [](const testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        name = name.substr(0, name.find('.'));
        return name;
    });

TEST(GifFixtures, KindsAreWhatTheirNamesSay) {
    // The fixture maker really made what the oracle cases rely on.
    cGIF g;
    for (int bits = 1; bits <= 8; ++bits) {
        ASSERT_TRUE(g.LoadFromFile(Fixture("bits" + std::to_string(bits) + ".gif")));
        EXPECT_EQ(g.GlobalPaletteEntries(), 1 << bits);
    }
    ASSERT_TRUE(g.LoadFromFile(Fixture("interlaced.gif")));
    EXPECT_TRUE(g.FrameInterlaced(1));
    ASSERT_TRUE(g.LoadFromFile(Fixture("local_palettes.gif")));
    EXPECT_TRUE(g.LocalPaletteUsed(2) || g.LocalPaletteUsed(3));
    ASSERT_TRUE(g.LoadFromFile(Fixture("dispose_background.gif")));
    EXPECT_EQ(g.FrameDisposalMethod(2), 2);
    EXPECT_EQ(g.FrameLeft(2), 7);
    EXPECT_EQ(g.FrameTop(2), 9);
    ASSERT_TRUE(g.LoadFromFile(Fixture("dispose_previous.gif")));
    EXPECT_EQ(g.FrameDisposalMethod(1), 3);
    EXPECT_EQ(g.AnimationLoops(), 2);  // ImageMagick stores "-loop 3" as 2 repeats
    EXPECT_TRUE(g.FrameUseTransparentColor(2));
    ASSERT_TRUE(g.LoadFromFile(Fixture("offsets_delays.gif")));
    EXPECT_EQ(g.FrameDelay(2), static_cast<std::int16_t>(40000));
    EXPECT_LT(g.FrameDelay(2), 0);
    ASSERT_TRUE(g.LoadFromFile(Fixture("frame_over_screen.gif")));
    EXPECT_EQ(g.ScreenWidth(), 10);
    EXPECT_EQ(g.FrameWidth(1), 37);
    ASSERT_TRUE(g.LoadFromFile(Fixture("anim_32x16.gif")));
    EXPECT_EQ(g.FramesCount(), 6);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(g.FrameDisposalMethod(n), 1);
}

TEST(GifDamaged, WrongHeadersAndEmptyFilesGiveFalseAndAnEmptyParser) {
    for (const char* name : {"empty.gif", "short_header.gif", "lowercase_signature.gif", "version88a.gif",
                             "does_not_exist.gif"}) {
        SCOPED_TRACE(name);
        cGIF g;
        ASSERT_TRUE(g.LoadFromFile(Fixture("anim_32x16.gif")));
        EXPECT_FALSE(g.LoadFromFile(Fixture(name)));
        EXPECT_EQ(g.FramesCount(), 0);
        EXPECT_EQ(g.ScreenWidth(), 0);
        EXPECT_FALSE(g.GlobalPaletteExists());
        EXPECT_EQ(g.GlobalPaletteRGBEntry(0), 0);
        EXPECT_THROW(g.FrameDelay(1), std::out_of_range);
    }
    cGIF g;
    EXPECT_FALSE(g.LoadFromStream({}));
    const std::uint8_t five[] = {'G', 'I', 'F', '8', '9'};
    EXPECT_FALSE(g.LoadFromStream(five));
}

TEST(GifDamaged, HeaderWithoutImagesLoadsEmpty) {
    cGIF g;
    EXPECT_TRUE(g.LoadFromFile(Fixture("header_only.gif")));
    EXPECT_EQ(g.FramesCount(), 0);
    EXPECT_EQ(g.ScreenWidth(), 32);
}

// Damaged copies of whole files: the parts that survive must be exactly giflib's decoding of the
// whole file.
TEST(GifDamaged, CutFilesKeepWhatWasDecoded) {
    GifRef anim(Fixture("anim_32x16.gif")), big(Fixture("large_plasma.gif"));
    ASSERT_TRUE(anim.ok && big.ok);
    {
        cGIF g;
        EXPECT_TRUE(g.LoadFromFile(Fixture("truncated_mid_image.gif")));
        ASSERT_EQ(g.FramesCount(), 1);
        ExpectDecodedPrefix(g, 1, big.gif, 320 * 100);
    }
    {
        cGIF g;
        EXPECT_TRUE(g.LoadFromFile(Fixture("truncated_mid_anim.gif")));
        ASSERT_EQ(g.FramesCount(), 4);
        for (int n = 1; n <= 3; ++n) ExpectFrameLikeGiflib(g, n, anim.gif);
        ExpectDecodedPrefix(g, 4, anim.gif, 1);
    }
}

TEST(GifDamaged, EditedFilesAroundWholeFrames) {
    GifRef anim(Fixture("anim_32x16.gif"));
    ASSERT_TRUE(anim.ok);
    // Bytes that start no block, a graphic control extension after the last image, no trailer.
    for (const char* name : {"garbage_between.gif", "gce_after_last.gif", "no_trailer.gif"}) {
        SCOPED_TRACE(name);
        cGIF g;
        ASSERT_TRUE(g.LoadFromFile(Fixture(name)));
        ExpectLikeGiflib(g, anim.gif);
    }
    // A minimum code size of 12 is damage: that frame stays 0, the others decode.
    cGIF g;
    ASSERT_TRUE(g.LoadFromFile(Fixture("code_size_12.gif")));
    ASSERT_EQ(g.FramesCount(), 6);
    for (int n : {1, 3, 4, 5, 6}) ExpectFrameLikeGiflib(g, n, anim.gif);
    EXPECT_EQ(Indices(g.Frame(2)), Bytes(32 * 16, 0));
}

// Flipped bits in the LZW data: giflib decodes such files, and so must we, index for index. Two of
// them make a code the table does not hold yet (the corpus test compares them too).
TEST(GifDamaged, FlippedBitsDecodeAsGiflib) {
    for (int k = 0; k < 6; ++k) {
        std::string name = "flipped_bits_" + std::to_string(k) + ".gif";
        SCOPED_TRACE(name);
        GifRef ref(Fixture(name));
        ASSERT_TRUE(ref.ok) << "giflib reads it";
        cGIF g;
        ASSERT_TRUE(g.LoadFromFile(Fixture(name)));
        ExpectLikeGiflib(g, ref.gif);
    }
}

// ---- hand-built code streams ----

// The indices an LZW decoder (DecodeLZW or DecodeLZWBlocks) writes into a w x h surface.
template <class DecodeFn>
Bytes Decoded(int w, int h, DecodeFn&& decode) {
    MemSurface s;
    EXPECT_TRUE(s.Create(w, h, 8));
    decode(s);
    Bytes out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), s.lpBits() + y * s.BytesPerScanline(), s.lpBits() + y * s.BytesPerScanline() + w);
    return out;
}

Bytes Decode(int w, int h, int minCodeSize, const Bytes& lzw, bool interlaced = false) {
    return Decoded(w, h, [&](MemSurface& s) {
        controls::mGIFLZWDec::DecodeLZW(s, interlaced, static_cast<std::uint8_t>(minCodeSize), lzw);
    });
}

// The same data as the file holds it: sub-blocks of `piece` bytes after their size byte, with the
// zero terminator or cut without it.
Bytes DecodeBlocks(int w, int h, int minCodeSize, const Bytes& lzw, std::size_t piece, bool terminated) {
    Bytes chain;
    for (std::size_t at = 0; at < lzw.size(); at += piece) {
        const std::size_t n = std::min(piece, lzw.size() - at);
        chain.push_back(static_cast<std::uint8_t>(n));
        chain.insert(chain.end(), lzw.begin() + at, lzw.begin() + at + n);
    }
    if (terminated) chain.push_back(0);
    return Decoded(w, h, [&](MemSurface& s) {
        controls::mGIFLZWDec::DecodeLZWBlocks(s, false, static_cast<std::uint8_t>(minCodeSize), chain);
    });
}

Bytes Codes(std::initializer_list<std::pair<int, int>> codes) {
    CodeWriter w;
    for (auto [code, width] : codes) w.Put(code, width);
    return w.Finish();
}

TEST(GifLZW, HandBuiltStreams) {
    struct Case {
        const char* what;
        int w, h, minCodeSize;
        Bytes lzw;
        Bytes want;
    };
    const Case cases[] = {
        // Clear, A, (next free slot): the string followed by its own first character.
        {"KwKwK", 3, 1, 2, Codes({{4, 3}, {1, 3}, {6, 3}, {5, 3}}), {1, 1, 1}},
        // A Clear code mid-stream: width back to 3 bits, the next code is placed and makes no entry.
        {"mid clear", 4, 1, 2, Codes({{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {6, 3}, {5, 3}}), {1, 2, 3, 3}},
        // Codes grow to 4 bits once the table passes 7 entries.
        {"widen", 6, 1, 2,
         Codes({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {0, 4}, {1, 4}, {5, 4}}), {0, 1, 2, 3, 0, 1}},
        // No leading Clear code: the first code is still a pixel.
        {"no leading clear", 2, 1, 2, Codes({{3, 3}, {2, 3}, {5, 3}}), {3, 2}},
        // Two Clear codes in a row.
        {"double clear", 2, 1, 2, Codes({{4, 3}, {4, 3}, {2, 3}, {1, 3}, {5, 3}}), {2, 1}},
        // Complete after the last pixel even though codes go on.
        {"2x1 extra data", 2, 1, 2, Codes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 3}, {5, 3}}), {1, 2}},
        // Data that stop early leave the rest 0.
        {"short data", 4, 1, 2, Codes({{4, 3}, {3, 3}, {2, 3}}), {3, 2, 0, 0}},
        // A code beyond the next free slot (damage): the old string and index 2, as giflib reads it;
        // decoding goes on.
        {"code too high", 4, 1, 2, Codes({{4, 3}, {3, 3}, {7, 3}, {1, 3}}), {3, 3, 2, 1}},
        // The code too high then becomes the prefix of the next entry, which is then its own
        // prefix: a string without end, where decoding stops.
        {"entry made its own prefix", 8, 1, 2, Codes({{4, 3}, {1, 3}, {7, 3}, {6, 3}, {7, 4}}),
         {1, 1, 2, 1, 2, 0, 0, 0}},
        // After a Clear code only a literal may come.
        {"entry after clear", 2, 1, 2, Codes({{4, 3}, {6, 3}, {1, 3}}), {0, 0}},
        // End-of-Information ends early.
        {"early end", 3, 1, 2, Codes({{4, 3}, {3, 3}, {5, 3}, {1, 3}}), {3, 0, 0}},
        {"empty data", 2, 2, 2, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.w, c.h, c.minCodeSize, c.lzw), c.want);
        for (std::size_t piece : {1, 2, 255})
            for (bool terminated : {true, false})
                EXPECT_EQ(DecodeBlocks(c.w, c.h, c.minCodeSize, c.lzw, piece, terminated), c.want)
                    << "sub-blocks of " << piece << (terminated ? "" : ", cut");
        // giflib reads the whole ones the same way.
        if (c.want.back() != 0) {
            GifRef ref(GifBuilder(c.w, c.h, 2).Image(0, 0, c.w, c.h, 0, static_cast<std::uint8_t>(c.minCodeSize), c.lzw).Trailer().bytes);
            ASSERT_TRUE(ref.ok);
            EXPECT_EQ(Bytes(ref.gif->SavedImages[0].RasterBits, ref.gif->SavedImages[0].RasterBits + c.w * c.h), c.want);
        }
    }
}

TEST(GifLZW, InterlacedRowsComeInPassOrder) {
    struct Case {
        int h;
        std::vector<int> rowOrder;
    };
    for (const Case& c : {Case{9, {0, 8, 4, 2, 6, 1, 3, 5, 7}}, Case{4, {0, 2, 1, 3}}, Case{1, {0}},
                          Case{2, {0, 1}}, Case{5, {0, 4, 2, 1, 3}}}) {
        SCOPED_TRACE("height " + std::to_string(c.h));
        const int w = 3;
        Bytes stream;  // row k of the stream is all k
        for (int k = 0; k < c.h; ++k) stream.insert(stream.end(), w, static_cast<std::uint8_t>(k + 1));
        Bytes got = Decode(w, c.h, 4, LiteralLZW(stream, 4), true);
        for (int k = 0; k < c.h; ++k)
            for (int x = 0; x < w; ++x) EXPECT_EQ(got[c.rowOrder[k] * w + x], k + 1) << "stream row " << k;
    }
}

TEST(GifLZW, FullTableWithoutClearGoesOnLikeGiflib) {
    // 8,000 literal codes and no Clear code after the first: the table fills at 4096 entries and the
    // rest are read as 12-bit codes with no new entries.
    const int w = 100, h = 80;
    Bytes pixels(w * h);
    for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
    Bytes lzw = LiteralLZW(pixels, 8, 0);
    EXPECT_EQ(Decode(w, h, 8, lzw), pixels);
    GifRef ref(GifBuilder(w, h, 8).Image(0, 0, w, h, 0, 8, lzw).Trailer().bytes);
    ASSERT_TRUE(ref.ok);
    EXPECT_EQ(Bytes(ref.gif->SavedImages[0].RasterBits, ref.gif->SavedImages[0].RasterBits + w * h), pixels);
}

TEST(GifLZW, SurfacesAndCodeSizesItRefuses) {
    Bytes lzw = LiteralLZW({1, 2, 3, 4}, 8);
    MemSurface rgb;
    ASSERT_TRUE(rgb.Create(2, 2, 24));
    controls::mGIFLZWDec::DecodeLZW(rgb, false, 8, lzw);
    EXPECT_EQ(Bytes(rgb.lpBits(), rgb.lpBits() + rgb.Size()), Bytes(rgb.Size(), 0));
    MemSurface empty;
    controls::mGIFLZWDec::DecodeLZW(empty, false, 8, lzw);
    EXPECT_EQ(Decode(2, 2, 11, LiteralLZW({1, 2, 3, 4}, 11)), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Decode(2, 2, 12, Codes({{4096, 13}, {1, 13}, {2, 13}})), Bytes(4, 0));
    EXPECT_EQ(Decode(2, 2, 255, Bytes(64, 0xFF)), Bytes(4, 0));
}

// ---- the parser on hand-built files ----

TEST(GifParser, ExtensionsFillTheFollowingFrame) {
    Bytes one = LiteralLZW({5, 6, 7, 8, 9, 10}, 4);
    Bytes file = GifBuilder(32, 16, 4, "89a", 49)
                     .Netscape(0)
                     .Gce(0x04 | 0x02 | 0x01, 40000, 7)  // disposal 1, user input, transparent 7
                     .Image(1, 2, 3, 2, 0, 4, one)
                     .Comment(std::string(600, 'c'))
                     .Image(0, 0, 3, 2, 0x40, 4, one, 3)  // no extension, interlaced, local table
                     .Gce(0x08, 300, 0)
                     .Gce(0x0C | 0x01, 250, 9)  // the later extension wins (giflib: the first)
                     .Image(4, 5, 3, 2, 0, 4, one)
                     .Gce(0x09, 1, 1)  // after the last image: changes nothing
                     .Trailer()
                     .bytes;
    cGIF g;
    ASSERT_TRUE(g.LoadFromStream(file));
    ASSERT_EQ(g.FramesCount(), 3);
    EXPECT_EQ(g.AnimationLoops(), 0);
    EXPECT_FLOAT_EQ(g.ScreenPixelAspectRatio(), 1.0f);
    EXPECT_EQ(g.FrameDelay(1), static_cast<std::int16_t>(40000));
    EXPECT_EQ(g.FrameDisposalMethod(1), 1);
    EXPECT_TRUE(g.FrameUserInput(1));
    EXPECT_TRUE(g.FrameUseTransparentColor(1));
    EXPECT_EQ(g.FrameTransparentColorIndex(1), 7);
    EXPECT_EQ(MaskBits(g.Frame(1)), (Bytes{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(g.FrameDelay(2), 0);
    EXPECT_EQ(g.FrameDisposalMethod(2), 0);
    EXPECT_FALSE(g.FrameUserInput(2));
    EXPECT_FALSE(g.FrameUseTransparentColor(2));
    EXPECT_TRUE(g.FrameInterlaced(2));
    EXPECT_TRUE(g.LocalPaletteUsed(2));
    EXPECT_EQ(g.LocalPaletteEntries(2), 8);
    EXPECT_EQ(MaskBits(g.Frame(2)), Bytes(6, 0));
    EXPECT_EQ(Indices(g.Frame(2)), (Bytes{5, 6, 7, 8, 9, 10}));  // 2 rows: pass 1 row 0, pass 3 row 1
    EXPECT_EQ(g.FrameDelay(3), 250);
    EXPECT_EQ(g.FrameDisposalMethod(3), 3);
    EXPECT_EQ(g.FrameTransparentColorIndex(3), 9);
    EXPECT_EQ(g.FrameLeft(3), 4);
    EXPECT_EQ(g.FrameTop(3), 5);
    EXPECT_THROW(g.FrameDelay(4), std::out_of_range);
    EXPECT_THROW(g.FrameDelay(0), std::out_of_range);
    EXPECT_THROW(g.FrameMask(-1, 0), std::out_of_range);
    // The global palette: entry i = (i, 255 - i, i / 2) in red, green, blue.
    EXPECT_EQ(g.GlobalPaletteEntries(), 16);
    EXPECT_EQ(g.GlobalPaletteRGBEntry(3), 3 + 252 * 256 + 1 * 65536);
    EXPECT_EQ(g.GlobalPaletteRGBEntry(200), 0);  // beyond the table: black
    EXPECT_EQ(g.LocalPaletteRGBEntry(1, 3), g.GlobalPaletteRGBEntry(3));
    EXPECT_EQ(g.LocalPaletteEntries(1), 16);
    EXPECT_EQ(g.LocalPaletteRGBEntry(2, 8), 0);
    // giflib sees the same extensions on the same frames.
    GifRef ref(file);
    ASSERT_TRUE(ref.ok);
    ExpectScreenLikeGiflib(g, ref.gif);
    ExpectFrameLikeGiflib(g, 1, ref.gif);
    ExpectFrameLikeGiflib(g, 2, ref.gif);
}

TEST(GifParser, BusyAnimationOfTheMainWindow) {
    // The shape of the status-strip animation: 256-colour global table, loop count 0, six images
    // each after an extension with disposal 1, transparent index 231 and delay 0.
    GifBuilder b(32, 16, 8);
    b.Netscape(0);
    Bytes pixels(32 * 16);
    for (int i = 0; i < 32 * 16; ++i) pixels[i] = static_cast<std::uint8_t>(i % 7 ? 231 : i % 256);
    for (int n = 0; n < 6; ++n) b.Gce(0x04 | 0x01, 0, 231).Image(0, 0, 32, 16, 0, 8, LiteralLZW(pixels, 8));
    b.Trailer();
    cGIF g;
    ASSERT_TRUE(g.LoadFromStream(b.bytes));
    EXPECT_EQ(g.FramesCount(), 6);
    EXPECT_EQ(g.AnimationLoops(), 0);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(g.FrameDelay(n), 0);
        EXPECT_EQ(g.FrameTransparentColorIndex(n), 231);
    }
    GifRef ref(b.bytes);
    ASSERT_TRUE(ref.ok);
    ExpectLikeGiflib(g, ref.gif);
}

TEST(GifParser, HeaderValues) {
    struct Case {
        std::uint8_t aspect;
        float ratio;
    };
    for (Case c : {Case{49, 1.0f}, Case{0, 1.0f}, Case{1, 0.25f}, Case{255, 270 / 64.0f}}) {
        cGIF g;
        ASSERT_TRUE(g.LoadFromStream(GifBuilder(5, 5, 0, "87a", c.aspect).Trailer().bytes));
        EXPECT_FLOAT_EQ(g.ScreenPixelAspectRatio(), c.ratio);
        EXPECT_EQ(g.GlobalPaletteRGBEntry(0), 0);
    }
    Bytes file = GifBuilder(5, 5, 1).Trailer().bytes;
    file[13] = file[14] = file[15] = 247;
    cGIF g;
    ASSERT_TRUE(g.LoadFromStream(file));
    EXPECT_EQ(g.GlobalPaletteRGBEntry(0), 16250871);
    // A NETSCAPE extension whose data sub-block is not the loop block leaves the count alone.
    Bytes other = GifBuilder(5, 5, 1).Netscape(5).Trailer().bytes;
    other[other.size() - 5] = 2;
    ASSERT_TRUE(g.LoadFromStream(other));
    EXPECT_EQ(g.AnimationLoops(), 0);
    ASSERT_TRUE(g.LoadFromStream(GifBuilder(5, 5, 1).Netscape(65535).Trailer().bytes));
    EXPECT_EQ(g.AnimationLoops(), -1);
}

TEST(GifParser, FrameMaskRebuildsForAnotherIndex) {
    Bytes file = GifBuilder(4, 1, 2).Gce(0x01, 0, 1).Image(0, 0, 4, 1, 0, 2, LiteralLZW({0, 1, 2, 1}, 2)).Trailer().bytes;
    cGIF g;
    ASSERT_TRUE(g.LoadFromStream(file));
    EXPECT_EQ(MaskBits(g.Frame(1)), (Bytes{0, 1, 0, 1}));
    g.FrameMask(1, 2);
    EXPECT_EQ(MaskBits(g.Frame(1)), (Bytes{0, 0, 1, 0}));
    Bytes table;
    g.Frame(1).Image->GetPalette(table);
    EXPECT_EQ(table[2 * 4 + 2], 0);  // entry 2 black now
    EXPECT_EQ(table[1 * 4 + 2], 1);  // entry 1 has its colour back
}

// Images whose sizes or number ask for more than a load may take refuse the whole GIF before their
// surfaces are made (the parser is left empty, as for a file that is no GIF); up to the limits they
// load, each image with its surfaces.
TEST(GifParser, HugeAndManyImagesAreRefused) {
    const Bytes pixel = LiteralLZW({1}, 2);
    auto many = [&](int count) {
        GifBuilder b(1, 1, 1);
        for (int i = 0; i < count; ++i) b.Image(0, 0, 1, 1, 0, 2, pixel);
        return b.Trailer().bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
        int frames;
    } cases[] = {
        {"an image of 65,535 x 65,535", GifBuilder(10, 10, 1).Image(0, 0, 65535, 65535, 0, 2, {}).Trailer().bytes, false, 0},
        {"two of 8,192 x 8,192, then one more",
         GifBuilder(10, 10, 1).Image(0, 0, 8192, 8192, 0, 2, {}).Image(0, 0, 8192, 8192, 0, 2, {}).Image(0, 0, 1, 1, 0, 2, pixel).Trailer().bytes,
         false, 0},
        {"one of 8,192 x 8,192 and a pixel",
         GifBuilder(10, 10, 1).Image(0, 0, 8192, 8192, 0, 2, {}).Image(0, 0, 1, 1, 0, 2, pixel).Trailer().bytes, true, 2},
        {"1,024 one-pixel images", many(1024), true, 1024},
        {"1,025 one-pixel images", many(1025), false, 0},
        {"40,000 one-pixel images", many(40000), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGIF g;
        ASSERT_TRUE(g.LoadFromStream(GifBuilder(2, 2, 1).Image(0, 0, 1, 1, 0, 2, pixel).Trailer().bytes));
        testsupport::HeapPeak heap;
        EXPECT_EQ(g.LoadFromStream(c.bytes), c.loads);
        EXPECT_EQ(g.FramesCount(), c.frames);
        if (testsupport::HeapPeak::Measures()) {
            EXPECT_LE(heap.Bytes(), cGIF::kMaxPixelsPerLoad * 9 / 8 + (16 << 20)) << "the load's pixels and masks at most";
        }
        if (c.loads) {
            EXPECT_EQ(Indices(g.Frame(c.frames)), Bytes{1});
        } else {
            EXPECT_EQ(g.ScreenWidth(), 0) << "empty, as after a wrong signature";
        }
    }
}

TEST(GifParser, CutAnywhereNeverReadsPastTheEnd) {
    // Every prefix of a small animation loads (ASan watches the reads) and keeps whole frames.
    Bytes file = testsupport::ReadBytes(Fixture("dispose_previous.gif"));
    ASSERT_FALSE(file.empty());
    cGIF whole;
    ASSERT_TRUE(whole.LoadFromStream(file));
    for (std::size_t len = 6; len < file.size(); ++len) {
        Bytes cut(file.begin(), file.begin() + len);
        cGIF g;
        ASSERT_TRUE(g.LoadFromStream(cut)) << len;
        ASSERT_LE(g.FramesCount(), whole.FramesCount());
        for (int n = 1; n < g.FramesCount(); ++n) EXPECT_EQ(Indices(g.Frame(n)), Indices(whole.Frame(n))) << len;
    }
}

// ---- every GIF of a folder: the generated ones, and ZAVFLV_GIF_CORPUS when set ----

TEST(corpus, GifFilesMatchGiflib) {
    const std::vector<std::string> files = CorpusGifs();
    ASSERT_FALSE(files.empty());
    int compared = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        Bytes data = testsupport::ReadBytes(path);
        cGIF g;
        bool loaded = g.LoadFromStream(data);
        bool validHeader = data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                                std::memcmp(data.data(), "GIF89a", 6) == 0);
        EXPECT_EQ(loaded, validHeader);
        GifRef ref(path);
        // giflib stops at the first damage; where it reads a file whole, so must we.
        if (loaded && ref.ok) {
            ExpectLikeGiflib(g, ref.gif);
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    std::printf("%zu GIF files, %d compared with giflib\n", files.size(), compared);
}

}  // namespace
