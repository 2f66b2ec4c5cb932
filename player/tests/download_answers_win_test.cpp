// A download started from the playlist's 下载到本地 and its dialog, from a slow fake site on
// 127.0.0.1, while the program answers real input held as a hand holds it: as the dialog closes the
// main window activates with the manager's queue tick due at that very moment (the ordering that
// once let the transfer run inside the activation, which holds the input); then a press on the main
// window's 文件 opens its menu, Esc closes it, and a press on the manager's 停止 ends the transfer.
// Several rounds in one run; the drawing objects come back. While a transfer runs the main window
// also plays a clip made by ffmpeg and quits.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "online/download_queue.h"
#include "online/frm_down_load.h"
#include "online/frm_new_down.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/pump.h"
#include "startup/media_state.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/fake_sites.h"
#include "testsupport/gdicount.h"
#include "testsupport/popup.h"
#include "testsupport/responder.h"
#include "testsupport/steps.h"
#include "testsupport/testsupport.h"

namespace {

using online::FrmDownLoad;
using online::FrmNewDown;
using player::Frmmain;

std::wstring Site() { return L"http://" + runtime::FromUtf8(testsupport::FakeSitesHost()); }
std::wstring Store() { return PubModel::GetAppPath() + L"InfoList.dat"; }

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

// Returns once a timer set now with a period of `ms` has come due: any timer of the same period
// armed before it is due as well.
void UntilDue(unsigned ms) {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetTimer(probe, 1, ms, nullptr);
    MSG msg;
    const ULONGLONG give = GetTickCount64() + 5000;  // a watchdog, not a pace
    while (!PeekMessageW(&msg, probe, WM_TIMER, WM_TIMER, PM_REMOVE) && GetTickCount64() < give)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
    KillTimer(probe, 1);
    DestroyWindow(probe);
}

class DownLoadAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(testsupport::FakeSitesHost().empty());
        ClearStore();
    }
    void TearDown() override {
        hand.Stop();
        EndMenu();
        if (FrmNewDown::IsLoaded()) FrmNewDown::Get().Unload();
        if (FrmDownLoad* m = FrmDownLoad::Instance()) {
            m->CancelForExit();
            m->Unload();
        }
        if (Frmmain* f = Frmmain::Instance()) f->Unload();
        runtime::DoEvents();
        ClearStore();
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
    }
    static void ClearStore() {
        PubModel::WriteIniValue(L"DownLoadList", std::nullopt, std::nullopt, Store());
        PubModel::WriteIniValue(L"DownLoadFolder", std::nullopt, std::nullopt, Store());
    }
    // The manager on the right of the screen, beside the main window; its queue timer rests.
    static FrmDownLoad& OpenManager() {
        FrmDownLoad& m = FrmDownLoad::Get();
        m.Timer1.Enabled(false);
        m.ShowNormal();
        RECT r{};
        GetWindowRect(m.hWnd(), &r);
        SetWindowPos(m.hWnd(), nullptr, GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left),
                     GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return m;
    }
    startup_test::TempFolder tmp;
    // (the steps run inside the transfer's loop, whose whole run the test bounds)
    testsupport::Steps hand{30000};
};

