// Every box and dialog of the runtime asks the installed responder first: a seam through which a
// test answers them without showing anything (testsupport/responder.h). The program installs none.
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
    std::wstring defaultExt;   // file dialogs: the extension a name chosen without one gets
    long color = 0;            // colour dialog's initial colour
};

// How a test answers it. For file dialogs `files` holds full paths (several for a multi-select
// open), as typed: a saved name without an extension gets the default one, as the real dialog
// gives it; the folder browser takes `text` as the chosen folder.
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
    virtual void Fault(const std::wstring& message) {}
};

// The responder the runtime's dialogs ask (nullptr: none). Not owned.
DialogResponder* CurrentResponder();
DialogResponder* SetResponder(DialogResponder* responder);  // returns the previous one

// Called by the dialogs before showing anything: the installed responder's answer, or nullopt (show
// the real dialog) when none is installed.
std::optional<DialogAnswer> AskResponder(const DialogRequest& request);

// Reports an answer the dialog cannot use to the current responder.
void ReportDialogFault(const std::wstring& message);

// Human-readable one-line description of a request, for failure messages.
std::wstring DescribeRequest(const DialogRequest& request);

}  // namespace runtime
