#include "runtime/dialogs/msg_box.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "runtime/dialogs/responder.h"
#include "runtime/dialogs/under_wine.h"

namespace runtime {

namespace {
std::wstring& TitleSlot() {
    static std::wstring title;
    return title;
}

bool ButtonFits(int style, int button) {
    switch (style) {
    case vbOKOnly: return button == vbOK;
    case vbOKCancel: return button == vbOK || button == vbCancel;
    case vbAbortRetryIgnore: return button == vbAbort || button == vbRetry || button == vbIgnore;
    case vbYesNoCancel: return button == vbYes || button == vbNo || button == vbCancel;
    case vbYesNo: return button == vbYes || button == vbNo;
    case vbRetryCancel: return button == vbRetry || button == vbCancel;
    default: return false;
    }
}

// The dialog whose place was given last, and the ticks since it was first seen.
HWND g_placedDialog = nullptr;
int g_placedTicks = 0;
constexpr UINT kPlaceTick = 250;  // ms: the place is given at the first tick and at the fourth

void CALLBACK GivePlaceAgain(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = GetActiveWindow();
    wchar_t cls[16] = {};
    if (!dialog || !IsWindowVisible(dialog) || !GetClassNameW(dialog, cls, 16) || wcscmp(cls, L"#32770") != 0) return;
    if (dialog != g_placedDialog) {
        g_placedDialog = dialog;
        g_placedTicks = 0;
    }
    ++g_placedTicks;
    // Wine asks the window manager for the place it has (a change of nothing that still reaches it)
    if (g_placedTicks == 1 || g_placedTicks == 4)
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

KeepDialogPlace::KeepDialogPlace() {
    g_placedDialog = nullptr;
    if (UnderWine()) timer_ = SetTimer(nullptr, 0, kPlaceTick, GivePlaceAgain);
}

KeepDialogPlace::~KeepDialogPlace() {
    if (timer_) KillTimer(nullptr, timer_);
}

ProgramModal::ProgramModal() {
    std::vector<HWND> shown;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId() && IsWindowVisible(h)) shown.push_back(h);
    active_ = GetActiveWindow();
    for (HWND h : shown) {
        if ((GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) && IsWindowEnabled(h)) {
            owner_ = h;
            onTop_ = true;
            break;
        }
    }
    if (!owner_ && active_ && IsWindowVisible(active_)) owner_ = active_;
    if (!owner_) return;
    // the dialog disables and enables its owner itself
    for (HWND h : shown) {
        if (h != owner_ && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            disabled_.push_back(h);
        }
    }
}

ProgramModal::~ProgramModal() {
    for (HWND h : disabled_)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    if (active_ && active_ != owner_ && IsWindow(active_) && IsWindowVisible(active_) && IsWindowEnabled(active_) &&
        GetActiveWindow() == owner_)
        SetActiveWindow(active_);
}

std::wstring DefaultDialogTitle() {
    if (!TitleSlot().empty()) return TitleSlot();
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n < MAX_PATH ? n : 0);
    size_t slash = p.find_last_of(L"\\/");
    if (slash != std::wstring::npos) p.erase(0, slash + 1);
    size_t dot = p.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) p.erase(dot);
    return p;
}

void SetDefaultDialogTitle(std::wstring title) { TitleSlot() = std::move(title); }

int MsgBox(const std::wstring& prompt, int buttons, const std::wstring& title) {
    DialogRequest req;
    req.kind = DialogKind::MsgBox;
    req.prompt = prompt;
    req.title = title.empty() ? DefaultDialogTitle() : title;
    req.flags = buttons;
    const int style = buttons & 0x0F;
    if (auto answer = AskResponder(req)) {
        if (!answer->cancelled) {
            if (ButtonFits(style, answer->button)) return answer->button;
            // A scripted answer the box cannot give is a mistake in the test, not a user choice.
            ReportDialogFault(L"answer " + std::to_wstring(answer->button) + L" is not a button of " +
                              DescribeRequest(req));
        }
        // Dismissed: Cancel where the box has one, else its safe button.
        if (ButtonFits(style, vbCancel)) return vbCancel;
        if (style == vbYesNo) return vbNo;
        if (style == vbAbortRetryIgnore) return vbAbort;
        return vbOK;
    }
    UINT flags = static_cast<UINT>(buttons) & (0x0F | 0xF0 | 0xF00 | MB_SYSTEMMODAL | MB_SETFOREGROUND |
                                              MB_TOPMOST | MB_RIGHT | MB_RTLREADING);
    ProgramModal modal;
    KeepDialogPlace place;
    if (!modal.Owner() && !(flags & MB_SYSTEMMODAL)) flags |= MB_TASKMODAL;
    if (modal.OwnerOnTop()) flags |= MB_TOPMOST;
    int r = MessageBoxW(modal.Owner(), prompt.c_str(), req.title.c_str(), flags);
    return r == 0 ? vbCancel : r;
}

}  // namespace runtime
