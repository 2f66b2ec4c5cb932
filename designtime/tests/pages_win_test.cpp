// The menu control's colour and About pages in the designer stand-in, answered by a scripted
// colour dialog. The edited control sits on a host form in design mode; after Apply its stored
// set goes into a fresh run-mode control, which must read back the picked colours. The download
// control's page edits the first of two selected download controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "designtime/down_load_page.h"
#include "designtime/pag_bitmaps.h"
#include "designtime/pages.h"
#include "menuskin/skin_menu.h"
#include "runtime/designer/property_page_host.h"
#include "runtime/designer/standard_font_page.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"
#include "testsupport/window_watch.h"

using namespace runtime;
using designtime::About;
using designtime::pagColors;
using runtime::designer::PropertyPageHost;

namespace {

// Every test builds a page window of some hundred controls: on a loaded machine that takes long.
[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(180), true);

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The form being designed: a menu control placed in design mode.
class FrmDesign : public FormOf<FrmDesign> {
public:
    FrmDesign() {
        Caption(L"design");
        XpMenu.DesignerHost(true);
    }
    menuskin::ctxSkinMenu XpMenu{*this};
    MenuItem mFile{*this, L"文件(&F)", L"mFile"};
    MenuItem mOpen{mFile, L"打开(&O)\tCtrl+O", L"mOpen"};
    MenuItem mSep{mFile, L"-", L"mSep"};
    MenuArray mRecent{mFile, 2, L"最近", L"mRecent"};
};

// The same control at run time, from the stored set the designer kept.
PropertyBag g_runValues;  // the design values FrmRun's control is made with

class FrmRun : public FormOf<FrmRun> {
public:
    FrmRun() {
        Caption(L"run");
        XpMenu.DesignValues(g_runValues);
    }
    menuskin::ctxSkinMenu XpMenu{*this};
};

// Pixels of a window and its children printed through WM_PRINTCLIENT, so no other window on the
// shared display can cover them.
void PrintInto(HDC dc, HWND window, int ox, int oy) {
    if (!IsWindowVisible(window)) return;
    int saved = SaveDC(dc);
    RECT client;
    GetClientRect(window, &client);
    IntersectClipRect(dc, ox, oy, ox + client.right, oy + client.bottom);
    SetViewportOrgEx(dc, ox, oy, nullptr);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    RestoreDC(dc, saved);
    HWND top = GetWindow(window, GW_CHILD);
    for (HWND c = top ? GetWindow(top, GW_HWNDLAST) : nullptr; c; c = GetWindow(c, GW_HWNDPREV)) {
        RECT r;
        GetWindowRect(c, &r);
        POINT p{r.left, r.top};
        ScreenToClient(window, &p);
        RECT inner;
        GetClientRect(c, &inner);
        POINT q{0, 0};
        ClientToScreen(c, &q);
        int saved2 = SaveDC(dc);
        IntersectClipRect(dc, ox, oy, ox + client.right, oy + client.bottom);
        PrintInto(dc, c, ox + p.x + (q.x - r.left), oy + p.y + (q.y - r.top));
        RestoreDC(dc, saved2);
    }
}

void SaveShot(HWND window, const std::string& name) {
    std::string dir = testsupport::Env("ZAVFLV_DESIGNTIME_SHOTS");
    if (dir.empty()) return;
    RECT r;
    GetClientRect(window, &r);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, r.right, r.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    PrintInto(dc, window, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    CreateDirectoryW(Wide(testsupport::HostPath(dir)).c_str(), nullptr);
    SavePicture(Picture::FromBitmap(bmp), Wide(testsupport::HostPath(dir + "/" + name + ".bmp")));
}

// A page window of the designer on one control, and what it stores.
class PageHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        watch.Begin();
        designtime::RegisterPropertyPages();
    }
    // A fresh page window on `control` with the named pages.
    void OpenOn(runtime::UserControl& control, const std::vector<std::wstring>& names) {
        if (host) {
            host->Unload();
            DoEvents();
        }
        host = &PropertyPageHost::Get();
        host->onStore = [this](const PropertyBag& bag) {
            stored = bag;
            ++stores;
        };
        host->Open(control, names);
        host->Show();
    }
    void TearDown() override { watch.End(); }

