// The menu control under Wine: the painter's pixels for one table of item scenarios in both
// drawing styles, records and conversion, real popup menus on a test form (take-over, frame,
// keys and mnemonics, teardown) and drawing objects and collections after many pops.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menuskin/menu_layout.h"
#include "menuskin/tests/skin_test_form.h"
#include "runtime/controls/tests/test_util.h"
#include "testsupport/gdicount.h"
#include "testsupport/popup.h"
#include "winkit/thunk_arena.h"

using menuskin::BlendRgb;
using skintest::FrmSkin;

namespace {

class SkinMenu : public ctltest::Fixture {};

long Sys(int index) { return static_cast<long>(GetSysColor(index)); }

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
};

ItemRef ItemAt(HMENU m, int pos) {
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_DATA;
    GetMenuItemInfoW(m, pos, TRUE, &mi);
    return {mi.wID, mi.dwItemData};
}

std::vector<std::wstring> Captions(HMENU m) {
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

bool Near(long a, long b, int tol) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tol) return false;
    return true;
}

TEST_F(SkinMenu, PainterScenariosInBothDrawingStyles) {
    FrmSkin& f = FrmSkin::Get();
    menuskin::ctxSkinMenu& x = f.XPmenu;
    x.SetBitmap(f.mHelp, skintest::TestIcon(), 0);
    HMENU m = f.mFile.SubMenu();
    x.ConvertMenu(m, false);
    HMENU bar = f.MenuBar();
    ASSERT_TRUE(bar);
    x.ConvertMenu(bar, true);
    const long H = x.ItemHeight();
    ASSERT_GE(H, 23);
    std::vector<std::wstring> highlights;
    x.onHighlight = [&](std::wstring& s) { highlights.push_back(s); };

    // the palette, from the system colours by the documented blends
    const long window = Sys(COLOR_WINDOW), side1 = BlendRgb(Sys(COLOR_BTNFACE), window, 214);
    const long selBack1 = BlendRgb(Sys(COLOR_HIGHLIGHT), window, 70);
    const long disabledBack = BlendRgb(side1, window, 128);
    struct Style {
        long drawStyle;
        long side, back, selFill, selBorder, menuBorder, checkBorder, checkMark, text, barPressFill, barPressBorder,
            barHotFill, barHotBorder;
    };
    const Style styles[] = {
        {2, 0xFFFFFF, window, skintest::kSelBack, 0xFFFFFF, skintest::kMenuBorder, skintest::kCheckBorder,
         Sys(COLOR_MENUTEXT), Sys(COLOR_WINDOWTEXT), 0xFFFFFF, skintest::kMenuBorder, 0xFFFFFF, 0xFFFFFF},
        {1, side1, window, selBack1, Sys(COLOR_HIGHLIGHT), Sys(COLOR_BTNSHADOW), Sys(COLOR_HIGHLIGHT),
         Sys(COLOR_MENUTEXT), Sys(COLOR_WINDOWTEXT), side1, Sys(COLOR_BTNSHADOW), selBack1, Sys(COLOR_HIGHLIGHT)},
    };
    const int pOpen = 0, pPlay = 1, pLine = 2, pGray = 3, pRecent = 4, pAmp = 5, pHelp = 6;
    const long dx = (H - 16 - 1) / 2, dy = (H - 16 - 5) / 2, o = (H - 16 - 1) / 2 - 1;
    struct Probe {
        int x, y;
        std::function<long(const Style&)> colour;
    };
    struct Case {
        const char* name;
        int pos;
        bool bar;
        UINT itemState;
        int height;  // 0: H
        std::function<void()> before, after;
        std::vector<Probe> probes;
    };
    auto side = [](const Style& s) { return s.side; };
    auto back = [](const Style& s) { return s.back; };
    const std::vector<Case> cases = {
        {"normal", pOpen, false, 0, 0, {}, {},
         {{4, H / 2, side}, {H + 6, 1, back}, {4, H - 1, side}, {198, 3, back}, {199, 3, [](const Style&) { return 0x030201L; }}}},
        {"selected", pOpen, false, ODS_SELECTED, 0, {}, {},
         {{1, 5, [](const Style& s) { return s.selBorder; }}, {H + 6, 0, [](const Style& s) { return s.selBorder; }},
          {195, 3, [](const Style& s) { return s.selFill; }}, {4, H / 2, [](const Style& s) { return s.selFill; }}}},
        {"grayed selected", pGray, false, ODS_SELECTED, 0, {}, {},
         {{195, 3, [&](const Style&) { return disabledBack; }}, {1, 5, [](const Style&) { return Sys(COLOR_BTNSHADOW); }}}},
        {"grayed selected without SelectDisabled", pGray, false, ODS_SELECTED, 0, [&] { x.SelectDisabled(false); },
         [&] { x.SelectDisabled(true); }, {{195, 3, back}, {1, 5, side}}},
        {"checked without icon", pPlay, false, 0, 0, {}, {},
         {{static_cast<int>(dx), static_cast<int>(dy + 5), [](const Style& s) { return s.checkBorder; }},
          {static_cast<int>(H / 2 + 1), static_cast<int>(H / 2), [](const Style& s) { return s.checkMark; }}}},
        {"checked with icon", pHelp, false, 0, 0, [&] { CheckMenuItem(m, f.mHelp.CommandId(), MF_CHECKED); },
         [&] { CheckMenuItem(m, f.mHelp.CommandId(), MF_UNCHECKED); },
         {{static_cast<int>(dx), static_cast<int>(dy + 5), [](const Style& s) { return s.checkBorder; }},
          {static_cast<int>(o + 2 + 9), static_cast<int>(o + 9), [](const Style&) { return 0x0000FFL; }}}},
        {"icon", pHelp, false, 0, 0, {}, {},
         {{static_cast<int>(o + 2 + 9), static_cast<int>(o + 9), [](const Style&) { return 0x0000FFL; }},
          {static_cast<int>(o + 2 + 3), static_cast<int>(o + 3), [](const Style&) { return 0xFF0000L; }},
          {static_cast<int>(dx), static_cast<int>(dy + 5), side}}},
        {"separator", pLine, false, 0, 2, {}, {},
         {{H + 15, 0, [](const Style& s) { return s.menuBorder; }}, {H + 15, 1, back}, {4, 0, side}}},
        {"arrow", pRecent, false, 0, 0, {}, {},
         {{static_cast<int>(200 - H / 3 - 4), static_cast<int>((H - 1) / 2), [](const Style& s) { return s.text; }},
          {static_cast<int>(200 - H / 3 - 2), static_cast<int>((H - 1) / 2), back}}},
        {"mirrored", pOpen, false, 0, 0, [&] { x.RightToLeft(true); }, [&] { x.RightToLeft(false); },
         {{195, H / 2, side}, {4, H / 2, back}}},
        {"last of menu", pHelp, false, 0, 0, {}, {}, {{2, H - 1, back}, {2, H - 2, side}}},
        {"bar pressed", 0, true, ODS_SELECTED, 20, {}, {},
         {{0, 10, [](const Style& s) { return s.barPressBorder; }}, {3, 3, [](const Style& s) { return s.barPressFill; }}}},
        {"bar hot", 0, true, ODS_HOTLIGHT, 20, {}, {},
         {{0, 10, [](const Style& s) { return s.barHotBorder; }}, {3, 3, [](const Style& s) { return s.barHotFill; }}}},
    };
    for (const Style& st : styles) {
        x.DrawStyle(st.drawStyle);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "DrawStyle " << st.drawStyle << ", " << c.name);
            if (c.before) c.before();
            HMENU menu = c.bar ? bar : m;
            const ItemRef it = ItemAt(menu, c.pos);
            const int w = c.bar ? 60 : 200, h = c.height ? c.height : static_cast<int>(H);
            Dib dib(w + 4, h + 2, RGB(1, 2, 3));
            DRAWITEMSTRUCT d{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, c.itemState, reinterpret_cast<HWND>(menu), dib.dc,
                             {0, 0, w, h}, it.data};
            ASSERT_TRUE(x.DrawItem(d));
            for (const Probe& p : c.probes)
                EXPECT_EQ(dib.At(p.x, p.y), p.colour(st)) << "at " << p.x << "," << p.y << " H " << H;
            if (c.after) c.after();
        }
    }
    // gradients of the bar: pressed runs first to second colour from the top, hot the other way
    x.DrawStyle(2);
    x.UserUseTopMenuGradient(true);
    for (UINT state : {static_cast<UINT>(ODS_SELECTED), static_cast<UINT>(ODS_HOTLIGHT)}) {
        const ItemRef it = ItemAt(bar, 0);
        Dib dib(64, 22, RGB(1, 2, 3));
        DRAWITEMSTRUCT d{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(bar), dib.dc, {0, 0, 60, 20},
                         it.data};
        ASSERT_TRUE(x.DrawItem(d));
        const long top = state == ODS_SELECTED ? 0x00FFFF : 0x40FF00, bottom = state == ODS_SELECTED ? 0x40FF00 : 0x00FFFF;
        EXPECT_TRUE(Near(dib.At(2, 1), top, 20)) << std::hex << dib.At(2, 1);
        EXPECT_TRUE(Near(dib.At(2, 18), bottom, 20)) << std::hex << dib.At(2, 18);
    }
    x.UserUseTopMenuGradient(false);
    // events: "&&Tom" is passed as "&Tom"; an empty caption raises nothing
    highlights.clear();
    {
        const ItemRef it = ItemAt(m, pAmp);
        Dib dib(204, H + 2, 0);
        DRAWITEMSTRUCT d{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, ODS_SELECTED, reinterpret_cast<HWND>(m), dib.dc,
                         {0, 0, 200, static_cast<int>(H)}, it.data};
        ASSERT_TRUE(x.DrawItem(d));
    }
    HMENU raw = CreatePopupMenu();
    AppendMenuW(raw, MF_STRING, 900, L"");
    x.ConvertMenu(raw, false);
    {
        const ItemRef it = ItemAt(raw, 0);
        Dib dib(204, H + 2, 0);
        DRAWITEMSTRUCT d{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, ODS_SELECTED, reinterpret_cast<HWND>(raw), dib.dc,
                         {0, 0, 200, static_cast<int>(H)}, it.data};
        ASSERT_TRUE(x.DrawItem(d));
        EXPECT_EQ(dib.At(195, 3), skintest::kSelBack);  // the box all the same
        // an item whose data is not ours goes to the window
        d.itemData = 0;
        EXPECT_FALSE(x.DrawItem(d));
    }
    DestroyMenu(raw);
    EXPECT_EQ(highlights, (std::vector<std::wstring>{L"&Tom", L""}));
}

