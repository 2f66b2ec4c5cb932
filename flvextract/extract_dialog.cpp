#include "flvextract/dialog_link.h"
#include "flvextract/extract_dialog.h"

namespace flvextract {

namespace {
IExtractDialog* gDialog = nullptr;
}

void AttachDialog(IExtractDialog* dialog) { gDialog = dialog; }

void DetachDialog(IExtractDialog* dialog) {
    if (gDialog == dialog) gDialog = nullptr;
}

IExtractDialog* AttachedDialog() { return gDialog; }

namespace ui {

bool Attached() { return gDialog != nullptr; }

std::wstring Text(CutMp3Control box) { return gDialog ? gDialog->GetText(box) : std::wstring(); }

bool Checked(CutMp3Control box) { return gDialog && gDialog->GetCheck(box); }

void SetCheck(CutMp3Control box, bool checked) {
    if (gDialog) gDialog->SetCheck(box, checked);
}

void Caption(CutMp3Control label, const std::wstring& text) {
    if (gDialog) gDialog->SetCaption(label, text);
}

void Progress(int value) {
    if (gDialog) gDialog->SetProgressValue(value);
}

MsgAnswer Message(const std::wstring& text, const std::wstring& title, MsgIcon icon, MsgButtons buttons) {
    if (!gDialog) return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    return gDialog->ShowMessage(text, title, icon, buttons);
}

void DoEventsIfBusy() {
    if (gDialog) gDialog->DoEventsIfBusy();
}

}  // namespace ui
}  // namespace flvextract
