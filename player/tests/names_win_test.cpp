// Names the system's code page cannot hold ("niño 한국 🎬": ñ, Hangul and an emoji, none of them in
// code page 936) through the lists of InfoList.dat and a restart of the program, as a user meets
// them: a file of such a name in a folder of such a name played and then taken from 最近播放, an
// address of such a path played from 播放网址 and then taken from its history, and a download into
// a folder of such a name queued and then run by the manager of the next start. The files are real
// ones the test makes; the address is served by the playback peer, the download by the fake sites.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/frm_add_url.h"
#include "commands/frm_menu.h"
#include "online/download_queue.h"
#include "online/frm_down_load.h"
#include "online/frm_new_down.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/form.h"
#include "runtime/forms/pump.h"
#include "startup/media_state.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/fake_sites.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"

namespace {

using online::FrmDownLoad;
using online::FrmNewDown;
using player::Frmmain;

const std::wstring kName = L"niño 한국 🎬";

std::wstring Store() { return PubModel::GetAppPath() + L"InfoList.dat"; }

std::wstring Clip() {
    return runtime::FromUtf8(testsupport::HostPath(testsupport::Env("ZAVFLV_PLAYBACK_FIXTURES"))) + L"\\clipA.flv";
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

bool StartsWith(const std::wstring& text, const std::wstring& head) { return text.rfind(head, 0) == 0; }

// For the eye (ZAVFLV_SHOTS): the window as the screen shows it, as NAME.bmp.
void Shot(HWND window, const char* name) {
    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    if (dir.empty()) return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    testsupport::SaveWindowBitmap(window, testsupport::HostPath(dir + "/" + name + ".bmp"));
}

// A press and release inside a button, as a user clicks it.
void Click(HWND button) {
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

class NamesOutsideTheCodePage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 936u) << "the program's own Chinese system";
        // this program's folder is its own (its InfoList.dat is no other test's); the skin comes
        // from the folder of the player's tests, where the build puts it
        const std::wstring skins = PubModel::GetAppPath() + L"Skin";
        CreateDirectoryW(skins.c_str(), nullptr);
        CopyFileW((PubModel::GetAppPath() + L"..\\Skin\\Vista.skn").c_str(), (skins + L"\\Vista.skn").c_str(), FALSE);
        DeleteFileW(Store().c_str());
    }
    void TearDown() override {
        Quit();
        DeleteFileW(Store().c_str());
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
    }
    Frmmain& Start() {
        Frmmain& f = player_test::StartMainWindow(tmp);
        runtime::DoEvents();
        return f;
    }
    // The program's end: every window of it unloaded, nothing kept but its files.
    void Quit() {
        if (FrmNewDown::IsLoaded()) FrmNewDown::Get().Unload();
        if (FrmDownLoad* m = FrmDownLoad::Instance()) {
            m->CancelForExit();
            m->Unload();
        }
        if (Frmmain* f = Frmmain::Instance()) f->Unload();
        runtime::UnloadAllForms();
        EXPECT_TRUE(runtime::PumpUntil([] { return runtime::Forms().empty(); }, 10000));
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
    }
    // The item plays: its picture's time runs, no failure is shown.
    static bool Plays(Frmmain& f, const std::wstring& media) {
        runtime::PumpUntil(
            [&] { return StartsWith(f.LabTime.Caption(), L"播放中 00:01") || StartsWith(f.LabStatus.Caption(), L"播放失败"); },
            20000);
        return startup::gCurrentMedia == media && StartsWith(f.LabTime.Caption(), L"播放中 00:01");
    }
    static std::string Shown(Frmmain& f) {
        return runtime::ToUtf8(L"status \"" + f.LabStatus.Caption() + L"\", time \"" + f.LabTime.Caption() +
                               L"\", media \"" + startup::gCurrentMedia + L"\"");
    }
    startup_test::TempFolder tmp;
};

TEST_F(NamesOutsideTheCodePage, RecentPlaysKeepTheNameOverARestart) {
    const std::wstring folder = tmp / kName;
    const std::wstring file = folder + L"\\" + kName + L".flv";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(Clip().c_str(), file.c_str(), TRUE));
    {
        Frmmain& f = Start();
        f.PlayList.AddItem(file, L"", kName, L"0", 0, L"", L"");
        f.PlayList.Play(1);
        ASSERT_TRUE(Plays(f, file)) << Shown(f);
        f.bStop.onClick();
    }
    Quit();

    Frmmain& f = Start();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    EXPECT_EQ(runtime::ToUtf8(menu.mNewList(1).Caption()), runtime::ToUtf8(kName));
    EXPECT_EQ(runtime::ToUtf8(menu.mNewList(1).Tag), runtime::ToUtf8(file));
    menu.mNewList(1).Click();  // 文件 > 最近播放 > the entry
    EXPECT_TRUE(Plays(f, file)) << Shown(f);
    Shot(f.hWnd(), "names_recent_played");
}

