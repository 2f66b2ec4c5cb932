// SubLoad's hand-over: a second start gives its ".flv" file to the running copy's receiver.
#pragma once
#include <windows.h>

#include <string>

#include "startup/fileio.h"
#include "startup/settings.h"

namespace player {

// The window property that marks the player's main window for the hand-over sender.
inline constexpr wchar_t kPlayerWindowProp[] = L"ZavFlvPlayerWindow";
// The receiver's two windows, kept on the main window as well: a copy that quits finds another
// running copy's receiver through them.
inline constexpr wchar_t kReceiverTextProp[] = L"ZavFlvReceiverText";
inline constexpr wchar_t kReceiverButtonProp[] = L"ZavFlvReceiverButton";

}  // namespace player

namespace SubLoad {

// The running copy's receiver, when both recorded handles are live windows of one other process:
// an Edit and a Button under one top-level window of the runtime's form class that carries the
// player's window property.
struct Receiver {
    HWND text = nullptr;
    HWND button = nullptr;
};
bool FindReceiver(const std::wstring& hwnd1, const std::wstring& hwnd2, Receiver& out);
// The record's two values: the receiver's handles, or empty for none (a null receiver).
void WriteReceiver(const startup::Settings& settings, const Receiver& receiver);
// Whether the record names this receiver.
bool RecordNames(const startup::Settings& settings, const Receiver& receiver);
// The receiver of a copy running in another process, found among the top-level windows.
bool FindOtherReceiver(Receiver& out);
// Sends `name` (the W form: names outside the ANSI code page survive) and clicks; false when the
// receiver does not answer within `timeoutMs` for either message.
bool SendToReceiver(const Receiver& receiver, const std::wstring& name, unsigned timeoutMs = 5000);
// The sender's whole test for a command line: an existing file whose name ends in ".flv" (any case),
// a receiver in the configuration, both messages answered. True when the file went over.
bool HandOver(const std::wstring& commandLine, const startup::Settings& settings);

// The lock by which copies started together take turns at their start (a multi-selection opened at
// once starts one copy per file): a copy holds it from before its hand-over test until its main
// window shows with the receiver published, or until it handed over, so the copy after it finds
// that receiver, and no two copies write their start's files at once.
inline constexpr wchar_t kStartTurn[] = L"Local\\ZavFlvStart";
// HandOver once `turn` (kStartTurn) is held. While the copy before keeps it longer than `sliceMs`
// (held up by a question, say) the hand-over is tried meanwhile; after `giveUpMs` this copy goes on
// without its turn.
bool HandOverInTurn(const std::wstring& commandLine, const startup::Settings& settings,
                    PubModel::detail::SharedLock& turn, unsigned sliceMs = 15000, unsigned giveUpMs = 60000);

}  // namespace SubLoad
