// FrmMenu: playback, window and full-screen commands, and the screenshot.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "commands/frm_menu.h"
#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "startup/media_state.h"
#include "runtime/core/error.h"
#include "startup/pub_model.h"

namespace commands {

namespace {

long Rounded(float value) { return static_cast<long>(std::lround(value)); }

// A length of so many pixels in the unit a pane measures its inside in (the video pane: twips).
float Inside(const runtime::Control& pane, float pixels) {
    return pane.ScaleMode() == runtime::vbTwips ? pixels * runtime::TwipsPerPixel : pixels;
}

}  // namespace

// ---------------------------------------------------------------- play, pause, stop

// The main window's own commands: a menu item and the window's button run the same code.
void FrmMenu::mPlayMovie_Click() {
    if (MainWindow* main = Main()) main->Play();
}

void FrmMenu::mPlaySelFile_Click() {
    if (MainWindow* main = Main()) main->PlaySelected();
}

void FrmMenu::mPauseMovie_Click() {
    if (MainWindow* main = Main()) main->Pause();
}

void FrmMenu::mStopMovie_Click() {
    MainWindow* main = Main();
    if (!main) return;
    main->Stop();
    NoramlShow();
}

void FrmMenu::mPrevMovie_Click() {
    if (MainWindow* main = Main()) main->Prev();
}

void FrmMenu::mNextMovie_Click() {
    if (MainWindow* main = Main()) main->Next();
}

// ---------------------------------------------------------------- window

void FrmMenu::Minimise_Click() {
    if (MainWindow* main = Main()) main->Window().WindowState(runtime::vbMinimized);
}

void FrmMenu::HideWin_Click() {
    if (MainWindow* main = Main()) main->Window().Hide();
}

void FrmMenu::ShowWin_Click() {
    if (MainWindow* main = Main()) main->Window().Show();
}

void FrmMenu::OnTop_Click(runtime::MenuItem& clicked) {
    const bool on = !clicked.Checked();
    mOnTop.Checked(on);
    mOnTop2.Checked(on);
    if (MainWindow* main = Main()) main->SetOnTop(on);
}

void FrmMenu::mShowPL_Click() {
    if (MainWindow* main = Main()) main->ShowPlayList();
}

// ---------------------------------------------------------------- full screen

void FrmMenu::FullShow() {
    MainWindow* main = Main();
    if (!main || startup::gCurrentMedia.empty() || gFullScreen) return;
    runtime::Form& window = main->Window();
    runtime::Control& box = main->PicBox();
    runtime::Control& show = main->PicShow();

    gFullScreen = true;
    main->HotKey1().Enabled(true);

    gSavedWinHeight = Rounded(window.Height());
    gSavedWinWidth = Rounded(window.Width());
    gSavedWinTop = Rounded(window.Top());
    gSavedWinLeft = Rounded(window.Left());
    gSavedBoxTop = Rounded(box.Top());
    gSavedBoxLeft = Rounded(box.Left());
    gSavedBoxHeight = Rounded(box.Height());
    gSavedBoxWidth = Rounded(box.Width());
    gSavedShowTop = Rounded(show.Top());
    gSavedShowLeft = Rounded(show.Left());
    gSavedShowHeight = Rounded(show.Height());
    gSavedShowWidth = Rounded(show.Width());

    imgSplitterWasVisible_ = main->imgSplitter().Visible();
    main->imgSplitter().Visible(false);
    main->picSplitter().Visible(false);

    const float screenWidth = runtime::Screen.Width();
    const float screenHeight = runtime::Screen.Height();
    window.Move(0, 0, screenWidth, screenHeight);
    const float widthPx = screenWidth / runtime::TwipsPerPixel;
    const float heightPx = screenHeight / runtime::TwipsPerPixel;
    box.Move(0, 0, widthPx, heightPx);
    show.Move(0, 0, widthPx, heightPx);
    main->SWF().Width(Inside(show, widthPx));
    main->SWF().Height(Inside(show, heightPx));

    // after the size change: the window's resize handling puts the shape back on every change
    main->SkinTransparent(false);

    mNormalWin.Visible(true);
    LineBBB.Visible(true);
    runtime::Control& bar = main->P2();
    bar.Visible(true);
    bar.Top(window.ScaleHeight() - bar.Height() + 51);
}

void FrmMenu::NoramlShow() {
    MainWindow* main = Main();
    if (!main || !gFullScreen) return;
    runtime::Form& window = main->Window();
    runtime::Control& box = main->PicBox();
    runtime::Control& show = main->PicShow();

    // Esc is never held system-wide outside full screen
    main->HotKey1().Enabled(false);
    window.Move(static_cast<float>(gSavedWinLeft), static_cast<float>(gSavedWinTop), static_cast<float>(gSavedWinWidth),
                static_cast<float>(gSavedWinHeight));
    box.Move(static_cast<float>(gSavedBoxLeft), static_cast<float>(gSavedBoxTop), static_cast<float>(gSavedBoxWidth),
             static_cast<float>(gSavedBoxHeight));
    show.Move(static_cast<float>(gSavedShowLeft), static_cast<float>(gSavedShowTop),
              static_cast<float>(gSavedShowWidth), static_cast<float>(gSavedShowHeight));
    main->SWF().Width(Inside(show, static_cast<float>(gSavedShowWidth)));
    main->SWF().Height(Inside(show, static_cast<float>(gSavedShowHeight)));
    // the splitter comes back as it was (hidden with the playlist pane)
    main->imgSplitter().Visible(imgSplitterWasVisible_);
    gFullScreen = false;
    mNormalWin.Visible(false);
    LineBBB.Visible(false);
    main->P2().Visible(false);
}

// ---------------------------------------------------------------- screenshot

void FrmMenu::mSavePic_Click() {
    MainWindow* main = Main();
    if (!main) return;
    // the closed menu is painted over first
    runtime::DoEvents();

    runtime::Picture picture;
    runtime::Step([&] {
        runtime::Control& swf = main->SWF();
        RECT place{};
        if (swf.hWnd()) {
            GetWindowRect(swf.hWnd(), &place);
        } else {
            POINT origin{0, 0};
            ClientToScreen(main->Window().hWnd(), &origin);
            place.left = origin.x + static_cast<LONG>(main->PicBox().Left() + main->PicShow().Left() + swf.Left());
            place.top = origin.y + static_cast<LONG>(main->PicBox().Top() + main->PicShow().Top() + swf.Top());
            place.right = place.left + static_cast<LONG>(swf.Width());
            place.bottom = place.top + static_cast<LONG>(swf.Height());
        }
        HWND desktop = GetDesktopWindow();
        HDC screen = GetDC(desktop);
        if (!screen) return;
        runtime::Step([&] {
            picture = runtime::Picture::Capture(screen, place.left, place.top, place.right - place.left,
                                                place.bottom - place.top);
        });
        ReleaseDC(desktop, screen);
    });

    dlg2.DialogTitle = L"保存图象";
    dlg2.Filter = L"图象文件(*.BMP)|*.bmp|";
    // a name chosen before must not be saved to again when this dialog is cancelled
    dlg2.FileName.clear();
    dlg2.CancelError = false;
    if (!dlg2.ShowSave() || dlg2.FileName.empty()) return;
    if (picture.IsNothing()) return;
    runtime::SavePicture(picture, dlg2.FileName);
}

}  // namespace commands
