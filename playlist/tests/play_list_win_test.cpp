// The playlist control on a test form, driven by window messages; its pixels are read back through
// WM_PRINTCLIENT of the control and of each part of its scrollbar, so nothing on the shared display
// can cover them. The scrollbar strip is compared with the one ImageMagick builds from the same
// skin picture (make_strip_fixtures.sh).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "playlist/play_list.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/tooltips.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/test_window.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"
#include "testsupport/window_watch.h"

using namespace runtime;
using playlist::PlayList;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring Fixture(const char* name) {
    return Wide(testsupport::HostPath(testsupport::Env("ZAVFLV_PLAYLIST_FIXTURES") + "/" + name));
}

class FrmList : public FormOf<FrmList> {
public:
    FrmList() {
        testsupport::TestWindow(*this, L"playlist", 320, 260);
        List.Move(10, 10, 200, 140);
    }
    PlayList List{*this};
};

// A control whose host form stored a few design values.
class FrmStored : public FormOf<FrmStored> {
public:
    FrmStored() {
        ScaleMode(vbPixels);
        PropertyBag bag;
        bag.WriteProperty(L"backgroundcolor", 0x123456, 0xFEF5E9);
        bag.WriteProperty(L"TitleTextColor", 0x654321, 0xA76D46);
        bag.WriteProperty(L"Picture", LoadPicture(Fixture("skin.bmp")));
        List.DesignValues(bag);
        List.Move(0, 0, 100, 100);
    }
    PlayList List{*this};
};

