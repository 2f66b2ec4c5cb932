// The menu control under Wine: the painter's pixels for one table of item scenarios in both
// drawing styles, records and conversion, real popup menus on a test form (take-over, frame,
// keys and mnemonics, teardown) and drawing objects and collections after many pops.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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
using namespace skintest;

namespace {

class SkinMenu : public ctltest::Fixture {};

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
    for (int i = 0; i < GetMenuItemCount(m); ++i) types.push_back(ItemAt(m, i).type);
    const int base = x.RecordCount();
    x.ConvertMenu(m, false);
    const int n = GetMenuItemCount(m);
    EXPECT_EQ(x.RecordCount(), base + n);
    std::vector<ULONG_PTR> data;
    for (int i = 0; i < n; ++i) {
        const ItemRef item = ItemAt(m, i);
        EXPECT_TRUE(item.type & MFT_OWNERDRAW) << i;
        data.push_back(item.data);
    }
    // a second conversion keeps records and numbers; AutoColumn 3 sets breaks
    x.AutoColumn(3);
    x.ConvertMenu(m, false);
    x.AutoColumn(0);
    EXPECT_EQ(x.RecordCount(), base + n);
    std::vector<bool> breaks;
    for (int i = 0; i < n; ++i) {
        const ItemRef item = ItemAt(m, i);
        EXPECT_EQ(item.data, data[i]);
        breaks.push_back((item.type & MFT_MENUBREAK) != 0);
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
        const ItemRef item = ItemAt(m, i);
        EXPECT_EQ(item.type, types[i]) << i;
        EXPECT_EQ(item.data, 0u);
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

    // the system-colour mode on a 256-colour screen, and back; item heights follow BitmapSize
    x.SystemSeams(0, 8);
    EXPECT_TRUE(x.SystemColours());
    EXPECT_EQ(x.PaletteSideBar(), 0x8000000FL);
    EXPECT_EQ(x.PaletteSelBack(), 0x80000005L);
    x.SystemSeams(0, 0);
    EXPECT_FALSE(x.SystemColours());
    EXPECT_EQ(x.PaletteSideBar(), static_cast<long>(BlendRgb(Sys(COLOR_BTNFACE), Sys(COLOR_WINDOW), 214)));
    x.BitmapSize(32);
    EXPECT_EQ(x.ItemHeight(), std::max(x.TextRowHeight(), 39L));
    x.BitmapSize(16);
}

class FrmStored : public runtime::FormOf<FrmStored> {
public:
    FrmStored() {
        runtime::PropertyBag b;
        b.WriteValue(L"BmpCount", std::int32_t{2});
        b.WriteValue(L"Bmp:1", menuskin::StoredPicture(TestIcon()));
        b.WriteProperty(L"Key:1", std::wstring(L"#mA"));
        b.WriteProperty(L"DrawStyle", 2);
        b.WriteProperty(L"UserSideBarColour", 0xFFFFFF);
        b.WriteProperty(L"Font", runtime::Font(L"Tahoma", 8.25));
        Menu1.DesignValues(b);
    }
    menuskin::ctxSkinMenu Menu1{*this};
    runtime::MenuItem mA{*this, L"A", L"mA"};
};

TEST_F(SkinMenu, StoredSettingsKeepIconsAsColourAndMaskPairs) {
    FrmStored& f = FrmStored::Get();
    menuskin::ctxSkinMenu& c = f.Menu1;
    const menuskin::BitmapCollection icons = c.Bitmaps();
    ASSERT_EQ(icons.Count(), 2);
    EXPECT_EQ(icons.Items()[0].Key, L"#mA");
    EXPECT_EQ(icons.Items()[0].Pic.Type(), 3);
    EXPECT_EQ(icons.Items()[1].Key, L"#2");  // only the count stored: keys by position, no picture
    EXPECT_TRUE(icons.Items()[1].Pic.IsNothing());
    EXPECT_EQ(c.DrawStyle(), 2);
    EXPECT_EQ(c.UserSideBarColour(), 0xFFFFFF);
    EXPECT_NEAR(c.Font().Size(), 8.25, 0.01);
    EXPECT_TRUE(c.DisplayShadow());
    runtime::PropertyBag saved = c.SaveProperties();
    EXPECT_EQ(saved.ReadProperty(L"BmpCount", 0), 2);
    EXPECT_EQ(saved.ReadProperty(L"Key:1", L"#1"), L"#mA");
    EXPECT_FALSE(saved.Contains(L"Key:2"));  // equal to its default
    EXPECT_FALSE(saved.Contains(L"Bmp:2"));
    EXPECT_FALSE(saved.Contains(L"DisplayShadow"));
    // the icon comes back as an icon with the same pixels
    runtime::PropertyBag nested(saved.ReadProperty(L"Bmp:1", runtime::Bytes{}));
    EXPECT_TRUE(nested.Contains(L"c"));
    EXPECT_TRUE(nested.Contains(L"m"));
    menuskin::cMemDC a, b2;
    a.init(16, 16);
    a.Cls(0x00FF00);
    a.PaintPicture(icons.Items()[0].Pic, 0, 0);
    EXPECT_EQ(a.GetPixel(8, 8), 0x0000FFL);
    EXPECT_EQ(a.GetPixel(0, 0), 0x00FF00L);
    // SetBitmapByCaption with no picture removes the entry; the list marks the settings changed
    c.SetBitmapByCaption(L"mA", runtime::Picture(), 0);
    EXPECT_EQ(c.Bitmaps().Count(), 1);
    EXPECT_EQ(c.MenuControls().size(), 1u);
    EXPECT_EQ(menuskin::ctxSkinMenu::pvMenuKey(f.mA), L"mA");
}

}  // namespace
