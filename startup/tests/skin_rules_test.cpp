// The portable skin rules: the carrier scheme shared by loader and packer, the checks of a skin
// file's headers (on the default skin made by skinpack, damaged here), and the layout-table fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "startup/skin_carrier.h"
#include "startup/skin_layout_fill.h"
#include "startup/skin_layout.h"
#include "testsupport/read_file.h"
#include "testsupport/testsupport.h"

using namespace SubSkinFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit bitmap of w x h random pixels (OFF 54, bottom-up).
Bytes RandomBitmap(int w, int h, unsigned seed) {
    size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    Bytes b(54 + stride * h);
    std::mt19937 rng(seed);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    auto put = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<std::uint32_t>(b.size()));
    put(6, 0);
    put(10, 54);
    put(14, 40);
    put(18, w);
    put(22, h);
    b[26] = 1;
    b[27] = 0;
    b[28] = 24;
    b[29] = 0;
    put(30, 0);
    return b;
}

Bytes DefaultSkin() {
    return testsupport::ReadBytes(testsupport::HostPath(testsupport::Env("ZAVFLV_ART_DIR") + "/Vista.skn"));
}

TEST(SkinCarrier, PayloadBitKIsBitKMod2OfCarrierKDiv2) {
    for (unsigned k = 0; k < 24; ++k) {
        std::uint8_t payload[3] = {};
        payload[k / 8] = static_cast<std::uint8_t>(1u << (k % 8));
        std::uint8_t carriers[12] = {};
        PackGroup(payload, carriers);
        for (unsigned i = 0; i < 12; ++i)
            EXPECT_EQ(carriers[i], i == k / 2 ? (1u << (k % 2)) : 0u) << "bit " << k << " carrier " << i;
        std::uint8_t back[3];
        UnpackGroup(carriers, back);
        EXPECT_EQ(0, std::memcmp(back, payload, 3)) << "bit " << k;
    }
}

TEST(SkinCarrier, RoundTripChangesOnlyLowBitsOfItsCarriers) {
    std::vector<size_t> lengths = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16 * 1024};
    for (size_t n : lengths) {
        Bytes file = RandomBitmap(200, 120, static_cast<unsigned>(n) + 1);
        Bytes before = file;
        Bytes payload(n);
        std::mt19937 rng(static_cast<unsigned>(n) * 7 + 3);
        for (auto& x : payload) x = static_cast<std::uint8_t>(rng());
        ASSERT_TRUE(EmbedPayload(file, payload)) << n;
        auto header = CheckSkinHeader(std::span(file).first(kHeaderBytes), file.size());
        ASSERT_TRUE(header) << n;
        EXPECT_EQ(header->payloadLength, n);
        auto back = ExtractPayload(file);
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, payload) << n;

        size_t first = 54 + kCarrierSkip, end = first + CarrierBytesFor(n);
        for (size_t i = 0; i < file.size(); ++i) {
            bool header_ = (i >= 6 && i < 10) || (i >= kMarkerLengthAt && i < kHeaderBytes);
            if (header_) continue;
            if (i >= first && i < end) {
                EXPECT_LE(std::abs(file[i] - before[i]), 3) << "n " << n << " byte " << i;
                EXPECT_EQ(file[i] & ~3, before[i] & ~3) << "n " << n << " byte " << i;
            } else {
                ASSERT_EQ(file[i], before[i]) << "n " << n << " byte " << i << " outside the carriers";
            }
        }
    }
    // too long for the carriers: refused, nothing written
    Bytes small = RandomBitmap(4, 4, 9), copy = small;
    EXPECT_FALSE(EmbedPayload(small, Bytes(100, 'x')));
    EXPECT_EQ(small, copy);
}