TEST_F(SkinMenu, RecordsConversionMeasuringAndRestore) {
    FrmSkin& f = FrmSkin::Get();
    menuskin::ctxSkinMenu& x = f.XPmenu;
    HMENU m = f.mFile.SubMenu();
    const std::vector<std::wstring> before = Captions(m);
    std::vector<UINT> types;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(m, i, TRUE, &mi);
        types.push_back(mi.fType);
    }
    const int base = x.RecordCount();
    x.ConvertMenu(m, false);
    const int n = GetMenuItemCount(m);
    EXPECT_EQ(x.RecordCount(), base + n);
    std::vector<ULONG_PTR> data;
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfoW(m, i, TRUE, &mi);
        EXPECT_TRUE(mi.fType & MFT_OWNERDRAW) << i;
        data.push_back(mi.dwItemData);
    }
    // a second conversion keeps records and numbers; AutoColumn 3 sets breaks
    x.AutoColumn(3);
    x.ConvertMenu(m, false);
    x.AutoColumn(0);
    EXPECT_EQ(x.RecordCount(), base + n);
    std::vector<bool> breaks;
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfoW(m, i, TRUE, &mi);
        EXPECT_EQ(mi.dwItemData, data[i]);
        breaks.push_back((mi.fType & MFT_MENUBREAK) != 0);
    }
    // items: open, play, -, gray, recent, amp, help: counted 6; the fourth counted is "recent"
    EXPECT_EQ(breaks, (std::vector<bool>{false, false, false, false, true, false, false}));

    // measuring
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, ItemAt(m, 2).id, 0, 0, data[2]};
    EXPECT_TRUE(x.MeasureItem(mis));
    EXPECT_EQ(mis.itemHeight, 2u);
    mis = {ODT_MENU, 0, ItemAt(m, 0).id, 0, 0, data[0]};
    EXPECT_TRUE(x.MeasureItem(mis));
    EXPECT_EQ(static_cast<long>(mis.itemHeight), x.ItemHeight());
    EXPECT_GT(static_cast<long>(mis.itemWidth), 2 * x.ItemHeight() + 8 + 40);
    mis = {ODT_MENU, 0, 12345, 0, 0, data[0]};
    EXPECT_FALSE(x.MeasureItem(mis));
    EXPECT_EQ(mis.itemWidth, 50u);

    // mnemonics: "(&A)" with and without Shift, "(&O)"
    LRESULT r = 0;
    EXPECT_TRUE(x.HandleMenuChar(m, L'a', r));
    EXPECT_EQ(r, MAKELRESULT(6, MNC_EXECUTE));
    EXPECT_TRUE(x.HandleMenuChar(m, L'A', r));
    EXPECT_EQ(r, MAKELRESULT(6, MNC_EXECUTE));
    EXPECT_TRUE(x.HandleMenuChar(m, L'o', r));
    EXPECT_EQ(r, MAKELRESULT(0, MNC_EXECUTE));
    r = 77;
    EXPECT_FALSE(x.HandleMenuChar(m, L'z', r));
    EXPECT_EQ(r, 77);

    // restore: exact texts and types, records gone
    x.RestoreMenus(m);
    EXPECT_EQ(Captions(m), before);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfoW(m, i, TRUE, &mi);
        EXPECT_EQ(mi.fType, types[i]) << i;
        EXPECT_EQ(mi.dwItemData, 0u);
    }
    EXPECT_EQ(x.RecordCount(), base);

    // text outside the code page and longer than 1,024 characters survives; a rebuild of the menu
    // by the runtime drops its records instead of adding new ones for ever
    std::wstring longText(1500, L'长');
    longText += L"😀é";
    f.mAmp.Caption(longText);
    m = f.mFile.SubMenu();
    x.ConvertMenu(m, false);
    const int converted = x.RecordCount();
    for (int round = 0; round < 5; ++round) {
        f.mOpen.Caption(round % 2 ? L"打开文件(&O)\tCtrl+O" : L"打开(&O)");
        m = f.mFile.SubMenu();
        x.ConvertMenu(m, false);
    }
    EXPECT_EQ(x.RecordCount(), converted);
    x.RestoreMenus(nullptr);
    EXPECT_EQ(Captions(m)[5], longText);
    EXPECT_EQ(x.RecordCount(), 0);
    f.mAmp.Caption(L"&&Tom");
}