    PropertyPageHost* host = nullptr;
    PropertyBag stored;
    int stores = 0;
    testsupport::WindowWatch watch;
};

class Pages : public PageHostTest {
protected:
    void SetUp() override {
        PageHostTest::SetUp();
        FrmDesign::Get().Show();
        Reopen();
    }
    // A fresh page window on the designed control, with the named pages (all by default; a test of
    // one page opens only that one, which keeps it quick).
    void Reopen(std::vector<std::wstring> names = designtime::SkinMenuPageNames()) {
        OpenOn(FrmDesign::Get().XpMenu, names);
    }
    template <class Page>
    Page& Find() {
        for (int i = 0; i < host->PageCount(); ++i)
            if (auto* p = dynamic_cast<Page*>(&host->Page(i))) return *p;
        throw std::runtime_error("page not open");
    }
    pagColors& Colours() { return Find<pagColors>(); }
    designtime::pagBitmaps& Icons() { return Find<designtime::pagBitmaps>(); }
    menuskin::ctxSkinMenu& Edited() { return FrmDesign::Get().XpMenu; }
};

}  // namespace

TEST_F(Pages, TheHostShowsTheRegisteredPagesInTheControlsOrder) {
    ASSERT_EQ(host->PageCount(), 4);
    EXPECT_EQ(host->Page(0).Caption(), L"菜单图标");
    EXPECT_EQ(host->Page(1).Caption(), L"颜色 ");
    EXPECT_EQ(host->Page(2).Caption(), L"字体");
    EXPECT_EQ(host->Page(3).Caption(), L"关于");
    EXPECT_FALSE(host->cmdApply.Enabled());
    EXPECT_EQ(host->cmdOK.Caption(), L"确定");
    EXPECT_EQ(host->cmdCancel.Caption(), L"取消");
    EXPECT_EQ(host->cmdApply.Caption(), L"应用");
    SaveShot(host->hWnd(), "page_bitmaps");
    host->ShowPage(1);
    SaveShot(host->hWnd(), "page_colours");
    host->ShowPage(3);
    auto& about = dynamic_cast<About&>(host->Page(3));
    EXPECT_EQ(about.lblName.Caption(), L"SkinMenu 1.6.0");
    EXPECT_EQ(about.Image1.Picture().PixelWidth(), 244);
    EXPECT_EQ(about.Image1.Picture().PixelHeight(), 153);
    SaveShot(host->hWnd(), "page_about");
}

