// The authored animations and the player movie, read by the outside libraries: giflib decodes the
// two GIFs, zlib expands the movie.
#include <gif_lib.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/player_movie_marker.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

namespace {

std::string Art(const std::string& name) { return testsupport::Env("ZAVFLV_ART_DIR") + "/" + name; }

TEST(Art, AnimationsDecodeWithGiflib) {
    struct Case {
        const char* file;
        int w, h, frames;
        bool transparent;
    };
    for (const Case& c : {Case{"busy.gif", 32, 16, 6, false}, Case{"searchbar.gif", 100, 9, 10, true}}) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(Art(c.file).c_str(), &error);
        ASSERT_NE(gif, nullptr) << c.file;
        ASSERT_EQ(DGifSlurp(gif), GIF_OK) << c.file;
        EXPECT_EQ(gif->SWidth, c.w) << c.file;
        EXPECT_EQ(gif->SHeight, c.h) << c.file;
        EXPECT_EQ(gif->ImageCount, c.frames) << c.file;
        bool loops = false;
        for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = gif->SavedImages[0].ExtensionBlocks[i];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < gif->SavedImages[0].ExtensionBlockCount) {
                const ExtensionBlock& sub = gif->SavedImages[0].ExtensionBlocks[i + 1];
                loops = sub.ByteCount == 3 && sub.Bytes[0] == 1 && sub.Bytes[1] == 0 && sub.Bytes[2] == 0;
            }
        }
        EXPECT_TRUE(loops) << c.file << ": loops for ever";
        for (int f = 0; f < gif->ImageCount; ++f) {
            GraphicsControlBlock gcb;
            ASSERT_EQ(DGifSavedExtensionToGCB(gif, f, &gcb), GIF_OK);
            EXPECT_EQ(gcb.TransparentColor != NO_TRANSPARENT_COLOR, c.transparent) << c.file << " frame " << f;
            EXPECT_GT(gcb.DelayTime, 0);
            const GifImageDesc& d = gif->SavedImages[f].ImageDesc;
            EXPECT_EQ(d.Width, c.w);
            EXPECT_EQ(d.Height, c.h);
        }
        // a transparent animation's corners show what lies behind it
        if (c.transparent) {
            GraphicsControlBlock gcb;
            DGifSavedExtensionToGCB(gif, 0, &gcb);
            EXPECT_EQ(gif->SavedImages[0].RasterBits[0], gcb.TransparentColor);
        }
        DGifCloseFile(gif, &error);
    }
}

TEST(Art, PlayerMovieExpandsWithZlib) {
    std::vector<unsigned char> file = testsupport::ReadBytes(Art("player.swf"));
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "CWS");
    EXPECT_EQ(file[3], 8);
    uLongf total = file[4] | file[5] << 8 | file[6] << 16 | static_cast<uLongf>(file[7]) << 24;
    std::vector<unsigned char> body(total - 8);
    uLongf got = body.size();
    ASSERT_EQ(uncompress(body.data(), &got, file.data() + 8, static_cast<uLong>(file.size() - 8)), Z_OK);
    ASSERT_EQ(got, body.size());
    // stage rectangle: 5-bit field size, then xmin, xmax, ymin, ymax
    unsigned nbits = body[0] >> 3;
    auto bit = [&](size_t i) { return (body[i / 8] >> (7 - i % 8)) & 1; };
    auto field = [&](size_t at) {
        unsigned v = 0;
        for (unsigned i = 0; i < nbits; ++i) v = v << 1 | bit(at + i);
        return v;
    };
    EXPECT_EQ(field(5 + nbits), 6400u);
    EXPECT_EQ(field(5 + 3 * nbits), 4800u);
    size_t p = (5 + 4 * nbits + 7) / 8;
    EXPECT_EQ(body[p] | body[p + 1] << 8, 12 << 8);  // 12 frames per second
    EXPECT_EQ(body[p + 2] | body[p + 3] << 8, 1);   // one frame
    p += 4;
    bool black = false, marker = false;
    int frames = 0;
    for (;;) {
        ASSERT_LE(p + 2, body.size());
        unsigned code = (body[p] | body[p + 1] << 8) >> 6, len = (body[p] | body[p + 1] << 8) & 63;
        p += 2;
        if (len == 63) {
            len = body[p] | body[p + 1] << 8 | body[p + 2] << 16 | static_cast<unsigned>(body[p + 3]) << 24;
            p += 4;
        }
        ASSERT_LE(p + len, body.size());
        if (code == 9) black = len == 3 && body[p] == 0 && body[p + 1] == 0 && body[p + 2] == 0;
        if (code == 77)
            marker = std::string(body.begin() + p, body.begin() + p + len).find(resources::kPlayerMovieMarker) !=
                     std::string::npos;
        if (code == 1) ++frames;
        p += len;
        if (code == 0) break;
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(marker);
    EXPECT_EQ(frames, 1);
}

}  // namespace
