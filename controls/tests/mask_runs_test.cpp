// The kept runs of pixel rows, both searches, against a pixel-by-pixel reference.
#include <gtest/gtest.h>

#include <random>

#include "controls/skin/mask_runs.h"

using MaskRun = controls::maskruns::Run;
using controls::maskruns::Search;

namespace {

std::vector<MaskRun> Reference(const std::vector<std::uint32_t>& row, std::uint32_t rgb) {
    std::vector<MaskRun> runs;
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        if ((row[x] & 0xFFFFFF) == rgb) continue;
        if (!runs.empty() && runs.back().right == x)
            ++runs.back().right;
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

// Rows of every width up to 70 with the mask colour in random stretches, near-miss colours (one
// bit off in each channel, the key plus one), and garbage in the unused top byte; a lone masked or
// kept pixel at every position of a block.
TEST(MaskRuns, RowsAgreeWithPixelByPixel) {
    const std::uint32_t keys[] = {0xC0C0C0, 0x000000, 0xFFFFFF, 0x000001, 0xFF00FF};
    std::mt19937 random(7);
    for (std::uint32_t key : keys) {
        const std::uint32_t near[] = {key ^ 0x000001, key ^ 0x000100, key ^ 0x010000, (key + 1) & 0xFFFFFF,
                                      (key - 1) & 0xFFFFFF, key ^ 0x800000};
        for (int width = 0; width <= 70; ++width) {
            for (int round = 0; round < 20; ++round) {
                std::vector<std::uint32_t> row(static_cast<size_t>(width));
                int mode = round % 4;
                for (int x = 0; x < width; ++x) {
                    std::uint32_t top = static_cast<std::uint32_t>(random() & 0xFF) << 24;
                    bool masked = mode == 0   ? random() % 2 == 0
                                  : mode == 1 ? (x / 9) % 2 == 0
                                  : mode == 2 ? x != round % (width + 1)
                                              : x == round % (width + 1);
                    row[x] = top | (masked ? key : near[random() % 6]);
                }
                auto want = Reference(row, key);
                for (Search search : {Search::Best, Search::Portable}) {
                    std::vector<MaskRun> got{{99, 100}};
                    controls::maskruns::RowRuns32(row.data(), width, key, got, search);
                    ASSERT_EQ(got, want) << "key " << key << " width " << width << " round " << round;
                }
                // the same row as B, G, R triples
                std::vector<std::uint8_t> packed;
                for (std::uint32_t px : row) {
                    packed.push_back(px & 0xFF);
                    packed.push_back((px >> 8) & 0xFF);
                    packed.push_back((px >> 16) & 0xFF);
                }
                std::vector<MaskRun> got24;
                controls::maskruns::RowRuns24(packed.data(), width, key, got24);
                ASSERT_EQ(got24, want) << "24-bit, key " << key << " width " << width;
            }
        }
    }
}

}  // namespace
