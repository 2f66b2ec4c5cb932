// The hot-key control on real windows (registration, routing, errors, ending) and the Flash
// window's right-click hook.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>

#include "commands/dis_menu.h"
#include "commands/frm_menu.h"
#include "commands/hot_key.h"
#include "commands/command_rules.h"
#include "commands/hotkey_rules.h"
#include "commands/tests/test_main.h"
#include "flash/flash_control.h"
#include "testsupport/popup.h"

using namespace commands;

namespace {

constexpr long kF11 = VK_F11;

runtime::PropertyBag Keys(bool ctrl, bool alt, bool shift, long vkey, bool enabled) {
    runtime::PropertyBag bag;
    bag.WriteProperty(L"CtrlKey", ctrl, true);
    bag.WriteProperty(L"AltKey", alt, true);
    bag.WriteProperty(L"ShiftKey", shift, false);
    bag.WriteProperty(L"VKey", vkey, 65L);
    bag.WriteProperty(L"Enabled", enabled, true);
    return bag;
}

// Two hot-key controls; what they raised.
class FrmKeys : public runtime::FormOf<FrmKeys> {
public:
    FrmKeys() {
        Caption(L"keys");
        K1.DesignValues(Keys(true, true, false, kF11, true));
        K2.DesignValues(Keys(true, true, false, kF11, true));
        K1.onHotkeyPressed = [this] { events.push_back(L"K1 pressed"); };
        K2.onHotkeyPressed = [this] { events.push_back(L"K2 pressed"); };
        K1.onErrorOccured = [this](const std::wstring& m, const std::wstring& s) { Error(L"K1", m, s); };
        K2.onErrorOccured = [this](const std::wstring& m, const std::wstring& s) { Error(L"K2", m, s); };
    }
    void Error(const wchar_t* who, const std::wstring& message, const std::wstring& source) {
        events.push_back(std::wstring(who) + L" error " + source);
        messages.push_back(message);
    }
    commands::HotKey K1{*this};
    commands::HotKey K2{*this};
    std::vector<std::wstring> events, messages;
};

// True when this program may register the combination now (nobody holds it).
bool IsFree(UINT modifiers, UINT vkey) {
    if (!RegisterHotKey(nullptr, 0x0BAD, modifiers, vkey)) return false;
    UnregisterHotKey(nullptr, 0x0BAD);
    return true;
}

std::wstring AtomName(long atom) {
    wchar_t name[256] = {};
    UINT n = GlobalGetAtomNameW(static_cast<ATOM>(atom), name, 256);
    return std::wstring(name, n);
}

class HotKeys : public ::testing::Test {
protected:
    void TearDown() override {
        runtime::UnloadAllForms();
        runtime::DoEvents();
        EXPECT_EQ(HotkeySubclass::gHotkeyWindows, nullptr);
        EXPECT_EQ(HotkeySubclass::gHotkeyControls, nullptr);
    }
};

TEST_F(HotKeys, SameKeysOnTwoControlsTheSecondIsRefused) {
    ASSERT_TRUE(IsFree(MOD_CONTROL | MOD_ALT, kF11));
    FrmKeys& f = FrmKeys::Get();
    EXPECT_NE(f.K1.HKEY(), 0);
    EXPECT_EQ(f.K2.HKEY(), 0);
    EXPECT_NE(f.K2.hAtom(), 0);  // the refused registration keeps its atom
    EXPECT_EQ(f.events, (std::vector<std::wstring>{L"K2 error ApiHotkey:Register"}));
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_FALSE(f.messages[0].empty());
    // the system's text, blanks and line breaks trimmed
    EXPECT_FALSE(iswspace(f.messages[0].front()) || iswspace(f.messages[0].back()));
    EXPECT_TRUE(f.K2.Enabled());
    EXPECT_EQ(AtomName(f.K1.hAtom()), L"CONTROL+ALT+122");
    EXPECT_FALSE(IsFree(MOD_CONTROL | MOD_ALT, kF11));

    // the press the system delivers to the registered window reaches that window's control only
    f.events.clear();
    SendMessageW(f.K1.hWnd(), WM_HOTKEY, static_cast<WPARAM>(f.K1.hAtom()), MAKELPARAM(MOD_CONTROL | MOD_ALT, kF11));
    EXPECT_EQ(f.events, (std::vector<std::wstring>{L"K1 pressed"}));
    // another combination or extra modifier bits raise nothing
    f.events.clear();
    SendMessageW(f.K1.hWnd(), WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT | MOD_SHIFT, kF11));
    SendMessageW(f.K1.hWnd(), WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F12));
    EXPECT_TRUE(f.events.empty());

    // RaiseKeyPressEvent compares the four modifiers and the key
    f.K1.VKey(68);
    f.K1.RaiseKeyPressEvent(68, 3);
    f.K1.RaiseKeyPressEvent(68, 7);
    EXPECT_EQ(f.events, (std::vector<std::wstring>{L"K1 pressed"}));
}

