// Every box and dialog of the runtime asks the installed responder first. Tests install a
// ScriptedResponder so nothing is ever shown; a box that nobody answered fails loudly instead of
// waiting for a click that never comes.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace runtime {

enum class DialogKind { MsgBox, InputBox, OpenFile, SaveFile, BrowseFolder, Color };

const wchar_t* DialogKindName(DialogKind kind);

// What a box or dialog was asked to show.
struct DialogRequest {
    DialogKind kind = DialogKind::MsgBox;
    std::wstring prompt;       // message, input prompt, folder browser's text
    std::wstring title;
    long flags = 0;            // MsgBox buttons|icon; file dialog flags; colour dialog flags
    std::wstring defaultText;  // InputBox default; file dialog initial file name
    std::wstring filter;       // file dialogs: "desc|pattern|desc|pattern"
    std::wstring initialDir;   // file dialogs, folder browser
    long color = 0;            // colour dialog's initial colour
};

// How a test answers it. For file dialogs `files` holds full paths (several for a multi-select
// open); the folder browser takes `text` as the chosen folder.
struct DialogAnswer {
    DialogKind kind = DialogKind::MsgBox;
    bool cancelled = false;
    int button = 0;
    std::wstring text;
    std::vector<std::wstring> files;
    long color = 0;
};

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    // An answer stops the real dialog; nullopt lets it show.
    virtual std::optional<DialogAnswer> Answer(const DialogRequest& request) = 0;
    // An answer the dialog cannot use (a button the box does not have, a relative path).
    virtual void Fault(const std::wstring& message);
};

// The responder the runtime's dialogs ask (nullptr: none). Not owned.
DialogResponder* CurrentResponder();
DialogResponder* SetResponder(DialogResponder* responder);  // returns the previous one

// Called by the dialogs before showing anything. With a responder installed it returns its answer.
// Without one, in an unattended run (the environment variable ZAVFLV_UNATTENDED is set and not "0",
// as every test is), the request is printed and the process aborts: a real box would hang the test.
std::optional<DialogAnswer> AskResponder(const DialogRequest& request);

// Reports a scripted answer the dialog cannot use to the current responder (or aborts).
void ReportDialogFault(const std::wstring& message);

// Human-readable one-line description of a request, for failure messages.
std::wstring DescribeRequest(const DialogRequest& request);

// Answers boxes from a queue, in order, and records every request. Installs itself for its
// lifetime (restoring the previous responder afterwards). A request with no queued answer, or
// whose kind differs from the next queued answer, is a fault: `onFault` is called (default: print
// and abort) and the dialog is treated as cancelled.
class ScriptedResponder : public DialogResponder {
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
    DialogResponder* previous_ = nullptr;
};

// Prints to stderr and aborts.
[[noreturn]] void DialogFault(const std::wstring& message);

}  // namespace runtime
