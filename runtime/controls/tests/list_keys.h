// A drop-down list driven as a hand drives it: keys queued for the focused window and taken by the
// thread's own message loop, so that they pass every hook and preview a real key passes.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"

namespace ctltest {

// The key's press and release queued for the window that has the focus, with the scan code the
// system gives them, so that translating the press makes its character.
inline void PostKey(WORD vk) {
    const HWND to = GetFocus();
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(to, WM_KEYDOWN, vk, scan | 1);
    PostMessageW(to, WM_KEYUP, vk, scan | 1 | (LPARAM{3} << 30));
}

inline bool ListOpen(HWND combo) { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Every key queued for the thread, and the characters they made, has been taken.
inline bool KeysTaken() { return HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_KEY)) == 0; }

// Opens the list of `combo` (it has the focus) by F4, as a hand opens it without the mouse.
inline bool OpenList(HWND combo) {
    PostKey(VK_F4);
    return runtime::PumpUntil([&] { return ListOpen(combo) && KeysTaken(); }, 5000);
}

// Presses `vk` on the focused window and waits until it and its character have been handled.
inline bool Press(WORD vk) {
    PostKey(vk);
    return runtime::PumpUntil([] { return KeysTaken(); }, 5000);
}

inline std::wstring ShownText(HWND combo) {
    wchar_t text[512] = {};
    GetWindowTextW(combo, text, 512);
    return text;
}

// A form's drop-down list and how the form closes by Esc.
struct FormList {
    const char* name;
    std::function<runtime::Form&()> show;  // the form, shown, its list filled
    std::function<HWND()> list;            // the combo box
    const wchar_t* typed;                  // typed into the box before the list opens; null: an item picked in it
    std::function<bool()> gone;            // Esc closed (or hid) the form
};

// Esc, and Enter, on the form's open list close the list, keep the form and what was typed or
// picked; Esc then, with no list open, closes the form as before.
inline void CheckListKeys(const FormList& c) {
    for (WORD key : {WORD{VK_ESCAPE}, WORD{VK_RETURN}}) {
        SCOPED_TRACE(std::string(c.name) + (key == VK_ESCAPE ? ", Esc" : ", Enter"));
        const HWND window = c.show().hWnd();
        const HWND combo = c.list();
        SetActiveWindow(window);
        SetFocus(combo);
        if (c.typed) {
            SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
            for (const wchar_t* ch = c.typed; *ch; ++ch) SendMessageW(GetFocus(), WM_CHAR, *ch, 0);
        }
        ASSERT_TRUE(OpenList(combo));
        if (!c.typed) {
            ASSERT_TRUE(Press(VK_DOWN));  // the next item, picked in the open list
        }
        const std::wstring shown = ShownText(combo);
        if (c.typed) {
            EXPECT_EQ(shown, c.typed);
        }
        ASSERT_TRUE(Press(key));
        if (c.gone()) {
            ADD_FAILURE() << "the key on the open list closed the window";
            continue;
        }
        EXPECT_FALSE(ListOpen(combo));
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(ShownText(combo), shown);

        ASSERT_TRUE(Press(VK_ESCAPE));
        EXPECT_TRUE(c.gone());
    }
}

}  // namespace ctltest