TEST_F(HotKeys, KeysChangedWhileDisabledAreHeldOnceEnabled) {
    FrmKeys& f = FrmKeys::Get();
    HotKey& k = f.K1;
    f.K2.Enabled(false);  // out of the way
    const UINT ctrlAlt = MOD_CONTROL | MOD_ALT;
    ASSERT_NE(k.hAtom(), 0);

    // setting a value it has already changes nothing
    const long atom = k.hAtom();
    k.Enabled(true);
    k.CtrlKey(true);
    k.VKey(kF11);
    EXPECT_EQ(k.hAtom(), atom);
    EXPECT_TRUE(k.ChangedProperties().empty());
    EXPECT_FALSE(IsFree(ctrlAlt, kF11));

    k.Enabled(false);
    EXPECT_EQ(k.hAtom(), 0);
    EXPECT_TRUE(IsFree(ctrlAlt, kF11));
    k.ShiftKey(true);
    k.VKey(VK_F10);
    EXPECT_EQ(k.hAtom(), 0);
    EXPECT_TRUE(IsFree(ctrlAlt | MOD_SHIFT, VK_F10));
    k.Enabled(true);
    EXPECT_NE(k.HKEY(), 0);
    EXPECT_EQ(AtomName(k.hAtom()), L"SHIFT+CONTROL+ALT+121");
    EXPECT_FALSE(IsFree(ctrlAlt | MOD_SHIFT, VK_F10));
    EXPECT_TRUE(IsFree(ctrlAlt, kF11));

    // changed while registered: renewed at once
    k.AltKey(false);
    EXPECT_TRUE(IsFree(ctrlAlt | MOD_SHIFT, VK_F10));
    EXPECT_FALSE(IsFree(MOD_CONTROL | MOD_SHIFT, VK_F10));
    ApiHotkey read;
    read.ReadFromAtom(k.hAtom());
    EXPECT_EQ(read.Modifier(), MOD_CONTROL | MOD_SHIFT);
    EXPECT_EQ(read.VKey(), VK_F10);

    // the stored set keeps only what differs from the defaults
    runtime::PropertyBag saved = k.SaveProperties();
    EXPECT_EQ(saved.ReadProperty(L"AltKey", true), false);
    EXPECT_EQ(saved.ReadProperty(L"VKey", 0L), VK_F10);
    EXPECT_FALSE(saved.Contains(L"CtrlKey"));
    EXPECT_FALSE(saved.Contains(L"Enabled"));
}

TEST_F(HotKeys, EndingPutsTheWindowBackAndEmptiesTheRegistries) {
    FrmKeys& f = FrmKeys::Get();
    ASSERT_NE(HotkeySubclass::gHotkeyWindows, nullptr);
    ASSERT_EQ(HotkeySubclass::gHotkeyWindows->size(), 2u);
    ASSERT_EQ(HotkeySubclass::gHotkeyControls->size(), 2u);
    EXPECT_EQ((*HotkeySubclass::gHotkeyControls)[0].second, &f.K1);
    EXPECT_EQ((*HotkeySubclass::gHotkeyControls)[0].first, f.K1.UniqueKey());
    EXPECT_EQ(f.K1.UniqueKey(), L"hwnd:" + std::to_wstring(reinterpret_cast<unsigned long long>(f.K1.hWnd())));
    const ApiSubcls& record = *(*HotkeySubclass::gHotkeyWindows)[0].second;
    const HWND window = f.K1.hWnd();
    const LONG_PTR before = record.OldWndProc;
    EXPECT_EQ(record.hwnd, window);
    EXPECT_NE(record.NewWndProc, before);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), record.NewWndProc);

    f.K1.StopHotkey();
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), before);
    EXPECT_EQ(HotkeySubclass::gHotkeyWindows->size(), 1u);
    EXPECT_EQ(HotkeySubclass::gHotkeyControls->size(), 1u);
    EXPECT_EQ((*HotkeySubclass::gHotkeyControls)[0].second, &f.K2);
    EXPECT_TRUE(IsFree(MOD_CONTROL | MOD_ALT, kF11));
    // the window goes on as before the subclass; no press reaches the ended control
    SendMessageW(window, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, kF11));
    EXPECT_TRUE(f.events.empty() || f.events.back() != L"K1 pressed");
    f.K2.StopHotkey();
    EXPECT_EQ(HotkeySubclass::gHotkeyWindows, nullptr);
    EXPECT_EQ(HotkeySubclass::gHotkeyControls, nullptr);
}

// ---------------------------------------------------------------- the Flash window hook

std::vector<std::pair<HWND, UINT>> g_flashMessages;

LRESULT CALLBACK FakeFlashProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_LBUTTONDOWN || msg == WM_MBUTTONDOWN ||
        msg == WM_USER)
        g_flashMessages.push_back({hwnd, msg});
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeChild(const wchar_t* className, HWND parent, int x) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FakeFlashProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, x, 0, 40, 40, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

