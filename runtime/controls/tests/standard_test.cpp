// The wrappers of the standard and common controls, on real windows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/controls/tooltips.h"
#include "runtime/forms/forms.h"
#include "runtime/subclass/window_hooks.h"
#include "testsupport/error_of.h"

using namespace runtime;

namespace {

using testsupport::ErrorOf;

class FrmStandard : public FormOf<FrmStandard> {
public:
    FrmStandard() {
        ScaleMode(vbPixels);
        Move(0, 0, 500 * 15, 400 * 15);
        txtUrl.Move(10, 10, 200, 20);
        txtUrl.Text(L"http://a");
        txtNotes.Move(10, 40, 200, 60);
        txtNotes.MultiLine(true);
        txtNotes.ScrollBars(2);
        cmdHidden.Move(300, 10, 60, 20);
        cmdHidden.Caption(L"返回(&C)");
        cmdHidden.Visible(false);
        chkAudio.Move(300, 40, 100, 20);
        chkAudio.Caption(L"音频");
        opt1.Move(300, 70, 80, 20);
        opt2.Move(300, 90, 80, 20);
        optOther.Move(5, 5, 80, 20);
        Combo1.Style(vbComboDropdownList);
        Combo1.Move(10, 110, 120, 20);
        Text1.Move(150, 110, 120, 20);
        List1.Move(10, 140, 120, 80);
        File1.Move(150, 140, 120, 80);
        VScroll1.Move(300, 140, 16, 100);
        Holder.Move(330, 140, 100, 100);
        Holder.ScaleMode(vbPixels);
        cmdPic.Style(1);
        cmdPic.Move(440, 10, 24, 24);
        cboHidden.Style(vbComboDropdownList);
        cboHidden.Move(10, 250, 120, 20);
        cboHidden.Visible(false);
        chkHidden.Move(150, 250, 100, 20);
        chkHidden.Caption(L"老板键");
        chkHidden.Visible(false);
        cboEdit.Move(270, 250, 100, 20);
        cboEditHidden.Move(380, 250, 100, 20);
        cboEditHidden.Visible(false);
    }
    TextBox txtUrl{*this};
    TextBox txtNotes{*this};
    CommandButton cmdHidden{*this};
    CheckBox chkAudio{*this};
    OptionButton opt1{*this};
    OptionButton opt2{*this};
    PictureBox Holder{*this};
    OptionButton optOther{*this, &Holder};  // another group
    ComboBox Combo1{*this};
    ComboBox Text1{*this};
    ListBox List1{*this};
    FileListBox File1{*this};
    VScrollBar VScroll1{*this};
    CommandButton cmdPic{*this};
    ComboBox cboHidden{*this};
    CheckBox chkHidden{*this};
    ComboBox cboEdit{*this};        // editable, shown: the oracle of
    ComboBox cboEditHidden{*this};  // the same without its window
};

class Standard : public ctltest::Fixture {};

}  // namespace

TEST_F(Standard, TextBoxTextChangeAndEnter) {
    FrmStandard& f = FrmStandard::Get();
    EXPECT_EQ(f.txtUrl.Text(), L"http://a") << "the design text reaches the window";
    wchar_t buf[64];
    GetWindowTextW(f.txtUrl.hWnd(), buf, 64);
    EXPECT_STREQ(buf, L"http://a");
    int changes = 0;
    f.txtUrl.onChange = [&] { ++changes; };
    std::vector<int> keys;
    f.txtUrl.onKeyPress = [&](int& k) { keys.push_back(k); };
    f.txtUrl.Text(L"搜索");
    EXPECT_EQ(changes, 1);
    SetWindowTextW(f.txtUrl.hWnd(), L"from outside");  // the hand-over of a second start
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(f.txtUrl.Text(), L"from outside");
    f.txtUrl.SelStart(100);  // the caret at the end
    SendMessageW(f.txtUrl.hWnd(), WM_CHAR, VK_RETURN, 0);
    SendMessageW(f.txtUrl.hWnd(), WM_CHAR, 'x', 0);
    EXPECT_EQ(keys, (std::vector<int>{13, 'x'}));
    EXPECT_EQ(f.txtUrl.Text(), L"from outsidex") << "Enter adds nothing to a single-line box";
    f.txtUrl.onKeyPress = [&](int& k) { k = 0; };
    SendMessageW(f.txtUrl.hWnd(), WM_CHAR, 'y', 0);
    EXPECT_EQ(f.txtUrl.Text(), L"from outsidex") << "a key press set to 0 is swallowed";
    EXPECT_TRUE(GetWindowLongW(f.txtNotes.hWnd(), GWL_STYLE) & ES_MULTILINE);
    EXPECT_TRUE(GetWindowLongW(f.txtNotes.hWnd(), GWL_STYLE) & WS_VSCROLL);
    f.txtUrl.Locked(true);
    EXPECT_TRUE(GetWindowLongW(f.txtUrl.hWnd(), GWL_STYLE) & ES_READONLY);
    f.txtUrl.SelStart(2);
    f.txtUrl.SelLength(3);
    EXPECT_EQ(f.txtUrl.SelText(), L"om ");
}

