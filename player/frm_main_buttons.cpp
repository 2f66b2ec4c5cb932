// The window buttons, the menu buttons, the list pane's buttons, the full-screen bar and the
// credits sequence of the main window.
#include <algorithm>
#include <cmath>

#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "player/frm_main.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"

namespace player {

void Frmmain::ShowMenu(controls::Command& button, runtime::MenuItem& menu) {
    PopupMenu(menu, runtime::vbPopupMenuLeftAlign, button.Left() + 2, button.Top() + button.Height());
}

void Frmmain::mFile_Click() {
    const bool credits = CreditsStepB && CreditsStepC;
    CreditsStepA = true;
    if (credits) {
        runtime::MsgBox(L"Zav FLV播放器 1.6\r\n感谢所有参与制作与测试的朋友！", runtime::vbInformation, L"提示");
        CreditsStepA = CreditsStepB = CreditsStepC = false;
    }
    ShowMenu(mFile, commands::FrmMenu::Get().mFile);
}

void Frmmain::GIFPlay1_DblClick() {
    if (CreditsStepA) CreditsStepB = true;
}

void Frmmain::Label1_Click() { PubModel::OpenUrl(hWnd(), SubLoad::PortalAddress(settings)); }

void Frmmain::bExit_Click() {
    if (runtime::MsgBox(L"确定要退出 Zav FLV播放器 吗？", runtime::vbQuestion | runtime::vbYesNo, L"提示") != runtime::vbYes)
        return;
    if (online::IsDownLoadOpen) {
        // the running download loop sees the cancel request before the forms go
        online::Online().CancelDownLoad();
        Timer4.Enabled(true);
        return;
    }
    PubModel::UnloadAllForms();
}

void Frmmain::Timer4_Timer() {
    Timer4.Enabled(false);
    PubModel::UnloadAllForms();
}

void Frmmain::bClosePL_Click() {
    HideListPane();
    settings.Write(startup::Setting::PlayListVisible, L"false");
    Form_Resize();
}

void Frmmain::ShowPlayList() {
    PicList.Visible(true);
    imgSplitter.Visible(true);
    if (skinLayout.VideoAlign == L"right")
        PicShow.Left(PicBox.Width() - PicShow.Width());
    else if (skinLayout.VideoAlign == L"left")
        PicShow.Left(0);
    PicShow.Top(0);
    PicShow.Height(PicBox.Height() - PicInfo.Height());
    PicShow.Width(PicBox.Width() - PicList.Width() - 2);
    imgSplitter.Left(PicShow.Width());
    imgSplitter.Top(PicShow.Top());
    imgSplitter.Height(PicBox.Height());
    picSplitter.Top(0);
    picSplitter.Height(PicShow.Height());
    // the picture and the idle movie follow the pane, whose inside is twips
    const float insideW = PicShow.Width() * runtime::TwipsPerPixel, insideH = PicShow.Height() * runtime::TwipsPerPixel;
    Logo.Left(insideW >= Logo.Width() ? (insideW - Logo.Width()) / 2 : 0);
    Logo.Top(insideH >= Logo.Height() ? (insideH - Logo.Height()) / 2 : 0);
    SWF.Move(0, 0, insideW, insideH);
    settings.Write(startup::Setting::PlayListVisible, L"true");
}

namespace {

long Rounded(float value) { return static_cast<long>(std::lround(value)); }

rules::WinRect RectOf(const runtime::Control& c) {
    return {Rounded(c.Left()), Rounded(c.Top()), Rounded(c.Width()), Rounded(c.Height())};
}

template <class Movable>
void MoveTo(Movable& c, const rules::WinRect& r) {
    c.Move(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
           static_cast<float>(r.height));
}

}  // namespace

void Frmmain::EnterFullScreen() {
    HotKey1.Enabled(true);
    fullScreenReturn_.window = {Rounded(Left()), Rounded(Top()), Rounded(Width()), Rounded(Height())};
    fullScreenReturn_.box = RectOf(PicBox);
    fullScreenReturn_.show = RectOf(PicShow);
    fullScreenReturn_.splitterVisible = imgSplitter.Visible();
    imgSplitter.Visible(false);
    picSplitter.Visible(false);
    // before the size change: the resize handling lays the picture over the screen from now on
    coversScreen_ = true;
    fullScreenArea_ = rules::WholeMonitor(rules::MonitorOf(fullScreenReturn_.window, Monitors()));
    MoveTo(*this, fullScreenArea_);
    CoverScreen();
    frameKeptForShow_ = false;
}

void Frmmain::CoverScreen() {
    const float widthPx = static_cast<float>(fullScreenArea_.width) / runtime::TwipsPerPixel;
    const float heightPx = static_cast<float>(fullScreenArea_.height) / runtime::TwipsPerPixel;
    PicBox.Move(0, 0, widthPx, heightPx);
    PicShow.Move(0, 0, widthPx, heightPx);
    SWF.Width(widthPx * runtime::TwipsPerPixel);
    SWF.Height(heightPx * runtime::TwipsPerPixel);
    Skin.Transparent(false);
    // the bar waits wholly below the bottom edge, the watch brings it up
    IsOver = false;
    Timer2.Enabled(false);
    P2.Visible(true);
    P2.Top(BarDownTop());
    Timer3.Enabled(true);
}

void Frmmain::ShowAgain() {
    HWND hwnd = hWnd();
    WindowState(runtime::vbNormal);
    // Hidden while minimised: shown alone, it would show minimised, and a window manager maps a
    // window shown so where it likes (IceWM at 0,0), where its restore then leaves it.
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    Show();
}

void Frmmain::LeaveFullScreen() {
    // Esc is never held system-wide outside full screen
    HotKey1.Enabled(false);
    const FullScreenReturn& back = fullScreenReturn_;
    HWND hwnd = hWnd();
    coversScreen_ = false;
    if (IsIconic(hwnd)) {
        // A move would move the minimised window, and its restore would bring back the screen's
        // size: the place it comes back to is set instead, and it lays out when it comes back.
        WINDOWPLACEMENT place{sizeof place};
        if (GetWindowPlacement(hwnd, &place)) {
            const long left = back.window.left / runtime::TwipsPerPixel, top = back.window.top / runtime::TwipsPerPixel;
            place.rcNormalPosition = {left, top, left + back.window.width / runtime::TwipsPerPixel,
                                      top + back.window.height / runtime::TwipsPerPixel};
            place.flags = 0;
            place.showCmd = SW_SHOWMINNOACTIVE;
            SetWindowPlacement(hwnd, &place);
        }
    } else if (Rounded(Width()) == back.window.width && Rounded(Height()) == back.window.height) {
        // the size the window comes back to is the screen's (maximised where no taskbar takes a
        // part): no size change lays it out and puts its shape back
        MoveTo(*this, back.window);
        Form_Resize();
    } else {
        MoveTo(*this, back.window);
    }
    MoveTo(PicBox, back.box);
    MoveTo(PicShow, back.show);
    SWF.Width(static_cast<float>(back.show.width) * runtime::TwipsPerPixel);
    SWF.Height(static_cast<float>(back.show.height) * runtime::TwipsPerPixel);
    // the splitter comes back as it was (hidden with the playlist pane)
    imgSplitter.Visible(back.splitterVisible);
    Timer2.Enabled(false);
    Timer3.Enabled(false);
    IsOver = false;
    P2.Visible(false);
}

RECT Frmmain::VideoScreenRect() {
    RECT place{};
    if (SWF.hWnd()) {
        GetWindowRect(SWF.hWnd(), &place);
        return place;
    }
    // a control without a window of its own: its place in the video pane, whose inside is twips
    POINT origin{0, 0};
    ClientToScreen(hWnd(), &origin);
    place.left = origin.x + static_cast<LONG>(PicBox.Left() + PicShow.Left() + SWF.Left() / runtime::TwipsPerPixel);
    place.top = origin.y + static_cast<LONG>(PicBox.Top() + PicShow.Top() + SWF.Top() / runtime::TwipsPerPixel);
    place.right = place.left + static_cast<LONG>(SWF.Width() / runtime::TwipsPerPixel);
    place.bottom = place.top + static_cast<LONG>(SWF.Height() / runtime::TwipsPerPixel);
    return place;
}

void Frmmain::SetOnTop(bool on) {
    if (on)
        PubModel::SetTopMost(*this);
    else
        PubModel::SetNotTopMost(*this);
    settings.Write(startup::Setting::OnTop, on ? L"true" : L"false");
}

void Frmmain::bLocal_Click() {
    bNet.Status(false);
    bLocal.Status(true);
    PicNet.Visible(false);
    PList.Visible(true);
}

void Frmmain::HotKey1_HotkeyPressed() {
    // The hot key takes Esc before an open menu does: it closes the menu, as Esc does anywhere, and
    // full screen stays. Otherwise the window left full screen under a menu that stayed open.
    GUITHREADINFO gui{sizeof gui};
    if (GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE)) {
        EndMenu();
        return;
    }
    commands::FrmMenu::Get().NoramlShow();
}

