// An extraction dialog without a window: texts and options are set by the caller, captions are
// kept, messages are printed and answered with a fixed choice.
#pragma once
#include <cstdio>
#include <map>
#include <string>

#include "flvextract/extract_dialog.h"

namespace flvextract {

class ConsoleDialog : public IExtractDialog {
public:
    std::map<CutMp3Control, std::wstring> texts;
    std::map<CutMp3Control, bool> checks;
    std::map<CutMp3Control, std::wstring> captions;
    MsgAnswer answer = MsgAnswer::No;
    int progress = 0;
    int messages = 0;
    std::FILE* messageOut = stderr;

    std::wstring GetText(CutMp3Control box) override { return texts[box]; }
    bool GetCheck(CutMp3Control box) override { return checks[box]; }
    void SetCheck(CutMp3Control box, bool checked) override { checks[box] = checked; }
    void SetCaption(CutMp3Control label, const std::wstring& text) override { captions[label] = text; }
    void SetProgressValue(int value) override { progress = value; }
    MsgAnswer ShowMessage(const std::wstring& text, const std::wstring& title, MsgIcon icon,
                          MsgButtons buttons) override;
    void DoEventsIfBusy() override {}
};

const char* ControlName(CutMp3Control c);
void PrintUtf8(std::FILE* out, const std::wstring& text);

}  // namespace flvextract
