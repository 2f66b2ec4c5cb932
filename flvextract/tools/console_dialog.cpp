#include "flvextract/tools/console_dialog.h"

#include "flvextract/text.h"

namespace flvextract {

void PrintUtf8(std::FILE* out, const std::wstring& text) {
    std::string s = ToUtf8(text);
    std::fwrite(s.data(), 1, s.size(), out);
}

MsgAnswer ConsoleDialog::ShowMessage(const std::wstring& text, const std::wstring& title, MsgIcon,
                                     MsgButtons buttons) {
    ++messages;
    MsgAnswer a = buttons == MsgButtons::YesNo ? answer : MsgAnswer::Ok;
    if (messageOut) {
        PrintUtf8(messageOut, L"message [" + title + L"] " + text + L" -> " +
                                  (a == MsgAnswer::Yes ? L"Yes" : a == MsgAnswer::No ? L"No" : L"OK") + L"\n");
    }
    return a;
}

const char* ControlName(CutMp3Control c) {
    switch (c) {
        case CutMp3Control::txtInputFile: return "txtInputFile";
        case CutMp3Control::txtFolder: return "txtFolder";
        case CutMp3Control::chkVideo: return "chkVideo";
        case CutMp3Control::chkAudio: return "chkAudio";
        case CutMp3Control::chkTimeStamps: return "chkTimeStamps";
        case CutMp3Control::chkFlagVideo: return "chkFlagVideo";
        case CutMp3Control::chkFlagAudio: return "chkFlagAudio";
        case CutMp3Control::lblTagTotal: return "lblTagTotal";
        case CutMp3Control::lblTagVideo: return "lblTagVideo";
        case CutMp3Control::lblTagAudio: return "lblTagAudio";
        case CutMp3Control::lblTagScript: return "lblTagScript";
        case CutMp3Control::lblVideoCodec: return "lblVideoCodec";
        case CutMp3Control::lblVideoFrames: return "lblVideoFrames";
        case CutMp3Control::lblVideoFormat: return "lblVideoFormat";
        case CutMp3Control::lblAudioCodec: return "lblAudioCodec";
        case CutMp3Control::lblAudioFormat: return "lblAudioFormat";
        case CutMp3Control::lblProgressText: return "lblProgressText";
    }
    return "?";
}

}  // namespace flvextract
