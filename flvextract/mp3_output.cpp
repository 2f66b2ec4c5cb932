#include "flvextract/mp3_output.h"

#include "flvextract/dialog_link.h"
#include "flvextract/flv_reader.h"
#include "flvextract/text.h"

namespace flvextract {

std::wstring CreatePromptText(const std::wstring& format, const std::wstring& path) {
    std::wstring t = L"在创建 %FORMAT% 文件 %FILE% 时.\r\n\r\n"
                     L"单击 【是】将覆盖存在的文件或者【否】将切换到虚拟模式(跳过提取 %FORMAT% 流文件)";
    return ReplaceAll(ReplaceAll(t, L"%FORMAT%", format), L"%FILE%", path);
}

std::wstring CreateFailedText(const std::wstring& format, const std::wstring& path) {
    std::wstring t = L"%FORMAT% 文件 %FILE% 不能创建或者已经被打开模式！";
    return ReplaceAll(ReplaceAll(t, L"%FORMAT%", format), L"%FILE%", path);
}

std::wstring WriteFailedText(const std::wstring& format, const std::wstring& path) {
    std::wstring t = L"%FORMAT% 文件 %FILE% 写入出错，文件不完整！";
    return ReplaceAll(ReplaceAll(t, L"%FORMAT%", format), L"%FILE%", path);
}

bool CreateOutput(File& file, const std::wstring& path, const std::wstring& format, bool& dummy) {
    if (file.Open(path, File::Mode::CreateNew)) return true;
    MsgAnswer answer = ui::Message(CreatePromptText(format, path), L"警告", MsgIcon::Warning, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) {
        dummy = true;
        return false;
    }
    if (file.Open(path, File::Mode::Replace)) return true;
    ui::Message(CreateFailedText(format, path), L"错误", MsgIcon::Warning, MsgButtons::Ok);
    dummy = true;
    return false;
}

}  // namespace flvextract

namespace modAPI {

using flvextract::CutMp3Control;
namespace ui = flvextract::ui;

namespace {
AudioOutputState gAudio;
}

AudioOutputState& AudioState() { return gAudio; }

std::wstring AudioFileName(const std::wstring& sourcePath) {
    return flvextract::ReplaceNoCase(flvextract::GetFileName(sourcePath), L".flv", L".mp3");
}

void ResetAudioFile() { gAudio = AudioOutputState{}; }

bool OpenAudioFile() {
    auto& reader = modFLVReader::State();
    if (reader.audioDummy) return true;
    gAudio.file.Close();
    gAudio.writeFailed = false;
    gAudio.path = ui::Text(CutMp3Control::txtFolder) + AudioFileName(ui::Text(CutMp3Control::txtInputFile));
    if (flvextract::SamePathText(gAudio.path, reader.sourcePath)) {
        ui::Message(flvextract::CreateFailedText(L"audio", gAudio.path), L"错误", flvextract::MsgIcon::Warning,
                    flvextract::MsgButtons::Ok);
        reader.audioDummy = true;
        return false;
    }
    return flvextract::CreateOutput(gAudio.file, gAudio.path, L"audio", reader.audioDummy);
}

void WriteAudioData() {
    auto& reader = modFLVReader::State();
    if (reader.audioDummy || !gAudio.file.IsOpen() || gAudio.writeFailed) return;
    // only what was read: a tag cut short by the end of the file adds its part, nothing more
    if (reader.readSize <= 1) return;
    if (!gAudio.file.Write(modFLVReader::Payload() + 1, reader.readSize - 1)) gAudio.writeFailed = true;
}

void CloseAudioFile() {
    if (!gAudio.file.IsOpen()) return;
    if (!gAudio.file.Close()) gAudio.writeFailed = true;
}

}  // namespace modAPI
