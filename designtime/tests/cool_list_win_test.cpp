// ctxCoolList on a test form under Wine: the pixels of its persistent image per selection style,
// tab columns and separator bars, the focus mark, the real scroll bar under CLongScroll, mouse,
// keys, wheel (through the hook on the control's window), the in-place editor and stored settings.
// Colours are chosen so that each style's expected pixel is plain arithmetic on the given values.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "designtime/cool_list.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/test_window.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"
#include "testsupport/window_watch.h"

using namespace runtime;
using designtime::ctxCoolList;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class FrmList : public FormOf<FrmList> {
public:
    FrmList() {
        testsupport::TestWindow(*this, L"list", 320, 260);
        List.Name(L"lstMenu");
        List.Move(10, 10, 204, 104);
    }
    ctxCoolList List{*this};
};

// A control whose host form stored a few design values.
class FrmStored : public FormOf<FrmStored> {
public:
    FrmStored() {
        ScaleMode(vbPixels);
        PropertyBag bag;
        bag.WriteProperty(L"itemheight", 8);
        bag.WriteProperty(L"ItemHeightAuto", false);
        List.DesignValues(bag);
        List.Move(0, 0, 150, 100);
    }
    ctxCoolList List{*this};
};

constexpr OleColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kGrey = 0xC0C0C0, kWhite = 0xFFFFFF;

COLORREF Px(ctxCoolList& l, int x, int y) { return GetPixel(l.picDC.hDC(), x, y); }

bool Near(COLORREF a, COLORREF b, int tol = 24) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

void SaveShot(ctxCoolList& l, const std::string& name) {
    std::string dir = testsupport::Env("ZAVFLV_DESIGNTIME_SHOTS");
    if (dir.empty()) return;
    CreateDirectoryW(Wide(testsupport::HostPath(dir)).c_str(), nullptr);
    SavePicture(l.picDC.Image(), Wide(testsupport::HostPath(dir + "/" + name + ".bmp")));
}

// Rows 20 pixels high whatever the font's line is (below 20 here).
void Prepare(ctxCoolList& l) {
    l.ItemHeightAuto(false);
    l.ItemHeight(20);
    l.BackNormal(kGrey);
    l.BackSelected(kRed);
    l.BackSelectedG1(kBlue);
    l.BackSelectedG2(kGreen);
    l.BoxBorder(0);
    l.FontNormal(0);
    l.FontSelected(kWhite);
}

// The list of the shown test form, prepared.
ctxCoolList& ShownList() {
    FrmList& f = FrmList::Get();
    f.Show();
    Prepare(f.List);
    return f.List;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class CoolListWin : public ::testing::Test {
protected:
    void SetUp() override { watch.Begin(); }
    void TearDown() override { watch.End(); }
    testsupport::WindowWatch watch;
};

}  // namespace

TEST_F(CoolListWin, LayoutTrimsTheHeightToWholeRows) {
    FrmList& f = FrmList::Get();
    f.Show();
    ctxCoolList& l = f.List;
    l.ItemHeightAuto(false);
    l.ItemHeight(12);
    // 104 outer with a 2-pixel border: 100 inside, 8 rows of 12 make 96.
    ASSERT_GE(l.RowHeight(), 12);
    if (l.RowHeight() == 12) {
        EXPECT_EQ(l.VisibleRows(), 8);
        EXPECT_EQ(l.ClientPixels().cy, 96);
    }
    EXPECT_EQ(l.ClientPixels().cy % l.RowHeight(), 0);
}

