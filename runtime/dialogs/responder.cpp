#include "runtime/dialogs/responder.h"

#include <string>

namespace runtime {

namespace {
DialogResponder* g_responder = nullptr;

}  // namespace

const wchar_t* DialogKindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::MsgBox: return L"message box";
    case DialogKind::InputBox: return L"input box";
    case DialogKind::OpenFile: return L"open-file dialog";
    case DialogKind::SaveFile: return L"save-file dialog";
    case DialogKind::BrowseFolder: return L"folder browser";
    case DialogKind::Color: return L"colour dialog";
    }
    return L"dialog";
}

DialogResponder* CurrentResponder() { return g_responder; }

DialogResponder* SetResponder(DialogResponder* responder) {
    DialogResponder* old = g_responder;
    g_responder = responder;
    return old;
}

std::wstring DescribeRequest(const DialogRequest& r) {
    std::wstring s = DialogKindName(r.kind);
    s += L" title=\"" + r.title + L"\" prompt=\"" + r.prompt + L"\" flags=" + std::to_wstring(r.flags);
    if (!r.filter.empty()) s += L" filter=\"" + r.filter + L"\"";
    if (!r.initialDir.empty()) s += L" dir=\"" + r.initialDir + L"\"";
    if (!r.defaultText.empty()) s += L" default=\"" + r.defaultText + L"\"";
    if (!r.defaultExt.empty()) s += L" ext=\"" + r.defaultExt + L"\"";
    return s;
}

void ReportDialogFault(const std::wstring& message) {
    if (g_responder) g_responder->Fault(message);
}

std::optional<DialogAnswer> AskResponder(const DialogRequest& request) {
    if (g_responder) return g_responder->Answer(request);
    return std::nullopt;
}

}  // namespace runtime