TEST_F(Standard, TextBoxAlignmentChangesAfterLoad) {
    FrmStandard& f = FrmStandard::Get();
    f.txtNotes.Text(L"第一行\r\n第二行");
    f.txtNotes.SelStart(2);
    int changes = 0;
    f.txtNotes.onChange = [&] { ++changes; };
    struct Case {
        int alignment;
        LONG bits;
    } cases[] = {{2, ES_CENTER}, {1, ES_RIGHT}, {0, 0}};
    for (const auto& c : cases) {
        f.txtNotes.Alignment(c.alignment);
        HWND h = f.txtNotes.hWnd();
        ASSERT_TRUE(h);
        const LONG style = GetWindowLongW(h, GWL_STYLE);
        EXPECT_EQ(style & (ES_CENTER | ES_RIGHT), c.bits) << c.alignment;
        EXPECT_TRUE(style & ES_MULTILINE);
        EXPECT_EQ(f.txtNotes.Text(), L"第一行\r\n第二行");
        EXPECT_EQ(f.txtNotes.SelStart(), 2);
        EXPECT_EQ(GetParent(h), f.hWnd());
    }
    SendMessageW(f.txtNotes.hWnd(), WM_CHAR, 'x', 0);  // the new window still reports its changes
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.txtNotes.Text(), L"第一x行\r\n第二行");
}