TEST_F(CoolListWin, SelectionStylesPaintTheirBackground) {
    ctxCoolList& l = ShownList();
    l.BoxOffset(3);
    l.BoxRadius(0);
    l.AddItem(L"选中 row");
    l.AddItem(L"normal");
    l.ListIndex(0);
    const int W = l.SurfaceWidth();
    HBITMAP magentaBmp = CreateBitmap(4, 4, 1, 32, std::vector<DWORD>(16, 0x00FF00FF).data());
    Picture magenta = Picture::FromBitmap(magentaBmp);
    struct Probe {
        int x, y;
        COLORREF expect;
    };
    struct Case {
        long style;
        bool picture;
        std::vector<Probe> probes;
    } cases[] = {
        {0, false, {{W - 3, 10, RGB(255, 0, 0)}}},
        {1, false, {{W - 3, 10, RGB(0xC0, 0, 0)}}},  // grey AND red
        {2, false, {{W - 3, 0, RGB(0, 0, 255)}, {W - 3, 19, RGB(0, 255, 0)}}},
        {3, false, {{0, 10, RGB(0, 0, 255)}, {W - 1, 10, RGB(0, 255, 0)}}},
        {4, false, {{1, 10, RGB(0xC0, 0xC0, 0xC0)}, {W / 2, 3, RGB(0, 0, 0)}, {W - 6, 10, RGB(255, 0, 0)}}},
        {5, false, {{W - 3, 10, RGB(0xC0, 0xC0, 0xC0)}}},
        {6, true, {{W - 3, 10, RGB(255, 0, 255)}}},
        {6, false, {{W - 3, 10, RGB(255, 0, 0)}}},
        {7, false, {{W - 3, 10, RGB(255, 0, 0)}}},  // draws nothing: style 6's red stays
    };
    for (const auto& c : cases) {
        l.SelectionPicture(c.picture ? magenta : Picture{});
        l.SelectModeStyle(c.style);
        for (const auto& p : c.probes) {
            COLORREF got = Px(l, p.x, p.y);
            EXPECT_TRUE(Near(got, p.expect, c.style == 2 || c.style == 3 ? 24 : 0))
                << "style " << c.style << " at " << p.x << "," << p.y << " got " << std::hex << got;
        }
        EXPECT_EQ(Px(l, W - 3, 30), RGB(0xC0, 0xC0, 0xC0)) << "unselected row, style " << c.style;
        SaveShot(l, "list_style_" + std::to_string(c.style) + (c.picture ? "_picture" : ""));
    }
}

TEST_F(CoolListWin, TabColumnsAndSeparatorBars) {
    ctxCoolList& l = ShownList();
    l.BackNormal(kWhite);
    l.SetTabs(L"30, 150");
    l.DrawStyle(2);
    l.AddItem(L"+\t打开\tKey");
    l.AddItem(L"x\t-");
    SaveShot(l, "list_tabbed");
    // Ink of row 0 by column: nothing left of 30 (the plus sign is never drawn), "打开" from 30,
    // "Key" from 150.
    auto inkIn = [&](int x0, int x1, int row) {
        int first = -1;
        for (int x = x0; x < x1 && first < 0; ++x)
            for (int y = row * 20; y < row * 20 + 20; ++y)
                if (Px(l, x, y) != RGB(255, 255, 255)) {
                    first = x;
                    break;
                }
        return first;
    };
    EXPECT_EQ(inkIn(0, 30, 0), -1);
    int open = inkIn(30, 150, 0);
    EXPECT_GE(open, 30);
    EXPECT_LE(open, 34);
    int key = inkIn(150, l.SurfaceWidth(), 0);
    EXPECT_GE(key, 150);
    EXPECT_LE(key, 154);
    // The separator row: grey bar over a button-face line, left one from x = 5.
    const int top = 20 + static_cast<int>(l.ItemOffset());
    EXPECT_EQ(Px(l, 10, top + 6), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(Px(l, 10, top + 7), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Px(l, 4, top + 6), RGB(255, 255, 255));
    EXPECT_EQ(Px(l, l.SurfaceWidth() - 10, top + 6), RGB(0x80, 0x80, 0x80));
}

TEST_F(CoolListWin, FocusMarkTogglesByInversion) {
    ctxCoolList& l = ShownList();
    l.SelectModeStyle(0);
    l.AddItem(L"a");
    l.AddItem(L"b");
    l.ListIndex(1);
    auto row = [&] {
        std::vector<COLORREF> px;
        for (int x = 0; x < l.SurfaceWidth(); ++x) px.push_back(Px(l, x, 20));
        return px;
    };
    auto plain = row();
    l.GotFocus();
    auto marked = row();
    // Every pixel the mark touches is the inverse of what was there.
    int touched = 0;
    for (std::size_t x = 0; x < plain.size(); ++x) {
        if (plain[x] == marked[x]) continue;
        ++touched;
        EXPECT_EQ(marked[x], plain[x] ^ 0xFFFFFFu) << x;
    }
    EXPECT_GT(touched, 10);
    SaveShot(l, "list_focus");
    l.Focus(false);
    EXPECT_EQ(row(), plain);
    l.Focus(true);
    EXPECT_EQ(row(), marked);
    l.LostFocus();
    EXPECT_EQ(row(), plain);
}

TEST_F(CoolListWin, RealScrollBarMovesTheTopItem) {
    ctxCoolList& l = ShownList();
    for (int i = 0; i < 40; ++i) l.AddItem(L"第 " + std::to_wstring(i) + L" 行");
    ASSERT_TRUE(l.sbScroll.Visible());
    const int rows = l.VisibleRows();
    HWND bar = l.sbScroll.hWnd();
    HWND parent = GetParent(bar);
    std::vector<std::wstring> events;
    l.onScroll = [&] { events.push_back(L"Scroll"); };
    l.onTopIndexChange = [&] { events.push_back(L"TopIndexChange"); };
    SendMessageW(parent, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(l.TopIndex(), 1);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"Scroll", L"TopIndexChange"}));
    SendMessageW(parent, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(l.TopIndex(), 1 + rows);
    // The bar's position moved to the middle of the client (as the end of a thumb drag leaves it):
    // the middle of 0 .. 40 - rows, rounded.
    l.sbScroll.Value(16384);
    EXPECT_EQ(l.TopIndex(), std::lround((40 - rows) * (16384.0 / 32767.0)));
    SaveShot(l, "list_scrolled");
}

