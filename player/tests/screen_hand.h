// What the tests of the real screen aim a hand's input at: a free place of the main window's
// caption strip, an item of the open menu, the windows the program opens and whether X shows them
// where Wine has them, and the double-click time the slow X input needs.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "commands/frm_menu.h"
#include "flash/mf_h264_decoder.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/pump.h"
#include "startup/media_state.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/host_shell.h"
#include "testsupport/popup.h"
#include "testsupport/steps.h"

namespace player_test {

// A double-click time of its own while it lives, for the managed screen's slow X input (Wine
// starts a program for each step of it).
class DoubleClickTime {
public:
    explicit DoubleClickTime(UINT ms) : was_(GetDoubleClickTime()) { SetDoubleClickTime(ms); }
    ~DoubleClickTime() { SetDoubleClickTime(was_); }
    DoubleClickTime(const DoubleClickTime&) = delete;
    DoubleClickTime& operator=(const DoubleClickTime&) = delete;

private:
    UINT was_;
};

// Whether the window stands exactly at `want` (desktop pixels).
inline bool HasRect(HWND hwnd, const RECT& want) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return EqualRect(&r, &want) != FALSE;
}

// "left,top widthxheight", for a failure's message.
inline std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

inline std::string WindowText(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return RectText(r);
}

// A test of the main window on a screen of its own: started in a folder of its own with the
// program's decoders, and every window of the program gone after it.
class ScreenFixture : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;

    // `player`: the attributes of the settings' "player" element (the place among them).
    player::Frmmain& StartWith(const std::string& player) {
        DeleteFileW((PubModel::GetAppPath() + L"InfoList.dat").c_str());
        // the program's decoders, as its entry installs them
        flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
        player::Frmmain& f = StartMainWindow(tmp, player);
        SetForegroundWindow(f.hWnd());
        runtime::DoEvents();
        return f;
    }
    void TearDown() override {
        flash::SetVideoDecoderFactory(nullptr);
        if (commands::gFullScreen) commands::FrmMenu::Get().NoramlShow();
        for (runtime::Form* form : runtime::Forms())
            if (form != player::Frmmain::Instance()) form->Unload();
        if (player::Frmmain* f = player::Frmmain::Instance()) f->Unload();
        runtime::DoEvents();
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
    }
};

// A place of the caption strip that no button or label covers, on the screen; x -1 when none.
inline POINT FreeCaptionPlace(player::Frmmain& f) {
    RECT strip = f.Image1.PixelRect(), label = f.Label1.PixelRect();
    for (int x = (strip.left + strip.right) / 2; x > strip.left + 4; x -= 7) {
        POINT p{x, (strip.top + strip.bottom) / 2};
        POINT at = p;
        ClientToScreen(f.hWnd(), &at);
        if (WindowFromPoint(at) == f.hWnd() && !PtInRect(&label, p)) return at;
    }
    return {-1, -1};
}

// The middle of `item` in the menu open now, on the screen.
inline POINT ItemCentre(const runtime::MenuItem& item) {
    HWND popup = testsupport::OwnPopupMenu();
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0)) : nullptr;
    for (int i = 0, n = menu ? GetMenuItemCount(menu) : 0; i < n; ++i) {
        RECT r{};
        if (GetMenuItemID(menu, i) == item.CommandId() && GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r))
            return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    ADD_FAILURE() << "no item " << runtime::ToUtf8(item.Caption()) << " in the open menu";
    return {0, 0};
}

// The X server shows the inside of `hwnd` where Wine has it, and mapped: the window manager has
// placed the window (a window with a caption it frames itself, around the inside).
inline bool XShowsInside(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const POINT x = testsupport::XPoint({r.left, r.top});
    const std::string id = std::to_string(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"__wine_x11_whole_window")));
    const std::string said =
        testsupport::HostShell("xwininfo -id " + id +
                                   " | sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Map State: *//p'",
                               10000, [] { runtime::DoEvents(); })
            .value_or("");
    return said == std::to_string(x.x) + "\n" + std::to_string(x.y) + "\nIsViewable\n";
}

// The shown window of the program with this caption; null when none.
inline HWND ShownForm(const std::wstring& caption) {
    for (runtime::Form* form : runtime::Forms())
        if (form->Visible() && form->Caption() == caption) return form->hWnd();
    return nullptr;
}

// The steps that open a window of the program: through the menu button's menu by real clicks
// (what a modal window needs), or by the menu item's command, or (with neither) by the search button.
inline testsupport::Steps& OpenWindow(testsupport::Steps& hand, player::Frmmain& f, controls::Command* menuButton,
                                      runtime::MenuItem* item) {
    if (menuButton)
        return hand.ClickAt([menuButton] { return testsupport::CentreOf(menuButton->hWnd()); })
            .Until([] { return testsupport::OwnPopupMenu() != nullptr; })
            .ClickAt([item] { return ItemCentre(*item); });
    return hand.Do([&f, item] {
        if (item)
            item->Click();
        else
            f.bSearch.onClick();
    });
}

}  // namespace player_test
