// flvextract_bench FLV FOLDER [RUNS]: extracts the audio of FLV into FOLDER (replacing the MP3)
// RUNS times (default 3) and prints the best wall-clock time in milliseconds.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "flvextract/avi_writer.h"
#include "flvextract/extract_dialog.h"
#include "flvextract/flv_reader.h"
#include "flvextract/api_mp3_output.h"
#include "flvextract/text.h"

namespace {

class BenchDialog : public flvextract::IExtractDialog {
public:
    std::wstring source, folder;
    bool finished = false;
    std::wstring GetText(flvextract::CutMp3Control box) override {
        return box == flvextract::CutMp3Control::txtInputFile ? source
               : box == flvextract::CutMp3Control::txtFolder  ? folder
                                                              : std::wstring();
    }
    bool GetCheck(flvextract::CutMp3Control box) override { return box == flvextract::CutMp3Control::chkAudio; }
    void SetCheck(flvextract::CutMp3Control, bool) override {}
    void SetCaption(flvextract::CutMp3Control label, const std::wstring& text) override {
        if (label == flvextract::CutMp3Control::lblProgressText) finished = text == L"提取完毕。";
    }
    void SetProgressValue(int) override {}
    flvextract::MsgAnswer ShowMessage(const std::wstring&, const std::wstring&, flvextract::MsgIcon,
                                      flvextract::MsgButtons) override {
        return flvextract::MsgAnswer::Yes;  // replaces the MP3 of the previous run
    }
    void DoEventsIfBusy() override {}
};

int Run(const std::vector<std::wstring>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: flvextract_bench FLV FOLDER [RUNS]\n");
        return 2;
    }
    int runs = args.size() > 2 ? std::stoi(args[2]) : 3;
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        BenchDialog dialog;
        dialog.source = args[0];
        dialog.folder = args[1];
        flvextract::AttachDialog(&dialog);
        auto start = std::chrono::steady_clock::now();
        if (modFLVReader::OpenFlvFile(dialog.source)) {
            modAPI::ResetAudioFile();
            modAVIWriter::InitAviWriter();
            modFLVReader::ExtractFlvStreams();
            modFLVReader::CloseFlvFile();
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        flvextract::DetachDialog(&dialog);
        if (!dialog.finished) {
            std::fprintf(stderr, "extraction failed\n");
            return 1;
        }
        if (ms < best) best = ms;
    }
    std::printf("%.1f\n", best);
    return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Run(std::vector<std::wstring>(argv + 1, argv + argc)); }
#else
int main(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(flvextract::FromUtf8(argv[i]));
    return Run(args);
}
#endif
