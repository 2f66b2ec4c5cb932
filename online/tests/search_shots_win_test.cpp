// The search window and the add-results window on the screen, saved for a look (ZAVFLV_SHOTS):
// idle, searching (red caption, the animation at two frames), finished, and the add-results window
// at work. What the pictures must show is checked on the screen's pixels as well.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "online/tests/search_fixture.h"
#include "runtime/forms/timer.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"

using namespace search_test;

namespace {

// Above the windows other test programs show on the same display meanwhile: the checks read the
// screen.
void OnTop(runtime::Form& f) { SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Until the thread has nothing left to do: only for a window at rest.
void Settled() { runtime::PumpUntil([] { return !runtime::EventsPending(); }, 5000); }

// Paints what waits to be painted and puts the picture on the screen without running anything
// else, so a shot taken inside a timer tick shows that moment as the user sees it: pumping there
// would run the rest of a search, and a search on a fast server keeps the thread busy until it
// ends. (Under Wine a window's picture reaches the screen when the thread looks at its queue and
// finds nothing it asked for.)
void Shot(runtime::Form& f, const std::string& name) {
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG none;
    PeekMessageW(&none, nullptr, WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    if (!dir.empty()) { EXPECT_TRUE(testsupport::SaveWindowBitmap(f.hWnd(), testsupport::HostPath(dir + "/" + name + ".bmp"))); }
}

// How many screen pixels inside the control's window have `colour`.
int PixelsOf(HWND window, COLORREF colour) {
    RECT r{};
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += GetPixel(screen, x, y) == colour;
    ReleaseDC(nullptr, screen);
    return n;
}

// The screen pixels of the frame's caption strip that are red (the text's edges are blended).
int RedCaptionPixels(online::FrmSearch& s) {
    RECT r{};
    GetWindowRect(s.Frame1.hWnd(), &r);
    HDC screen = GetDC(nullptr);
    int n = 0;
    for (int y = r.top; y < r.top + 14; ++y)
        for (int x = r.left; x < r.left + 300; ++x) {
            COLORREF c = GetPixel(screen, x, y);
            n += GetRValue(c) > 200 && GetGValue(c) < 90 && GetBValue(c) < 90;
        }
    ReleaseDC(nullptr, screen);
    return n;
}

}  // namespace

TEST_F(SearchTest, ScreenshotsOfEveryState) {
    online::FrmSearch& s = Open();
    OnTop(s);
    SetForegroundWindow(s.hWnd());
    s.Text1.Text(L"小狗");
    Settled();
    Shot(s, "search_idle");
    EXPECT_EQ(RedCaptionPixels(s), 0);

    s.Combo1.ListIndex(0);
    s.Text1.Text(L"big500");
    s.XpCommand1_Click();
    int shots = 0, firstFrame = -1, firstRows = 0;
    runtime::Timer watch;
    watch.Interval(1);
    watch.onTimer = [&] {
        online::FrmSearch* w = online::FrmSearch::Instance();
        if (!w) return;
        const int rows = w->ListView1.ListItems().Count();
        const int frame = w->GIFPlay1.GIFCurrentFrame();
        const bool take = shots == 0 ? rows >= 40 : rows > firstRows && frame != firstFrame;
        if (!take) return;
        watch.Enabled(false);
        Shot(*w, "search_searching_" + std::to_string(++shots));
        EXPECT_GT(RedCaptionPixels(*w), 20) << "the caption is red";
        EXPECT_GT(PixelsOf(w->GIFPlay1.hWnd(), GetSysColor(COLOR_BTNFACE)), 0);
        firstFrame = frame;
        firstRows = rows;
        if (shots == 2)
            w->XpCommand4_Click();  // the search ends after this page
        else
            watch.Enabled(true);
    };
    watch.Enabled(true);
    ASSERT_TRUE(Finished());
    watch.Enabled(false);
    EXPECT_EQ(shots, 2) << "the animation moved on between the two shots";
    s.ListView1.ListItems().Item(2).Checked(true);
    s.ListView1.ListItems().Item(3).Checked(true);
    s.ListView1.ListItems().Item(3).Selected(true);
    Settled();
    Shot(s, "search_finished");
    EXPECT_EQ(RedCaptionPixels(s), 0);
    EXPECT_GT(PixelsOf(s.Frame1.hWnd(), RGB(0, 0, 255)), 20) << "the finish caption is blue";

    const std::wstring h = L"http://" + Host();
    online::FrmGetURL& g = online::FrmGetURL::Get();
    g.AddRow(L"one", h + L"/video/11.html");
    g.AddRow(L"waits", h + L"/video/never.html");
    g.AddRow(L"three", h + L"/video/13.html");
    g.ShowCounts();
    g.Show(runtime::vbModeless);
    OnTop(g);
    SetForegroundWindow(g.hWnd());
    bool shot = false;
    runtime::Timer atWork;
    atWork.Interval(20);
    atWork.onTimer = [&] {
        online::FrmGetURL* w = online::FrmGetURL::Instance();
        if (!w || w->Label4.Caption() != L"2个文件") return;
        atWork.Enabled(false);
        Shot(*w, "get_url_at_work");
        shot = true;
        EXPECT_EQ(w->ProgressBar1.Value(), 33);
        w->Unload();
    };
    atWork.Enabled(true);
    g.GetUrl(L"飞视网");
    atWork.Enabled(false);
    EXPECT_TRUE(shot);
    EXPECT_EQ(main.list.ListCount, 1);
}

TEST_F(SearchTest, ResultsWithHostileTitles) {
    online::FrmSearch& s = Open();
    OnTop(s);
    SetForegroundWindow(s.hWnd());
    std::wstring keyword = L"小狗[高清] | Tom & Jerry 第1集";
    for (int i = 0; i < 12; ++i) keyword += L" 很长的标题文字";
    ASSERT_TRUE(Search(s, keyword, online::search::YouTube));
    ASSERT_GE(s.ListView1.ListItems().Count(), 3);
    EXPECT_EQ(s.ListView1.ListItems().Item(1).Text(), keyword + L" YouTube 1-1");
    Settled();
    Shot(s, "search_hostile_titles");

    std::wstring huge;
    while (huge.size() < 2000) huge += L"长关键字&[|] ";
    ASSERT_TRUE(Search(s, huge, online::search::YouTube));
    Settled();
    Shot(s, "search_huge_keyword");
    ASSERT_GE(s.ListView1.ListItems().Count(), 3);
}
