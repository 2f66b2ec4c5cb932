// Files made by ffmpeg (see make_fixtures.py): the dialog's texts must agree with what ffprobe
// says of each file, and the MP3 must equal ffmpeg's stream copy byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "flvextract/avi_writer.h"
#include "flvextract/tests/test_util.h"
#include "flvextract/text.h"
#include "testsupport/testsupport.h"

namespace flvtest {
namespace {

namespace fs = std::filesystem;
using C = CutMp3Control;
using Row = std::map<std::string, std::string>;

fs::path FixtureDir() { return fs::path(testsupport::BinaryDir()) / "flvextract-fixtures"; }

std::vector<Row> Manifest() {
    std::ifstream f(FixtureDir() / "manifest.tsv");
    std::vector<Row> rows;
    std::vector<std::string> columns;
    for (std::string line; std::getline(f, line);) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        if (columns.empty()) {
            columns = cells;
            continue;
        }
        Row row;
        for (size_t i = 0; i < columns.size() && i < cells.size(); ++i) row[columns[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

std::wstring W(const std::string& s) { return flvextract::FromUtf8(s); }

TEST(Fixtures, TextsAndOutputsAgreeWithFfmpeg) {
    std::vector<Row> rows = Manifest();
    ASSERT_GE(rows.size(), 10u) << "no manifest in " << FixtureDir().string();
    fs::path out = TestFolder("Fixtures");
    for (Row& r : rows) {
        const std::string& name = r["name"];
        SCOPED_TRACE(name);
        fs::path folder = out / name;
        fs::create_directories(folder);
        RecordingDialog dialog;
        dialog.source = Text(FixtureDir() / (name + ".flv"));
        dialog.folder = FolderText(folder);
        dialog.video = true;
        ASSERT_TRUE(Extract(dialog));
        EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");
        auto check = [&](const char* column, C label) {
            if (r[column] != "-") {
                EXPECT_EQ(dialog.Caption(label), W(r[column])) << column;
            }
        };
        check("audio_codec_text", C::lblAudioCodec);
        check("audio_format_text", C::lblAudioFormat);
        check("video_codec_text", C::lblVideoCodec);
        check("video_format", C::lblVideoFormat);
        check("video_tags", C::lblTagVideo);
        check("audio_tags", C::lblTagAudio);
        if (r["key_frames"] != "-") {
            EXPECT_EQ(dialog.Caption(C::lblVideoFrames), W(r["key_frames"] + " K, " + r["inter_frames"] + " I, 0 DI"));
        }

        fs::path mp3 = folder / (name + ".mp3");
        EXPECT_EQ(fs::exists(mp3), r["mp3"] == "1");
        if (r["mp3"] == "1") {
            Bytes ref = ReadAll(FixtureDir() / (name + ".ref.mp3"));
            ASSERT_FALSE(ref.empty());
            EXPECT_TRUE(ReadAll(mp3) == ref) << "MP3 differs from ffmpeg's stream copy";
        }
        // a stream that is there but not written was announced
        bool audioWarned = r["mp3"] == "0" && r["audio_tags"] != "0";
        bool videoWarned = r["avi"] == "0" && r["video_tags"] != "0";
        EXPECT_EQ(dialog.messages.size(), size_t(audioWarned) + size_t(videoWarned));

        fs::path avi = folder / "video.avi";
        EXPECT_EQ(fs::exists(avi), r["avi"] == "1");
        if (r["avi"] == "1") {
            Bytes b = ReadAll(avi);
            ASSERT_GT(b.size(), 224u);
            EXPECT_EQ(std::to_string(Le32(b, 48)), r["video_tags"]);
            std::string size = std::to_string(Le32(b, 64)) + "x" + std::to_string(Le32(b, 68));
            EXPECT_EQ(size, r["video_format"]);
            if (r["rate"] != "-") {
                EXPECT_EQ(std::to_string(Le32(b, 132)) + "/" + std::to_string(Le32(b, 128)), r["rate"]);
            }
        }
    }
}

// Writers are known to put wrong back-pointers (PreviousTagSize) after whole tags. The tags' own sizes
// decide: the MP3 equals ffmpeg's copy of the clean file and the AVI the clean file's AVI. A tag
// whose size is wrong still ends the run as a failure.
TEST(Fixtures, WrongBackPointersAloneAreNoDamage) {
    const std::string name = "h263_code1_stereo44";
    const Bytes clean = ReadAll(FixtureDir() / (name + ".flv"));
    const Bytes ref = ReadAll(FixtureDir() / (name + ".ref.mp3"));
    ASSERT_FALSE(clean.empty());
    ASSERT_FALSE(ref.empty());
    // where each back-pointer is, and the data size of the tag before it
    std::vector<std::pair<size_t, uint32_t>> pointers;
    for (size_t at = 13; at + 11 <= clean.size();) {
        uint32_t size = uint32_t(clean[at + 1]) << 16 | uint32_t(clean[at + 2]) << 8 | clean[at + 3];
        pointers.emplace_back(at + 11 + size, size);
        at += 11 + size + 4;
    }
    ASSERT_GT(pointers.size(), 50u);
    auto put = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    struct Case {
        std::string what;
        std::function<uint32_t(size_t k, uint32_t dataSize)> pointer;  // for back-pointer k
        bool finished;
    };
    std::vector<Case> cases = {
        {"clean", [](size_t, uint32_t dataSize) { return dataSize + 11; }, true},
        {"data size without the tag header", [](size_t, uint32_t dataSize) { return dataSize; }, true},
        {"all zero", [](size_t, uint32_t) { return 0u; }, true},
    };
    for (uint32_t seed : {1u, 7u, 2024u}) {
        cases.push_back({"random, seed " + std::to_string(seed), [seed](size_t k, uint32_t) {
                             uint32_t x = seed * 2654435761u + static_cast<uint32_t>(k) * 40503u;
                             x ^= x >> 15, x *= 2246822519u, x ^= x >> 13;
                             return x;
                         }, true});
    }
    fs::path out = TestFolder("Fixtures.BackPointers");
    Bytes cleanAvi;
    for (int sizeDamage = 0; sizeDamage < 2; ++sizeDamage) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + (sizeDamage ? ", and the tenth tag's size one too large" : ""));
            Bytes bytes = clean;
            for (size_t k = 0; k < pointers.size(); ++k) put(bytes, pointers[k].first, c.pointer(k, pointers[k].second));
            if (sizeDamage) {
                size_t tenth = pointers[8].first + 4;
                bytes[tenth + 3] = static_cast<unsigned char>(bytes[tenth + 3] + 1);
            }
            fs::path folder = out / std::to_string(&c - cases.data()) / std::to_string(sizeDamage);
            fs::create_directories(folder);
            WriteAll(folder / "clip.flv", bytes);
            RecordingDialog dialog;
            dialog.source = Text(folder / "clip.flv");
            dialog.folder = FolderText(folder);
            dialog.video = true;
            ASSERT_TRUE(Extract(dialog));
            const bool finished = c.finished && !sizeDamage;
            EXPECT_EQ(dialog.Caption(C::lblProgressText), finished ? L"提取完毕。" : L"提取失败。");
            Bytes mp3 = ReadAll(folder / "clip.mp3"), avi = ReadAll(folder / "video.avi");
            if (finished) {
                EXPECT_TRUE(mp3 == ref) << "MP3 differs from ffmpeg's copy of the clean file";
                if (cleanAvi.empty()) cleanAvi = avi;
                EXPECT_TRUE(avi == cleanAvi) << "AVI differs from the clean file's";
            } else {
                EXPECT_LT(mp3.size(), ref.size());
                ASSERT_EQ(dialog.messages.size(), 1u);
                EXPECT_EQ(dialog.messages[0].title, L"错误");
            }
        }
    }
}

}  // namespace
}  // namespace flvtest