TEST_F(Pages, ColourPageEdgeCases) {
    struct Case {
        const char* what;
        std::function<void(testsupport::ScriptedResponder&, pagColors&)> act;
        std::function<void(pagColors&)> check;
    };
    const Case cases[] = {
        {"a label opens the swatch's dialog",
         [](testsupport::ScriptedResponder& r, pagColors& p) {
             r.Color(0x123456);
             const long before = static_cast<long>(p.picCustomColor[5]->BackColor());
             p.lblCustomColor[5]->onClick();
             ASSERT_EQ(r.Requests().size(), 1u);
             EXPECT_EQ(r.Requests()[0].flags & 1, 1);  // opens on the swatch's colour
             EXPECT_EQ(r.Requests()[0].color, before);
         },
         [this](pagColors& p) {
             EXPECT_EQ(p.picCustomColor[5]->BackColor(), 0x123456u);
             EXPECT_TRUE(p.Changed());
             EXPECT_TRUE(host->cmdApply.Enabled());
         }},
        {"the same colour marks nothing",
         [](testsupport::ScriptedResponder& r, pagColors& p) {
             r.Color(static_cast<long>(p.picCustomColor[4]->BackColor()));
             p.PickColour(4);
         },
         [this](pagColors& p) {
             EXPECT_FALSE(p.Changed());
             EXPECT_FALSE(host->cmdApply.Enabled());
         }},
        {"a cancelled dialog changes nothing",
         [](testsupport::ScriptedResponder& r, pagColors& p) {
             r.Cancel(DialogKind::Color);
             p.PickColour(7);
         },
         [](pagColors& p) { EXPECT_FALSE(p.Changed()); }},
        {"hover moves the highlight",
         [](testsupport::ScriptedResponder&, pagColors& p) {
             p.Hover(4);
             p.Hover(5);
         },
         [](pagColors& p) {
             EXPECT_EQ(p.Highlighted(), 5);
             for (int i = 0; i < pagColors::kSwatches; ++i) {
                 EXPECT_EQ(p.lblCustomColor[i]->ForeColor(), i == 5 ? 0xFF0000u : 0u) << i;
                 EXPECT_EQ(p.lblCustomColor[i]->Font().Underline(), i == 5) << i;
             }
         }},
        {"the empty page clears the highlight",
         [](testsupport::ScriptedResponder&, pagColors& p) {
             p.Hover(4);
             SendMessageW(p.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 320));
         },
         [](pagColors& p) {
             EXPECT_EQ(p.Highlighted(), pagColors::kNone);
             for (auto& l : p.lblCustomColor) EXPECT_EQ(l->ForeColor(), 0u);
         }},
        {"the same selection keeps Apply offered",
         [this](testsupport::ScriptedResponder& r, pagColors& p) {
             r.Color(0x00FF00);
             p.PickColour(0);
             host->Select({&Edited()});
         },
         [this](pagColors& p) {
             EXPECT_TRUE(p.Changed());
             EXPECT_TRUE(host->cmdApply.Enabled());
             EXPECT_EQ(p.picCustomColor[0]->BackColor(), 0x00FF00u);
         }},
        {"swatch 2 is a second view of swatch 1",
         [](testsupport::ScriptedResponder& r, pagColors& p) {
             r.Color(0x0000FF);
             p.PickColour(1);
         },
         [](pagColors& p) { EXPECT_EQ(p.picCustomColor[2]->BackColor(), 0x0000FFu); }},
    };
    Reopen({L"pagColors"});
    for (const auto& c : cases) {
        // Another selection and back: the page reloads the control's values, unchanged.
        host->Select({});
        host->Select({&Edited()});
        pagColors& p = Colours();
        {
            testsupport::ScriptedResponder r;
            c.act(r, p);
            EXPECT_EQ(r.Unused(), 0u) << c.what;
        }
        c.check(p);
    }
}

TEST_F(Pages, ApplyWritesEverySwatchAndTheStoredSetReachesARunningControl) {
    pagColors& p = Colours();
    Edited().UserTopMenuBackColour(0x111111);
    host->Select({});
    host->Select({&Edited()});
    {
        testsupport::ScriptedResponder r;
        r.Color(0x224466).Color(0x0080FF).Color(0x33CC99);
        p.PickColour(1);   // UserTopMenuBackColour through swatch 1
        p.PickColour(13);  // UserSelectedMenuBackColour
        p.PickColour(7);   // UserSideBarColour
    }
    SaveShot(host->hWnd(), "page_colours_edited");
    host->cmdApply.Value(true);
    EXPECT_EQ(stores, 1);
    EXPECT_FALSE(host->cmdApply.Enabled());
    EXPECT_FALSE(p.Changed());
    EXPECT_EQ(Edited().UserTopMenuBackColour(), 0x224466);  // an untouched swatch 2 did not undo it
    EXPECT_EQ(Edited().UserSelectedMenuBackColour(), 0x0080FF);
    EXPECT_EQ(Edited().UserSideBarColour(), 0x33CC99);
    EXPECT_EQ(stored.ReadProperty(L"UserTopMenuBackColour", 0L), 0x224466);

    g_runValues = stored;
    FrmRun& run = FrmRun::Get();
    run.Show();
    EXPECT_EQ(run.XpMenu.UserTopMenuBackColour(), 0x224466);
    EXPECT_EQ(run.XpMenu.UserSelectedMenuBackColour(), 0x0080FF);
    EXPECT_EQ(run.XpMenu.UserSideBarColour(), 0x33CC99);
}

TEST_F(Pages, OkAppliesAndCloses) {
    {
        testsupport::ScriptedResponder r;
        r.Color(0x445566);
        Colours().PickColour(10);
    }
    host->cmdOK.Value(true);
    DoEvents();
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(FrmDesign::Get().XpMenu.UserGradientOne(), 0x445566);
}

