// FrmMenu: playback, window and full-screen commands, and the screenshot.
#include <windows.h>

#include "commands/frm_menu.h"
#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "startup/media_state.h"
#include "runtime/core/error.h"
#include "startup/pub_model.h"

namespace commands {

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
    if (MainWindow* main = Main()) main->Minimise();
}

void FrmMenu::HideWin_Click() {
    if (MainWindow* main = Main()) main->Hide();
}

void FrmMenu::ShowWin_Click() {
    if (MainWindow* main = Main()) main->Show();
}

void FrmMenu::MarkOnTop(bool on) {
    mOnTop.Checked(on);
    mOnTop2.Checked(on);
}

void FrmMenu::OnTop_Click(runtime::MenuItem& clicked) {
    const bool on = !clicked.Checked();
    MarkOnTop(on);
    if (MainWindow* main = Main()) main->SetOnTop(on);
}

void FrmMenu::mShowPL_Click() {
    if (MainWindow* main = Main()) main->ShowPlayList();
}

// ---------------------------------------------------------------- full screen

void FrmMenu::FullShow() {
    MainWindow* main = Main();
    if (!main || startup::gCurrentMedia.empty()) return;
    // from the tray a minimised or hidden window comes back first (in full screen when it is on)
    main->ShowAgain();
    if (gFullScreen) return;
    // on before the window moves: its resize handling sees full screen
    gFullScreen = true;
    main->EnterFullScreen();
    mNormalWin.Visible(true);
    LineBBB.Visible(true);
}

void FrmMenu::NoramlShow() {
    MainWindow* main = Main();
    if (!main || !gFullScreen) return;
    main->LeaveFullScreen();
    gFullScreen = false;
    mNormalWin.Visible(false);
    LineBBB.Visible(false);
}

// ---------------------------------------------------------------- screenshot

namespace {

// The screen's rectangle as a 24-bit picture, saved as a 24-bit bitmap: a copy at the screen's
// depth keeps a fourth byte that nothing drew (0 in the letterbox bars), and viewers that read it
// as alpha show those parts see-through.
runtime::Picture CaptureOpaque(HDC screen, const RECT& place) {
    const int width = place.right - place.left, height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return {};
    HDC copy = CreateCompatibleDC(screen);
    if (!copy) {
        DeleteObject(bitmap);
        return {};
    }
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
    SelectObject(copy, old);
    DeleteDC(copy);
    return runtime::Picture::FromBitmap(bitmap);
}

}  // namespace

void FrmMenu::mSavePic_Click() {
    MainWindow* main = Main();
    if (!main) return;
    // the closed menu is painted over first
    runtime::DoEvents();

    runtime::Picture picture;
    runtime::Step([&] {
        const RECT place = main->VideoScreenRect();
        HWND desktop = GetDesktopWindow();
        HDC screen = GetDC(desktop);
        if (!screen) return;
        runtime::Step([&] { picture = CaptureOpaque(screen, place); });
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
