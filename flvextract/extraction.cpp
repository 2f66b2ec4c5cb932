#include "flvextract/extraction.h"

#include "flvextract/text.h"

namespace flvextract {

namespace {

IExtractDialog* gDialog = nullptr;
std::shared_ptr<Extraction> gCurrent;

}  // namespace

void AttachDialog(IExtractDialog* dialog) { gDialog = dialog; }

void DetachDialog(IExtractDialog* dialog) {
    if (gDialog == dialog) gDialog = nullptr;
}

IExtractDialog* AttachedDialog() { return gDialog; }

void TagBuffer::Reserve(size_t bytes) {
    if (bytes <= size_) return;
    // new[] without "()" leaves the bytes as they are: a read fills them
    bytes_.reset(new unsigned char[bytes]);
    size_ = bytes;
}

std::shared_ptr<Extraction> CurrentExtractionShared() {
    if (!gCurrent) gCurrent = std::make_shared<Extraction>(nullptr);
    return gCurrent;
}

Extraction& CurrentExtraction() { return *CurrentExtractionShared(); }

std::shared_ptr<Extraction> BeginExtraction() {
    gCurrent = std::make_shared<Extraction>(gDialog);
    return gCurrent;
}

bool Extraction::Live() const { return dialog_ && dialog_ == gDialog && gCurrent.get() == this; }

std::wstring Extraction::Text(CutMp3Control box) const { return Live() ? dialog_->GetText(box) : std::wstring(); }

bool Extraction::Checked(CutMp3Control box) const { return Live() && dialog_->GetCheck(box); }

void Extraction::SetCheck(CutMp3Control box, bool checked) const {
    if (Live()) dialog_->SetCheck(box, checked);
}

void Extraction::Caption(CutMp3Control label, const std::wstring& text) const {
    if (Live()) dialog_->SetCaption(label, text);
}

void Extraction::Progress(int value) const {
    if (Live()) dialog_->SetProgressValue(value);
}

MsgAnswer Extraction::Message(const std::wstring& text, const std::wstring& title, MsgIcon icon,
                              MsgButtons buttons) const {
    if (!Live()) return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    return dialog_->ShowMessage(text, title, icon, buttons);
}

void Extraction::DoEventsIfBusy() const {
    if (Live()) dialog_->DoEventsIfBusy();
}

bool Extraction::CreateOutput(runtime::File& file, const std::wstring& path, const std::wstring& format,
                              bool& dummy) {
    if (file.Open(path, runtime::File::Mode::CreateNew)) return true;
    std::wstring reason = file.FailureText();
    if (file.LastFailure() == runtime::File::Failure::Exists) {
        if (runtime::KindOfPath(path) == runtime::PathKind::PlainFile) {
            if (Message(CreatePromptText(format, path), L"警告", MsgIcon::Warning, MsgButtons::YesNo) !=
                MsgAnswer::Yes) {
                dummy = true;  // the user's choice, not a failure
                return false;
            }
            if (file.Open(path, runtime::File::Mode::Replace)) return true;
            reason = file.FailureText();
        } else {
            reason = L"这个名称已经被文件夹或设备占用。";
        }
    }
    std::wstring text = CreateFailedText(format, path);
    if (!reason.empty()) text += L"\r\n\r\n" + reason;
    Message(text, L"错误", MsgIcon::Warning, MsgButtons::Ok);
    dummy = true;
    createFailed = true;
    return false;
}

}  // namespace flvextract
