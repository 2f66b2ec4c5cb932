// The test form of the menu control's window tests: Chinese captions, separators, a tab shortcut,
// checked and grayed items, a control array in a submenu, a default item and two icons; the menu
// control in the menu form's look (custom colours, system menu font, no shadow).
#pragma once
#include <windows.h>

#include "menuskin/mem_dc.h"
#include "menuskin/skin_menu.h"
#include "runtime/forms/forms.h"

namespace skintest {

constexpr long kSelBack = 0xD5D5D5;    // (213, 213, 213)
constexpr long kMenuBorder = 0x868686; // (134, 134, 134)
constexpr long kCheckBorder = 0x6E6E6E;
constexpr long kFormColour = 0x408000; // the window beneath the menus

// A 16 x 16 icon: a red square with a one-pixel blue frame on a transparent ground.
inline runtime::Picture TestIcon() {
    menuskin::cMemDC dc;
    dc.init(16, 16);
    dc.Cls(0xFF00FF);
    dc.FillRect(2, 2, 14, 14, 0xFF0000);
    dc.FillRect(3, 3, 13, 13, 0x0000FF);
    return dc.ExtractIcon(0xFF00FF);
}

inline void XpLook(menuskin::ctxSkinMenu& m) {
    m.DrawStyle(2);
    m.SetCustomAttributes(0x939393, 0xFFFFFF, kSelBack, 0xFFFFFF, 0xFFFFFF, kMenuBorder, 0xFFFFFF, 0xFFFFFF,
                          kCheckBorder, 0x00FFFF, 0x40FF00, 0xFFFFFF, 0, false, false);
}

class FrmSkin : public runtime::FormOf<FrmSkin> {
public:
    FrmSkin() {
        ScaleMode(runtime::vbPixels);
        BackColor(static_cast<std::uint32_t>(kFormColour));
        Move(100 * 15.0f, 100 * 15.0f, 400 * 15.0f, 400 * 15.0f);
        XPmenu.Name(L"XPmenu");
        mPlay.Checked(true);
        mGray.Enabled(false);
        onLoad = [this] {
            XpLook(XPmenu);
            XPmenu.DisplayShadow(false);
            XPmenu.init(hWnd());
        };
    }
    menuskin::ctxSkinMenu XPmenu{*this};
    runtime::MenuItem mFile{*this, L"文件(&F)", L"mFile"};
    runtime::MenuItem mOpen{mFile, L"打开文件(&O)\tCtrl+O", L"mOpen"};
    runtime::MenuItem mPlay{mFile, L"播放(&P)", L"mPlay"};
    runtime::MenuItem mLine{mFile, L"-", L"mLine"};
    runtime::MenuItem mGray{mFile, L"不可用(&G)", L"mGray"};
    runtime::MenuItem mRecent{mFile, L"最近播放(&N)", L"mRecent"};
    runtime::MenuArray mList{mRecent, 3, L"记录", L"mList"};
    runtime::MenuItem mAmp{mFile, L"&&Tom", L"mAmp"};
    runtime::MenuItem mHelp{mFile, L"帮助(&A)", L"mHelp"};
};

}  // namespace skintest