TEST_F(Pages, DrawingObjectsComeBack) {
    auto round = [this] {
        Reopen({L"pagBitmaps", L"pagColors"});
        host->ShowPage(1);
        host->ShowPage(0);
        Colours().Hover(3);
        Icons().lstMenu.ListIndex(1);
        Icons().Add();
    };
    round();
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    for (int i = 0; i < 2; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}

namespace {

// A 16 x 16 bitmap file whose bottom-left pixel is magenta, and a file that is no picture. The
// folder is the process's own: the tests run side by side, and one rewriting the bitmap while
// another opens it made the other read a cut file.
std::wstring FixtureDir() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"designtime-pages-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

std::wstring MagentaCornerBitmap() {
    std::vector<DWORD> px(16 * 16, 0x00336699);
    for (int x = 0; x < 16; ++x) px[15 * 16 + x] = 0x00FF00FF;  // bottom row (top-down below)
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memcpy(bits, px.data(), px.size() * 4);
    std::wstring path = FixtureDir() + L"\\corner.bmp";
    SavePicture(Picture::FromBitmap(bmp), path);
    return path;
}

std::wstring NotAPicture() {
    std::wstring path = FixtureDir() + L"\\notes.bmp";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, "plain text", 10, &written, nullptr);
    CloseHandle(f);
    return path;
}

}  // namespace

TEST_F(Pages, IconPageListsEveryMenuItem) {
    designtime::pagBitmaps& p = Icons();
    ASSERT_EQ(p.lstMenu.ListCount(), 5);  // 文件, 打开, separator, two control-array members
    EXPECT_EQ(p.lstMenu.ItemText(1), L"\t打开(&O)\\tCtrl+O\tmOpen");
    EXPECT_TRUE(p.lstMenu.ItemSeperator(2));
    EXPECT_EQ(p.lstMenu.ItemText(3), L"\t最近\tmRecent:0");
    EXPECT_EQ(p.cobMenus.ListCount(), 4);
    EXPECT_EQ(p.cobMenus.List(1), L"mOpen (打开(&O)\tCtrl+O)");
    EXPECT_EQ(p.labNum.Caption(), L"共设置了0个图标");
    EXPECT_EQ(p.cboAutoColumn.ListCount(), 1000);
}

