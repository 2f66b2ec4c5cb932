#include "player/hand_over.h"

#include "player/frm_main_rules.h"
#include "runtime/core/text.h"
#include "runtime/forms/form.h"
#include "startup/pub_model.h"

namespace SubLoad {

namespace {

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// Both handles are the receiver of one other process: our classes, under one player window.
bool ProveReceiver(HWND text, HWND button, Receiver& out) {
    if (!text || !button || !IsWindow(text) || !IsWindow(button)) return false;
    DWORD pidText = 0, pidButton = 0;
    GetWindowThreadProcessId(text, &pidText);
    GetWindowThreadProcessId(button, &pidButton);
    if (pidText != pidButton || pidText == GetCurrentProcessId()) return false;
    if (runtime::LCase(ClassOf(text)) != L"edit" || runtime::LCase(ClassOf(button)) != L"button") return false;
    HWND root = GetAncestor(text, GA_ROOT);
    if (!root || root == text || GetAncestor(button, GA_ROOT) != root) return false;
    if (ClassOf(root) != runtime::Form::ClassName()) return false;
    if (!GetPropW(root, player::kPlayerWindowProp)) return false;
    out = {text, button};
    return true;
}

struct OtherSearch {
    Receiver found;
    bool ok = false;
};

BOOL CALLBACK FindOtherProc(HWND hwnd, LPARAM lp) {
    auto& s = *reinterpret_cast<OtherSearch*>(lp);
    if (!GetPropW(hwnd, player::kPlayerWindowProp)) return TRUE;
    s.ok = ProveReceiver(static_cast<HWND>(GetPropW(hwnd, player::kReceiverTextProp)),
                         static_cast<HWND>(GetPropW(hwnd, player::kReceiverButtonProp)), s.found) &&
           GetAncestor(s.found.text, GA_ROOT) == hwnd;
    return !s.ok;
}

std::wstring TextOf(HWND h) { return player::rules::HandleText(reinterpret_cast<std::uintptr_t>(h)); }

}  // namespace

bool FindReceiver(const std::wstring& hwnd1, const std::wstring& hwnd2, Receiver& out) {
    return ProveReceiver(reinterpret_cast<HWND>(player::rules::HandleFromText(hwnd1)),
                         reinterpret_cast<HWND>(player::rules::HandleFromText(hwnd2)), out);
}

void WriteReceiver(const startup::Settings& settings, const Receiver& receiver) {
    if (!receiver.text)
        settings.Write({{startup::Setting::Hwnd1, L""}, {startup::Setting::Hwnd2, L""}});
    else
        settings.Write({{startup::Setting::Hwnd1, TextOf(receiver.text)}, {startup::Setting::Hwnd2, TextOf(receiver.button)}});
}

bool RecordNames(const startup::Settings& settings, const Receiver& receiver) {
    return settings.Read(startup::Setting::Hwnd1) == TextOf(receiver.text) &&
           settings.Read(startup::Setting::Hwnd2) == TextOf(receiver.button);
}

bool FindOtherReceiver(Receiver& out) {
    OtherSearch search;
    EnumWindows(FindOtherProc, reinterpret_cast<LPARAM>(&search));
    if (search.ok) out = search.found;
    return search.ok;
}

bool SendToReceiver(const Receiver& receiver, const std::wstring& name, unsigned timeoutMs) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(receiver.text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &answer))
        return false;
    return SendMessageTimeoutW(receiver.button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &answer) != 0;
}

bool HandOver(const std::wstring& commandLine, const startup::Settings& settings) {
    const std::wstring name = player::rules::CommandLineName(commandLine);
    if (!PubModel::FileExists(name) || !player::rules::EndsWithFlv(name)) return false;
    Receiver receiver;
    if (!FindReceiver(settings.Read(startup::Setting::Hwnd1), settings.Read(startup::Setting::Hwnd2), receiver))
        return false;
    return SendToReceiver(receiver, name);
}

bool HandOverInTurn(const std::wstring& commandLine, const startup::Settings& settings,
                    PubModel::detail::SharedLock& turn, unsigned sliceMs, unsigned giveUpMs) {
    for (unsigned waited = 0; waited < giveUpMs; waited += sliceMs) {
        if (turn.Take(sliceMs)) break;
        if (HandOver(commandLine, settings)) return true;
    }
    return HandOver(commandLine, settings);
}

}  // namespace SubLoad
