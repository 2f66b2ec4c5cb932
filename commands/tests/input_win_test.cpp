// Keys typed on the real keyboard: Esc reaches the hot key while that is enabled, the focused window
// once it is not; Tab and Shift+Tab walk a form's controls.
#include <windows.h>

#include <gtest/gtest.h>

#include "commands/hot_key.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "testsupport/watchdog.h"

using namespace commands;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

void TypeKey(WORD vk, bool shift = false) {
    INPUT in[4] = {};
    UINT n = 0;
    auto key = [&](WORD k, bool up) {
        in[n].type = INPUT_KEYBOARD;
        in[n].ki.wVk = k;
        in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ++n;
    };
    if (shift) key(VK_SHIFT, false);
    key(vk, false);
    key(vk, true);
    if (shift) key(VK_SHIFT, true);
    SendInput(n, in, sizeof(INPUT));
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

// Controls in the order a designer gave them: some take the focus, some cannot now.
class FrmTabs : public runtime::FormOf<FrmTabs> {
public:
    FrmTabs() {
        using namespace runtime;
        Caption(L"tabs");
        ScaleMode(vbPixels);
        Move(200 * TwipsPerPixel, 200 * TwipsPerPixel, 400 * TwipsPerPixel, 300 * TwipsPerPixel);
        A.Move(10, 10, 100, 20);
        Box.Move(10, 40, 200, 60);
        Box.ScaleMode(vbPixels);
        B.Move(5, 5, 100, 20);
        C.Move(10, 110, 100, 20);
        C.Enabled(false);
        D.Move(10, 140, 100, 20);
        D.Visible(false);
        E.Move(10, 170, 120, 200);
        Note.Move(200, 10, 100, 20);
    }
    runtime::TextBox A{*this};
    runtime::PictureBox Box{*this};
    runtime::TextBox B{*this, &Box};
    runtime::TextBox C{*this};
    runtime::TextBox D{*this};
    runtime::ComboBox E{*this};
    runtime::Label Note{*this};
};

// The form shown gives the focus to its first control; Tab and Shift+Tab go round the controls that
// can take it now, in the form's order, also from inside a combo box and from the form itself.
TEST(RealKeys, TabWalksTheControlsThatTakeTheFocus) {
    FrmTabs& f = FrmTabs::Get();
    f.Show();
    ASSERT_TRUE(runtime::PumpUntil(
        [&] {
            SetForegroundWindow(f.hWnd());
            return GetForegroundWindow() == f.hWnd();
        },
        5000));
    EXPECT_EQ(GetFocus(), f.A.hWnd()) << "shown the first time: the first control";
    auto owner = [&](HWND h) { return h && h != f.E.hWnd() && IsChild(f.E.hWnd(), h) ? f.E.hWnd() : h; };
    auto tab = [&](bool shift, HWND want) {
        TypeKey(VK_TAB, shift);
        runtime::PumpUntil([&] { return owner(GetFocus()) == want; }, 3000);
        return owner(GetFocus());
    };
    SetFocus(f.A.hWnd());
    EXPECT_EQ(tab(false, f.B.hWnd()), f.B.hWnd()) << "into the picture box";
    EXPECT_EQ(tab(false, f.E.hWnd()), f.E.hWnd()) << "past the disabled and the hidden box";
    EXPECT_EQ(tab(false, f.A.hWnd()), f.A.hWnd()) << "round to the first";
    EXPECT_EQ(tab(true, f.E.hWnd()), f.E.hWnd()) << "back to the last";
    EXPECT_EQ(tab(true, f.B.hWnd()), f.B.hWnd());
    SetFocus(f.hWnd());
    EXPECT_EQ(tab(false, f.A.hWnd()), f.A.hWnd()) << "from the form: the first";
    EXPECT_EQ(f.A.Text(), L"") << "no tab character typed";
    runtime::UnloadAllForms();
    runtime::DoEvents();
}

}  // namespace
