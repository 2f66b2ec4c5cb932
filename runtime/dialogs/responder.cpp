#include "runtime/dialogs/responder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace runtime {

namespace {
DialogResponder* g_responder = nullptr;

bool Unattended() {
    const char* v = std::getenv("ZAVFLV_UNATTENDED");
    return v && *v && std::string(v) != "0";
}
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
    return s;
}

void DialogFault(const std::wstring& message) {
    // UTF-8 by hand: the C locale would drop the Chinese texts of the boxes.
    std::string out;
    for (wchar_t wc : message) {
        auto c = static_cast<unsigned>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::fprintf(stderr, "\nUNANSWERED DIALOG: %s\n", out.c_str());
    std::fflush(stderr);
    std::abort();
}

void DialogResponder::Fault(const std::wstring& message) { DialogFault(message); }

void ReportDialogFault(const std::wstring& message) {
    if (g_responder)
        g_responder->Fault(message);
    else
        DialogFault(message);
}

std::optional<DialogAnswer> AskResponder(const DialogRequest& request) {
    if (g_responder) return g_responder->Answer(request);
    if (Unattended())
        DialogFault(L"no responder is installed for this " + DescribeRequest(request));
    return std::nullopt;
}

ScriptedResponder::ScriptedResponder() { previous_ = SetResponder(this); }

ScriptedResponder::~ScriptedResponder() {
    if (g_responder == this) g_responder = previous_;
}

ScriptedResponder& ScriptedResponder::Queue(DialogAnswer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

ScriptedResponder& ScriptedResponder::MsgBox(int button) {
    DialogAnswer a;
    a.kind = DialogKind::MsgBox;
    a.button = button;
    return Queue(std::move(a));
}

ScriptedResponder& ScriptedResponder::Input(std::wstring text) {
    DialogAnswer a;
    a.kind = DialogKind::InputBox;
    a.text = std::move(text);
    return Queue(std::move(a));
}

ScriptedResponder& ScriptedResponder::OpenFile(std::vector<std::wstring> paths) {
    DialogAnswer a;
    a.kind = DialogKind::OpenFile;
    a.files = std::move(paths);
    return Queue(std::move(a));
}

ScriptedResponder& ScriptedResponder::SaveFile(std::wstring path) {
    DialogAnswer a;
    a.kind = DialogKind::SaveFile;
    a.files.push_back(std::move(path));
    return Queue(std::move(a));
}

ScriptedResponder& ScriptedResponder::Folder(std::wstring path) {
    DialogAnswer a;
    a.kind = DialogKind::BrowseFolder;
    a.text = std::move(path);
    return Queue(std::move(a));
}

ScriptedResponder& ScriptedResponder::Color(long color) {
    DialogAnswer a;
    a.kind = DialogKind::Color;
    a.color = color;
    return Queue(std::move(a));
}

ScriptedResponder& ScriptedResponder::Cancel(DialogKind kind) {
    DialogAnswer a;
    a.kind = kind;
    a.cancelled = true;
    if (kind == DialogKind::MsgBox) a.button = 2;
    return Queue(std::move(a));
}

void ScriptedResponder::Fault(const std::wstring& message) {
    if (onFault)
        onFault(message);
    else
        DialogFault(message);
}

std::optional<DialogAnswer> ScriptedResponder::Answer(const DialogRequest& request) {
    requests_.push_back(request);
    DialogAnswer cancelled;
    cancelled.kind = request.kind;
    cancelled.cancelled = true;
    cancelled.button = 2;
    if (answers_.empty()) {
        Fault(L"no answer queued for " + DescribeRequest(request));
        return cancelled;
    }
    DialogAnswer a = std::move(answers_.front());
    answers_.pop_front();
    if (a.kind != request.kind) {
        Fault(std::wstring(L"the next queued answer is for a ") + DialogKindName(a.kind) + L", not for " +
              DescribeRequest(request));
        return cancelled;
    }
    return a;
}

}  // namespace runtime
