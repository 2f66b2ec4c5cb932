// libFuzzer target: any bytes as an FLV file, extracted with both outputs on. The time stamps and
// frames held stay within the frame limit. What was written is read back: the MP3 holds no more
// than the file's bytes, the AVI is one RIFF list whose sizes add up to the file. Each run's files go, and the temporary folder goes at the exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flvextract/avi_writer.h"
#include "flvextract/extract_dialog.h"
#include "flvextract/flv_reader.h"
#include "flvextract/api_mp3_output.h"
#include "flvextract/text.h"
#include "runtime/core/file.h"

namespace {

class FuzzDialog : public flvextract::IExtractDialog {
public:
    std::wstring source, folder;
    std::wstring GetText(flvextract::CutMp3Control box) override {
        return box == flvextract::CutMp3Control::txtInputFile ? source
               : box == flvextract::CutMp3Control::txtFolder  ? folder
                                                              : std::wstring();
    }
    bool GetCheck(flvextract::CutMp3Control box) override {
        return box == flvextract::CutMp3Control::chkAudio || box == flvextract::CutMp3Control::chkVideo;
    }
    void SetCheck(flvextract::CutMp3Control, bool) override {}
    void SetCaption(flvextract::CutMp3Control, const std::wstring&) override {}
    void SetProgressValue(int value) override {
        if (value < 0 || value > 100) __builtin_trap();
    }
    flvextract::MsgAnswer ShowMessage(const std::wstring&, const std::wstring&, flvextract::MsgIcon,
                                      flvextract::MsgButtons) override {
        return flvextract::MsgAnswer::Yes;
    }
    void DoEventsIfBusy() override {}
};

std::string g_folder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

std::wstring Folder() {
    static std::wstring folder = [] {
        char tmpl[] = "/tmp/flvfuzz.XXXXXX";
        g_folder = mkdtemp(tmpl);
        std::atexit(RemoveFolder);
        return flvextract::FromUtf8(g_folder + "/");
    }();
    return folder;
}

std::vector<uint8_t> ReadBack(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDialog dialog;
    dialog.folder = Folder();
    dialog.source = dialog.folder + L"in.flv";
    {
        runtime::File f;
        if (!f.Open(dialog.source, runtime::File::Mode::Replace) || !f.Write(data, size) || !f.Close()) return 0;
    }
    flvextract::AttachDialog(&dialog);
    if (modFLVReader::OpenFlvFile(dialog.source)) {
        modAPI::ResetAudioFile();
        modAVIWriter::InitAviWriter();
        modFLVReader::ExtractFlvStreams();
        modFLVReader::CloseFlvFile();
        // what is held till the end stays within the frame limit
        const flvextract::AviWriterState& avi = modAVIWriter::State();
        if (avi.timeStamps.GetCount() > avi.frameLimit || avi.frames > avi.frameLimit) __builtin_trap();
    }
    flvextract::DetachDialog(&dialog);
    std::remove((g_folder + "/in.flv").c_str());
    // the audio is a copy of some of the file's bytes
    if (ReadBack(g_folder + "/in.mp3").size() > size) __builtin_trap();
    // the video: "RIFF" size "AVI " and chunks whose sizes (padded to even) fill the list exactly
    const std::vector<uint8_t> avi = ReadBack(g_folder + "/video.avi");
    if (!avi.empty()) {
        if (avi.size() < 12 || U32(avi, 0) != 0x46464952u || U32(avi, 8) != 0x20495641u) __builtin_trap();
        if (U32(avi, 4) != avi.size() - 8) __builtin_trap();
        size_t at = 12;
        while (at + 8 <= avi.size()) at += 8 + ((static_cast<size_t>(U32(avi, at + 4)) + 1) & ~size_t{1});
        if (at != avi.size()) __builtin_trap();
    }
    return 0;
}