// ---- the full-screen bar ---------------------------------------------------------------------------
// The bar slides its own height in eight steps: wholly below the bottom edge when down (no strip of
// it over the picture, whatever the skin's bar height), wholly shown when up.
float Frmmain::BarDownTop() const { return ScaleHeight(); }
float Frmmain::BarUpTop() const { return ScaleHeight() - P2.ScaleHeight(); }
float Frmmain::BarStep() const { return P2.Height() / 8; }

void Frmmain::P2_MouseMove() {
    if (IsOver) return;
    Timer2.Enabled(true);
    Timer3.Enabled(false);
}

void Frmmain::Timer2_Timer() {
    if (P2.Top() <= BarUpTop() || IsOver) {
        IsOver = true;
        Timer2.Enabled(false);
        Timer3.Enabled(true);
        return;
    }
    P2.Top(std::max(P2.Top() - BarStep(), BarUpTop()));
}

// The watch of full screen: while the bar is down, the pointer at the bottom edge of the window
// brings it up (the pointer never moves over a bar that lies wholly below the edge); while it is
// up, the pointer above it takes it down again.
void Frmmain::Timer3_Timer() {
    POINT cursor{}, inside{0, 0};
    GetCursorPos(&cursor);
    ClientToScreen(hWnd(), &inside);
    const rules::BarWatch watch = rules::WatchBar(IsOver, cursor.y, inside.y, ScaleHeight(), P2.Top());
    if (!IsOver) {
        if (watch == rules::BarWatch::Raise && commands::gFullScreen && P2.Visible() &&
            GetAncestor(WindowFromPoint(cursor), GA_ROOT) == hWnd())
            P2_MouseMove();
        return;
    }
    if (watch != rules::BarWatch::Lower) return;
    if (P2.Top() < BarDownTop())
        P2.Top(std::min(P2.Top() + BarStep(), BarDownTop()));
    else
        IsOver = false;
}

}  // namespace player
