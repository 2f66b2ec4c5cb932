// The test form of the menu control's window tests: Chinese captions, separators, a tab shortcut,
// checked and grayed items, a control array in a submenu, a default item and two icons; the menu
// control in the menu form's look (custom colours, system menu font, no shadow).
#pragma once
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "menuskin/mem_dc.h"
#include "menuskin/skin_menu.h"
#include "runtime/forms/forms.h"
#include "testsupport/popup.h"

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

inline long Sys(int index) { return static_cast<long>(GetSysColor(index)); }

// A 32-bit top-down DIB in its own DC, filled with `ground`.
struct Dib {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    Dib(int w, int h, COLORREF ground) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
        RECT rc{0, 0, w, h};
        HBRUSH br = CreateSolidBrush(ground);
        FillRect(dc, &rc, br);
        DeleteObject(br);
    }
    ~Dib() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    long At(int x, int y) const { return static_cast<long>(GetPixel(dc, x, y)); }
};

struct ItemRef {
    UINT id = 0;
    ULONG_PTR data = 0;
    UINT type = 0;
};

inline ItemRef ItemAt(HMENU m, int pos) {
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
    GetMenuItemInfoW(m, pos, TRUE, &mi);
    return {mi.wID, mi.dwItemData, mi.fType};
}

inline std::vector<std::wstring> Captions(HMENU m) {
    std::vector<std::wstring> out;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_STRING;
        GetMenuItemInfoW(m, i, TRUE, &mi);
        std::wstring t(mi.cch + 1, L'\0');
        mi.dwTypeData = t.data();
        mi.cch += 1;
        GetMenuItemInfoW(m, i, TRUE, &mi);
        t.resize(wcslen(t.c_str()));
        out.push_back(t);
    }
    return out;
}

inline bool Near(long a, long b, int tol) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tol) return false;
    return true;
}

// Opens the file menu of the test form and runs `drive` once the popup window shows.
inline void Pop(FrmSkin& f, const std::function<void(HWND)>& drive, testsupport::PopupRecord& rec) {
    testsupport::DrivePopup(f, f.mFile, nullptr, drive, rec);
}

inline HWND VisiblePopup() {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"#32768", nullptr))) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        // menus of other test programs share the display
        if (pid == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

}  // namespace skintest