TEST_F(DownLoadAnswers, FromThePlaylistTheWindowsAnswerWhileTheTransferRuns) {
    Frmmain& f = player_test::StartMainWindow(tmp);
    // the main window at the top left, as small as its skin lets it be: no press meant for the
    // manager lands on it
    f.Move(0, 0, 200 * runtime::TwipsPerPixel, 150 * runtime::TwipsPerPixel);
    runtime::DoEvents();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    const std::wstring folder = tmp / L"下载";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));

    // the main window's activation, where a pump applies the window's shape with the input held
    bool armed = false, drove = false, heldThere = false;
    FrmDownLoad* manager = nullptr;
    auto activate = f.onActivate;
    f.onActivate = [&, activate] {
        if (armed) {
            armed = false;
            drove = true;
            heldThere = runtime::detail::InputHeld();
            // the queue's tick comes due now, inside the activation
            manager->Timer1.Enabled(true);
            UntilDue(manager->Timer1.Interval());
        }
        if (activate) activate();
    };

    std::unique_ptr<testsupport::GdiObjects> before;
    constexpr int kRounds = 4;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round == 2) {
            // the shared objects (cursors, skinned bars, brushes) are made by the first round
            PubModel::gCoolScrollBars.reset();
            before = std::make_unique<testsupport::GdiObjects>();
        }
        FrmDownLoad& m = OpenManager();
        manager = &m;
        const std::wstring name = L"answer" + std::to_wstring(round);
        const std::wstring target = folder + L"\\" + name + L".flv";
        // (the dialog takes an address that ends with ".flv")
        f.PlayList.AddItem(Site() + L"/dl/" + name + L".flv?size=2000000&rate=200000&type=.flv", L"", name, L"0", 0, L"",
                           L"");
        f.PlayList.Selected = f.PlayList.ListCount;
        menu.mDownLoadFile.Click();
        ASSERT_TRUE(FrmNewDown::IsLoaded());
        FrmNewDown& d = FrmNewDown::Get();
        ASSERT_TRUE(runtime::PumpUntil([&] { return !d.Resolving(); }, 10000));
        d.Combo1.Text(folder);
        // the main window right under the dialog: it is the one activated as the dialog closes
        SetWindowPos(f.hWnd(), d.hWnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

        auto row = [&m]() -> const online::TaskRow* {
            const auto& rows = m.Queue().Rows();
            return rows.empty() ? nullptr : &rows.front();
        };
        auto done = [&] {
            const online::TaskRow* r = row();
            return r ? r->cells[online::kColDone] : std::wstring();
        };
        auto menuOpen = [] { return testsupport::OwnPopupMenu() != nullptr; };
        std::wstring doneAtMenu;
        hand.Do([&] { armed = true; })
            .Press([&] { return d.XpCommand2.hWnd(); })  // 确定
            .Until([&] { return m.DL1.InDL() && !done().empty() && done() != L"0"; })
            .Press([&] { return f.mFile.hWnd(); })  // 文件
            .Until(menuOpen)
            .Do([&] { doneAtMenu = done(); })
            .Key(VK_ESCAPE)
            .Until([&] { return !menuOpen(); })
            .Until([&] { return done() != doneAtMenu; })  // the transfer goes on after the menu
            .Press([&] { return m.cmdStop.hWnd(); });     // 停止
        hand.Start();
        // the hand's steps run inside the transfer's loop; the transfer's own end (the file whole)
        // means the presses waited until then
        const bool answered = runtime::PumpUntil(
            [&] { return (hand.Done() && !m.DL1.InDL()) || FileSize(target) >= 0; }, 60000);
        const size_t reached = hand.Next();
        hand.Stop();
        EXPECT_TRUE(drove) << "the main window activated as the dialog closed";
        EXPECT_TRUE(heldThere) << "its activation holds the input";
        ASSERT_TRUE(answered) << "step " << reached;
        ASSERT_EQ(FileSize(target), -1) << "the transfer ran to its end: the presses waited until then (step "
                                        << reached << ")";
        ASSERT_TRUE(row());
        EXPECT_EQ(row()->icon, online::kIconStopped) << "stopped";
        EXPECT_TRUE(m.cmdDownload.Enabled());
        EXPECT_FALSE(m.cmdStop.Enabled());
        const long long part = FileSize(target + L".part");
        EXPECT_GT(part, 0);
        EXPECT_LT(part, 2000000);
        // stopped: nothing more arrives
        runtime::DoEvents();
        EXPECT_FALSE(m.DL1.InDL());
        EXPECT_EQ(FileSize(target + L".part"), part);

        // the next round on a manager loaded afresh (a stop holds the queue until then)
        m.CancelForExit();
        m.Unload();
        ClearStore();
        f.PlayList.Remove(f.PlayList.ListCount);
        ASSERT_TRUE(runtime::PumpUntil([] { return !FrmDownLoad::IsLoaded() && !FrmNewDown::IsLoaded(); }, 10000));
    }
    f.onActivate = activate;
    runtime::DoEvents();
    PubModel::gCoolScrollBars.reset();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Kept(), std::vector<std::string>{});
}

// While a transfer runs, the main window plays a clip at a press on its play button and quits at a
// press on its exit button (the question answered yes): the transfer ends with the program.
TEST_F(DownLoadAnswers, WhileATransferRunsTheMainWindowPlaysAndQuits) {
    Frmmain& f = player_test::StartMainWindow(tmp);
    const std::string clips = testsupport::HostPath(testsupport::Env("ZAVFLV_PLAYBACK_FIXTURES"));
    const std::wstring clip = runtime::FromUtf8(clips) + L"\\clipA.flv";
    ASSERT_GT(FileSize(clip), 0);
    f.PlayList.AddItem(clip, L"", L"clipA", L"0", 0, L"", L"");
    f.PlayList.Selected = 1;
    const std::wstring folder = tmp / L"下载";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring target = folder + L"\\quit.flv";
    FrmDownLoad& m = OpenManager();
    // the main window in front: its play button is where the manager stands now
    SetWindowPos(f.hWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(m.AddTask(L"quit", target, Site() + L"/dl/quit.flv?size=3000000&rate=200000", folder));
    m.Timer1.Enabled(true);
    testsupport::TestResponder answers;
    answers.MsgBox(runtime::vbYes);  // 确定要退出 Zav FLV播放器 吗？
    auto moving = [&m] {
        const auto& rows = m.Queue().Rows();
        return m.DL1.InDL() && !rows.empty() && rows.front().cells[online::kColDone] != L"0";
    };
    hand.Until(moving)
        .Press([&] { return f.bPlay.hWnd(); })
        .Until([&] { return startup::gMediaKind == L"flv" && startup::gCurrentMedia == clip && !startup::gStopped; })
        .Until(moving)  // the transfer goes on
        .Press([&] { return f.bExit.hWnd(); });
    hand.Start();
    const bool quit = runtime::PumpUntil([&] { return !Frmmain::IsLoaded() || FileSize(target) >= 0; }, 60000);
    const size_t reached = hand.Next();
    hand.Stop();
    ASSERT_TRUE(quit) << "step " << reached;
    EXPECT_FALSE(Frmmain::IsLoaded()) << "the program quit (step " << reached << ")";
    EXPECT_FALSE(FrmDownLoad::IsLoaded());
    EXPECT_EQ(FileSize(target), -1) << "the transfer ended with the program";
    EXPECT_GT(FileSize(target + L".part"), 0);
}

}  // namespace