TEST_F(NamesOutsideTheCodePage, TheAddressHistoryKeepsThePathOverARestart) {
    // the peer serves the file the test puts under its folder "named", found by the request's path
    // percent-decoded as UTF-8
    const std::string peers = testsupport::BinaryDir() + "\\playback-peers";
    const auto ports = testsupport::ReadKeyValues(peers + "\\ports.env");
    ASSERT_NE(ports.find("CUT"), ports.end());
    const std::wstring served = runtime::FromUtf8(peers) + L"\\named\\" + kName;
    CreateDirectoryW(served.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(Clip().c_str(), (served + L"\\" + kName + L".flv").c_str(), FALSE));
    const std::wstring address =
        L"http://127.0.0.1:" + runtime::FromUtf8(ports.at("CUT")) + L"/named/" + kName + L"/" + kName + L".flv";
    {
        Frmmain& f = Start();
        commands::FrmAddUrl& d = commands::FrmAddUrl::Get();  // 文件 > 播放网址
        d.Combo1.Text(address);
        d.XpCommand1.onClick();  // 播放
        ASSERT_TRUE(Plays(f, address)) << Shown(f);
        f.bStop.onClick();
    }
    Quit();

    Frmmain& f = Start();
    commands::FrmAddUrl& d = commands::FrmAddUrl::Get();
    ASSERT_EQ(d.Combo1.ListCount(), 1);
    EXPECT_EQ(runtime::ToUtf8(d.Combo1.List(0)), runtime::ToUtf8(address));
    d.Show();
    d.Combo1.ListIndex(0);  // taken from the history
    Shot(d.hWnd(), "names_address_history");
    d.XpCommand1.onClick();
    EXPECT_TRUE(Plays(f, address)) << Shown(f);
}

TEST_F(NamesOutsideTheCodePage, ADownloadIntoAFolderOfTheNameRunsAfterARestart) {
    ASSERT_FALSE(testsupport::FakeSitesHost().empty());
    const std::wstring site = L"http://" + runtime::FromUtf8(testsupport::FakeSitesHost());
    const std::wstring folder = tmp / kName;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring target = folder + L"\\plain.flv";
    {
        Frmmain& f = Start();
        // the manager open, its queue at rest until the program's end
        FrmDownLoad& m = FrmDownLoad::Get();
        m.Timer1.Enabled(false);
        m.ShowNormal();
        // 下载到本地 on a playlist row, into the folder
        f.PlayList.AddItem(site + L"/flv/plain.flv", L"", L"plain", L"0", 0, L"", L"");
        f.PlayList.Selected = 1;
        commands::FrmMenu::Get().mDownLoadFile.Click();
        ASSERT_TRUE(FrmNewDown::IsLoaded());
        FrmNewDown& d = FrmNewDown::Get();
        ASSERT_TRUE(runtime::PumpUntil([&] { return !d.Resolving(); }, 10000));
        d.Combo1.Text(folder);
        Click(d.XpCommand2.hWnd());  // 确定
        ASSERT_TRUE(runtime::PumpUntil([] { return !FrmNewDown::IsLoaded(); }, 10000));
        ASSERT_EQ(m.Queue().Rows().size(), 1u);
        EXPECT_EQ(FileSize(target), -1) << "not run yet";
    }
    Quit();

    Frmmain& f = Start();
    FrmDownLoad& m = FrmDownLoad::Get();  // 文件 > 下载管理
    m.ShowNormal();
    EXPECT_FALSE(StartsWith(m.LblStatus.Caption(), L"已忽略")) << runtime::ToUtf8(m.LblStatus.Caption());
    ASSERT_EQ(m.Queue().Rows().size(), 1u) << "the task is there";
    EXPECT_TRUE(runtime::PumpUntil([&] { return FileSize(target) == 4096 && m.Queue().Rows().empty(); }, 30000))
        << runtime::ToUtf8(m.LblStatus.Caption());
    // and the dialog offers the folder again
    f.PlayList.AddItem(site + L"/flv/again.flv", L"", L"again", L"0", 0, L"", L"");
    f.PlayList.Selected = 1;
    commands::FrmMenu::Get().mDownLoadFile.Click();
    ASSERT_TRUE(FrmNewDown::IsLoaded());
    FrmNewDown& d = FrmNewDown::Get();
    std::vector<std::string> offered;
    for (int i = 0; i < d.Combo1.ListCount(); ++i) offered.push_back(runtime::ToUtf8(d.Combo1.List(i)));
    EXPECT_EQ(offered, std::vector<std::string>{runtime::ToUtf8(folder)});
    EXPECT_EQ(runtime::ToUtf8(d.Combo1.Text()), runtime::ToUtf8(folder));
    Shot(d.hWnd(), "names_download_folder");
}

}  // namespace