TEST_F(Pages, IconPageEdgeCases) {
    using designtime::pagBitmaps;
    const std::wstring corner = MagentaCornerBitmap(), junk = NotAPicture();
    struct Case {
        const char* what;
        std::function<void(testsupport::ScriptedResponder&, pagBitmaps&)> act;
        std::function<void(pagBitmaps&)> check;
    };
    const Case cases[] = {
        {"a control-array member is keyed by name and index, and marked",
         [](testsupport::ScriptedResponder&, pagBitmaps& p) {
             p.lstMenu.ListIndex(3);
             p.Add();
             p.lstMenu.ListIndex(3);
             p.Add();  // marked now: a second Add adds nothing
         },
         [](pagBitmaps& p) {
             ASSERT_EQ(p.Working().Count(), 1);
             EXPECT_EQ(p.Working().Items()[0].Key, L"#mRecent:0");
             EXPECT_EQ(p.Working().Items()[0].MaskColor, 0xFF00FF);
             EXPECT_EQ(p.lstMenu.ItemText(3), L"+\t最近\tmRecent:0");
             EXPECT_EQ(p.lstMenu.ItemData(3), 1);
             EXPECT_TRUE(p.Changed());
         }},
        {"remove takes the entry out",
         [](testsupport::ScriptedResponder&, pagBitmaps& p) {
             p.lstMenu.ListIndex(1);
             p.Add();
             p.lstMenu.ListIndex(1);
             p.Remove();
         },
         [](pagBitmaps& p) {
             EXPECT_EQ(p.Working().Count(), 0);
             EXPECT_EQ(p.lstMenu.ItemText(1), L"\t打开(&O)\\tCtrl+O\tmOpen");
         }},
        {"clear answered No keeps the list",
         [](testsupport::ScriptedResponder& r, pagBitmaps& p) {
             p.lstMenu.ListIndex(1);
             p.Add();
             r.MsgBox(runtime::vbNo);
             p.ClearAll();
         },
         [](pagBitmaps& p) { EXPECT_EQ(p.Working().Count(), 1); }},
        {"clear answered Yes empties it",
         [](testsupport::ScriptedResponder& r, pagBitmaps& p) {
             p.lstMenu.ListIndex(1);
             p.Add();
             r.MsgBox(runtime::vbYes);
             p.ClearAll();
         },
         [](pagBitmaps& p) { EXPECT_EQ(p.Working().Count(), 0); }},
        {"an opened picture shows and its corner is the mask",
         [&](testsupport::ScriptedResponder& r, pagBitmaps& p) {
             p.lstMenu.ListIndex(1);
             p.Add();
             r.OpenFile({corner});
             p.OpenPicture();
         },
         [](pagBitmaps& p) {
             EXPECT_EQ(p.imgBmp.Picture().PixelWidth(), 16);
             EXPECT_EQ(p.cobMaskColor.Text(), L"#FF00FF");
             EXPECT_TRUE(p.Modified());
         }},
        {"a file that is no picture keeps the shown one",
         [&](testsupport::ScriptedResponder& r, pagBitmaps& p) {
             p.lstMenu.ListIndex(1);
             p.Add();
             r.OpenFile({corner});
             p.OpenPicture();
             r.OpenFile({junk});
             p.OpenPicture();
             p.lstMenu.ListIndex(3);
             p.RowChosen();  // Save of the first entry
         },
         [](pagBitmaps& p) {
             ASSERT_EQ(p.Working().Count(), 1);
             EXPECT_EQ(p.Working().Items()[0].Pic.PixelWidth(), 16);
         }},
        {"a taken key keeps the entry under its old key",
         [](testsupport::ScriptedResponder& r, pagBitmaps& p) {
             p.lstMenu.ListIndex(3);
             p.Add();
             p.lstMenu.ListIndex(1);
             p.Add();
             p.cobMenus.Text(L"mRecent:0 (最近)");
             p.Modified(true);
             r.MsgBox(runtime::vbOK);
             p.lstMenu.ListIndex(4);
             p.RowChosen();
         },
         [](pagBitmaps& p) {
             ASSERT_EQ(p.Working().Count(), 2);
             EXPECT_TRUE(p.Working().Find(L"#mOpen"));
             EXPECT_TRUE(p.Working().Find(L"#mRecent:0"));
         }},
        {"rebinding moves an entry to a free item",
         [](testsupport::ScriptedResponder&, pagBitmaps& p) {
             p.lstMenu.ListIndex(1);
             p.Add();
             p.cobMenus.Text(L"mRecent:1 (最近)");
             p.Modified(true);
             p.lstMenu.ListIndex(0);
             p.RowChosen();
         },
         [](pagBitmaps& p) {
             ASSERT_EQ(p.Working().Count(), 1);
             EXPECT_EQ(p.Working().Items()[0].Key, L"#mRecent:1");
             EXPECT_EQ(p.lstMenu.ItemText(4).substr(0, 1), L"+");
         }},
    };
    Reopen({L"pagBitmaps"});
    for (const auto& c : cases) {
        host->Select({});
        host->Select({&Edited()});
        pagBitmaps& p = Icons();
        {
            testsupport::ScriptedResponder r;
            c.act(r, p);
            EXPECT_EQ(r.Unused(), 0u) << c.what;
        }
        SCOPED_TRACE(c.what);
        c.check(p);
    }
}

TEST_F(Pages, IconsReachTheControlAtApplyAndARunningControlFromTheStoredSet) {
    designtime::pagBitmaps& p = Icons();
    {
        testsupport::ScriptedResponder r;
        p.lstMenu.ListIndex(1);
        p.Add();
        r.OpenFile({MagentaCornerBitmap()});
        p.OpenPicture();
    }
    p.cboDraw.ListIndex(1);
    SaveShot(host->hWnd(), "page_bitmaps_edited");
    EXPECT_EQ(Edited().Bitmaps().Count(), 0);  // the working copy only
    host->Apply();
    ASSERT_EQ(Edited().Bitmaps().Count(), 1);
    EXPECT_EQ(Edited().Bitmaps().Items()[0].Key, L"#mOpen");
    EXPECT_EQ(Edited().Bitmaps().Items()[0].MaskColor, 0xFF00FF);
    EXPECT_EQ(Edited().DrawStyle(), 2);
    EXPECT_EQ(stored.ReadProperty(L"BmpCount", 0), 1);
    g_runValues = stored;
    FrmRun& run = FrmRun::Get();
    run.Show();
    ASSERT_EQ(run.XpMenu.Bitmaps().Count(), 1);
    EXPECT_EQ(run.XpMenu.Bitmaps().Items()[0].Key, L"#mOpen");
    EXPECT_EQ(run.XpMenu.Bitmaps().Items()[0].Pic.PixelWidth(), 16);
    EXPECT_EQ(run.XpMenu.DrawStyle(), 2);
}

