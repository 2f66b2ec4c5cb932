// Esc typed on the real keyboard: it reaches the hot key while that is enabled, the focused window
// once it is not.
#include <windows.h>

#include <gtest/gtest.h>

#include "commands/hot_key.h"
#include "runtime/forms/forms.h"
#include "testsupport/watchdog.h"

using namespace commands;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

void TypeKey(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

class FrmEsc : public runtime::FormOf<FrmEsc> {
public:
    FrmEsc() {
        Caption(L"esc");
        Move(200 * runtime::TwipsPerPixel, 200 * runtime::TwipsPerPixel, 3000, 2000);
        runtime::PropertyBag esc;
        esc.WriteProperty(L"AltKey", false, true);
        esc.WriteProperty(L"CtrlKey", false, true);
        esc.WriteProperty(L"VKey", 27L, 65L);
        Esc.DesignValues(esc);
        Twin.DesignValues(esc);
        Esc.onHotkeyPressed = [this] { ++pressed; };
        Twin.onHotkeyPressed = [this] { ++twinPressed; };
        Twin.onErrorOccured = [this](const std::wstring&, const std::wstring&) { ++twinRefused; };
        onKeyDown = [this](int& code, int) {
            if (code == VK_ESCAPE) ++typed;
        };
    }
    commands::HotKey Esc{*this};
    commands::HotKey Twin{*this};  // the same keys: refused, and never pressed
    int pressed = 0, typed = 0, twinPressed = 0, twinRefused = 0;
};

TEST(RealKeys, EscReachesTheHotKeyWhileEnabledAndTheFocusedWindowOnceDisabled) {
    FrmEsc& f = FrmEsc::Get();
    f.Show();
    ASSERT_TRUE(runtime::PumpUntil(
        [&] {
            SetForegroundWindow(f.hWnd());
            SetFocus(f.hWnd());
            return GetForegroundWindow() == f.hWnd() && GetFocus() == f.hWnd();
        },
        5000));
    ASSERT_NE(f.Esc.HKEY(), 0);
    EXPECT_EQ(f.twinRefused, 1);
    TypeKey(VK_ESCAPE);
    EXPECT_TRUE(runtime::PumpUntil([&] { return f.pressed == 1; }, 5000));
    EXPECT_EQ(f.typed, 0);
    EXPECT_EQ(f.twinPressed, 0);
    f.Esc.Enabled(false);
    f.Twin.Enabled(false);
    TypeKey(VK_ESCAPE);
    EXPECT_TRUE(runtime::PumpUntil([&] { return f.typed == 1; }, 5000));
    EXPECT_EQ(f.pressed, 1);
    runtime::UnloadAllForms();
    runtime::DoEvents();
}

}  // namespace
