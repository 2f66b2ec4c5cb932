// Opens a menu in the menu form's look (custom colours, the two authored icons), selects its first
// item and writes probe points with the colours a user must see there; then waits until the
// script has captured the screen. usage: menuskin_menu_shot PROBES READY DONE
#include <windows.h>

#include <cstdio>
#include <string>

#include "menuskin/skin_menu.h"
#include "resources/resource_ids.h"
#include "runtime/forms/forms.h"

namespace {

runtime::Picture LoadMenuIcon(int id) {
    HICON h = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
    return h ? runtime::Picture::FromIcon(h, true) : runtime::Picture();
}

class FrmShot : public runtime::FormOf<FrmShot> {
public:
    FrmShot() {
        ScaleMode(runtime::vbPixels);
        BackColor(0x808000);
        Move(150 * 15.0f, 120 * 15.0f, 500 * 15.0f, 400 * 15.0f);
        XPmenu.Name(L"XPmenu");
        mOnTop.Checked(true);
        mGray.Enabled(false);
        onLoad = [this] {
            XPmenu.DrawStyle(2);
            XPmenu.SetCustomAttributes(9671571, 16777215, 14013909, 16777215, 16777215, 8816262, 16777215, 16777215,
                                       7237230, 65535, 4259584, 16777215, 0, false, false);
            XPmenu.SetBitmap(mSetHomePage, LoadMenuIcon(IDI_MENU_HOMEPAGE), 0);
            XPmenu.SetBitmap(mSoftHelp, LoadMenuIcon(IDI_MENU_HELP), 0);
            XPmenu.DisplayShadow(false);
            XPmenu.init(hWnd());
        };
    }
    menuskin::ctxSkinMenu XPmenu{*this};
    runtime::MenuItem mFile{*this, L"文件", L"mFile"};
    runtime::MenuItem mAddFile{mFile, L"播放文件(&A)\tCtrl+O", L"mAddFile"};
    runtime::MenuItem mAddUrl{mFile, L"播放网址(&U)", L"mAddUrl"};
    runtime::MenuItem Line1{mFile, L"-", L"Line1"};
    runtime::MenuItem mOnTop{mFile, L"窗口置顶(&T)", L"mOnTop"};
    runtime::MenuItem mGray{mFile, L"电影截图(&C)", L"mGray"};
    runtime::MenuItem mNewOpen{mFile, L"最近播放(&N)", L"mNewOpen"};
    runtime::MenuArray mNewList{mNewOpen, 3, L"没有文件", L"mNewList"};
    runtime::MenuItem Line2{mFile, L"-", L"Line2"};
    runtime::MenuItem mSetHomePage{mFile, L"将Zav上网导航设为首页", L"mSetHomePage"};
    runtime::MenuItem mSoftHelp{mFile, L"使用帮助(&H)", L"mSoftHelp"};
};

struct Probe {
    FILE* out;
    void Add(const char* name, RECT r, long x, long y, int rgb, int tol = 0) {
        if (out)
            std::fprintf(out, "%s %ld %ld %d %d %d %d\n", name, r.left + x, r.top + y, rgb & 0xFF, (rgb >> 8) & 0xFF,
                         (rgb >> 16) & 0xFF, tol);
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 2;
    const std::wstring probes = argv[1], ready = argv[2], done = argv[3];
    FrmShot& f = FrmShot::Get();
    f.Show();
    int stage = 0;
    runtime::Timer t{f, 50};
    t.onTimer = [&] {
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (stage == 0 && popup && IsWindowVisible(popup)) {
            stage = 1;
            PostMessageW(f.hWnd(), WM_KEYDOWN, VK_DOWN, 0);
        } else if (stage >= 1 && stage < 10) {
            ++stage;  // let the selection paint
        } else if (stage == 10) {
            stage = 11;
            HMENU m = f.mFile.SubMenu();
            const long H = f.XPmenu.ItemHeight();
            Probe p{_wfopen(probes.c_str(), L"w")};
            // a popup menu's item rectangles: the menu's own window is found without a window
            RECT w{};
            GetWindowRect(popup, &w);
            p.Add("border-left", w, 0, 20, 0x868686);
            p.Add("border-top", w, 30, 0, 0x868686);
            RECT r{};
            GetMenuItemRect(nullptr, m, 0, &r);  // selected: outline white, fill (213, 213, 213)
            p.Add("selection-fill", r, (r.right - r.left) - 8, 4, 0xD5D5D5);
            p.Add("selection-outline", r, (r.right - r.left) - 8, 0, 0xFFFFFF);
            GetMenuItemRect(nullptr, m, 1, &r);
            p.Add("background", r, (r.right - r.left) - 8, 4, 0xFFFFFF);
            p.Add("side-bar", r, 4, 4, 0xFFFFFF);
            GetMenuItemRect(nullptr, m, 2, &r);
            p.Add("separator", r, H + 20, (r.bottom - r.top) / 2 - 1, 0x868686);
            GetMenuItemRect(nullptr, m, 8, &r);
            const long o = (H - 16 - 1) / 2 - 1;
            // the help icon: its blue disc left of the question mark
            p.Add("icon-help", r, o + 2 + 1 + 3, o + 1 + 8, 0xE08E3D, 8);
            GetMenuItemRect(nullptr, m, 7, &r);
            p.Add("icon-home-door", r, o + 2 + 1 + 7, o + 1 + 12, 0x2B82D9, 8);
            if (p.out) std::fclose(p.out);
            FILE* fp = _wfopen(ready.c_str(), L"w");
            if (fp) fclose(fp);
        } else if (stage == 11) {
            if (GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
                stage = 12;
                EndMenu();
            }
        }
    };
    runtime::Timer safety{f, 20000};
    safety.onTimer = [&] { EndMenu(); };
    f.PopupMenu(f.mFile, 0, 20, 20);
    runtime::UnloadAllForms();
    return stage == 12 ? 0 : 1;
}