TEST_F(Pages, FontPageEditsTheControlsFont) {
    auto& page = dynamic_cast<runtime::designer::StandardFontPage&>(host->Page(2));
    EXPECT_GT(page.cboFace.ListCount(), 0);
    EXPECT_EQ(page.cboFace.Text(), Edited().Font().Name());
    EXPECT_EQ(page.cboStyle.ListIndex(), 0);
    EXPECT_FALSE(page.Changed());
    page.cboStyle.ListIndex(3);  // bold italic
    page.cboSize.Text(L"12");
    page.chkUnderline.Value(vbChecked);
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(host->cmdApply.Enabled());
    host->ShowPage(2);
    SaveShot(host->hWnd(), "page_font");
    host->Apply();
    const runtime::Font f = Edited().Font();
    EXPECT_DOUBLE_EQ(f.Size(), 12);
    EXPECT_TRUE(f.Bold());
    EXPECT_TRUE(f.Italic());
    EXPECT_TRUE(f.Underline());
    EXPECT_FALSE(f.Strikethrough());
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(stored.ReadProperty(L"Font", runtime::Font()).Size(), 12);
}

// ---------------------------------------------------------------- the download control's page

namespace {

// Two download controls on a form in the designer.
class FrmDownLoadDesign : public FormOf<FrmDownLoadDesign> {
public:
    FrmDownLoadDesign() {
        Caption(L"download design");
        DL1.DesignerHost(true);
        DL2.DesignerHost(true);
    }
    online::DownLoad DL1{*this};
    online::DownLoad DL2{*this};
};

// Characters typed into an edit window (the combo box's own edit child for a combo box).
void Type(HWND window, const std::wstring& text) {
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (!edit) edit = window;
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 0);
}

// The window as the screen shows it (check boxes and push buttons draw only there).
void SaveScreenShot(HWND window, const std::string& name) {
    std::string dir = testsupport::Env("ZAVFLV_DESIGNTIME_SHOTS");
    if (dir.empty()) return;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    testsupport::SaveWindowBitmap(window, testsupport::HostPath(dir + "/" + name + ".bmp"));
}

class DownLoadPage : public PageHostTest {
protected:
    void SetUp() override {
        PageHostTest::SetUp();
        FrmDownLoadDesign& f = FrmDownLoadDesign::Get();
        f.Show();
        f.DL1.Url(L"http://one.example/a.flv");
        f.DL1.CHUNK(2048);
        f.DL1.SaveLocation(L"C:\\下载\\a.tmp");
        f.DL1.KeepType(true);
        f.DL2.PromptOverwrite(true);
        Open();
    }
    void Open() { OpenOn(FrmDownLoadDesign::Get().DL1, designtime::DownLoadPageNames()); }
    designtime::DownLoad_Properties& Page() { return dynamic_cast<designtime::DownLoad_Properties&>(host->Page(0)); }
};

}  // namespace

