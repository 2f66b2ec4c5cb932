// The window buttons, the menu buttons, the list pane's buttons, the full-screen bar and the
// credits sequence of the main window.
#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "player/frm_main.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"
#include "startup/sub_load_skin.h"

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

void Frmmain::Label1_Click() { PubModel::OpenUrl(hWnd(), SubLoad::PortalAddress()); }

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

void Frmmain::HotKey1_HotkeyPressed() { commands::FrmMenu::Get().NoramlShow(); }

// ---- the full-screen bar ---------------------------------------------------------------------------
void Frmmain::P2_MouseMove() {
    if (IsOver) return;
    Timer2.Enabled(true);
    Timer3.Enabled(false);
}

void Frmmain::Timer2_Timer() {
    if (P2.Top() <= ScaleHeight() - P2.ScaleHeight() || IsOver) {
        IsOver = true;
        Timer2.Enabled(false);
        Timer3.Enabled(true);
        return;
    }
    P2.Top(P2.Top() - 6.4f);
}

void Frmmain::Timer3_Timer() {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!(P2.Top() > cursor.y && IsOver)) return;
    if (P2.Top() < ScaleHeight() - P2.ScaleHeight() + 51) {
        P2.Top(P2.Top() + 6.4f);
    } else {
        Timer3.Enabled(false);
        IsOver = false;
    }
}

}  // namespace player
