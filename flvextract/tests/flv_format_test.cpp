// The FLV container fields on their own: file header, tag header, picture sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flv/flv_format.h"
#include "flvextract/tests/test_util.h"

namespace flvtest {
namespace {

using flv::FlvHeaderCheck;

TEST(FlvFormat, FileHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        FlvHeaderCheck check;
        bool audio, video;
        uint32_t offset;
    };
    const Case cases[] = {
        {"audio and video", std::string("FLV\x01\x05\0\0\0\x09", 9), FlvHeaderCheck::Ok, true, true, 9},
        {"audio only, far offset", std::string("FLV\x01\x04\x01\x02\x03\x04", 9), FlvHeaderCheck::Ok, true, false,
         0x01020304},
        {"video only", std::string("FLV\x01\x01\0\0\0\x09", 9), FlvHeaderCheck::Ok, false, true, 9},
        {"flags 0x0D are neither", std::string("FLV\x01\x0D\0\0\0\x09", 9), FlvHeaderCheck::Ok, false, false, 9},
        {"lower case", std::string("flv\x01\x05\0\0\0\x09", 9), FlvHeaderCheck::NotFlv, false, false, 0},
        {"three bytes", "FLV", FlvHeaderCheck::NotFlv, false, false, 0},
        {"version 2", std::string("FLV\x02\x05\0\0\0\x09", 9), FlvHeaderCheck::BadVersion, false, false, 0},
        {"version 2, four bytes", "FLV\x02", FlvHeaderCheck::BadVersion, false, false, 0},
        {"cut after the version", std::string("FLV\x01\x05\0", 6), FlvHeaderCheck::Short, false, false, 0},
    };
    for (const Case& c : cases) {
        flv::FlvHeader h;
        auto got = flv::ParseFlvHeader(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                              c.bytes.size(), h);
        EXPECT_EQ(got, c.check) << c.what;
        if (got != FlvHeaderCheck::Ok) continue;
        EXPECT_EQ(h.hasAudio, c.audio) << c.what;
        EXPECT_EQ(h.hasVideo, c.video) << c.what;
        EXPECT_EQ(h.dataOffset, c.offset) << c.what;
    }
}

TEST(FlvFormat, TagHeaderAndPreviousTagSize) {
    // data size 40,000 (middle byte 0x9C), time stamp 00 00 10 with extension 0x01, stream id 7
    const unsigned char bytes[11] = {9, 0x00, 0x9C, 0x40, 0x00, 0x00, 0x10, 0x01, 0, 0, 7};
    flv::FlvTagHeader t = flv::ParseTagHeader(bytes);
    EXPECT_EQ(t.type, flv::kTagVideo);
    EXPECT_EQ(t.dataSize, 40000u);
    EXPECT_EQ(t.timeStamp, 16777232u);
    EXPECT_EQ(t.streamId, 7u);
    EXPECT_TRUE(flv::PreviousTagSizeMatches(40011, t));
    for (uint32_t wrong : {0u, 40000u, 40012u, 0xFFFFFFFFu}) EXPECT_FALSE(flv::PreviousTagSizeMatches(wrong, t));
}

TEST(FlvFormat, PictureSizes) {
    struct Case {
        const char* what;
        int codec;
        Bytes payload;
        bool known;
        int sizeCode, width, height, hAdjust, vAdjust;
    };
    auto h263 = [](int code, int w = 0, int h = 0, size_t frameBytes = 32) {
        Bytes p = H263Header(code, w, h, frameBytes);
        p.insert(p.begin(), 0x12);
        return p;
    };
    Bytes vga = h263(1, 640, 480);
    Bytes vp6 = {0x14, 0x40, 0, 0, 0, 20, 15, 0, 0};
    Bytes vp6a = {0x15, 0x21, 0, 0, 0, 0, 0, 0, 40, 30};
    const Case cases[] = {
        {"custom 8-bit", 2, h263(0, 200, 100), true, 0, 200, 100, 0, 0},
        {"custom 16-bit", 2, h263(1, 65535, 1000), true, 1, 65535, 1000, 0, 0},
        {"CIF", 2, h263(2), true, 2, 352, 288, 0, 0},
        {"QCIF", 2, h263(3), true, 3, 176, 144, 0, 0},
        {"SQCIF", 2, h263(4), true, 4, 128, 96, 0, 0},
        {"QVGA", 2, h263(5), true, 5, 320, 240, 0, 0},
        {"QQVGA", 2, h263(6), true, 6, 160, 120, 0, 0},
        {"code 7", 2, h263(7), false, 7, 0, 0, 0, 0},
        {"custom 16-bit cut short", 2, Bytes(vga.begin(), vga.begin() + 7), false, 1, 0,
         0, 0, 0},
        {"H.263 without header", 2, Bytes{0x12, 0, 0}, false, -1, 0, 0, 0, 0},
        {"VP6 with crop", 4, vp6, true, -1, 320, 240, 4, 0},
        {"VP6 cut short", 4, Bytes(vp6.begin(), vp6.begin() + 6), false, -1, 0, 0, 0, 0},
        {"VP6 with alpha", 5, vp6a, true, -1, 640, 480, 2, 1},
        {"screen video", 3, Bytes(20, 0x13), false, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = flv::ReadPictureSize(c.codec, c.payload.data(), c.payload.size());
        EXPECT_EQ(s.known, c.known) << c.what;
        EXPECT_EQ(s.sizeCode, c.sizeCode) << c.what;
        EXPECT_EQ(s.width, c.width) << c.what;
        EXPECT_EQ(s.height, c.height) << c.what;
        EXPECT_EQ(s.hAdjust, c.hAdjust) << c.what;
        EXPECT_EQ(s.vAdjust, c.vAdjust) << c.what;
    }
    EXPECT_EQ(flv::FrameDataOffset(2), 1);
    EXPECT_EQ(flv::FrameDataOffset(4), 2);
    EXPECT_EQ(flv::FrameDataOffset(5), 5);
    EXPECT_EQ(flv::FrameDataOffset(7), 1);
    auto a = flv::DecodeAudioByte(0x2E);
    EXPECT_EQ(a.soundFormat, 2);
    EXPECT_EQ(a.soundRate, 3);
    EXPECT_EQ(a.soundSize, 1);
    EXPECT_EQ(a.soundType, 0);
}

}  // namespace
}  // namespace flvtest