// The default skin (made by skinpack) with one fault each.
TEST(SkinCarrier, DamagedSkinsAreRefusedWhole) {
    const Bytes skin = DefaultSkin();
    ASSERT_GT(skin.size(), 1000u) << "Vista.skn missing";
    auto put = [](Bytes& b, size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        bool isSkin;
        long length;  // description length when a skin
    };
    const std::vector<Case> cases = {
        {"as made", [](Bytes&) {}, true, -1},
        {"reserved words 0", [&](Bytes& b) { put(b, 6, 0); }, false, 0},
        {"type byte 23", [](Bytes& b) { b[9] = 23; }, false, 0},
        {"marker zavLL", [](Bytes& b) { b[58] = 'z'; }, false, 0},
        {"marker length 4", [](Bytes& b) { b[57] = 4; }, false, 0},
        {"marker length 6", [](Bytes& b) { b[57] = 6; }, false, 0},
        {"N 0", [&](Bytes& b) { put(b, 6, 24u << 24); }, true, 0},
        {"N 6", [&](Bytes& b) { put(b, 6, 6 | 24u << 24); }, true, 6},
        {"N 7", [&](Bytes& b) { put(b, 6, 7 | 24u << 24); }, true, 7},
        {"N past the end", [&](Bytes& b) { put(b, 6, 0xFFFFFF | 24u << 24); }, false, 0},
        // descriptions the file holds, at the limit and past it
        {"N 1 MB", [&](Bytes& b) {
             put(b, 6, kMaxDescriptionBytes | 24u << 24);
             b.resize(66 + CarrierBytesFor(kMaxDescriptionBytes));
         }, true, -1},
        {"N 1 MB and 1", [&](Bytes& b) {
             put(b, 6, (kMaxDescriptionBytes + 1) | 24u << 24);
             b.resize(66 + CarrierBytesFor(kMaxDescriptionBytes + 1));
         }, false, 0},
        {"N 16 MB", [&](Bytes& b) {
             put(b, 6, 0xFFFFFF | 24u << 24);
             b.resize(66 + CarrierBytesFor(0xFFFFFF));
         }, false, 0},
        {"OFF past the end", [&](Bytes& b) { put(b, 10, static_cast<std::uint32_t>(b.size())); }, false, 0},
        {"cut before its carriers end", [](Bytes& b) { b.resize(200); }, false, 0},
        {"40-byte file", [](Bytes& b) { b.resize(40); }, false, 0},
        {"headers only", [](Bytes& b) { b.resize(kHeaderBytes - 1); }, false, 0},
    };
    const auto whole = ExtractPayload(skin);
    ASSERT_TRUE(whole);
    for (const Case& c : cases) {
        Bytes b = skin;
        c.damage(b);
        auto header = CheckSkinHeader(std::span(b).first(std::min(b.size(), kHeaderBytes)), b.size());
        EXPECT_EQ(header.has_value(), c.isSkin) << c.name;
        auto payload = ExtractPayload(b);
        EXPECT_EQ(payload.has_value(), c.isSkin) << c.name;
        if (payload && c.length >= 0) {
            ASSERT_EQ(payload->size(), static_cast<size_t>(c.length)) << c.name;
            EXPECT_TRUE(std::equal(payload->begin(), payload->end(), whole->begin())) << c.name;
        }
    }
}

// A skin file is read whole: one longer than the limit is no skin, whatever its headers say.
TEST(SkinCarrier, AFileOverTheLimitIsNoSkin) {
    const Bytes skin = DefaultSkin();
    ASSERT_GT(skin.size(), 1000u) << "Vista.skn missing";
    const auto head = std::span(skin).first(kHeaderBytes);
    EXPECT_TRUE(CheckSkinHeader(head, kMaxSkinFileBytes));
    EXPECT_FALSE(CheckSkinHeader(head, kMaxSkinFileBytes + 1));
    EXPECT_FALSE(CheckSkinHeader(head, std::uint64_t{1} << 40));
}

TEST(SkinLayout, TheMainWindowMustLieOnTheSheetWithASize) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"0,0,400,300", true},
        {L" 240, 130,400,300", true},  // to the sheet's edge
        {L"241,0,400,300", false},
        {L"0,131,400,300", false},
        {L"0,0,0,0", false},
        {L"0,0,400,0", false},
        {L"0,0,0,300", false},
        {L"-1,0,400,300", false},
        {L"0,0,400", false},
        {L"0,0,400,x", false},
        {L"", false},
        {L"0,0,99999999999,300", false},
    };
    for (auto [source, usable] : cases) EXPECT_EQ(SubLoad::SkinWindowUsable(source, 640, 430), usable) << source;
}