// Opens the file menu of the test form and runs `drive` once the popup window shows.
void Pop(FrmSkin& f, const std::function<void(HWND)>& drive, testsupport::PopupRecord& rec) {
    testsupport::DrivePopup(f, f.mFile, nullptr, drive, rec);
}

HWND VisiblePopup() {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"#32768", nullptr)))
        if (IsWindowVisible(w)) return w;
    return nullptr;
}

TEST_F(SkinMenu, RealPopupTakeOverFrameKeysAndTeardown) {
    FrmSkin& f = FrmSkin::Get();
    f.Show();
    menuskin::ctxSkinMenu& x = f.XPmenu;
    const long H = x.ItemHeight();
    std::vector<std::string> clicks;
    f.mOpen.onClick = [&] { clicks.push_back("mOpen"); };
    f.mHelp.onClick = [&] { clicks.push_back("mHelp"); };
    f.mList.onClick = [&](int i) { clicks.push_back("mList" + std::to_string(i)); };

    // take-over and the frame as the window prints itself
    int popups = -1;
    LONG_PTR style = 0, exStyle = 0;
    std::vector<long> frame;
    int fw = 0, fh = 0;
    testsupport::PopupRecord rec;
    Pop(f,
        [&](HWND) {
            popups = x.PopupCount();
            HWND p = VisiblePopup();
            style = GetWindowLongPtrW(p, GWL_STYLE);
            exStyle = GetWindowLongPtrW(p, GWL_EXSTYLE);
            RECT r{};
            GetWindowRect(p, &r);
            fw = r.right - r.left;
            fh = r.bottom - r.top;
            Dib dib(fw, fh, RGB(1, 2, 3));
            SendMessageW(p, WM_PRINT, reinterpret_cast<WPARAM>(dib.dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
            for (int y = 0; y < fh; ++y)
                for (int xx = 0; xx < fw; ++xx) frame.push_back(dib.At(xx, y));
            EndMenu();
        },
        rec);
    EXPECT_TRUE(rec.driven);
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_FALSE(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    EXPECT_EQ(x.PopupCount(), 0);
    EXPECT_EQ(x.FrameCount(), 0);
    ASSERT_EQ(static_cast<int>(frame.size()), fw * fh);
    if (const char* dump = getenv("MENUSKIN_FRAME_DUMP")) {
        FILE* fp = fopen(dump, "wb");
        fprintf(fp, "P6 %d %d 255\n", fw, fh);
        for (long c : frame) fputc(c & 0xFF, fp), fputc((c >> 8) & 0xFF, fp), fputc((c >> 16) & 0xFF, fp);
        fclose(fp);
    }
    const long f3 = GetSystemMetrics(SM_CXDLGFRAME);
    const int W = static_cast<int>(fw - 2 * f3 + 1), Hh = static_cast<int>(fh - 2 * f3 + 3);
    auto px = [&](int xx, int yy) { return frame[static_cast<size_t>(yy) * fw + xx]; };
    EXPECT_EQ(px(0, Hh / 2), skintest::kMenuBorder);       // left border
    EXPECT_EQ(px(W - 1, Hh / 2), skintest::kMenuBorder);   // right border
    EXPECT_EQ(px(W / 2, Hh - 1), skintest::kMenuBorder);   // bottom border
    EXPECT_EQ(px(W / 2, 1), static_cast<long>(GetSysColor(COLOR_WINDOW)));  // inside the border, above the items
    EXPECT_EQ(px(2, 3), 0xFFFFFFL);                        // the icon column of the first item
    EXPECT_EQ(px(static_cast<int>(H) + 10, 2 + static_cast<int>(H) / 2 - 3) == 0xFFFFFFL ||
                  px(static_cast<int>(H) + 10, 2 + static_cast<int>(H) / 2 - 3) == static_cast<long>(GetSysColor(COLOR_WINDOW)),
              true);

    // Down, Return: the first item
    rec = {};
    Pop(f, [](HWND host) {
            PostMessageW(host, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(host, WM_KEYDOWN, VK_RETURN, 0);
        }, rec);
    // a mnemonic typed with Shift: "帮助(&A)"
    rec = {};
    Pop(f, [](HWND host) { PostMessageW(host, WM_CHAR, L'A', 0); }, rec);
    // the submenu by its mnemonic (its first element selected), then the second: a second window
    int nested = -1;
    {
        int stage = 0;
        runtime::Timer t{f};
        t.Interval(5);
        t.onTimer = [&] {
            if (stage == 0 && VisiblePopup()) {
                stage = 1;
                PostMessageW(f.hWnd(), WM_CHAR, L'n', 0);
            } else if (stage == 1 && x.PopupCount() == 2) {
                stage = 2;
                nested = x.PopupCount();
                PostMessageW(f.hWnd(), WM_KEYDOWN, VK_DOWN, 0);
                PostMessageW(f.hWnd(), WM_KEYDOWN, VK_RETURN, 0);
            }
        };
        runtime::Timer safety{f, 5000};
        safety.onTimer = [&] { EndMenu(); };
        f.PopupMenu(f.mFile, runtime::vbPopupMenuRightButton, 10, 10);
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"mOpen", "mHelp", "mList1"}));
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(x.PopupCount(), 0);

    // init twice: one hook (an unhandled message passes one Before only)
    x.init(f.hWnd());
    x.init(f.hWnd());
    EXPECT_EQ(reinterpret_cast<void*>(GetWindowLongPtrW(f.hWnd(), GWLP_WNDPROC)), x.HostHook()->ThunkAddress());
    int highlights = 0;
    x.onHighlight = [&](std::wstring&) { ++highlights; };
    SendMessageW(f.hWnd(), WM_EXITMENULOOP, 0, 0);
    EXPECT_EQ(highlights, 1);

    // teardown gives the items back their texts and types
    HMENU m = f.mFile.SubMenu();
    const std::vector<std::wstring> shown = Captions(m);
    x.ConvertMenu(m, false);
    f.Unload();
    EXPECT_TRUE(IsMenu(m) == FALSE || Captions(m) == shown);
    EXPECT_EQ(menuskin::ctxSkinMenu::ActiveMenuControl(), nullptr);
}

TEST_F(SkinMenu, ManyPopsLeaveNoDrawingObjectsHooksOrRecords) {
    FrmSkin& f = FrmSkin::Get();
    f.Show();
    menuskin::ctxSkinMenu& x = f.XPmenu;
    x.SetBitmap(f.mHelp, skintest::TestIcon(), 0);
    // each pop opens the submenu, selects in it (items and frames drawn), then ends the menu
    auto pop = [&] {
        int stage = 0;
        runtime::Timer t{f};
        t.Interval(1);
        t.onTimer = [&] {
            if (stage == 0 && VisiblePopup()) {
                stage = 1;
                PostMessageW(f.hWnd(), WM_CHAR, L'n', 0);
                PostMessageW(f.hWnd(), WM_KEYDOWN, VK_DOWN, 0);
            } else if (stage == 1 && x.PopupCount() == 2) {
                stage = 2;
                EndMenu();
            }
        };
        runtime::Timer safety{f};
        safety.Interval(5000);
        safety.onTimer = [&] { EndMenu(); };
        f.PopupMenu(f.mFile, runtime::vbPopupMenuRightButton, 10, 10);
        t.Enabled(false);
        safety.Enabled(false);
        return stage == 2;
    };
    ASSERT_TRUE(pop());  // warm-up
    runtime::PumpUntil([] { return false; }, 20);
    const long gdi0 = testsupport::LiveGdiObjects();
    const std::size_t blocks0 = winkit::ThunkArena::Shared().LiveBlocks();
    const int records0 = x.RecordCount();
    ASSERT_GT(gdi0, 0);
    int done = 0;
    for (int i = 0; i < 200; ++i) done += pop() ? 1 : 0;
    runtime::PumpUntil([] { return false; }, 20);
    EXPECT_EQ(done, 200);
    EXPECT_EQ(testsupport::LiveGdiObjects(), gdi0);
    EXPECT_EQ(winkit::ThunkArena::Shared().LiveBlocks(), blocks0);
    EXPECT_EQ(x.PopupCount(), 0);
    EXPECT_EQ(x.FrameCount(), 0);
    EXPECT_EQ(x.RecordCount(), records0);
}

}  // namespace
