// skinmenu_pages: a developer tool (not shipped) that opens the property pages of the program's
// controls in the designer stand-in on a demo form. For the menu control (the default) it pops the
// demo menu up with the new settings after OK; for every control it prints the stored set.
//   skinmenu_pages [--auto SECONDS] [--page N] [--control menu|download]
// --auto presses OK and closes the menu by itself (smoke runs); --page shows page N (from 0) first;
// --control download opens the download control's page instead.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <variant>

#include "designtime/down_load_page.h"
#include "designtime/pages.h"
#include "runtime/core/encoding.h"
#include "menuskin/skin_menu.h"
#include "runtime/designer/property_page_host.h"
#include "runtime/forms/forms.h"

using namespace runtime;

namespace {

int g_auto = 0;  // seconds before the tool answers by itself; 0: wait for the developer

PropertyBag g_runValues;  // the stored set the running demo form is made with

// The demo form, once in the designer and once running with the stored set.
template <class Derived>
class DemoForm : public FormOf<Derived> {
public:
    explicit DemoForm(bool design) {
        this->Caption(design ? L"菜单设计" : L"菜单演示");
        this->ScaleMode(vbPixels);
        this->Move(1200, 1200, 360 * 15, 240 * 15);
        if (design) XpMenu.DesignerHost(true);
        else XpMenu.DesignValues(g_runValues);
        // A running host hooks its menu control up when it loads.
        if (!design) this->onLoad = [this] { XpMenu.init(this->hWnd()); };
    }
    menuskin::ctxSkinMenu XpMenu{*this};
    MenuItem mFile{*this, L"文件(&F)", L"mFile"};
    MenuItem mOpen{mFile, L"打开(&O)\tCtrl+O", L"mOpen"};
    MenuItem mSave{mFile, L"保存(&S)", L"mSave"};
    MenuItem mSep{mFile, L"-", L"mSep"};
    MenuArray mRecent{mFile, 3, L"最近的文件", L"mRecent"};
    MenuItem mExit{mFile, L"退出(&X)", L"mExit"};
};

class FrmDemo : public DemoForm<FrmDemo> {
public:
    FrmDemo() : DemoForm(true) {}
};

class FrmDemoRun : public DemoForm<FrmDemoRun> {
public:
    FrmDemoRun() : DemoForm(false) {}
};

// The download manager's control on a form in the designer.
class FrmDownLoadDesign : public FormOf<FrmDownLoadDesign> {
public:
    FrmDownLoadDesign() {
        Caption(L"下载设计");
        ScaleMode(vbPixels);
        Move(560 * 15, 80 * 15, 240 * 15, 160 * 15);
        DL1.DesignerHost(true);
    }
    online::DownLoad DL1{*this};
};

std::wstring Describe(const PropertyValue& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? L"True" : L"False";
    if (std::holds_alternative<std::int32_t>(v)) return std::to_wstring(std::get<std::int32_t>(v));
    if (std::holds_alternative<double>(v)) return std::to_wstring(std::get<double>(v));
    if (std::holds_alternative<std::wstring>(v)) return L"\"" + std::get<std::wstring>(v) + L"\"";
    if (std::holds_alternative<Picture>(v)) return L"(picture)";
    if (std::holds_alternative<Font>(v)) {
        const Font& f = std::get<Font>(v);
        return f.Name() + L" " + std::to_wstring(f.Size());
    }
    if (std::holds_alternative<Bytes>(v)) return L"(" + std::to_wstring(std::get<Bytes>(v).size()) + L" bytes)";
    return L"(none)";
}

// Answers by itself after g_auto seconds: a timer thread posts to the window that is up then.
std::function<void()> g_pending;

void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_pending) g_pending();
}

void AfterSeconds(std::function<void()> action) {
    if (!g_auto) return;
    g_pending = std::move(action);
    SetTimer(nullptr, 0, static_cast<UINT>(g_auto * 1000), RunPending);
}

}  // namespace

int main(int argc, char** argv) {
    int page = 0;
    bool download = false;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--auto") g_auto = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--page") page = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--control") download = std::string(argv[i + 1]) == "download";
    }
    designtime::RegisterPropertyPages();
    PropertyBag stored;
    bool ok = false;
    auto& host = designer::PropertyPageHost::Get();
    host.onStore = [&](const PropertyBag& bag) {
        stored = bag;
        ok = true;
    };
    if (download) {
        FrmDownLoadDesign& design = FrmDownLoadDesign::Get();
        design.Show();
        host.Open(design.DL1, designtime::DownLoadPageNames());
    } else {
        FrmDemo& design = FrmDemo::Get();
        design.Show();
        host.Open(design.XpMenu, designtime::SkinMenuPageNames());
    }
    if (page > 0 && page < host.PageCount()) host.ShowPage(page);
    AfterSeconds([] {
        auto& h = designer::PropertyPageHost::Get();
        h.cmdOK.Value(true);
    });
    host.Show(vbModal);
    if (!ok) {
        std::puts("cancelled");
        UnloadAllForms();
        return 0;
    }
    for (const auto& key : stored.Keys())
        std::printf("%s = %s\n", runtime::ToUtf8(key).c_str(), runtime::ToUtf8(Describe(stored.ReadValue(key))).c_str());
    std::fflush(stdout);
    if (download) {
        UnloadAllForms();
        return 0;
    }

    g_runValues = stored;
    FrmDemoRun& shown = FrmDemoRun::Get();
    shown.Show();
    AfterSeconds([] { EndMenu(); });
    SetForegroundWindow(shown.hWnd());
    shown.PopupMenu(shown.mFile, 0, 20.f, 10.f);
    UnloadAllForms();
    return 0;
}