TEST(SkinLayout, FillFollowsTheTableRules) {
    using Attrs = std::map<std::wstring, std::wstring>;
    struct Case {
        const char* name;
        Attrs skin;               // "element.attribute" -> text ("" element: player_window)
        std::wstring configWidth;
        std::function<void(const SubLoad::SkinLayout& l)> check;
    };
    const std::vector<Case> cases = {
        {"numbers, blanks and fractions",
         {{L".resize_rect", L" 20,20px,2.5,3.5"}, {L".minsize", L"1e2,&H10"}},
         L"",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_EQ(l.ResizeLeft, 20);
             EXPECT_EQ(l.ResizeTop, 0);
             EXPECT_EQ(l.ResizeRight, 2);
             EXPECT_EQ(l.ResizeBottom, 4);
             EXPECT_EQ(l.MinWidth, 100);
             EXPECT_EQ(l.MinHeight, 16);
         }},
        {"separators: runs, leading, tab, line break, no-break space",
         {{L"center.pos", L",5,,\t7\r\n9\u00A011"}, {L"toolsbox.pos", L"99999999999,1,2"}},
         L"",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_EQ(l.CenterLeft, 5);
             EXPECT_EQ(l.CenterTop, 7);
             EXPECT_EQ(l.CenterRight, 9);
             EXPECT_EQ(l.CenterBottom, 11);
             EXPECT_EQ(l.ToolsboxX, 0);  // does not fit 32 bits
             EXPECT_EQ(l.ToolsboxY, 1);
             EXPECT_EQ(l.ToolsboxHeight, 0);
         }},
        {"alignments lower-cased, X kept as text",
         {{L"mini.align", L"RIGHT"}, {L"mini.pos", L"1,2,3,4, 90 ,6"}, {L"close.pos", L"1,2,3,4,3x,6"},
          {L"play.align2", L"Top"}, {L"volume.align", L"Left"}, {L"progress.pos", L"1,2,3,4,5,6,7,8"}},
         L"",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_EQ(l.MiniAlign, L"right");
             EXPECT_EQ(l.MiniX, L" 90 ");
             EXPECT_EQ(l.MiniY, 6);
             EXPECT_EQ(l.CloseX, L"3x");
             EXPECT_EQ(l.PlayAlign2, L"top");
             EXPECT_EQ(l.VolumeAlign, L"left");
             EXPECT_EQ(l.ProgressX, 5);
             EXPECT_EQ(l.ProgressY, 6);
             EXPECT_EQ(l.ProgressRight, 8);
         }},
        {"the home-page link's place", {{L"homepage.place", L"14,22"}, {L"homepage.align2", L"Bottom"}}, L"",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_TRUE(l.HomePlaced);
             EXPECT_EQ(l.HomeX, 14);
             EXPECT_EQ(l.HomeY, 22);
             EXPECT_EQ(l.HomeAlign2, L"bottom");
         }},
        {"no home-page place", {{L"homepage.align2", L"top"}}, L"", [](const SubLoad::SkinLayout& l) { EXPECT_FALSE(l.HomePlaced); }},
        {"a pos of four fields", {{L"mini.pos", L"1,2,3,4"}}, L"",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_EQ(l.MiniX, L"");
             EXPECT_EQ(l.MiniY, 0);
         }},
        {"configured list width 0 wins", {{L"playlist.width", L"240"}}, L"0",
         [](const SubLoad::SkinLayout& l) { EXPECT_EQ(l.PlayListWidth, 0); }},
        {"empty configured width takes the skin's", {{L"playlist.width", L"240"}}, L"",
         [](const SubLoad::SkinLayout& l) { EXPECT_EQ(l.PlayListWidth, 240); }},
        {"nothing at all", {}, L"",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_EQ(l.NextX, 0);
             EXPECT_EQ(l.VideoAlign, L"");
             EXPECT_EQ(l.MinWidth, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SubLoad::SkinLayout l = SubLoad::FillSkinLayout(
            [&](std::wstring_view element, std::wstring_view attribute) {
                auto it = c.skin.find(std::wstring(element) + L"." + std::wstring(attribute));
                return it == c.skin.end() ? std::wstring() : it->second;
            },
            [&] { return c.configWidth; });
        c.check(l);
    }
}

}  // namespace