TEST_F(DownLoadPage, ShowsTheFirstSelectedControlAndAppliesToItAlone) {
    auto& page = Page();
    ASSERT_EQ(host->PageCount(), 1);
    EXPECT_EQ(page.Caption(), L"DownLoad_Properties");
    ASSERT_EQ(page.ChunkCombo.ListCount(), 4);
    EXPECT_EQ(page.ChunkCombo.List(0), L"256");
    EXPECT_EQ(page.ChunkCombo.List(3), L"2048");
    EXPECT_EQ(page.txtUrl.Text(), L"http://one.example/a.flv");
    EXPECT_EQ(page.ChunkCombo.Text(), L"2048");
    EXPECT_EQ(page.txtSaveLocation.Text(), L"C:\\下载\\a.tmp");
    EXPECT_EQ(page.Chkpreserve.Value(), vbChecked);
    EXPECT_EQ(page.ChkOC.Value(), vbUnchecked);
    EXPECT_EQ(page.ChkPC.Value(), vbUnchecked);
    EXPECT_FALSE(page.Changed()) << "showing the values is no edit";
    SaveShot(host->hWnd(), "page_download");

    FrmDownLoadDesign& f = FrmDownLoadDesign::Get();
    host->Select({&f.DL2, &f.DL1});
    EXPECT_EQ(page.txtUrl.Text(), L"http://www.example.com/video.flv");
    EXPECT_EQ(page.ChunkCombo.Text(), L"1024");
    EXPECT_EQ(page.txtSaveLocation.Text(), L"C:\\File1.tmp");
    EXPECT_EQ(page.Chkpreserve.Value(), vbUnchecked);
    EXPECT_EQ(page.ChkPC.Value(), vbChecked);
    EXPECT_FALSE(page.Changed());

    Type(page.txtUrl.hWnd(), L"http://two.example/视频.flv");
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(host->cmdApply.Enabled());
    Type(page.ChunkCombo.hWnd(), L"512");
    page.ChkOC.Value(vbChecked);
    page.ChkPC.Value(vbUnchecked);
    EXPECT_TRUE(page.PropertyBag_.OnlineCheck);
    EXPECT_FALSE(page.PropertyBag_.PromptOverwrite);
    page.txtSaveLocation.Text(L"D:\\v\\b.flv");
    SaveShot(host->hWnd(), "page_download_edited");
    SaveScreenShot(host->hWnd(), "page_download_edited_screen");
    host->Apply();
    EXPECT_EQ(f.DL2.Url(), L"http://two.example/视频.flv");
    EXPECT_EQ(f.DL2.CHUNK(), 512);
    EXPECT_EQ(f.DL2.SaveLocation(), L"D:\\v\\b.flv");
    EXPECT_TRUE(f.DL2.OnlineCheck());
    EXPECT_FALSE(f.DL2.PromptOverwrite());
    EXPECT_FALSE(f.DL2.KeepType());
    // the second selected control is untouched
    EXPECT_EQ(f.DL1.Url(), L"http://one.example/a.flv");
    EXPECT_EQ(f.DL1.CHUNK(), 2048);
    EXPECT_FALSE(f.DL1.OnlineCheck());
}

TEST_F(DownLoadPage, AChunkTextThatIsNoNumberIsRefusedAndTheRestApplied) {
    auto& page = Page();
    Type(page.ChunkCombo.hWnd(), L"abc");
    Type(page.txtUrl.hWnd(), L"http://x.example/b.flv");
    host->Apply();
    FrmDownLoadDesign& f = FrmDownLoadDesign::Get();
    EXPECT_EQ(f.DL1.CHUNK(), 2048);
    EXPECT_EQ(f.DL1.Url(), L"http://x.example/b.flv");
    EXPECT_TRUE(f.DL1.KeepType());
    EXPECT_EQ(stored.ReadProperty(L"URL", std::wstring()), L"http://x.example/b.flv");
    EXPECT_EQ(stored.ReadProperty(L"CHUNK", 0), 2048);
    // a size picked from the list counts as an edit
    Open();
    EXPECT_FALSE(Page().Changed());
    Page().ChunkCombo.ListIndex(0);
    EXPECT_TRUE(Page().Changed());
    host->Apply();
    EXPECT_EQ(f.DL1.CHUNK(), 256);
}

TEST_F(DownLoadPage, TheSaveDialogFillsTheLocationAndItsCancelKeepsIt) {
    auto& page = Page();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring chosen = std::wstring(temp) + L"新 [1].flv";
    testsupport::TestResponder answers;
    answers.SaveFile(chosen).Cancel(DialogKind::SaveFile);
    page.CSD.Value(true);
    EXPECT_EQ(page.txtSaveLocation.Text(), chosen);
    EXPECT_TRUE(page.Changed());
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].title, L"Please choose a place to save.");
    EXPECT_EQ(answers.Requests()[0].filter, L"(*.*) All Files|*.*");
    page.CSD.Value(true);
    EXPECT_EQ(page.txtSaveLocation.Text(), chosen);
}

TEST_F(DownLoadPage, DrawingObjectsComeBack) {
    auto round = [this] {
        Open();
        Page().ChkOC.Value(vbChecked);
        host->Apply();
    };
    round();
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    for (int i = 0; i < 2; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}
