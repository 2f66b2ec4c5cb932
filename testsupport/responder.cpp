#include "testsupport/responder.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/core/encoding.h"

namespace testsupport {

using runtime::DescribeRequest;
using runtime::DialogKindName;

void DialogFault(const std::wstring& message) {
    std::fprintf(stderr, "\nUNANSWERED DIALOG: %s\n", runtime::ToUtf8(message).c_str());
    std::fflush(stderr);
    std::abort();
}

ScriptedResponder::ScriptedResponder() { previous_ = runtime::SetResponder(this); }

ScriptedResponder::~ScriptedResponder() {
    if (runtime::CurrentResponder() == this) runtime::SetResponder(previous_);
}

ScriptedResponder& ScriptedResponder::Queue(DialogAnswer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

ScriptedResponder& ScriptedResponder::MsgBox(int button) {
    return Queue({.kind = DialogKind::MsgBox, .button = button});
}

ScriptedResponder& ScriptedResponder::Input(std::wstring text) {
    return Queue({.kind = DialogKind::InputBox, .text = std::move(text)});
}

ScriptedResponder& ScriptedResponder::OpenFile(std::vector<std::wstring> paths) {
    return Queue({.kind = DialogKind::OpenFile, .files = std::move(paths)});
}

ScriptedResponder& ScriptedResponder::SaveFile(std::wstring path) {
    return Queue({.kind = DialogKind::SaveFile, .files = {std::move(path)}});
}

ScriptedResponder& ScriptedResponder::Folder(std::wstring path) {
    return Queue({.kind = DialogKind::BrowseFolder, .text = std::move(path)});
}

ScriptedResponder& ScriptedResponder::Color(long color) {
    return Queue({.kind = DialogKind::Color, .color = color});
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

TestResponder::TestResponder() {
    onFault = [](const std::wstring& message) { ADD_FAILURE() << runtime::ToUtf8(message); };
}

TestResponder::~TestResponder() { EXPECT_EQ(Unused(), 0u) << "queued dialog answers were never asked for"; }

}  // namespace testsupport