TEST_F(Standard, GraphicalButtonShowsItsPicture) {
    FrmStandard& f = FrmStandard::Get();
    HBITMAP bmp = CreateBitmap(16, 16, 1, 32, std::vector<DWORD>(256, 0x00FF00FF).data());
    f.cmdPic.Picture(Picture::FromBitmap(bmp));
    EXPECT_TRUE(GetWindowLongW(f.cmdPic.hWnd(), GWL_STYLE) & BS_BITMAP);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(f.cmdPic.hWnd(), BM_GETIMAGE, IMAGE_BITMAP, 0)), bmp);
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    f.cmdPic.Picture(Picture::FromIcon(icon, false));
    EXPECT_TRUE(GetWindowLongW(f.cmdPic.hWnd(), GWL_STYLE) & BS_ICON);
    EXPECT_FALSE(GetWindowLongW(f.cmdPic.hWnd(), GWL_STYLE) & BS_BITMAP);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(f.cmdPic.hWnd(), BM_GETIMAGE, IMAGE_ICON, 0)), icon);
    int clicks = 0;
    f.cmdPic.onClick = [&] { ++clicks; };
    SendMessageW(f.cmdPic.hWnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Standard, ButtonClickReachesClickEvenWhenHidden) {
    FrmStandard& f = FrmStandard::Get();
    int clicks = 0;
    f.cmdHidden.onClick = [&] { ++clicks; };
    ASSERT_FALSE(IsWindowVisible(f.cmdHidden.hWnd()));
    SendMessageW(f.cmdHidden.hWnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    f.cmdHidden.Value(true);
    EXPECT_EQ(clicks, 2);
    f.cmdHidden.Enabled(false);
    SendMessageW(f.cmdHidden.hWnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2) << "a disabled button is not clicked";
    EXPECT_EQ(f.cmdHidden.AccessKeyLetters(), L"C");
}

TEST_F(Standard, CheckAndOptionButtons) {
    FrmStandard& f = FrmStandard::Get();
    f.Show();
    int clicks = 0;
    f.chkAudio.onClick = [&] { ++clicks; };
    SendMessageW(f.chkAudio.hWnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(f.chkAudio.Value(), vbChecked);
    EXPECT_EQ(SendMessageW(f.chkAudio.hWnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    f.chkAudio.Value(vbUnchecked);
    EXPECT_EQ(clicks, 2) << "a change by the program raises Click too";
    f.chkAudio.Value(vbUnchecked);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ErrorOf([&] { f.chkAudio.Value(3); }), 380);

    f.optOther.Value(true);
    f.opt1.Value(true);
    SendMessageW(f.opt2.hWnd(), BM_CLICK, 0, 0);
    EXPECT_FALSE(f.opt1.Value());
    EXPECT_TRUE(f.opt2.Value());
    EXPECT_EQ(SendMessageW(f.opt1.hWnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(f.optOther.Value()) << "a button in another container is another group";
}

// What reaches the tip window.
std::vector<MSG> g_relayed;
LRESULT RecordRelay(void*, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == TTM_RELAYEVENT && lp) g_relayed.push_back(*reinterpret_cast<const MSG*>(lp));
    return WindowHook::CallNext(hwnd, msg, wp, lp);
}

BOOL CALLBACK FindTip(HWND hwnd, LPARAM lp) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(lp) = hwnd;
    return FALSE;
}

BOOL CALLBACK CountProp(HWND, LPWSTR, HANDLE, ULONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(Standard, ATipSeesTheMouseOfItsControlAndNothingElse) {
    FrmStandard& f = FrmStandard::Get();
    f.Show();
    HWND box = f.chkAudio.hWnd();
    int props = 0;
    EnumPropsExW(box, &CountProp, reinterpret_cast<LPARAM>(&props));
    f.chkAudio.ToolTipText(L"只提取音频 [MP3] | & 字幕");
    EXPECT_EQ(tooltips::WindowTip(box), L"只提取音频 [MP3] | & 字幕");
    int propsWithTip = 0;
    EnumPropsExW(box, &CountProp, reinterpret_cast<LPARAM>(&propsWithTip));
    EXPECT_EQ(propsWithTip, props) << "no window property is looked up on every message of the control";
    HWND tip = nullptr;
    SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));  // the tip window comes with the mouse
    EnumThreadWindows(GetCurrentThreadId(), &FindTip, reinterpret_cast<LPARAM>(&tip));
    ASSERT_TRUE(tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.hwnd = GetParent(box);
    tool.uId = reinterpret_cast<UINT_PTR>(box);
    wchar_t shown[80] = {};
    tool.lpszText = shown;
    ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) << "the tip knows the control";
    SendMessageW(tip, TTM_GETTEXTW, 79, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(shown, L"只提取音频 [MP3] | & 字幕");
    WindowHook recorder;
    ASSERT_TRUE(recorder.Attach(tip, &RecordRelay, nullptr));
    g_relayed.clear();
    const UINT mouse[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
                          WM_MBUTTONUP};
    for (UINT m : mouse) SendMessageW(box, m, 0, MAKELPARAM(3, 4));
    SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(box, WM_KEYUP, VK_SPACE, 0);
    ASSERT_EQ(g_relayed.size(), std::size(mouse));
    for (size_t i = 0; i < std::size(mouse); ++i) {
        EXPECT_EQ(g_relayed[i].hwnd, box);
        EXPECT_EQ(g_relayed[i].message, mouse[i]);
        EXPECT_EQ(g_relayed[i].lParam, MAKELPARAM(3, 4));
    }
    // without a tip the mouse goes to the control alone
    f.chkAudio.ToolTipText(L"");
    EXPECT_EQ(tooltips::WindowTip(box), L"");
    g_relayed.clear();
    SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    EXPECT_TRUE(g_relayed.empty());
    f.chkAudio.ToolTipText(L"音频");
    SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    ASSERT_EQ(g_relayed.size(), 1u);
    EXPECT_EQ(g_relayed[0].lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(tooltips::WindowTip(box), L"音频");
}

TEST_F(Standard, ComboAndListBoxes) {
    FrmStandard& f = FrmStandard::Get();
    for (const wchar_t* s : {L"酷6 网", L"土豆网", L"飞视网", L"优酷网", L"YouTube"}) f.Combo1.AddItem(s);
    EXPECT_EQ(f.Combo1.ListCount(), 5);
    EXPECT_EQ(f.Combo1.ListIndex(), -1);
    EXPECT_EQ(f.Combo1.Text(), L"");
    int clicks = 0;
    f.Combo1.onClick = [&] { ++clicks; };
    f.Combo1.ListIndex(3);
    EXPECT_EQ(f.Combo1.Text(), L"优酷网");
    EXPECT_EQ(SendMessageW(f.Combo1.hWnd(), CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.Combo1.List(4), L"YouTube");
    EXPECT_EQ(f.Combo1.List(5), L"");
    EXPECT_EQ(ErrorOf([&] { f.Combo1.ListIndex(5); }), 380);
    f.Combo1.Text(L"土豆网");
    EXPECT_EQ(f.Combo1.ListIndex(), 1);
    EXPECT_EQ(ErrorOf([&] { f.Combo1.Text(L"nothing"); }), 383);
    // the user picks an item
    SendMessageW(f.Combo1.hWnd(), CB_SETCURSEL, 0, 0);
    SendMessageW(f.hWnd(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(f.Combo1.hWnd()));
    EXPECT_EQ(f.Combo1.ListIndex(), 0);
    EXPECT_EQ(clicks, 3);
    f.Combo1.RemoveItem(0);
    EXPECT_EQ(f.Combo1.ListIndex(), -1) << "the selected item went";
    f.Combo1.Clear();
    EXPECT_EQ(f.Combo1.ListCount(), 0);

    // an editable combo box: its text, and Enter in its edit field
    f.Text1.AddItem(L"first");
    f.Text1.Text(L"typed");
    EXPECT_EQ(f.Text1.Text(), L"typed");
    std::vector<int> keys;
    f.Text1.onKeyPress = [&](int& k) { keys.push_back(k); };
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(f.Text1.hWnd(), &info));
    SendMessageW(info.hwndItem, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(keys, std::vector<int>{13});

    f.List1.Sorted(false);
    f.List1.AddItem(L"b");
    f.List1.AddItem(L"a", 0);
    f.List1.ItemData(1, 42);
    EXPECT_EQ(f.List1.List(0), L"a");
    EXPECT_EQ(f.List1.ItemData(1), 42);
    EXPECT_EQ(f.List1.NewIndex(), 0);
    f.List1.Selected(1, true);
    EXPECT_EQ(f.List1.ListIndex(), 1);
    EXPECT_EQ(f.List1.Text(), L"b");
    EXPECT_EQ(ErrorOf([&] { f.List1.RemoveItem(7); }), 5);
}

// A hidden combo or check box has no window until it shows (or its handle is asked): it answers
// from what it keeps, and the window it then makes shows all of that.
TEST_F(Standard, HiddenComboAndCheckBoxesMakeTheirWindowsWhenTheyShow) {
    FrmStandard& f = FrmStandard::Get();
    f.Show();
    ASSERT_TRUE(f.hWnd());
    EXPECT_EQ(f.cboHidden.hWnd(), nullptr);
    EXPECT_EQ(f.chkHidden.hWnd(), nullptr);
    EXPECT_TRUE(f.cboHidden.WindowWaiting());
    EXPECT_FALSE(f.cboHidden.Windowless()) << "not a windowless control";

    int clicks = 0;
    f.cboHidden.onClick = [&] { ++clicks; };
    for (const wchar_t* s : {L"", L"Ctrl", L"Key[A]|&"}) f.cboHidden.AddItem(s);
    f.cboHidden.ListIndex(2);
    f.cboHidden.Enabled(false);
    f.cboHidden.Move(12, 252, 110, 20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.cboHidden.ListCount(), 3);
    EXPECT_EQ(f.cboHidden.Text(), L"Key[A]|&");
    EXPECT_EQ(f.cboHidden.List(1), L"Ctrl");
    EXPECT_EQ(ErrorOf([&] { f.cboHidden.ListIndex(3); }), 380);
    EXPECT_EQ(ErrorOf([&] { f.cboHidden.Text(L"nothing"); }), 383);
    EXPECT_EQ(f.cboHidden.Left(), 12);
    EXPECT_FALSE(f.cboHidden.Enabled());
    EXPECT_EQ(f.cboHidden.hWnd(), nullptr) << "nothing of that needs the window";

    f.cboHidden.Visible(true);
    HWND h = f.cboHidden.hWnd();
    ASSERT_TRUE(h);
    EXPECT_FALSE(f.cboHidden.WindowWaiting());
    EXPECT_EQ(GetParent(h), f.hWnd());
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_EQ(SendMessageW(h, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(h, CB_GETCURSEL, 0, 0), 2);
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(HWND_DESKTOP, f.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 252);
    EXPECT_EQ(r.right - r.left, 110);
    // the user picks an item in the window made late
    SendMessageW(h, CB_SETCURSEL, 1, 0);
    SendMessageW(f.hWnd(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
    EXPECT_EQ(f.cboHidden.ListIndex(), 1);
    EXPECT_EQ(clicks, 2);
    f.cboHidden.Visible(false);
    EXPECT_EQ(f.cboHidden.hWnd(), h) << "a window once made stays";
    EXPECT_FALSE(IsWindowVisible(h));

    // the handle asked for makes the window, still hidden
    f.chkHidden.Value(vbChecked);
    EXPECT_EQ(f.chkHidden.Value(), vbChecked);
    HWND c = f.chkHidden.WindowNow();
    ASSERT_TRUE(c);
    EXPECT_EQ(f.chkHidden.hWnd(), c);
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetWindowTextLengthW(c), 3);

    // a new load waits again
    f.Unload();
    runtime::DoEvents();
    FrmStandard& g = FrmStandard::Get();
    g.Show();
    EXPECT_EQ(g.chkHidden.hWnd(), nullptr);
    EXPECT_TRUE(g.chkHidden.WindowWaiting());
}

// A hidden bar that waits while hidden: it and what it holds get their windows when it first shows,
// made in their order, with every value set meanwhile; a front place asked for meanwhile is taken.
class FrmBar : public FormOf<FrmBar> {
public:
    FrmBar() {
        ScaleMode(vbPixels);
        Move(0, 0, 400 * 15, 300 * 15);
        Front.Move(0, 0, 400, 300);
        Bar.Move(0, 200, 400, 60);
        Bar.ScaleMode(vbPixels);
        Bar.Visible(false);
        Bar.WaitWhileHidden(true);
        barText.Move(5, 5, 100, 20);
        barCheck.Move(120, 5, 100, 20);
        barCheck.Caption(L"静音 [&M]");
        barLabel.Move(240, 5, 80, 20);
        barLabel.Caption(L"00:00");
    }
    PictureBox Front{*this};
    PictureBox Bar{*this};
    TextBox barText{*this, &Bar};
    CheckBox barCheck{*this, &Bar};
    Label barLabel{*this, &Bar};
};

TEST_F(Standard, AHiddenBarMakesItsWindowsAndThoseItHoldsWhenItFirstShows) {
    FrmBar& f = FrmBar::Get();
    f.Show();
    ASSERT_TRUE(f.Front.hWnd());
    for (Control* c : std::initializer_list<Control*>{&f.Bar, &f.barText, &f.barCheck}) {
        EXPECT_EQ(c->hWnd(), nullptr);
        EXPECT_TRUE(c->WindowWaiting());
    }
    f.barText.Text(L"a|b&c");
    f.barCheck.Value(vbChecked);
    f.barCheck.Enabled(false);
    f.Bar.Move(0, 210, 400, 60);
    f.Bar.ZOrder(0);
    f.barText.Move(8, 6, 90, 20);
    EXPECT_EQ(f.barText.Text(), L"a|b&c");
    EXPECT_EQ(f.barText.Left(), 8);
    EXPECT_EQ(f.Bar.hWnd(), nullptr) << "nothing of that needs the windows";

    f.Bar.Visible(true);
    HWND bar = f.Bar.hWnd();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(GetWindow(f.hWnd(), GW_CHILD), bar) << "in front of the pane it was put before";
    HWND text = f.barText.hWnd(), check = f.barCheck.hWnd();
    ASSERT_TRUE(text && check);
    EXPECT_EQ(GetParent(text), bar);
    EXPECT_EQ(GetWindow(bar, GW_CHILD), text) << "the held windows stack in their order";
    EXPECT_EQ(GetWindow(text, GW_HWNDNEXT), check);
    wchar_t buf[32] = {};
    GetWindowTextW(text, buf, 32);
    EXPECT_STREQ(buf, L"a|b&c");
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(check));
    RECT r{};
    GetWindowRect(text, &r);
    MapWindowPoints(HWND_DESKTOP, bar, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.right - r.left, 90);
    GetWindowRect(bar, &r);
    MapWindowPoints(HWND_DESKTOP, f.hWnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, 210);
    EXPECT_TRUE(f.barLabel.Windowless()) << "a windowless control is drawn by the bar again";

    // a new load waits again; a held window asked for makes the bar's first, still hidden
    f.Unload();
    runtime::DoEvents();
    FrmBar& g = FrmBar::Get();
    g.Show();
    EXPECT_EQ(g.Bar.hWnd(), nullptr);
    HWND t = g.barText.WindowNow();
    ASSERT_TRUE(t);
    ASSERT_TRUE(g.Bar.hWnd());
    EXPECT_EQ(GetParent(t), g.Bar.hWnd());
    EXPECT_FALSE(IsWindowVisible(g.Bar.hWnd()));
    g.Unload();
    runtime::DoEvents();
}

// An editable combo box's text follows its selection as the window's edit field does, window or not.
TEST_F(Standard, AHiddenEditableComboAnswersItsTextAsTheShownOneDoes) {
    FrmStandard& f = FrmStandard::Get();
    f.Show();
    ASSERT_TRUE(f.cboEdit.hWnd());
    ASSERT_EQ(f.cboEditHidden.hWnd(), nullptr);
    const std::vector<std::function<void(ComboBox&)>> steps = {
        [](ComboBox& c) { c.AddItem(L"Key[A]"); },
        [](ComboBox& c) { c.Text(L"typed"); },
        [](ComboBox& c) { c.AddItem(L"Ctrl|&", 0); },
        [](ComboBox& c) { c.ListIndex(1); },
        [](ComboBox& c) { c.AddItem(L"Alt"); },
        [](ComboBox& c) { c.List(1, L"中文"); },
        [](ComboBox& c) { c.RemoveItem(0); },
        [](ComboBox& c) { c.Text(L"again"); },
        [](ComboBox& c) { c.ListIndex(-1); },
        [](ComboBox& c) { c.Text(L"kept?"); },
        [](ComboBox& c) { c.ItemData(0, 7); },
        [](ComboBox& c) { c.ListIndex(1); },
        [](ComboBox& c) { c.Clear(); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](f.cboEdit);
        steps[i](f.cboEditHidden);
        EXPECT_EQ(f.cboEditHidden.Text(), f.cboEdit.Text()) << "after step " << i;
        EXPECT_EQ(f.cboEditHidden.ListIndex(), f.cboEdit.ListIndex()) << "after step " << i;
        if (i == 10) {
            // the window made now shows what the hidden one answered
            f.cboEditHidden.Visible(true);
            ASSERT_TRUE(f.cboEditHidden.hWnd());
            wchar_t shown[64] = {};
            GetWindowTextW(f.cboEditHidden.hWnd(), shown, 64);
            EXPECT_EQ(std::wstring(shown), f.cboEdit.Text());
            EXPECT_EQ(SendMessageW(f.cboEditHidden.hWnd(), CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(SendMessageW(f.cboEditHidden.hWnd(), CB_GETITEMDATA, 0, 0), 7);
        }
    }
    EXPECT_EQ(f.cboEditHidden.Text(), L"");
}

TEST_F(Standard, FileListShowsThePlainFilesOfAFolderInNameOrder) {
    std::wstring dir = ctltest::TempFolder(L"zavflv-files");
    for (const wchar_t* n : {L"b.flv", L"A.FLV", L"c.swf", L"d.txt"}) {
        HANDLE h = CreateFileW((dir + L"\\" + n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
    CreateDirectoryW((dir + L"\\sub.flv").c_str(), nullptr);
    FrmStandard& f = FrmStandard::Get();
    f.File1.Path(dir + L"\\");
    EXPECT_EQ(f.File1.Path(), dir);
    std::vector<std::wstring> all;
    for (int i = 0; i < f.File1.ListCount(); ++i) all.push_back(f.File1.List(i));
    EXPECT_EQ(all, (std::vector<std::wstring>{L"A.FLV", L"b.flv", L"c.swf", L"d.txt"}));
    f.File1.Pattern(L"*.flv;*.swf");
    all.clear();
    for (int i = 0; i < f.File1.ListCount(); ++i) all.push_back(f.File1.List(i));
    EXPECT_EQ(all, (std::vector<std::wstring>{L"A.FLV", L"b.flv", L"c.swf"}));
    EXPECT_EQ(SendMessageW(f.File1.hWnd(), LB_GETCOUNT, 0, 0), 3);
    HANDLE h = CreateFileW((dir + L"\\0.flv").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    EXPECT_EQ(f.File1.ListCount(), 3) << "the list is read when asked";
    f.File1.Refresh();
    EXPECT_EQ(f.File1.List(0), L"0.flv");
    EXPECT_EQ(ErrorOf([&] { f.File1.Path(dir + L"\\missing"); }), 76);
}

TEST_F(Standard, ScrollBarValuesAndTheUsersSteps) {
    FrmStandard& f = FrmStandard::Get();
    ScrollBar& sb = f.VScroll1;
    EXPECT_EQ(sb.Min(), 0);
    EXPECT_EQ(sb.Max(), 32767);
    std::vector<std::string> events;
    sb.onChange = [&] { events.push_back("change " + std::to_string(sb.Value())); };
    sb.onScroll = [&] { events.push_back("scroll " + std::to_string(sb.Value())); };
    sb.SmallChange(1);
    sb.LargeChange(10);
    sb.Value(100);
    auto send = [&](int code) {
        SendMessageW(f.hWnd(), WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(sb.hWnd()));
    };
    send(SB_LINEDOWN);
    send(SB_PAGEUP);
    send(SB_ENDSCROLL);
    EXPECT_EQ(events, (std::vector<std::string>{"change 100", "change 101", "change 91"}));
    EXPECT_EQ(GetScrollPos(sb.hWnd(), SB_CTL), 91);
    EXPECT_EQ(ErrorOf([&] { sb.Max(40000); }), 380);
    EXPECT_EQ(ErrorOf([&] { sb.Value(-1); }), 380);
    // a reversed range: the bar runs the other way
    sb.Min(100);
    sb.Max(0);
    sb.Value(90);
    EXPECT_EQ(GetScrollPos(sb.hWnd(), SB_CTL), 10);
    events.clear();
    send(SB_LINEDOWN);
    EXPECT_EQ(events, std::vector<std::string>{"change 89"});
    send(SB_TOP);
    EXPECT_EQ(sb.Value(), 100);
}

// ------------------------------------------------------------------ common controls

namespace {

Picture SolidBitmap(int w, int h, COLORREF c) { return Picture::FromBitmap(ctltest::MakeBitmap(w, h, c, c)); }

class FrmCommon : public FormOf<FrmCommon> {
public:
    FrmCommon() {
        ScaleMode(vbTwips);
        Move(0, 0, 600 * 15, 400 * 15);
        ImageList1.ImageWidth(16);
        ImageList1.ImageHeight(16);
        for (int i = 0; i < 8; ++i) ImageList1.Add(SolidBitmap(16, 16, RGB(30 * i, 0, 0)));
        NetTree.Move(0, 0, 200 * 15, 300 * 15);
        NetTree.ImageList(&ImageList1);
        ListView1.Move(210 * 15, 0, 300 * 15, 200 * 15);
        ListView1.Checkboxes(true);
        ListView1.FullRowSelect(true);
        ListView1.SmallIcons(&ImageList1);
        dTime.Move(210 * 15, 210 * 15, 90 * 15, 20 * 15);
        dTime.Format(dtpTime);
        Bar.Move(210 * 15, 240 * 15, 200 * 15, 20 * 15);
    }
    ImageList ImageList1;
    TreeView NetTree{*this};
    ListView ListView1{*this};
    DTPicker dTime{*this};
    ProgressBar Bar{*this};
};

class Common : public ctltest::Fixture {};

}  // namespace

TEST_F(Common, TreeNodesPlacesIndexesAndTheDuplicateKeyError) {
    FrmCommon& f = FrmCommon::Get();
    Nodes& nodes = f.NetTree.Nodes();
    const wchar_t* roots[] = {L"Music", L"Video", L"Game", L"Card", L"Study", L"Other", L"Search"};
    for (int i = 0; i < 7; ++i) nodes.Add({}, tvwLast, roots[i], std::wstring(L"root ") + roots[i], i + 1);
    nodes.Add(L"Music", tvwChild, L"http://a/1.swf", L"one", 8);
    nodes.Add(L"Music", tvwChild, L"http://a/2.swf", L"two", 8);
    Node& zero = nodes.Add(L"http://a/1.swf", tvwPrevious, L"http://a/0.swf", L"zero", 8);

    Error caught(0);
    try {
        nodes.Add(L"Video", tvwChild, L"HTTP://A/2.SWF", L"again", 8);
    } catch (const Error& e) {
        caught = e;
    }
    EXPECT_EQ(caught.number, 35602);
    EXPECT_EQ(caught.description, L"Key is not unique in collection");
    EXPECT_EQ(nodes.Count(), 10) << "nothing was added";
    EXPECT_EQ(ErrorOf([&] { nodes.Add(L"Nowhere", tvwChild, L"x", L"x"); }), 35601);
    EXPECT_EQ(ErrorOf([&] { nodes.Item(11); }), 35600);

    Node& music = nodes(1);
    EXPECT_EQ(music.Key(), L"Music");
    EXPECT_EQ(nodes(7).Text(), L"root Search");
    EXPECT_EQ(music.Children(), 3);
    EXPECT_EQ(music.Child(), &zero) << "the previous sibling of the first child is now first";
    EXPECT_EQ(zero.Next()->Text(), L"one");
    EXPECT_EQ(zero.Index(), 10) << "indexes follow the order of adding";
    EXPECT_EQ(zero.Parent(), &music);

    // the native tree has the same shape
    HWND tv = f.NetTree.hWnd();
    auto first = reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    auto child = reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(first)));
    wchar_t buf[64] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_IMAGE;
    it.hItem = child;
    it.pszText = buf;
    it.cchTextMax = 64;
    SendMessageW(tv, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    EXPECT_STREQ(buf, L"zero");
    EXPECT_EQ(it.iImage, 7);

    music.Expanded(true);
    EXPECT_TRUE(SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(first), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(f.NetTree.SelectedItem(), nullptr);
    nodes(8).Selected(true);
    EXPECT_EQ(f.NetTree.SelectedItem(), &nodes(8));

    // removing a node takes its children and closes up the indexes
    nodes.Remove(L"Music");
    EXPECT_EQ(nodes.Count(), 6);
    EXPECT_EQ(nodes(1).Key(), L"Video");
    if (Node* sel = f.NetTree.SelectedItem()) {
        EXPECT_GE(sel->Index(), 1) << "never a removed node";
    }
    EXPECT_FALSE(nodes.Exists(L"http://a/1.swf"));
    EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 6);
    nodes.Add(L"Video", tvwChild, L"http://a/1.swf", L"back again", 8);  // the key is free again
}

namespace {
class FrmTreeKeys : public FormOf<FrmTreeKeys> {
public:
    TreeView Tree{*this};
};
}  // namespace

TEST_F(Common, TreeKeysIgnoreCaseAsTheSystemDoesAndLargeRepliesStayQuick) {
    Nodes& nodes = FrmCommon::Get().NetTree.Nodes();
    // the system's ordinal comparison that ignores case is the oracle
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {
        {L"http://a/1.swf", L"HTTP://A/1.SWF"}, {L"Music", L"music"}, {L"Music", L"Music "}, {L"\u00e9", L"\u00c9"},
        {L"Stra\u00dfe", L"STRASSE"}, {L"\u03c2", L"\u03a3"}, {L"\u0131", L"I"}, {L"i", L"\u0130"},
        {L"\uff41", L"\uff21"}, {L"\uff41", L"a"}, {L"\u044f", L"\u042f"}, {L"\u00b5", L"\u039c"},
        {L"\u01c5", L"\u01c4"}, {L"\u4e2d\u6587", L"\u4e2d\u6587"}, {L"\u00ff", L"\u0178"}};
    for (auto [a, b] : pairs) {
        SCOPED_TRACE(testing::Message() << "keys " << testing::PrintToString(std::wstring(a)) << " and "
                                        << testing::PrintToString(std::wstring(b)));
        bool same = CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
        nodes.Clear();
        Node& first = nodes.Add({}, tvwLast, a, L"first");
        EXPECT_EQ(nodes.Exists(b), same);
        if (same) {
            EXPECT_EQ(&nodes.Item(b), &first);
            EXPECT_EQ(ErrorOf([&] { nodes.Add({}, tvwLast, b, L"second"); }), 35602);
        } else {
            EXPECT_EQ(ErrorOf([&] { nodes.Item(b); }), 35601);
            EXPECT_EQ(ErrorOf([&] { nodes.Add({}, tvwLast, b, L"second"); }), 0);
        }
    }
    nodes.Clear();
    EXPECT_FALSE(nodes.Exists(L"music")) << "Clear frees every key";

    // a reply of tens of thousands of channels: adding, finding and removing them is not quadratic
    // (one by one over the whole tree this took minutes); the form stays unloaded, so only the
    // collection is measured
    FrmTreeKeys keys;
    Nodes& big = keys.Tree.Nodes();
    constexpr int kChannels = 30000;
    const ULONGLONG start = GetTickCount64();
    big.Add({}, tvwLast, L"Music", L"music");
    big.Add({}, tvwLast, L"Video", L"video");
    for (int i = 0; i < kChannels; ++i)
        big.Add(L"Music", tvwChild, L"http://h/" + std::to_wstring(i) + L".swf", L"channel");
    int found = 0;
    for (int i = 0; i < kChannels; ++i) found += big.Exists(L"HTTP://H/" + std::to_wstring(i) + L".SWF");
    EXPECT_EQ(found, kChannels);
    EXPECT_EQ(big.Item(L"http://h/29999.swf").Index(), kChannels + 2);
    big.Remove(L"music");
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(big.Count(), 1);
    EXPECT_EQ(big(1).Key(), L"Video");
    EXPECT_FALSE(big.Exists(L"http://h/7.swf")) << "a removed child's key is free";
    big.Add(L"Video", tvwChild, L"http://h/7.swf", L"again");
    EXPECT_LT(took, 10000u) << "ms for " << kChannels << " channels";
}

TEST_F(Common, TreeHitTestFindsTheNodeUnderAPoint) {
    FrmCommon& f = FrmCommon::Get();
    Nodes& nodes = f.NetTree.Nodes();
    nodes.Add({}, tvwLast, L"Music", L"音乐 MTV", 1);
    Node& item = nodes.Add(L"Music", tvwChild, L"k", L"channel", 8);
    nodes(1).Expanded(true);
    HWND tv = f.NetTree.hWnd();
    auto root = TreeView_GetRoot(tv);
    RECT r{};
    ASSERT_TRUE(TreeView_GetItemRect(tv, TreeView_GetChild(tv, root), &r, TRUE));
    // the form measures in twips, so does the control's hit test
    Node* hit = f.NetTree.HitTest((r.left + 3) * 15.0f, (r.top + r.bottom) / 2 * 15.0f);
    EXPECT_EQ(hit, &item);
    EXPECT_EQ(f.NetTree.HitTest(190 * 15.0f, 290 * 15.0f), nullptr);
}

TEST_F(Common, ListViewCheckBoxesSubItemsAndHitTest) {
    FrmCommon& f = FrmCommon::Get();
    ListView& lv = f.ListView1;
    lv.ColumnHeaders().Add(L"标题", lv.Width() * 0.5f);
    lv.ColumnHeaders().Add(L"播放地址", lv.Width() * 0.45f);
    EXPECT_EQ(SendMessageW(lv.hWnd(), LVM_GETCOLUMNWIDTH, 0, 0), 150);
    for (int i = 1; i <= 3; ++i) {
        ListItem& row = lv.ListItems().Add({}, L"video " + std::to_wstring(i), 0, 1);
        row.SubItems(1, L"http://v/" + std::to_wstring(i));
    }
    EXPECT_EQ(lv.ListItems().Count(), 3);
    EXPECT_EQ(lv.ListItems()(2).SubItems(1), L"http://v/2");
    EXPECT_EQ(ErrorOf([&] { lv.ListItems()(2).SubItems(2, L"x"); }), 380);
    wchar_t buf[64] = {};
    LVITEMW it{};
    it.iSubItem = 1;
    it.pszText = buf;
    it.cchTextMax = 64;
    SendMessageW(lv.hWnd(), LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&it));
    EXPECT_STREQ(buf, L"http://v/3");

    // checking by the program and by the user
    std::vector<int> checkedByUser;
    lv.onItemCheck = [&](ListItem& item) { checkedByUser.push_back(item.Index()); };
    lv.ListItems()(1).Checked(true);
    EXPECT_TRUE(ListView_GetCheckState(lv.hWnd(), 0));
    EXPECT_TRUE(checkedByUser.empty()) << "the program's own change is no user event";
    ListView_SetCheckState(lv.hWnd(), 2, TRUE);  // what a click on the box does
    EXPECT_TRUE(lv.ListItems()(3).Checked());
    EXPECT_EQ(checkedByUser, std::vector<int>{3});
    int checked = 0;
    for (int i = 1; i <= lv.ListItems().Count(); ++i) checked += lv.ListItems()(i).Checked();
    EXPECT_EQ(checked, 2);

    // hit test on the second column of row 2, in the form's twips
    RECT r{};
    r.top = 1;
    r.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(lv.hWnd(), LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    ListItem* hit = lv.HitTest((r.left + 5) * 15.0f, (r.top + 2) * 15.0f);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Index(), 2);
    EXPECT_EQ(lv.HitTest(290 * 15.0f, 190 * 15.0f), nullptr) << "below the rows";
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    hit->Selected(true);
    EXPECT_EQ(lv.SelectedItem(), hit);
    EXPECT_EQ(ListView_GetNextItem(lv.hWnd(), -1, LVNI_SELECTED), 1);
    // the user selects another row
    ListView_SetItemState(lv.hWnd(), 0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(lv.SelectedItem()->Index(), 1);

    lv.ListItems().Remove(1);
    EXPECT_EQ(lv.ListItems()(1).Text(), L"video 2");
    EXPECT_EQ(ListView_GetItemCount(lv.hWnd()), 2);
    EXPECT_EQ(ErrorOf([&] { lv.ListItems().Add(L"k"); lv.ListItems().Add(L"K"); }), 35602);
}

TEST_F(Common, ItemsAddedBeforeTheWindowAppearInIt) {
    FrmCommon* f = new FrmCommon();  // not loaded yet
    f->ListView1.ColumnHeaders().Add(L"名称", 1500);
    f->ListView1.ColumnHeaders().Add(L"大小", 900);
    ListItem& row = f->ListView1.ListItems().Add({}, L"task", 0, 5);
    row.SubItems(1, L"未知");
    row.Checked(true);
    f->NetTree.Nodes().Add({}, tvwLast, L"Music", L"music", 1);
    f->NetTree.Nodes().Add(1, tvwChild, L"c", L"child", 8).Text(L"renamed");
    f->NetTree.Nodes()(1).Expanded(true);
    f->Load();
    EXPECT_EQ(ListView_GetItemCount(f->ListView1.hWnd()), 1);
    EXPECT_TRUE(ListView_GetCheckState(f->ListView1.hWnd(), 0));
    EXPECT_EQ(SendMessageW(f->ListView1.hWnd(), LVM_GETCOLUMNWIDTH, 0, 0), 100);
    EXPECT_EQ(SendMessageW(f->NetTree.hWnd(), TVM_GETCOUNT, 0, 0), 2);
    f->Unload();
}

TEST_F(Common, ImageListProgressBarAndTimePicker) {
    FrmCommon& f = FrmCommon::Get();
    EXPECT_EQ(f.ImageList1.Count(), 8);
    EXPECT_EQ(ImageList_GetImageCount(f.ImageList1.Handle()), 8);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(f.ImageList1.Handle(), &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(ErrorOf([&] { f.ImageList1.ExtractIcon(9); }), 35600);
    EXPECT_EQ(f.ImageList1.ExtractIcon(2).Type(), vbPicTypeIcon);
    int n = f.ImageList1.Add(SolidBitmap(32, 16, RGB(1, 2, 3)), L"wide");
    EXPECT_EQ(n, 9) << "a wider bitmap is one image, drawn to the list's size";
    EXPECT_EQ(f.ImageList1.IndexOf(L"WIDE"), 9);

    f.Bar.Max(200);
    f.Bar.Value(50);
    EXPECT_EQ(SendMessageW(f.Bar.hWnd(), PBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(SendMessageW(f.Bar.hWnd(), PBM_GETRANGE, FALSE, 0), 200);
    EXPECT_EQ(ErrorOf([&] { f.Bar.Value(201); }), 380);

    f.dTime.Value(DateSerialTime(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(f.dTime.Hour(), 7);
    f.dTime.Minute(30);
    SYSTEMTIME st{};
    SendMessageW(f.dTime.hWnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    EXPECT_EQ(st.wHour, 7);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(st.wSecond, 9);
    EXPECT_TRUE(GetWindowLongW(f.dTime.hWnd(), GWL_STYLE) & DTS_TIMEFORMAT);
    EXPECT_EQ(ErrorOf([&] { f.dTime.Hour(24); }), 380);
}
