// Files made by ffmpeg (see make_fixtures.py): the dialog's texts must agree with what ffprobe
// says of each file, and the MP3 must equal ffmpeg's stream copy byte for byte.
#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
}  // namespace flvtest
