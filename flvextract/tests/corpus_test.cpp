// Every FLV of the fixtures and of the folder named by ZAVFLV_FLV_CORPUS: the run must end cleanly,
// the MP3 must hold exactly the frames of the audio tags, and the AVI must hold together (sizes,
// chunks and index agree). ffmpeg's own verdict on the same files is the corpus oracle script.
#include <gtest/gtest.h>

#include <algorithm>

#include "flvextract/api_mp3_output.h"
#include "flvextract/tests/test_util.h"
#include "flvextract/text.h"
#include "testsupport/testsupport.h"

namespace flvtest {
namespace {

namespace fs = std::filesystem;
using C = CutMp3Control;

// The tags of a file, walked independently of the reader.
struct Walk {
    Bytes audioFrames;
    uint32_t videoTags = 0;
    bool mp3 = false;
    int videoCodec = -1;
};

Walk WalkFlv(const Bytes& f) {
    Walk w;
    if (f.size() < 9) return w;
    size_t pos = (size_t(f[5]) << 24 | size_t(f[6]) << 16 | size_t(f[7]) << 8 | f[8]) + 4;
    bool firstAudio = true;
    while (pos + 11 <= f.size()) {
        int type = f[pos];
        size_t size = size_t(f[pos + 1]) << 16 | size_t(f[pos + 2]) << 8 | f[pos + 3];
        size_t start = pos + 11, end = std::min(f.size(), start + size);
        if (type == 8 && end > start) {
            if (firstAudio) w.mp3 = (f[start] >> 4) == 2;
            firstAudio = false;
            w.audioFrames.insert(w.audioFrames.end(), f.begin() + start + 1, f.begin() + end);
        }
        if (type == 9) {
            ++w.videoTags;
            if (w.videoCodec < 0 && end > start) w.videoCodec = f[start] & 15;
        }
        pos = start + size + 4;
    }
    return w;
}

// Sizes, chunks and index of an AVI written by the extraction agree with each other.
void CheckAvi(const Bytes& b, uint32_t frames) {
    ASSERT_GE(b.size(), 232u);
    EXPECT_EQ(FourCC(b, 0), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(Le32(b, 48), frames);
    EXPECT_EQ(Le32(b, 140), frames);
    size_t movi = Le32(b, 216) - 4;
    ASSERT_EQ(b.size(), 224 + movi + 8 + 16 * size_t(frames));
    EXPECT_EQ(FourCC(b, 224 + movi), "idx1");
    EXPECT_EQ(Le32(b, 228 + movi), 16 * frames);
    size_t chunk = 224;
    for (uint32_t i = 0; i < frames; ++i) {
        size_t e = 232 + movi + 16 * i;
        uint32_t flags = Le32(b, e + 4), offset = Le32(b, e + 8), size = Le32(b, e + 12);
        ASSERT_EQ(FourCC(b, e), "00dc") << i;
        ASSERT_EQ(220 + offset, chunk) << i;
        ASSERT_TRUE(flags == 0 || flags == 16) << i;
        ASSERT_EQ(FourCC(b, chunk), "00dc") << i;
        ASSERT_EQ(Le32(b, chunk + 4), size) << i;
        chunk += 8 + size + (size & 1);
    }
    EXPECT_EQ(chunk, 224 + movi);
}

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    auto add = [&](const fs::path& dir) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::wstring ext = Text(it->path().extension());
            std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t c) { return c | 0x20; });
            if (it->is_regular_file() && ext == L".flv") files.push_back(it->path());
        }
    };
    add(fs::path(testsupport::BinaryDir()) / "flvextract-fixtures");
    std::string corpus = testsupport::Env("ZAVFLV_FLV_CORPUS");
    if (!corpus.empty()) add(PathOf(flvextract::FromUtf8(testsupport::HostPath(corpus))));
    return files;
}

TEST(corpus, EveryFlvExtractsConsistently) {
    std::vector<fs::path> files = CorpusFiles();
    ASSERT_FALSE(files.empty());
    fs::path out = TestFolder("corpus");
    int k = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(flvextract::ToUtf8(Text(file)));
        fs::path folder = out / std::to_wstring(k++);
        fs::create_directories(folder);
        RecordingDialog dialog;
        dialog.source = Text(file);
        dialog.folder = FolderText(folder);
        dialog.video = true;
        if (!Extract(dialog)) {
            ADD_FAILURE() << "refused";
            continue;
        }
        EXPECT_EQ(dialog.Caption(C::lblProgressText), L"提取完毕。");
        Walk w = WalkFlv(ReadAll(file));
        EXPECT_EQ(dialog.Caption(C::lblTagVideo), std::to_wstring(w.videoTags));

        fs::path mp3 = folder / PathOf(modAPI::AudioFileName(Text(file)));
        EXPECT_EQ(fs::exists(mp3), w.mp3);
        if (w.mp3) {
            EXPECT_TRUE(ReadAll(mp3) == w.audioFrames) << "MP3 is not the audio tags' frames";
        }

        fs::path avi = folder / "video.avi";
        bool supported = w.videoCodec == 2 || w.videoCodec == 4 || w.videoCodec == 5;
        EXPECT_EQ(fs::exists(avi), supported);
        if (supported) CheckAvi(ReadAll(avi), w.videoTags);
    }
}

}  // namespace
}  // namespace flvtest
