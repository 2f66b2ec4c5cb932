// libFuzzer target: any bytes as an FLV file, extracted with both outputs on.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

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

std::wstring Folder() {
    static std::wstring folder = [] {
        char tmpl[] = "/tmp/flvfuzz.XXXXXX";
        return flvextract::FromUtf8(std::string(mkdtemp(tmpl)) + "/");
    }();
    return folder;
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
    }
    flvextract::DetachDialog(&dialog);
    return 0;
}
