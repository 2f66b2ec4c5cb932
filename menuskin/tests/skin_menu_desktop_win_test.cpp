// The menu control with real popup menus on the display: take-over, the frame as the window
// prints it, keys and mnemonics through the menu loop, teardown, and drawing objects, hooks and
// records after many pops. Menu loops end when another window takes the focus, so these run
// alone (LOCKS display).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "menuskin/tests/skin_test_form.h"
#include "runtime/controls/tests/test_util.h"
#include "testsupport/gdicount.h"
#include "winkit/thunk_arena.h"

using namespace skintest;

namespace {

class SkinMenuDesktop : public ctltest::Fixture {};

TEST_F(SkinMenuDesktop, RealPopupTakeOverFrameKeysAndTeardown) {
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
    // the thread hook that finds popup windows stays installed from the first menu control on
    EXPECT_TRUE(menuskin::ctxSkinMenu::WatchingPopups());
    bool watching = false;
    Pop(f,
        [&](HWND) {
            watching = menuskin::ctxSkinMenu::WatchingPopups();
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
    EXPECT_TRUE(watching);
    EXPECT_TRUE(menuskin::ctxSkinMenu::WatchingPopups());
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
    // the margin right of and below the border shows the form beneath, copied before the popup showed
    EXPECT_EQ(px(W + 1, Hh / 2), skintest::kFormColour);
    EXPECT_EQ(px(W / 2, Hh + 1), skintest::kFormColour);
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

TEST_F(SkinMenuDesktop, ManyPopsLeaveNoDrawingObjectsHooksOrRecords) {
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
    // warm-up: the form painted and the system's caches filled before the figure
    UpdateWindow(f.hWnd());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pop());
    runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
    const testsupport::GdiObjects gdi0;
    const std::size_t blocks0 = winkit::ThunkArena::Shared().LiveBlocks();
    const int records0 = x.RecordCount();
    ASSERT_GT(gdi0.Size(), 0u);
    int done = 0;
    for (int i = 0; i < 200; ++i) done += pop() ? 1 : 0;
    runtime::PumpUntil([] { return !runtime::EventsPending(); }, 1000);
    EXPECT_EQ(done, 200);
    printf("GDI objects: %zu before, %ld after 200 pops\n", gdi0.Size(), testsupport::LiveGdiObjects());
    EXPECT_EQ(gdi0.Kept(), std::vector<std::string>{});
    EXPECT_EQ(winkit::ThunkArena::Shared().LiveBlocks(), blocks0);
    EXPECT_EQ(x.PopupCount(), 0);
    EXPECT_EQ(x.FrameCount(), 0);
    EXPECT_EQ(x.RecordCount(), records0);
}

}  // namespace
