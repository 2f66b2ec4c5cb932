// Answers the runtime's boxes and dialogs in tests, so nothing is ever shown. Every test program
// also carries an unattended guard (unattended.cpp): with ZAVFLV_UNATTENDED set, as CTest sets it,
// a box that no test answered prints its request and aborts instead of waiting for a click.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dialogs/responder.h"

namespace testsupport {

using runtime::DialogAnswer;
using runtime::DialogKind;
using runtime::DialogRequest;

// Prints to stderr and aborts.
[[noreturn]] void DialogFault(const std::wstring& message);

// Answers boxes from a queue, in order, and records every request. Installs itself for its
// lifetime (restoring the previous responder afterwards). A request with no queued answer, or
// whose kind differs from the next queued answer, is a fault: `onFault` is called (default: print
// and abort) and the dialog is treated as cancelled.
class ScriptedResponder : public runtime::DialogResponder {
public:
    ScriptedResponder();
    ~ScriptedResponder() override;
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    ScriptedResponder& MsgBox(int button);
    ScriptedResponder& Input(std::wstring text);
    ScriptedResponder& OpenFile(std::vector<std::wstring> paths);
    ScriptedResponder& SaveFile(std::wstring path);
    ScriptedResponder& Folder(std::wstring path);
    ScriptedResponder& Color(long color);
    ScriptedResponder& Cancel(DialogKind kind);  // MsgBox: Cancel (2); InputBox: empty text
    ScriptedResponder& Queue(DialogAnswer answer);

    const std::vector<DialogRequest>& Requests() const { return requests_; }
    std::size_t Unused() const { return answers_.size(); }

    std::optional<DialogAnswer> Answer(const DialogRequest& request) override;
    void Fault(const std::wstring& message) override;

    std::function<void(const std::wstring& message)> onFault;

private:
    std::deque<DialogAnswer> answers_;
    std::vector<DialogRequest> requests_;
    runtime::DialogResponder* previous_ = nullptr;
};

// GoogleTest face of the scripted responder: a fault is a test failure (the code under test goes on
// as if the dialog was cancelled), and answers left unused when it goes out of scope fail too.
class TestResponder : public ScriptedResponder {
public:
    TestResponder();
    ~TestResponder() override;
};

// Lets every box and dialog show for real while it lives (for tests that answer them the way a
// user does, from another thread or with the real keyboard).
class ShowForReal : public runtime::DialogResponder {
public:
    ShowForReal() { previous_ = runtime::SetResponder(this); }
    ~ShowForReal() override { runtime::SetResponder(previous_); }
    ShowForReal(const ShowForReal&) = delete;
    ShowForReal& operator=(const ShowForReal&) = delete;
    std::optional<DialogAnswer> Answer(const DialogRequest&) override { return std::nullopt; }

private:
    runtime::DialogResponder* previous_ = nullptr;
};

}  // namespace testsupport
