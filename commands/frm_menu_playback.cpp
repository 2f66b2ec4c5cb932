// FrmMenu: playback, window and full-screen commands, and the screenshot.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "commands/frm_menu.h"
#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "startup/media_state.h"
#include "runtime/core/error.h"
#include "startup/sub_load_skin.h"
#include "startup/pub_model.h"

namespace commands {

namespace {

long Rounded(float value) { return static_cast<long>(std::lround(value)); }

// A length of so many pixels in the unit a pane measures its inside in (the video pane: twips).
float Inside(const runtime::Control& pane, float pixels) {
    return pane.ScaleMode() == runtime::vbTwips ? pixels * runtime::TwipsPerPixel : pixels;
}

void Request(MainWindow& main, const wchar_t* function) {
    main.SWFCalls().CallFunction(startup::PlayerMovieRequest(function));
}

bool IsFlv() { return startup::gMediaKind == L"flv"; }

// Pauses (true) or resumes the loaded media: a Flash movie halts or plays on; the player movie
// toggles its stream and shows or hides its pause overlay.
void SetPaused(MainWindow& main, bool paused) {
    main.Logo().Visible(false);
    main.SWF().Visible(true);
    if (!IsFlv()) {
        if (paused)
            main.SWFCalls().Stop();
        else
            main.SWFCalls().Play();
    } else {
        Request(main, L"pauseVideo");
        Request(main, paused ? L"PauseTrue" : L"PauseFalse");
    }
    main.LabStatus().Caption(paused ? L"暂停" : L"播放");
    main.LabTime().Visible(!paused);
    main.LabStatus().Visible(paused);
}

}  // namespace

// ---------------------------------------------------------------- play, pause, stop

void FrmMenu::mPlayMovie_Click() {
    MainWindow* main = Main();
    if (!main) return;
    PlayListOps& list = main->PlayList();
    if (list.ListCount() <= 0) return;
    main->bPlay().Visible(false);
    main->bPause().Visible(true);
    mPauseMovie.Visible(true);
    mPlayMovie.Visible(false);

    if (list.Selected() != list.Playing()) {
        list.Play(list.Selected());
        return;
    }
    SliderOps& progress = main->Progress();
    if (progress.Max() == progress.Value() || startup::gStopped) {
        // restart the row
        startup::gStopped = false;
        list.GetData(list.Selected());
        const std::wstring address = list.gFileName();
        startup::gCurrentMedia = address;
        if (!IsFlv())
            main->SWFCalls().Play();
        else
            main->SWFCalls().SetVariable(L"flv_url", address);
        main->SWF().Visible(true);
        main->Logo().Visible(false);
        main->LabStatus().Visible(false);
        main->LabTime().Visible(true);
    } else if (!startup::gCurrentMedia.empty()) {
        SetPaused(*main, false);
    }
}

void FrmMenu::mPauseMovie_Click() {
    MainWindow* main = Main();
    if (!main) return;
    main->bPause().Visible(false);
    main->bPlay().Visible(true);
    SetPaused(*main, true);
    mPauseMovie.Visible(false);
    mPlayMovie.Visible(true);
}

void FrmMenu::mStopMovie_Click() {
    MainWindow* main = Main();
    if (!main) return;
    if (!IsFlv()) {
        main->SWFCalls().GotoFrame(0);
        main->SWFCalls().Stop();
    } else {
        Request(*main, L"stopVideo");
    }
    startup::gStopped = true;
    main->bPlay().Status(false);
    main->LabTime().Caption(L"00:00");
    main->LabTime().Visible(false);
    main->LabStatus().Caption(L"已停止");
    main->LabStatus().Visible(true);
    startup::gCurrentMedia.clear();
    main->Progress().Value(0);
    main->SWF().Visible(false);
    main->Logo().Visible(true);
    main->bPlay().Visible(true);
    main->bPause().Visible(false);
    mPauseMovie.Visible(false);
    mPlayMovie.Visible(true);
    NoramlShow();
}

void FrmMenu::mPrevMovie_Click() {
    MainWindow* main = Main();
    if (!main) return;
    PlayListOps& list = main->PlayList();
    int count = list.ListCount();
    if (count <= 0) return;
    int playing = list.Playing();
    list.Play(playing < 2 ? count : playing - 1);
    list.SelectIndex(list.Playing());
}

void FrmMenu::mNextMovie_Click() {
    MainWindow* main = Main();
    if (!main) return;
    PlayListOps& list = main->PlayList();
    int count = list.ListCount();
    if (count <= 0) return;
    int playing = list.Playing();
    list.Play(playing < count ? playing + 1 : 1);
    list.SelectIndex(list.Playing());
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
    MainWindow* main = Main();
    const bool on = !clicked.Checked();
    mOnTop.Checked(on);
    mOnTop2.Checked(on);
    if (main) {
        if (on)
            PubModel::SetTopMost(main->Window());
        else
            PubModel::SetNotTopMost(main->Window());
    }
    PubModel::WriteXmlAttr(SubLoad::gConfigFile, L"player", L"ontop", on ? L"true" : L"false");
}

void FrmMenu::mShowPL_Click() {
    MainWindow* main = Main();
    if (!main) return;
    runtime::Control& box = main->PicBox();
    runtime::Control& show = main->PicShow();
    runtime::Control& list = main->PicList();
    runtime::Control& splitter = main->imgSplitter();
    list.Visible(true);
    splitter.Visible(true);
    const std::wstring align = main->gSkinVideoAlign();
    if (align == L"right")
        show.Left(box.Width() - show.Width());
    else if (align == L"left")
        show.Left(0);
    show.Top(0);
    show.Height(box.Height() - main->PicInfo().Height());
    show.Width(box.Width() - list.Width() - 2);
    splitter.Left(show.Width());
    splitter.Top(show.Top());
    splitter.Height(box.Height());
    main->picSplitter().Top(0);
    main->picSplitter().Height(show.Height());
    // the picture and the idle movie follow the pane, in the unit the pane measures its inside in
    runtime::Control& logo = main->Logo();
    const float insideW = Inside(show, show.Width()), insideH = Inside(show, show.Height());
    logo.Left(insideW >= logo.Width() ? (insideW - logo.Width()) / 2 : 0);
    logo.Top(insideH >= logo.Height() ? (insideH - logo.Height()) / 2 : 0);
    main->SWF().Move(0, 0, insideW, insideH);
    PubModel::WriteXmlAttr(SubLoad::gConfigFile, L"player", L"playlistvisible", L"true");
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
