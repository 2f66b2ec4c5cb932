#include "online/frm_search.h"

#include "runtime/forms/app.h"

namespace online {

FrmSearch::FrmSearch() {
    Caption(L"视频搜索");
    BorderStyle(runtime::vbFixedSingle);
    MinButton(true);
    MaxButton(false);
    ScaleMode(runtime::vbPixels);
    StartUpPosition(runtime::vbStartUpScreen);
    Move(0, 0, 360 * runtime::TwipsPerPixel, 140 * runtime::TwipsPerPixel);
    Label1.Caption(L"视频网站搜索即将推出。");
    Label1.AutoSize(true);
    Label1.Move(24, 28);
    cmdClose.Caption(L"关闭");
    cmdClose.Move(250, 64, 80, 26);
    cmdClose.onClick = [this] { Unload(); };
}

void SearchPlaceholder::ShowSearch() { FrmSearch::Get().Show(runtime::vbModeless); }

void InstallSearchPlaceholder() {
    static SearchPlaceholder placeholder;
    // other online windows, once installed, stay
    OnlineForms* before = SetOnlineForms(&placeholder);
    if (before && before != &placeholder) SetOnlineForms(before);
}

}  // namespace online
