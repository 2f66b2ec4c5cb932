// Frmmain's tray icon and boss key: the icon and its balloons, the window's handling of the
// icon's notifications while the tray hook is on, and the boss key.
#include <cstring>

#include "commands/frm_boss_key.h"
#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/playback_controller.h"
#include "player/tray_icon.h"
#include "player/tray_rules.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/app.h"
#include "startup/pub_model.h"

namespace player {

namespace {

NotifyIconCall gNotify = nullptr;

BOOL Notify(DWORD message, NOTIFYICONDATAA& data) { return (gNotify ? gNotify : Shell_NotifyIconA)(message, &data); }

template <size_t N>
void Fill(CHAR (&field)[N], const std::wstring& text) {
    const std::string bytes =
        tray::FillField(runtime::ToAnsi(text), N, [](unsigned char c) { return IsDBCSLeadByte(c) != FALSE; });
    std::memcpy(field, bytes.data(), N);
}

NOTIFYICONDATAA Record(HWND hwnd, UINT flags) {
    NOTIFYICONDATAA d{};
    d.cbSize = kNotifyIconSize;
    d.hWnd = hwnd;
    d.uID = 0;
    d.uFlags = flags;
    d.uCallbackMessage = tray::kTrayMessage;
    d.hIcon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    Fill(d.szTip, tray::kTip);
    Fill(d.szInfo, L"");
    d.uTimeout = 100;
    Fill(d.szInfoTitle, L"");
    d.dwInfoFlags = NIIF_INFO;
    return d;
}

// Where the display has no tray of its own, Wine shows the icons in a window of its own. Closed
// (its close box, or Alt+F4 while it has the keys) it hides with every icon in it, and shows again
// only for a first icon: a window gone to its icon was out of reach. Shown again as the window goes.
void RevealWineTray() {
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    if (tray && !IsWindowVisible(tray)) ShowWindowAsync(tray, SW_SHOWNA);
}

}  // namespace

NotifyIconCall SetNotifyIconCall(NotifyIconCall call) {
    NotifyIconCall old = gNotify;
    gNotify = call;
    return old;
}

void Frmmain::SysTrayAdd() {
    NOTIFYICONDATAA d = Record(hWnd(), NIF_MESSAGE | NIF_ICON | NIF_TIP);
    Notify(NIM_ADD, d);
}

void Frmmain::UpdateTips() {
    NOTIFYICONDATAA d = Record(hWnd(), NIF_MESSAGE | NIF_ICON | NIF_TIP);
    Notify(NIM_MODIFY, d);
}

void Frmmain::SysTrayDel() {
    NOTIFYICONDATAA d{};
    d.cbSize = kNotifyIconSize;
    d.hWnd = hWnd();
    d.uID = 0;
    Notify(NIM_DELETE, d);
}

void Frmmain::TiShi(const std::wstring& sTitle, const std::wstring& sInfo) {
    NOTIFYICONDATAA d = Record(hWnd(), NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO);
    Fill(d.szInfo, sInfo);
    Fill(d.szInfoTitle, sTitle);
    Notify(NIM_MODIFY, d);
}

LRESULT Frmmain::WndProcTrayIcon(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    Frmmain* f = Instance();
    if (uMsg == tray::kTrayMessage && f) {
        if (wParam != 0) return 0;
        switch (static_cast<UINT>(lParam)) {
            case WM_LBUTTONDBLCLK:
                // back where it was (maximised included), not centred
                f->ShowAgain();
                break;
            case WM_RBUTTONUP:
                SetForegroundWindow(hwnd);
                f->PopupMenu(commands::FrmMenu::Get().MainMenu, runtime::vbPopupMenuRightButton);
                // so the menu closes when the user clicks elsewhere
                PostMessageW(hwnd, WM_NULL, 0, 0);
                break;
            case NIN_BALLOONSHOW: PubModel::DebugLog(L"NIN_BALLOONSHOW"); break;
            case NIN_BALLOONHIDE: PubModel::DebugLog(L"NIN_BALLOONHIDE"); break;
            case NIN_BALLOONTIMEOUT: PubModel::DebugLog(L"NIN_BALLOONTIMEOUT"); break;
            case NIN_BALLOONUSERCLICK: PubModel::DebugLog(L"NIN_BALLOONUSERCLICK"); break;
            default: break;
        }
        return 0;
    }
    // hidden or minimised: the icon is the way back (the boss key's hiding takes the icon too)
    const bool goes = (uMsg == WM_SHOWWINDOW && !wParam && !lParam) || (uMsg == WM_SIZE && wParam == SIZE_MINIMIZED);
    if (goes && f && !f->IsBossMode) RevealWineTray();
    if (uMsg == PubModel::gTaskbarCreatedMsg && uMsg != 0 && f) {
        PubModel::DebugLog(L"TaskbarCreated");
        f->SysTrayAdd();
        return 0;
    }
    return PubModel::CallOldTrayWindowProc(hwnd, uMsg, wParam, lParam);
}

void Frmmain::AddTray() {
    PubModel::gTaskbarCreatedMsg = RegisterWindowMessageW(L"TaskbarCreated");
    PubModel::SetTrayHandler(&Frmmain::WndProcTrayIcon);
    PubModel::HookTrayWindow(hWnd());
}

void Frmmain::RemoveTray() {
    PubModel::UnhookTrayWindow(hWnd());
    SysTrayDel();
}

void Frmmain::SetHotKey() {
    std::wstring refusal;  // told by the control's error event
    commands::ProgramBossKey(HotKey2, commands::BossHotKeyOf(Check1.Value() == 1, Combo10.ListIndex(), Combo11.ListIndex(),
                                                             Combo12.ListIndex(), Combo13.Text()),
                             refusal);
}

void Frmmain::HotKey2_HotkeyPressed() {
    if (!IsBossMode) {
        // (set first: the window's hiding sees the icon go with it)
        IsBossMode = true;
        Hide();
        OldVolume = Volume.Value();
        VolumeControl1.Volume(0);
        PubModel::UnhookTrayWindow(hWnd());
        SysTrayDel();
        if (bPause.Visible()) Controller().Pause();
    } else {
        // (a window the key took away minimised comes back at its place, as from the tray)
        ShowAgain();
        PubModel::gTaskbarCreatedMsg = RegisterWindowMessageW(L"TaskbarCreated");
        PubModel::HookTrayWindow(hWnd());
        SysTrayAdd();
        VolumeControl1.Volume(OldVolume);
        IsBossMode = false;
    }
}

}  // namespace player