BOOL CALLBACK CollectChildren(HWND hwnd, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

TEST(FlashHook, TheFirstFlashWindowShowsTheControlMenuOnTheRightButton) {
    using commands_test::FrmTestMain;
    using commands_test::TestSeam;
    FrmTestMain& f = FrmTestMain::Get();
    TestSeam seam(f);
    SetMainWindow(&seam);
    FrmMenu& menu = FrmMenu::Get();
    f.Show();
    HWND lower = MakeChild(L"atl:ZavFlvTestLower", f.PicShow.hWnd(), 0);
    HWND one = MakeChild(L"ATL:ZavFlvTestFlash", f.PicShow.hWnd(), 50);
    HWND two = MakeChild(L"ATL:ZavFlvTestFlash", f.PicShow.hWnd(), 100);
    std::vector<HWND> order;
    EnumChildWindows(f.hWnd(), CollectChildren, reinterpret_cast<LPARAM>(&order));
    HWND first = nullptr, other = nullptr;
    for (HWND h : order)
        if (h == one || h == two) (first ? other : first) = h;
    ASSERT_TRUE(first && other);

    // the Flash stand-in's own class is one the finder takes
    EXPECT_TRUE(commands::rules::IsFlashClassName(flash::kFlashWindowClass));
    EnumChildWindows(f.hWnd(), DisMenu::FindFlashWindowProc, 0);
    EXPECT_EQ(DisMenu::gFlashWindow, first);
    const LONG_PTR original = GetWindowLongPtrW(first, GWLP_WNDPROC);
    DisMenu::gFlashOldWndProc = DisMenu::HookFlashWindow();
    EXPECT_EQ(DisMenu::gFlashOldWndProc, original);

    // the right button's press shows "控制" over the main window and is not passed on
    f.log.clear();
    testsupport::PopupRecord record;
    LRESULT pressed = -1;
    testsupport::DrivePopup(
        f, [&] { pressed = SendMessageW(first, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)); },
        [](HWND host) { PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 0); }, record);
    EXPECT_TRUE(record.driven);
    EXPECT_FALSE(record.closedBySafety);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(f.log, (commands_test::Log{L"PopupMenu mControl"}));
    ASSERT_FALSE(record.shown.empty());
    EXPECT_EQ(record.shown[0], (std::vector<std::wstring>{L"播放(&L)", L"停止(&S)", L"播放上一个(&P)",
                                                          L"播放下一个(&N)", L"-", L"电影截图(&C)"}));
    // the release is swallowed; every other message reaches the window unchanged
    EXPECT_EQ(SendMessageW(first, WM_RBUTTONUP, 0, MAKELPARAM(5, 5)), 0);
    SendMessageW(first, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(first, WM_MBUTTONDOWN, MK_MBUTTON, 0);
    SendMessageW(first, WM_USER, 0, 0);
    // the other Flash window and the lower-case class keep their own right button
    SendMessageW(other, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    SendMessageW(lower, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(g_flashMessages, (std::vector<std::pair<HWND, UINT>>{{first, WM_LBUTTONDOWN},
                                                                   {first, WM_MBUTTONDOWN},
                                                                   {first, WM_USER},
                                                                   {other, WM_RBUTTONDOWN},
                                                                   {lower, WM_RBUTTONDOWN}}));

    // unhooked: the window procedure is back, the right button reaches the window again
    DisMenu::UnhookFlashWindow();
    EXPECT_EQ(DisMenu::gFlashWindow, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_WNDPROC), original);
    g_flashMessages.clear();
    SendMessageW(first, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(g_flashMessages, (std::vector<std::pair<HWND, UINT>>{{first, WM_RBUTTONDOWN}}));

    // the hook goes with the picture: to the window shown later, off the one it leaves; once on a window
    const LONG_PTR otherOriginal = GetWindowLongPtrW(other, GWLP_WNDPROC);
    DisMenu::MoveHookTo(first);
    DisMenu::MoveHookTo(other);
    DisMenu::MoveHookTo(other);
    EXPECT_EQ(DisMenu::gFlashWindow, other);
    EXPECT_EQ(DisMenu::gFlashOldWndProc, otherOriginal);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_WNDPROC), original);
    g_flashMessages.clear();
    SendMessageW(other, WM_RBUTTONUP, 0, 0);
    SendMessageW(first, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(g_flashMessages, (std::vector<std::pair<HWND, UINT>>{{first, WM_RBUTTONUP}}));
    DisMenu::UnhookFlashWindow();
    EXPECT_EQ(GetWindowLongPtrW(other, GWLP_WNDPROC), otherOriginal);

    // no Flash window among the children: nothing is found
    DisMenu::gFlashWindow = nullptr;
    EnumChildWindows(menu.hWnd(), DisMenu::FindFlashWindowProc, 0);
    EXPECT_EQ(DisMenu::gFlashWindow, nullptr);
    SetMainWindow(nullptr);
    runtime::UnloadAllForms();
    runtime::DoEvents();
}

}  // namespace
