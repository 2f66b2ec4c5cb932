// Frmmain's playback: the reset every new item starts with and the playing look, shared by the
// playlist's RePlay and the channel tree.
#include "commands/frm_menu.h"
#include "player/frm_main.h"

namespace player {

void Frmmain::NewItemReset() {
    nsTime = L"0";
    nsLen = L"0";
    sLoaded = L"0";
    nnsTime = 0;
    for (playlist::Progress* bar : {&Progress, &Progress2}) {
        bar->Value(0);
        bar->HCValue(0);
    }
    Logo.Visible(false);
    SWF.Visible(true);
}

void Frmmain::PlayingLook() {
    bPlay.Visible(false);
    bPlay2.Visible(false);
    bPause.Visible(true);
    bPause2.Visible(true);
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    menu.mPauseMovie.Visible(true);
    menu.mPlayMovie.Visible(false);
}

}  // namespace player