TEST_F(CoolListWin, MouseKeysAndWheelThroughTheHook) {
    ctxCoolList& l = ShownList();
    for (int i = 0; i < 12; ++i) l.AddItem(L"item " + std::to_wstring(i));
    int clicks = 0;
    l.onClick = [&] { ++clicks; };
    HWND surface = l.picDC.hWnd();
    SendMessageW(surface, WM_RBUTTONDOWN, MK_RBUTTON, At(5, 45));
    SendMessageW(surface, WM_RBUTTONUP, 0, At(5, 45));
    EXPECT_EQ(l.ListIndex(), -1);
    SendMessageW(surface, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 45));
    EXPECT_EQ(l.ListIndex(), 2);
    SendMessageW(surface, WM_MOUSEMOVE, MK_LBUTTON, At(5, 65));
    EXPECT_EQ(l.ListIndex(), 3);
    SendMessageW(surface, WM_LBUTTONUP, 0, At(5, 65));
    EXPECT_EQ(clicks, 1);
    SendMessageW(surface, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(surface, WM_KEYUP, VK_DOWN, 0xC0000001);
    EXPECT_EQ(l.ListIndex(), 4);
    EXPECT_EQ(clicks, 2);
    SendMessageW(l.hWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), At(20, 20));
    EXPECT_EQ(l.ListIndex(), 9);
    EXPECT_EQ(clicks, 3);
    EXPECT_GE(l.TopIndex(), 9 - l.VisibleRows() + 1);
}

TEST_F(CoolListWin, InPlaceEditor) {
    ctxCoolList& l = ShownList();
    l.AddItem(L"旧的");
    l.AddItem(L"two");
    l.EndEdit(true);  // nothing open: nothing changes
    EXPECT_EQ(l.ItemText(0), L"旧的");
    struct Case {
        wchar_t key;
        std::wstring expect;
    } cases[] = {{13, L"新的"}, {27, L"two"}};
    l.Alignment(2);  // right-aligned rows edit right-aligned
    for (long i = 0; i < 2; ++i) {
        l.ListIndex(i);
        l.StartEdit();
        ASSERT_TRUE(l.txtEdit.Visible());
        EXPECT_TRUE(GetWindowLongW(l.txtEdit.hWnd(), GWL_STYLE) & ES_RIGHT);
        EXPECT_EQ(GetFocus(), l.txtEdit.hWnd());
        if (i == 0) SaveShot(l, "list_editing");
        l.txtEdit.Text(L"新的");
        SendMessageW(l.txtEdit.hWnd(), WM_CHAR, cases[i].key, 0);
        EXPECT_FALSE(l.txtEdit.Visible());
        EXPECT_EQ(l.ItemText(i), cases[i].expect);
    }
    // Another current item discards an open edit.
    l.StartEdit();
    l.txtEdit.Text(L"lost");
    l.ListIndex(0);
    EXPECT_FALSE(l.Editing());
    EXPECT_EQ(l.ItemText(1), L"two");
}

TEST_F(CoolListWin, StoredItemHeightBelowTheLineReadsTheLine) {
    FrmStored& f = FrmStored::Get();
    f.Show();
    EXPECT_GE(f.List.ItemHeight(), 12);
    EXPECT_EQ(f.List.ItemHeight(), f.List.RowHeight());
    PropertyBag saved = f.List.SaveProperties();
    EXPECT_EQ(saved.ReadProperty(L"ItemHeight", 0L), f.List.ItemHeight());
    EXPECT_EQ(saved.ReadProperty(L"itemheightauto", true), false);
}

TEST_F(CoolListWin, DrawingObjectsComeBack) {
    auto round = [] {
        FrmList& f = FrmList::Get();
        f.Show();
        Prepare(f.List);
        for (long s = 0; s <= 6; ++s) {
            f.List.SelectModeStyle(s);
            f.List.AddItem(L"行 " + std::to_wstring(s));
            f.List.ListIndex(s);
        }
        f.List.DrawStyle(2);
        f.List.SetTabs(L"30, 150");
        f.List.AddItem(L"x\t-");
        f.Unload();
        DoEvents();
    };
    round();
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    for (int i = 0; i < 3; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}