// Pixels of a window as it shows: its own client and, on top, every visible child window, each
// printed through WM_PRINTCLIENT and clipped to its place.
class Capture {
public:
    explicit Capture(HWND window) {
        RECT r;
        GetClientRect(window, &r);
        w_ = r.right;
        h_ = r.bottom;
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bmp_ = CreateCompatibleBitmap(screen, std::max(w_, 1), std::max(h_, 1));
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bmp_);
        Print(window, 0, 0, RECT{0, 0, w_, h_});
    }
    ~Capture() {
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Pixels of the rectangle that differ from the picture (ImageMagick's "AE" metric).
    long Differences(const Picture& expected, int x0, int y0) const {
        HDC dc = CreateCompatibleDC(dc_);
        HGDIOBJ old = SelectObject(dc, expected.Bitmap());
        long differ = 0;
        for (int y = 0; y < expected.PixelHeight(); ++y)
            for (int x = 0; x < expected.PixelWidth(); ++x)
                if (GetPixel(dc, x, y) != At(x0 + x, y0 + y)) ++differ;
        SelectObject(dc, old);
        DeleteDC(dc);
        return differ;
    }
    void Save(const std::string& name) const {
        std::string dir = testsupport::Env("ZAVFLV_PLAYLIST_SHOTS");
        if (dir.empty()) return;
        CreateDirectoryW(Wide(testsupport::HostPath(dir)).c_str(), nullptr);
        HBITMAP copy = static_cast<HBITMAP>(CopyImage(bmp_, IMAGE_BITMAP, 0, 0, 0));
        SavePicture(Picture::FromBitmap(copy), Wide(testsupport::HostPath(dir + "/" + name + ".bmp")));
    }

private:
    void Print(HWND window, int ox, int oy, RECT clip) {
        RECT client;
        GetClientRect(window, &client);
        RECT mine{ox, oy, ox + client.right, oy + client.bottom};
        if (!IntersectRect(&mine, &mine, &clip)) return;
        int saved = SaveDC(dc_);
        IntersectClipRect(dc_, mine.left, mine.top, mine.right, mine.bottom);
        SetViewportOrgEx(dc_, ox, oy, nullptr);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
        RestoreDC(dc_, saved);
        HWND top = GetWindow(window, GW_CHILD);
        for (HWND c = top ? GetWindow(top, GW_HWNDLAST) : nullptr; c; c = GetWindow(c, GW_HWNDPREV)) {
            if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT r;
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            Print(c, ox + r.left, oy + r.top, mine);
        }
    }
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int w_ = 0, h_ = 0;
};

// The skin loader's steps for the playlist: geometry of a scrollbar picture of five columns W wide
// (arrows U high, track and thumb H high), the picture, then GUI and SetScroller.
void ApplySkin(PlayList& l, const Picture& picture, int W = 15, int H = 30, int U = 16) {
    l.ScorllBGWidht = W, l.ScorllUpWidht = W;
    l.ScorllBGHeight = H, l.ScorllUpHeight = U;
    l.ScorllBGLeft = 2 * W, l.ScorllUpLeft = 0;
    l.ScorllBGTop = 0, l.GUI_ScorllUpTop = 0;
    l.ScorllBGLeftD = 2 * W, l.ScorllUpLeftD = W;
    l.ScorllBGTopD = 0, l.GUI_ScorllUpTopD = 0;
    l.ScorllBarWidth = W, l.ScorllDownWidht = W;
    l.ScorllBarHeight = H, l.ScorllDownHeight = U;
    l.ScorllBarLeft = 3 * W, l.ScorllDownLeft = 0;
    l.ScorllBarTop = 0, l.ScorllDownTop = U;
    l.ScorllBarLeftD = 4 * W, l.ScorllDownLeftD = W;
    l.ScorllBarTopD = 0, l.ScorllDownTopD = U;
    l.GUI_SSDrsnikMiniVina = H;
    l.GUI_SSDrsnikScale = false;
    l.GUI_SSVednoKa = true;
    l.Picture(picture);
    l.AlwaysShowScroller(false);
    l.GUI();
    l.SetScroller(l.ScorllBGWidht, true, true, true, l.ScorllUpWidht, l.ScorllUpHeight, l.ScorllDownWidht,
                  l.ScorllDownHeight, l.GUI_SSDrsnikMiniVina);
}

const wchar_t* kTitles[] = {L"月亮代表我的心", L"Yesterday Once More", L"甜蜜蜜", L"但愿人长久",
                            L"新闻联播 2008-08-08 北京奥运会开幕式特别报道（完整版）", L"Hotel California",
                            L"青花瓷", L"童年"};

void AddRows(PlayList& l, int n) {
    for (int i = 1; i <= n; ++i) {
        std::wstring title = kTitles[(i - 1) % 8];
        l.AddItem(L"C:\\videos\\" + std::to_wstring(i) + L".flv", L"", title, L"0", 0, L"", L"");
    }
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
void Press(HWND h, UINT down, UINT up, WPARAM keys, int x, int y) {
    SendMessageW(h, down, keys, At(x, y));
    SendMessageW(h, up, 0, At(x, y));
}
void Click(HWND h, int x, int y) { Press(h, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, x, y); }

// The keyboard state GetKeyState reads on this thread: Shift and Ctrl held or not.
void Modifiers(bool shift, bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
}
void Key(HWND h, int vk) {
    SendMessageW(h, WM_KEYDOWN, vk, 1);
    SendMessageW(h, WM_KEYUP, vk, 0xC0000001);
}

// Ctrl+A as the keyboard sends it.
void CtrlA(HWND h) {
    Modifiers(false, true);
    SendMessageW(h, WM_KEYDOWN, VK_CONTROL, 1);
    SendMessageW(h, WM_KEYDOWN, 'A', 1);
    Modifiers(false, false);
    SendMessageW(h, WM_KEYUP, 'A', 0xC0000001);
    SendMessageW(h, WM_KEYUP, VK_CONTROL, 0xC0000001);
}

// y of the middle of row r in the control.
int RowY(const PlayList& l, int r) {
    return static_cast<int>(l.ContentTop()) + (r - 1) * l.Pitch() + l.Pitch() / 2;
}

class PlayListWin : public ::testing::Test {
protected:
    void SetUp() override { watch.Begin(); }
    void TearDown() override {
        Modifiers(false, false);
        watch.End();
    }
    testsupport::WindowWatch watch;
};

}  // namespace

TEST_F(PlayListWin, StripEqualsTheOneImageMagickBuildsFromTheSkinPicture) {
    FrmList& f = FrmList::Get();
    f.Show();
    PlayList& l = f.List;
    Picture skin = LoadPicture(Fixture("skin.bmp"));
    ASSERT_EQ(skin.PixelWidth(), 75);
    ApplySkin(l, skin);
    AddRows(l, 30);
    ASSERT_TRUE(l.picScroll.Visible());
    const int stripX = 200 - 15;
    struct Case {
        const char* expected;
        std::function<void()> before;
    } cases[] = {
        {"strip_top.bmp", [] {}},
        {"strip_bottom.bmp", [&] { l.SelectIndex(30); }},
        {"strip_pressed.bmp", [&] { SendMessageW(l.PicDol.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.before();
        Capture shot(l.hWnd());
        Picture expected = LoadPicture(Fixture(c.expected));
        ASSERT_EQ(expected.PixelHeight(), 140);
        EXPECT_EQ(shot.Differences(expected, stripX, 0), 0) << "compare -metric AE";
        shot.Save(std::string(c.expected).substr(0, std::strlen(c.expected) - 4));  // without ".bmp"
    }
    SendMessageW(l.PicDol.hWnd(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_FALSE(l.tmrScroll.Enabled());
    Capture released(l.hWnd());
    EXPECT_EQ(released.Differences(LoadPicture(Fixture("strip_bottom.bmp")), stripX, 0), 0);
}

TEST_F(PlayListWin, RowPixelsFollowTheStatesAndThePlaces) {
    FrmList& f = FrmList::Get();
    f.Show();
    PlayList& l = f.List;
    ApplySkin(l, LoadPicture(Fixture("skin.bmp")));
    AddRows(l, 30);
    const int hT = l.LabelHeight(), P = l.Pitch();
    std::printf("row height under this system: label %d, pitch %d pixels\n", hT, P);
    RecordProperty("LabelHeight", hT);
    l.Play(7);
    l.SelectIndex(5);
    l.NanMultiSelect = 1;
    l.ms(8);  // Shift range 5..8
    const int W = l.ContentWidth();
    ASSERT_EQ(W, 185);
    auto y = [&](int r) { return (r - 1) * P; };  // content at the top: T = 0
    struct Sample {
        const char* what;
        int x, y;
        COLORREF colour;
    } samples[] = {
        {"background of a normal row", W - 30, y(3) + 5, l.BackgroundColor()},
        {"normal time cell", W - 3, y(3) + 5, l.BackgroundTimeColor()},
        {"highlight fill", W - 30, y(6) + 5, l.SelectedTitleBackColor()},
        {"highlight left border", 0, y(5) + 5, l.SelectedBorderColor()},
        {"highlight top border", W - 30, y(5), l.SelectedBorderColor()},
        {"marked time cell", W - 3, y(6) + 5, l.SelectedTimeBackColor()},
        {"the row above covers the top border in the time column", W - 3, y(5), l.BackgroundTimeColor()},
        {"title separator between 5 and 6", 10, y(6), l.SelectedTitleBackColor()},
        {"time separator between 5 and 6", W - 3, y(6), l.SelectedTimeBackColor()},
        {"left border beside a separator", 0, y(6), l.SelectedBorderColor()},
        {"no separator under the range", 10, y(9), l.SelectedBorderColor()},
        {"content width: the strip begins", W, 5, RGB(0xC0, 0, 0) /* the up arrow */},
    };
    Capture shot(l.hWnd());
    for (const Sample& s : samples) EXPECT_EQ(shot.At(s.x, s.y), s.colour) << s.what;
    // the playing row's text has the playing colour, a marked row's the selected colour
    auto rowHas = [&](int r, COLORREF c) {
        for (int yy = y(r) + 1; yy <= y(r) + hT; ++yy)
            for (int x = 2; x < W - 10; ++x)
                if (shot.At(x, yy) == c) return true;
        return false;
    };
    EXPECT_TRUE(rowHas(7, l.PlayedTitleTextColor()));
    EXPECT_TRUE(rowHas(6, l.SelectedTitleTextColor()));
    EXPECT_TRUE(rowHas(2, l.TitleTextColor()));
    EXPECT_FALSE(rowHas(2, l.SelectedTitleTextColor()));

    shot.Save("rows");

    // the drop marker while row 3 is dragged over row 6, then the reorder
    HWND h = l.hWnd();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(40, RowY(l, 3)));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(40, RowY(l, 6)));
    ASSERT_TRUE(l.DropMarkerShown());
    const int marker = static_cast<int>(l.ContentTop()) + 5 * P - 1;
    Capture dragging(h);
    for (int dy = 0; dy < 3; ++dy) EXPECT_EQ(dragging.At(W / 2, marker + dy), 0x7E511Fu) << dy;
    EXPECT_NE(dragging.At(W / 2, marker + 3), 0x7E511Fu);
    SendMessageW(h, WM_LBUTTONUP, 0, At(40, RowY(l, 6)));
    EXPECT_FALSE(l.DropMarkerShown());
    l.GetData(6);
    EXPECT_EQ(l.gFileName, L"C:\\videos\\3.flv");
    EXPECT_EQ(l.Selected, 6);
}

TEST_F(PlayListWin, MouseKeysTipsAndDrops) {
    FrmList& f = FrmList::Get();
    f.Show();
    PlayList& l = f.List;
    ApplySkin(l, LoadPicture(Fixture("skin.bmp")));
    AddRows(l, 8);
    HWND h = l.hWnd();
    std::vector<std::wstring> log;
    l.onRePlay = [&](const std::wstring& file) { log.push_back(L"RePlay " + file); };
    l.onPlayAgain = [&] { log.push_back(L"PlayAgain"); };
    l.onShowMenu = [&] { log.push_back(L"ShowMenu"); };
    l.onMouseMove = [&](int, int, float, float) { log.push_back(L"MouseMove"); };
    l.onOLEDragDrop = [&](DataObject& data, int&, int, int, float x, float y) {
        log.push_back(L"Drop " + data.Files.at(0) + L" " + std::to_wstring(static_cast<int>(x)) + L"," +
                      std::to_wstring(static_cast<int>(y)));
    };

    // clicks, keys, double clicks
    Click(h, 40, RowY(l, 3));
    EXPECT_EQ(l.Selected, 3);
    Key(h, VK_DOWN);
    EXPECT_EQ(l.Selected, 4);
    Key(h, VK_RETURN);
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, At(40, RowY(l, 4)));
    SendMessageW(h, WM_LBUTTONUP, 0, At(40, RowY(l, 4)));
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, At(40, RowY(l, 4)));
    SendMessageW(h, WM_LBUTTONUP, 0, At(40, RowY(l, 4)));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"RePlay C:\\videos\\4.flv", L"PlayAgain", L"PlayAgain"}));
    log.clear();

    // Shift held: a click takes in the range; Delete removes it
    Modifiers(true, false);
    SendMessageW(h, WM_KEYDOWN, VK_SHIFT, 1);
    Click(h, 40, RowY(l, 6));
    Modifiers(false, false);
    SendMessageW(h, WM_KEYUP, VK_SHIFT, 0xC0000001);
    EXPECT_EQ(l.Selected, 4);
    Key(h, VK_DELETE);
    EXPECT_EQ(l.ListCount, 5);
    l.GetData(4);
    EXPECT_EQ(l.gFileName, L"C:\\videos\\7.flv");
    EXPECT_EQ(l.Playing, 0) << "the playing row went with the range";

    // Ctrl+A marks every row
    CtrlA(h);
    for (int r = 1; r <= l.ListCount; ++r) EXPECT_TRUE(l.Look(r).Marked) << r;
    log.clear();

    // right clicks: on a marked row and below the rows
    Press(h, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 40, RowY(l, 2));
    EXPECT_EQ(l.Selected, 2);
    Press(h, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 40, 130);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"ShowMenu", L"ShowMenu"}));
    log.clear();

    // tips: a cut title and a short one; moving over the surface raises MouseMove
    l.Clear();
    AddRows(l, 5);
    SendMessageW(h, WM_MOUSEMOVE, 0, At(40, RowY(l, 5)));
    EXPECT_EQ(tooltips::WindowTip(h), L"歌名:" + std::wstring(kTitles[4]));
    EXPECT_TRUE(l.EllipsisShown(5));
    SendMessageW(h, WM_MOUSEMOVE, 0, At(40, RowY(l, 3)));
    EXPECT_EQ(tooltips::WindowTip(h), L"");
    EXPECT_TRUE(log.empty()) << "moves over rows raise no MouseMove";
    SendMessageW(h, WM_MOUSEMOVE, 0, At(40, 120));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"MouseMove"}));
    log.clear();

    // drops: on a row (relative to it), on the surface, on the content box's last pixel row
    auto drop = [&](int x, int y) {
        std::wstring file = L"C:\\a.flv";
        size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
        HGLOBAL mem = GlobalAlloc(GHND, bytes);
        auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
        df->pFiles = sizeof(DROPFILES);
        df->pt = POINT{x, y};
        df->fWide = TRUE;
        wcscpy(reinterpret_cast<wchar_t*>(df + 1), file.c_str());
        GlobalUnlock(mem);
        SendMessageW(h, WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
    };
    drop(30, (2 - 1) * l.Pitch() + 4);
    drop(30, 130);
    drop(30, 5 * l.Pitch());
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Drop C:\\a.flv 30,4", L"Drop C:\\a.flv 30,130"}));

    // the down arrow repeats every 50 ms until released; the thumb drags the content
    AddRows(l, 25);
    HWND down = l.PicDol.hWnd();
    SendMessageW(down, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_TRUE(PumpUntil([&] { return l.ThumbTop() >= 12; }, 5000));
    SendMessageW(down, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_FALSE(l.tmrScroll.Enabled());
    EXPECT_LT(l.ContentTop(), 0);
    HWND thumb = l.PicDrsnik.hWnd();
    SendMessageW(thumb, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageW(thumb, WM_MOUSEMOVE, MK_LBUTTON, At(5, 5 - 1000));
    SendMessageW(thumb, WM_LBUTTONUP, 0, At(5, 5 - 1000));
    EXPECT_EQ(l.ThumbTop(), 0);
    EXPECT_EQ(l.ContentTop(), 0);
    EXPECT_EQ(l.Value(), 0);
}

// Scrolling copies what the window shows and paints only what comes into view: what the window
// shows afterwards must be what the control paints from scratch.
TEST_F(PlayListWin, ScrolledWindowShowsWhatThePaintingDraws) {
    FrmList& f = FrmList::Get();
    f.Show();
    PlayList& l = f.List;
    ApplySkin(l, LoadPicture(Fixture("skin.bmp")));
    AddRows(l, 40);
    l.Play(9);
    HWND h = l.hWnd();
    UpdateWindow(h);
    auto same = [&](const char* what) {
        Capture painted(h);
        HDC window = GetDC(h);
        long differ = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < l.ContentWidth(); ++x)
                if (GetPixel(window, x, y) != painted.At(x, y)) ++differ;
        ReleaseDC(h, window);
        EXPECT_EQ(differ, 0) << what;
    };
    for (int r = 1; r <= 40; ++r) {
        l.SelectIndex(r);
        UpdateWindow(h);
    }
    same("selected down to the last row");
    for (int r = 40; r >= 20; --r) {
        Key(h, VK_UP);
        UpdateWindow(h);
    }
    same("moved up with the arrow key");
    CtrlA(h);
    l.SelectIndex(40);
    l.Remove(40);
    l.Remove(39);
    l.Remove(20);
    UpdateWindow(h);
    same("rows removed at the bottom");
}

TEST_F(PlayListWin, StoredPropertiesRoundTrip) {
    FrmStored& f = FrmStored::Get();
    PlayList& l = f.List;
    EXPECT_EQ(l.BackgroundColor(), 0x123456u) << "keys are read without regard to case";
    EXPECT_EQ(l.TitleTextColor(), 0x654321u);
    EXPECT_EQ(l.Tpl().lblevilka0.ForeColor, 0x654321u);
    EXPECT_EQ(l.SelectedBorderColor(), 0x8A6544u);
    EXPECT_EQ(l.PlayedBorderColor(), 0x40C0u);
    EXPECT_EQ(l.Picture().PixelWidth(), 75);
    EXPECT_EQ(l.BackColor(), 0x123456u) << "the control's own background too";

    PropertyBag saved = l.SaveProperties();
    EXPECT_EQ(saved.Keys(), (std::vector<std::wstring>{L"BackgroundColor", L"TitleTextColor", L"Picture"}));
    EXPECT_EQ(saved.ReadProperty(L"TitleTextColor", 0), 0x654321);
    l.BackgroundColor(0xFEF5E9);
    l.TitleTextColor(0xA76D46);
    l.Picture(Picture());
    EXPECT_EQ(l.SaveProperties().Count(), 0u) << "defaults are not stored";

    FrmList& plain = FrmList::Get();
    EXPECT_EQ(plain.List.BackgroundTimeColor(), 0xFAE2B7u);
    EXPECT_EQ(plain.List.SaveProperties().Count(), 0u);
}

TEST_F(PlayListWin, DrawingObjectsComeBack) {
    auto round = [] {
        FrmList& f = FrmList::Get();
        f.Show();
        ApplySkin(f.List, LoadPicture(Fixture("skin.bmp")));
        AddRows(f.List, 40);
        f.List.Play(3);
        f.List.SelectIndex(35);
        UpdateWindow(f.List.hWnd());
        { Capture shot(f.List.hWnd()); }
        f.Unload();
        DoEvents();
    };
    round();  // warm-up: fonts, classes, tool tips
    const testsupport::GdiObjects start;
    ASSERT_GT(start.Size(), 0u);
    for (int i = 0; i < 5; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}

// Screenshots (BMP, turned into PNG after the run): a scrolled 30-row list with a playing row, a
// Shift range and Chinese titles, and the same list dragged.
TEST_F(PlayListWin, Screenshots) {
    FrmList& f = FrmList::Get();
    f.Show();
    PlayList& l = f.List;
    l.Move(10, 10, 260, 200);
    ApplySkin(l, LoadPicture(Fixture("skin.bmp")));
    l.SetScroller(l.ScorllBGWidht, true, true, true, l.ScorllUpWidht, l.ScorllUpHeight, l.ScorllDownWidht,
                  l.ScorllDownHeight, l.GUI_SSDrsnikMiniVina);
    AddRows(l, 30);
    l.Play(12);
    l.SelectIndex(20);
    l.SelectIndex(10);
    l.NanMultiSelect = 1;
    l.ms(13);
    l.Value(40);
    Capture(l.hWnd()).Save("playlist_scrolled");
    HWND h = l.hWnd();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(40, RowY(l, 15)));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(40, RowY(l, 18) + 3));
    Capture(l.hWnd()).Save("playlist_dragging");
    SendMessageW(h, WM_LBUTTONUP, 0, At(40, RowY(l, 18) + 3));
    EXPECT_EQ(l.Selected, 18);
}
