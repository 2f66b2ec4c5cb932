// The new-download dialog and the download manager under Wine, with the real download control
// against the fake sites: tasks in turn, completion, failed tasks while the next runs, pause and
// resume, exit during a transfer, the dialog's checks and its closing while it resolves, the
// drawing objects after a queue of ten, the toolbar under real presses while a transfer runs, and
// a file of the same name kept unless the user says yes. Screenshots go to $ZAVFLV_SHOTS.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "online/download_rules.h"
#include "online/download_windows.h"
#include "online/frm_down_load.h"
#include "online/frm_new_down.h"
#include "online/onlineforms.h"
#include "online/tests/hostile_closed.h"
#include "runtime/controls/canvas.h"
#include "runtime/controls/tests/list_keys.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "runtime/inet/fetch.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"
#include "startup/settings.h"
#include "testsupport/fake_sites.h"
#include "testsupport/gdicount.h"
#include "testsupport/read_file.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/steps.h"
#include "testsupport/testsupport.h"

using online::FrmDownLoad;
using online::FrmNewDown;

namespace {

std::wstring Host() { return runtime::FromUtf8(testsupport::FakeSitesHost()); }
std::wstring Site() { return L"http://" + Host(); }
std::wstring Store() { return PubModel::GetAppPath() + L"InfoList.dat"; }

std::vector<std::wstring> StoredKeys(const std::wstring& section) {
    std::vector<std::wstring> keys;
    PubModel::GetIniKeys(keys, section, Store());
    if (!keys.empty()) keys.erase(keys.begin());
    return keys;
}

long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return -1;
    return (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

void Shot(HWND window, const char* name) {
    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    if (dir.empty()) return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    runtime::DoEvents();
    testsupport::SaveWindowBitmap(window, testsupport::HostPath(dir + "/" + name + ".bmp"));
}

// The screen pixels of a label of the status strip (white) that differ from its caption drawn plainly.
int StatusTextMismatches(FrmDownLoad& m, runtime::Label& label) {
    constexpr float tw = runtime::TwipsPerPixel;
    POINT at{static_cast<LONG>(label.Left() / tw), static_cast<LONG>(label.Top() / tw)};
    ClientToScreen(m.Box2.hWnd(), &at);
    const RECT r{at.x, at.y, at.x + static_cast<LONG>(label.Width() / tw), at.y + static_cast<LONG>(label.Height() / tw)};
    runtime::Font font = label.Font();
    return testsupport::PlainTextMismatches(r, label.Caption(), font.Handle(), runtime::ColorRef(label.ForeColor()),
                                            RGB(255, 255, 255));
}

// A press and release inside a toolbar button, as a user clicks it.
void Click(controls::FlatCmd& b) {
    SendMessageW(b.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(b.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}
void Click(controls::XpCommand& b) {
    SendMessageW(b.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(b.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The watchdog of a wait: a condition that never comes fails the test instead of hanging it.
bool Until(const std::function<bool()>& done, unsigned long ms = 30000) { return runtime::PumpUntil(done, ms); }

// What a thread timer does when it fires once (a user's later action).
std::function<void()> g_later;
int g_ticks = 0;  // of a thread timer that counts
void CALLBACK RunLater(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (auto f = std::move(g_later)) f();
}

class DownLoadWindows : public ctltest::Fixture {
protected:
    void SetUp() override {
        ctltest::Fixture::SetUp();
        ASSERT_FALSE(Host().empty());
        PubModel::WriteIniValue(L"DownLoadList", std::nullopt, std::nullopt, Store());
        PubModel::WriteIniValue(L"DownLoadFolder", std::nullopt, std::nullopt, Store());
        folder = ctltest::TempFolder(L"mgr39_下载");
        // process numbers come again in a new Wine session: folders an earlier run made in it go too
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        online::InstallDownLoadWindows([this](const std::wstring& t, const std::wstring& i) { balloons.push_back(t + L"/" + i); },
                                       [this] { return startup::Settings(configFile); });
    }
    void TearDown() override {
        script.Stop();
        ctltest::Fixture::TearDown();
        online::SetDownLoadWindows(nullptr);
        EXPECT_FALSE(online::IsDownLoadOpen);
    }
    // A task as the dialog queues it.
    void Add(FrmDownLoad& m, const std::wstring& name, const std::wstring& path) {
        ASSERT_TRUE(m.AddTask(name, folder + L"\\" + name + L".flv", Site() + path, folder));
    }
    int Rows() { return FrmDownLoad::Get().ListView1.ListItems().Count(); }
    runtime::ListItem& Row(int i) { return FrmDownLoad::Get().ListView1.ListItems()(i); }
    std::string Toolbar() {
        FrmDownLoad& m = FrmDownLoad::Get();
        return std::string() + (m.cmdDownload.Enabled() ? "S" : "-") + (m.cmdPause.Enabled() ? "P" : "-") +
               (m.cmdStop.Enabled() ? "T" : "-") + (m.CmdResume.Enabled() ? "R" : "-");
    }
    void ExitManager() {
        testsupport::TestResponder r;
        r.MsgBox(runtime::vbYes);
        Click(FrmDownLoad::Get().FlatCmd2);
        EXPECT_TRUE(Until([] { return !FrmDownLoad::IsLoaded(); }));
    }
    std::wstring folder;
    std::wstring configFile;  // the settings file the dialogs read the site hosts from
    std::vector<std::wstring> balloons;
    // A user's actions during a transfer, from the message loops that the transfer runs (inside a
    // timer tick of the manager); the test's own waits bound them.
    testsupport::Steps script{60000};
};

}  // namespace

TEST_F(DownLoadWindows, ManagerWindowAsLoaded) {
    FrmDownLoad& m = FrmDownLoad::Get();
    EXPECT_TRUE(online::IsDownLoadOpen);
    m.ShowNormal();
    RECT c{};
    GetClientRect(m.hWnd(), &c);
    EXPECT_EQ(c.right, 586);
    EXPECT_EQ(c.bottom, 434);
    ASSERT_EQ(m.ListView1.ColumnHeaders().Count(), 8);
    const wchar_t* headers[] = {L"名称", L"大小", L"已完成", L"进度", L"速度", L"剩余时间", L"保存路径", L"原始地址"};
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(m.ListView1.ColumnHeaders()(i).Text(), headers[i - 1]);
    EXPECT_NEAR(m.ListView1.ColumnHeaders()(1).Width() / m.ListView1.Width(), 0.25, 0.01);
    EXPECT_NEAR(m.ListView1.ColumnHeaders()(7).Width() / m.ListView1.Width(), 0.30, 0.01);
    EXPECT_EQ(Toolbar(), "S---");
    EXPECT_EQ(m.Label7.Caption(), L"剩余：0个未下载");
    HMENU sys = GetSystemMenu(m.hWnd(), FALSE);
    EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "no Close in the system menu";
    EXPECT_EQ(m.ImageList1.Count(), 6);
    Shot(m.hWnd(), "download_manager_empty");

    // minimising hides it; the menu command brings it back in the normal state
    m.WindowState(runtime::vbMinimized);
    EXPECT_TRUE(Until([&] { return !m.Visible(); }));
    online::Online().ShowDownLoad();
    EXPECT_TRUE(m.Visible());
    EXPECT_EQ(m.WindowState(), runtime::vbNormal);
    // a timer tick over an empty queue changes nothing
    runtime::PumpUntil([] { return false; }, 30);
    EXPECT_EQ(m.Label7.Caption(), L"剩余：0个未下载");
    ExitManager();
}

TEST_F(DownLoadWindows, TasksInTurnFailuresMarkedAndTheNextRuns) {
    FrmDownLoad& m = FrmDownLoad::Get();
    m.Timer1.Enabled(false);  // the four tasks are queued before the first tick
    Add(m, L"a", L"/flv/a.flv?size=5000");
    Add(m, L"missing", L"/status/404");
    Add(m, L"broken", L"/status/500");
    Add(m, L"b 视频", L"/flv/b.flv?size=3000");
    EXPECT_EQ(StoredKeys(L"DownLoadList").size(), 4u);
    m.Timer1.Enabled(true);
    ASSERT_TRUE(Until([&] { return Rows() == 2 && !m.Queue().Busy(); })) << Rows();
    EXPECT_EQ(FileSize(folder + L"\\a.flv"), 5000);
    EXPECT_EQ(FileSize(folder + L"\\b 视频.flv"), 3000);
    EXPECT_EQ(balloons, (std::vector<std::wstring>{L"ZavFlv播放器/a 下载完成！", L"ZavFlv播放器/b 视频 下载完成！"}));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(Row(i).SmallIcon(), online::kIconFailed) << i;
        EXPECT_NE(Row(i).SubItems(online::kColTimeLeft), L"99:99:99") << "the reason is shown";
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder + L"\\missing.flv")));
    // the failed tasks keep their entries; the completed ones left the store
    std::vector<std::wstring> keys = StoredKeys(L"DownLoadList");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].substr(0, 8), L"missing|");
    EXPECT_EQ(Toolbar(), "-PT-") << "a completion leaves the toolbar as it was";
    ExitManager();
}

TEST_F(DownLoadWindows, PauseResumeThenExitLeavesAPartAndAUsableEntry) {
    FrmDownLoad& m = FrmDownLoad::Get();
    m.ShowNormal();
    Add(m, L"slow", L"/dl/slow.flv?size=4000000&rate=200000");
    Add(m, L"next", L"/flv/next.flv");
    testsupport::TestResponder r;
    r.MsgBox(runtime::vbYes);  // the exit's question
    std::wstring before;
    script.When([&] { return Row(1).SubItems(online::kColDone) != L"0"; },
         [&] {
             EXPECT_EQ(Row(1).SmallIcon(), online::kIconDownloading);
             EXPECT_EQ(Toolbar(), "-PT-");
             EXPECT_EQ(m.LblStatus.Caption(), L"正在下载：slow");
             EXPECT_EQ(m.Label7.Caption(), L"剩余：1个未下载");
             Click(m.cmdPause);
             EXPECT_TRUE(m.DL1.CPause());
             EXPECT_EQ(Row(1).SmallIcon(), online::kIconPaused);
             EXPECT_EQ(Toolbar(), "--TR");
             Shot(m.hWnd(), "download_manager_paused");
         })
        .Do([&] {
             Click(m.CmdResume);
             EXPECT_EQ(Toolbar(), "-PT-");
             EXPECT_EQ(Row(1).SmallIcon(), online::kIconDownloading);
             before = Row(1).SubItems(online::kColDone);
         })
        .When([&] { return Row(1).SubItems(online::kColDone) != before; },  // the transfer goes on
         [&] {
             Shot(m.hWnd(), "download_manager_running");
             Click(m.FlatCmd2);
         })
        .Start();
    ASSERT_TRUE(Until([] { return !FrmDownLoad::IsLoaded(); }));
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(online::IsDownLoadOpen);
    const std::wstring target = folder + L"\\slow.flv";
    EXPECT_GT(FileSize(target + L".part"), 0);
    EXPECT_EQ(FileSize(target), -1);
    std::vector<std::wstring> keys = StoredKeys(L"DownLoadList");
    ASSERT_EQ(keys.size(), 2u);
    auto task = online::ParseDownLoadKey(keys[0]);
    ASSERT_TRUE(task) << "the entry reads back as a task";
    EXPECT_EQ(task->savePath, target);
    EXPECT_EQ(task->address, Site() + L"/dl/slow.flv?size=4000000&rate=200000") << "an address with = survives";
}

TEST_F(DownLoadWindows, StopDeleteAndTheirQuestion) {
    FrmDownLoad& m = FrmDownLoad::Get();
    m.ShowNormal();
    Add(m, L"slow", L"/dl/slow2.flv?size=4000000&rate=200000");
    Add(m, L"two", L"/flv/two.flv");
    Add(m, L"three", L"/status/404");
    script.When([&] { return Row(1).SubItems(online::kColDone) != L"0"; }, [&] { Click(m.cmdStop); }).Start();
    ASSERT_TRUE(Until([&] { return script.Done() && !m.DL1.InDL() && !m.Queue().Busy(); }));
    EXPECT_EQ(Row(1).SmallIcon(), online::kIconStopped);
    EXPECT_EQ(Toolbar(), "S---");
    EXPECT_EQ(Rows(), 3) << "the stopped mark holds the queue";
    // a failed row beside a stopped and a waiting one, for the eye
    m.ListView1.ListItems()(3).SmallIcon(online::kIconFailed);
    m.ListView1.ListItems()(3).SubItems(online::kColTimeLeft, L"File Not Found!");
    Shot(m.hWnd(), "download_manager_states");
    {
        testsupport::TestResponder r;
        r.MsgBox(runtime::vbNo).MsgBox(runtime::vbYes);
        m.ListView1.ListItems()(2).Selected(true);
        Click(m.FlatCmd1);
        EXPECT_EQ(Rows(), 3);
        Click(m.FlatCmd1);
        EXPECT_EQ(Rows(), 2);
        ASSERT_EQ(r.Requests().size(), 2u);
        EXPECT_EQ(r.Requests()[0].prompt, L"确定要删除 two 的下载任务吗？");
    }
    EXPECT_EQ(StoredKeys(L"DownLoadList").size(), 2u);
    ExitManager();
}

TEST_F(DownLoadWindows, NewDownLoadDialogChecksAndQueues) {
    std::filesystem::path config = std::filesystem::path(folder) / L"Config.xml";
    {
        std::ofstream out(config, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><player/><sites youtube=\""
            << testsupport::FakeSitesHost() << "\" feishi=\"" << testsupport::FakeSitesHost() << "\"/></config>\n";
    }
    configFile = config.wstring();
    testsupport::TestResponder r;

    // a page address the dialog does not resolve: refused
    online::Online().NewDownLoad(L"页面", Site() + L"/show/1.html", L"Local");
    FrmNewDown& d = FrmNewDown::Get();
    EXPECT_EQ(d.Caption(), L"视频下载");
    d.Combo1.Text(folder);
    r.MsgBox(runtime::vbOK);
    Click(d.XpCommand2);
    ASSERT_EQ(r.Requests().size(), 1u);
    EXPECT_EQ(r.Requests()[0].prompt, online::kAddressNotResolved);
    EXPECT_TRUE(FrmNewDown::IsLoaded());

    // YouTube: the resolved address ends with its query and is taken
    online::Online().NewDownLoad(L"..\\..\\talk", Site() + L"/watch?v=abc", L"YouTube");
    EXPECT_EQ(d.Label3.Caption(), L"点击 确定 将下载任务添加到列表");
    EXPECT_TRUE(d.Resolved());
    EXPECT_NE(d.Text2.Text().find(L"video_id=abc"), std::wstring::npos) << d.Text2.Text();
    Shot(d.hWnd(), "download_new_dialog");
    const std::wstring sub = folder + L"\\新建";
    d.Combo1.Text(sub);
    r.MsgBox(runtime::vbYes);  // create the folder
    Click(d.XpCommand2);
    EXPECT_EQ(r.Requests().back().prompt, online::kCreateFolder);
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));
    EXPECT_TRUE(PubModel::FolderExists(sub));
    FrmDownLoad& m = FrmDownLoad::Get();
    EXPECT_TRUE(m.Visible());
    ASSERT_GE(m.ListView1.ListItems().Count(), 1);
    runtime::ListItem& row = m.ListView1.ListItems()(1);
    EXPECT_EQ(row.Text(), L"_.._talk");
    EXPECT_EQ(row.SubItems(online::kColSavePath), sub + L"\\_.._talk.flv");
    EXPECT_EQ(StoredKeys(L"DownLoadFolder"), std::vector<std::wstring>{sub});
    ExitManager();
}

// Redirects whose Location holds raw bytes outside ASCII, as many servers send it: the dialog
// resolves a page behind one (UTF-8), and the task it queues downloads a file behind another (GBK).
// The site serves either only where the request sent those bytes percent-encoded.
TEST_F(DownLoadWindows, TheDialogAndItsTaskFollowARedirectToALocationOfRawBytes) {
    std::filesystem::path config = std::filesystem::path(folder) / L"Config.xml";
    {
        std::ofstream out(config, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><player/><sites youtube=\""
            << testsupport::FakeSitesHost() << "\"/></config>\n";
    }
    configFile = config.wstring();
    testsupport::TestResponder r;

    online::Online().NewDownLoad(L"页面", Site() + L"/u8go/watch?v=raw", L"YouTube");
    FrmNewDown& d = FrmNewDown::Get();
    EXPECT_TRUE(d.Resolved());
    EXPECT_NE(d.Text2.Text().find(L"video_id=raw"), std::wstring::npos) << runtime::ToUtf8(d.Text2.Text());
    Click(d.XpCommand3);  // Cancel
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));

    FrmDownLoad::Get().ShowNormal();
    const std::wstring file = L"/flv/raw.flv";
    online::Online().NewDownLoad(L"原始字节", Site() + L"/u8gbk" + file, L"Local");
    FrmNewDown& again = FrmNewDown::Get();
    again.Combo1.Text(folder);
    Click(again.XpCommand2);
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));
    // the task leaves the list when its file has arrived, and stays marked when it failed
    ASSERT_TRUE(Until([&] { return Rows() == 0 || Row(1).SmallIcon() == online::kIconFailed; }));
    ASSERT_EQ(Rows(), 0) << runtime::ToUtf8(Row(1).SubItems(online::kColTimeLeft));
    // the file as the site serves it at its plain address
    runtime::inet::Fetch direct;
    runtime::inet::Fetch::Request plain;
    plain.url = *runtime::inet::ParseUrl(Site() + file);
    ASSERT_TRUE(direct.Send(plain));
    std::string served;
    char buf[4096];
    for (long n; (n = direct.ReadSome(buf, sizeof buf)) > 0;) served.append(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(served.size(), 4096u);
    EXPECT_TRUE(testsupport::ReadString(folder + L"\\原始字节.flv") == served);
    ExitManager();
}

TEST_F(DownLoadWindows, ClosingWhileResolvingEndsTheResolution) {
    std::filesystem::path config = std::filesystem::path(folder) / L"Config.xml";
    {
        std::ofstream out(config, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><player/><sites feishi=\""
            << testsupport::FakeSitesHost() << "\"/></config>\n";
    }
    configFile = config.wstring();
    FrmNewDown& d = FrmNewDown::Get();
    d.Text2.Text(Site() + L"/video/never.html");
    d.Show();
    bool sawResolving = false;
    g_later = [&] {
        sawResolving = FrmNewDown::IsLoaded() && d.Resolving();
        Click(d.XpCommand3);  // Cancel
    };
    SetTimer(nullptr, 0, 50, RunLater);
    d.GetUrl(L"飞视网");  // returns once the dialog has closed
    EXPECT_TRUE(sawResolving);
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));

    // Esc closes it too
    FrmNewDown& again = FrmNewDown::Get();
    again.Show();
    SetFocus(again.Text1.hWnd());
    PostMessageW(again.Text1.hWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(again.Text1.hWnd(), WM_CHAR, VK_ESCAPE, 0);
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }, 5000));
}

TEST_F(DownLoadWindows, EscAndEnterOnTheOpenFolderListCloseTheListOnly) {
    ctltest::CheckListKeys({"视频下载",
                            []() -> runtime::Form& {
                                FrmNewDown& d = FrmNewDown::Get();
                                d.Show();
                                if (d.Combo1.ListCount() == 0)
                                    for (const wchar_t* f : {L"C:\\a", L"C:\\b"}) d.Combo1.AddItem(f);
                                return d;
                            },
                            [] { return FrmNewDown::Get().Combo1.hWnd(); }, L"C:\\typed",
                            [] { return !FrmNewDown::IsLoaded(); }});
}

TEST_F(DownLoadWindows, DrawingObjectsComeBackAfterAQueueOfTen) {
    // the system's and the runtime's shared objects (cursors, skinned bars, brushes) are made once
    FrmDownLoad::Get().ShowNormal();
    Add(FrmDownLoad::Get(), L"warm", L"/flv/warm.flv");
    ASSERT_TRUE(Until([&] { return Rows() == 0; }));
    ExitManager();
    balloons.clear();
    runtime::DoEvents();
    // the program keeps the skinned bars of the latest skinned list until the next one
    PubModel::gCoolScrollBars.reset();
    testsupport::GdiObjects before;
    {
        FrmDownLoad& m = FrmDownLoad::Get();
        m.ShowNormal();
        for (int i = 0; i < 10; ++i)
            Add(m, L"f" + std::to_wstring(i), L"/flv/f" + std::to_wstring(i) + L".flv?size=" + std::to_wstring(2000 + i));
        ASSERT_TRUE(Until([&] { return Rows() == 0; }));
        EXPECT_EQ(balloons.size(), 10u);
        ExitManager();
    }
    runtime::DoEvents();
    PubModel::gCoolScrollBars.reset();
    EXPECT_EQ(before.Kept(), std::vector<std::string>{});
}

TEST_F(DownLoadWindows, ManyTasksAFailureAndARunningTaskOnTheScreen) {
    FrmDownLoad& m = FrmDownLoad::Get();
    m.Timer1.Enabled(false);  // every task is queued before the first tick
    m.ShowNormal();
    SetWindowPos(m.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Add(m, L"找不到的视频", L"/status/404");
    Add(m, L"猫 & 老鼠 [高清] 第1集", L"/dl/many.flv?size=4000000&rate=200000");
    for (int i = 1; i <= 24; ++i) Add(m, L"排队的视频 " + std::to_wstring(i), L"/flv/q" + std::to_wstring(i) + L".flv");
    testsupport::TestResponder r;
    r.MsgBox(runtime::vbYes);  // the exit's question
    script.When([&] { return Row(1).SmallIcon() == online::kIconFailed && Row(2).SubItems(online::kColDone) != L"0"; },
             [&] {
                 EXPECT_EQ(Rows(), 26);
                 EXPECT_EQ(Row(2).Text(), L"猫 & 老鼠 [高清] 第1集");
                 EXPECT_EQ(m.LblStatus.Caption(), L"正在下载：猫 & 老鼠 [高清] 第1集");
                 Shot(m.hWnd(), "download_manager_many");
                 RedrawWindow(m.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                 runtime::DoEvents();
                 EXPECT_EQ(StatusTextMismatches(m, m.LblStatus), 0) << "the name's \"&\" is shown as it is";
                 // the list scrolled to its last row, as the wheel takes it there
                 for (int i = 0; i < 10; ++i)
                     SendMessageW(m.ListView1.hWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
                 Shot(m.hWnd(), "download_manager_many_scrolled");
                 Click(m.FlatCmd2);
             })
        .Start();
    m.Timer1.Enabled(true);
    ASSERT_TRUE(Until([] { return !FrmDownLoad::IsLoaded(); }));
    EXPECT_TRUE(script.Done());
}

TEST_F(DownLoadWindows, NewDownLoadWithChineseNamesIntoAFolderThatDoesNotExist) {
    FrmDownLoad::Get().ShowNormal();
    testsupport::TestResponder r;
    online::Online().NewDownLoad(L"猫和老鼠 第1集", Site() + L"/flv/猫 和 老鼠.flv", L"Local");
    FrmNewDown& d = FrmNewDown::Get();
    SetWindowPos(d.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::wstring target = folder + L"\\还没有的 目录\\子目录";
    d.Combo1.Text(target);
    Shot(d.hWnd(), "download_new_dialog_chinese");
    r.MsgBox(runtime::vbNo);  // not now
    Click(d.XpCommand2);
    ASSERT_EQ(r.Requests().size(), 1u);
    EXPECT_EQ(r.Requests()[0].prompt, online::kCreateFolder);
    EXPECT_TRUE(FrmNewDown::IsLoaded());
    EXPECT_FALSE(PubModel::FolderExists(target));
    r.MsgBox(runtime::vbYes);
    Click(d.XpCommand2);
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));
    EXPECT_TRUE(PubModel::FolderExists(target));
    ASSERT_TRUE(Until([&] { return Rows() == 0; })) << runtime::ToUtf8(Row(1).SubItems(online::kColTimeLeft));
    EXPECT_EQ(FileSize(target + L"\\猫和老鼠 第1集.flv"), 4096);
    ExitManager();
}

TEST_F(DownLoadWindows, ALongNameInTheStatusStripStopsBeforeTheCount) {
    FrmDownLoad& m = FrmDownLoad::Get();
    m.ShowNormal();
    SetWindowPos(m.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::wstring name = L"一个很长很长的视频标题 第12集 高清版本 来自搜索结果的完整名称 还有更多的文字";
    Add(m, name, L"/dl/longname.flv?size=4000000&rate=200000");
    Add(m, L"下一个", L"/flv/after.flv");
    testsupport::TestResponder r;
    r.MsgBox(runtime::vbYes);  // the exit's question
    script.When([&] { return Row(1).SubItems(online::kColDone) != L"0"; },
             [&] {
                 RedrawWindow(m.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                 runtime::DoEvents();
                 Shot(m.hWnd(), "download_manager_long_name");
                 const std::wstring shown = m.LblStatus.Caption();
                 EXPECT_EQ(shown.substr(0, 5), L"正在下载：");
                 EXPECT_EQ(name.substr(0, 8), shown.substr(5, 8)) << "the name's start is shown";
                 EXPECT_LE(m.LblStatus.Left() + m.LblStatus.Width(), m.Label7.Left()) << "the name ends before the count";
                 EXPECT_EQ(StatusTextMismatches(m, m.LblStatus), 0);
                 EXPECT_EQ(StatusTextMismatches(m, m.Label7), 0) << "the count is not overdrawn";
                 Click(m.FlatCmd2);
             })
        .Start();
    ASSERT_TRUE(Until([] { return !FrmDownLoad::IsLoaded(); }));
    EXPECT_TRUE(script.Done());
}

namespace {

void WriteAll(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << bytes;
}

}  // namespace

// A task the manager resumes as it opens, then starts again by 开始: its toolbar answers real
// presses while the transfer runs (暂停, 继续, 停止, 删除, 退出).
TEST_F(DownLoadWindows, TheToolbarAnswersPressesWhileATransferStartedAtOpenOrByStartRuns) {
    const std::wstring slow = Site() + L"/dl/atopen.flv?size=3000000&rate=200000";
    const std::wstring target = folder + L"\\atopen.flv";
    PubModel::WriteIniValue(L"DownLoadList", online::DownLoadKey(L"atopen", target, slow),
                            online::DownLoadValue(folder, L"atopen"), Store());
    FrmDownLoad& m = FrmDownLoad::Get();
    m.ShowNormal();
    SetWindowPos(m.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    auto done = [&] { return Rows() > 0 ? Row(1).SubItems(online::kColDone) : std::wstring(); };
    auto moving = [&] { return m.DL1.InDL() && !done().empty() && done() != L"0"; };
    std::wstring at;
    testsupport::TestResponder r;
    r.MsgBox(runtime::vbYes).MsgBox(runtime::vbYes);  // 删除's question, then 退出's
    script.Until(moving)
        .Press([&] { return m.cmdPause.hWnd(); })
        .Until([&] { return Row(1).SmallIcon() == online::kIconPaused && m.DL1.CPause(); })
        .Press([&] { return m.CmdResume.hWnd(); })
        .When([&] { return Row(1).SmallIcon() == online::kIconDownloading && !m.DL1.CPause(); }, [&] { at = done(); })
        .Until([&] { return done() != at; })
        .Press([&] { return m.cmdStop.hWnd(); })
        .When([&] { return Row(1).SmallIcon() == online::kIconStopped && !m.DL1.InDL(); },
              [&] {
                  EXPECT_EQ(Toolbar(), "S---");
                  EXPECT_GT(FileSize(target + L".part"), 0);
                  EXPECT_EQ(FileSize(target), -1);
              })
        // 开始 runs it again from its first byte; 删除 ends it and takes the task away
        .Press([&] { return m.cmdDownload.hWnd(); })
        .When(moving, [&] { m.ListView1.ListItems()(1).Selected(true); })
        .Press([&] { return m.FlatCmd1.hWnd(); })
        .When([&] { return Rows() == 0 && !m.DL1.InDL(); }, [&] { EXPECT_TRUE(StoredKeys(L"DownLoadList").empty()); })
        // a task added meanwhile waits for 开始 (a stop holds the queue), and 退出 ends it
        .Do([&] { Add(m, L"last", L"/dl/last.flv?size=3000000&rate=200000"); })
        .Press([&] { return m.cmdDownload.hWnd(); })
        .Until(moving)
        .Press([&] { return m.FlatCmd2.hWnd(); })
        .Start();
    ASSERT_TRUE(Until([&] { return script.Done() && !FrmDownLoad::IsLoaded(); }, 60000)) << "step " << script.Next();
    EXPECT_EQ(FileSize(folder + L"\\last.flv"), -1) << "exit ended the transfer";
    EXPECT_GT(FileSize(folder + L"\\last.flv.part"), 0);
}

// A file of the task's name in the folder: the dialog asks; No keeps the file byte for byte and
// queues nothing, Yes queues the task, whose file replaces it. A task run again over its own
// ".part" asks nothing. A stored task whose file has appeared since fails and leaves the file.
TEST_F(DownLoadWindows, AFileOfTheSameNameIsReplacedOnlyAfterYes) {
    const std::string mine = "my own video, not to be lost\r\n";
    const std::wstring same = folder + L"\\同名.flv";
    WriteAll(same, mine);
    FrmDownLoad& m = FrmDownLoad::Get();
    m.ShowNormal();
    {
        testsupport::TestResponder r;
        online::Online().NewDownLoad(L"同名", Site() + L"/flv/same.flv", L"Local");
        FrmNewDown& d = FrmNewDown::Get();
        d.Combo1.Text(folder);
        r.MsgBox(runtime::vbNo);
        Click(d.XpCommand2);
        ASSERT_EQ(r.Requests().size(), 1u);
        EXPECT_EQ(r.Requests()[0].prompt, online::kReplaceFile);
        EXPECT_EQ(r.Requests()[0].title, L"提示");
        EXPECT_TRUE(FrmNewDown::IsLoaded()) << "No leaves the dialog open with its texts";
        EXPECT_EQ(d.Text1.Text(), L"同名");
        EXPECT_EQ(Rows(), 0);
        EXPECT_TRUE(StoredKeys(L"DownLoadList").empty());
        EXPECT_EQ(testsupport::ReadString(same), mine);
        r.MsgBox(runtime::vbYes);
        Click(d.XpCommand2);
        EXPECT_EQ(r.Requests().size(), 2u);
        EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));
    }
    ASSERT_TRUE(Until([&] { return Rows() == 0 && !m.Queue().Busy(); }));
    EXPECT_EQ(FileSize(same), 4096) << "Yes: the download replaced it";

    // an earlier run's piece of the task itself: no question
    const std::wstring own = folder + L"\\again.flv";
    WriteAll(own + L".part", "half");
    {
        testsupport::TestResponder r;
        online::Online().NewDownLoad(L"again", Site() + L"/flv/again.flv", L"Local");
        FrmNewDown& d = FrmNewDown::Get();
        d.Combo1.Text(folder);
        Click(d.XpCommand2);
        EXPECT_TRUE(r.Requests().empty());
        EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));
    }
    ASSERT_TRUE(Until([&] { return Rows() == 0 && !m.Queue().Busy(); }));
    EXPECT_EQ(FileSize(own), 4096);
    EXPECT_EQ(FileSize(own + L".part"), -1);
    ExitManager();

    // a stored task whose file appeared before the manager opened again
    const std::wstring kept = folder + L"\\kept.flv";
    PubModel::WriteIniValue(L"DownLoadList", online::DownLoadKey(L"kept", kept, Site() + L"/flv/kept.flv"),
                            online::DownLoadValue(folder, L"kept"), Store());
    WriteAll(kept, mine);
    FrmDownLoad& again = FrmDownLoad::Get();
    again.ShowNormal();
    ASSERT_TRUE(Until([&] { return Rows() == 1 && Row(1).SmallIcon() == online::kIconFailed; }));
    EXPECT_EQ(Row(1).SubItems(online::kColTimeLeft), online::kFileThere);
    EXPECT_EQ(testsupport::ReadString(kept), mine);
    ExitManager();
}

namespace {

// The fake sites' requests since `from` whose path holds `part`.
std::size_t Requests(std::size_t from, const std::string& part) {
    std::vector<std::string> log = testsupport::FakeSitesLog();
    std::size_t n = 0;
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].find("\"GET\"") != std::string::npos && log[i].find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace

// The hostile servers as download tasks: a redirect loop (ten redirections followed, then the
// task fails), a server that takes the request and never answers, one that sends its head a byte
// at a time and one that stops sending mid-way (all fail at the time limit), and an endless body
// without a length, plain or in chunks (refused at its header). Each task is marked failed with
// its reason, the next one runs, and no connection stays open once its task has failed.
TEST_F(DownLoadWindows, HostileServersFailTheirTasksAndTheNextRuns) {
    FrmDownLoad& m = FrmDownLoad::Get();
    EXPECT_EQ(m.DL1.I1.RequestTimeout(), 30);
    m.DL1.I1.RequestTimeout(2);  // the silent server's wait, shortened for the test
    m.Timer1.Enabled(false);
    const std::size_t before = testsupport::FakeSitesLog().size();
    Add(m, L"loop", L"/loop/a/v.flv");
    Add(m, L"silent", L"/silent/v.flv");
    Add(m, L"stalled", L"/dl/stalled.flv?size=300000&stall=100000");
    Add(m, L"ok", L"/flv/ok.flv?size=5000");
    Add(m, L"endless", L"/endless/v.flv");
    Add(m, L"chunked", L"/chunked/v.flv");
    Add(m, L"trickle", L"/trickle/v.flv");
    m.ShowNormal();
    const ULONGLONG t0 = GetTickCount64();
    m.Timer1.Enabled(true);
    auto allFailed = [&] {
        if (Rows() != 6 || m.Queue().Busy()) return false;
        for (int i = 1; i <= 6; ++i)
            if (Row(i).SmallIcon() != online::kIconFailed) return false;
        return true;
    };
    ASSERT_TRUE(Until(allFailed, 40000)) << Rows();
    EXPECT_LT(GetTickCount64() - t0, 25000u);
    EXPECT_EQ(FileSize(folder + L"\\ok.flv"), 5000);
    const wchar_t* names[] = {L"loop", L"silent", L"stalled", L"endless", L"chunked", L"trickle"};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(Row(i).Text(), names[i - 1]);
        EXPECT_NE(Row(i).SubItems(online::kColTimeLeft), L"99:99:99") << "the reason is shown";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder + L"\\" + names[i - 1] + L".flv")));
    }
    EXPECT_EQ(Requests(before, "/loop/"), 11u) << "the first request and ten redirections";
    for (const char* part : {"/endless/", "/chunked/", "/trickle/"})
        EXPECT_TRUE(Until([&] { return online_test::HostileClosed(before, part); }, 2000)) << part << ": the connection is closed";
    Shot(m.hWnd(), "download_hostile");
    ExitManager();
}

// The new-download dialog resolving a page on the hostile servers: each resolution ends (the
// address stays the page's, OK is offered again) within the time limit, the dialog's messages run
// meanwhile, the loop is followed ten times at most, the endless page (plain or in chunks) is cut
// off, and the connections of the endless pages and the trickled head are closed.
TEST_F(DownLoadWindows, ResolvingOnHostileServersEndsAndTheDialogAnswers) {
    FrmNewDown& d = FrmNewDown::Get();
    EXPECT_EQ(d.Inet1.RequestTimeout(), 30);
    d.Inet1.RequestTimeout(2);  // the silent server's wait, shortened for the test
    d.Show();
    const struct {
        const wchar_t* path;
        const char* part;
    } cases[] = {{L"/loop/a/v_show/id_x.html", "/loop/"}, {L"/silent/v_show/id_x.html", "/silent/"},
                 {L"/endless/v_show/id_x.html", "/endless/"}, {L"/chunked/v_show/id_x.html", "/chunked/"},
                 {L"/trickle/v_show/id_x.html", "/trickle/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.path));
        const std::size_t before = testsupport::FakeSitesLog().size();
        const std::wstring page = Site() + c.path;
        d.Text2.Text(page);
        int answered = 0;
        UINT_PTR tick = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; });
        g_ticks = 0;
        g_later = [&] { answered = FrmNewDown::IsLoaded() && d.Resolving() && !d.XpCommand2.Enabled() ? g_ticks : -1; };
        SetTimer(nullptr, 0, 700, RunLater);
        const ULONGLONG t0 = GetTickCount64();
        d.GetUrl(L"优酷网");
        const ULONGLONG took = GetTickCount64() - t0;
        KillTimer(nullptr, tick);
        EXPECT_LT(took, 15000u);
        const std::string part = c.part;
        if (part == "/silent/" || part == "/trickle/") {
            EXPECT_GT(answered, 0) << "the dialog's messages ran while it waited";
        }
        EXPECT_FALSE(d.Resolved());
        EXPECT_EQ(d.Text2.Text(), page);
        EXPECT_TRUE(d.XpCommand2.Enabled());
        EXPECT_EQ(d.Label3.Caption(), L"点击 确定 将下载任务添加到列表");
        EXPECT_LE(Requests(before, c.part), 11u);
        if (part != "/loop/" && part != "/silent/") {
            EXPECT_TRUE(Until([&] { return online_test::HostileClosed(before, part); }, 2000)) << "the page's connection is closed";
        }
    }
    d.Unload();
    EXPECT_TRUE(Until([] { return !FrmNewDown::IsLoaded(); }));
}

// While a task waits on a server that never answers, the window takes real presses: 删除 (with
// its question answered yes) ends the wait at once, long before the time limit, and the queue
// goes on with the next task.
TEST_F(DownLoadWindows, DeleteEndsTheWaitForASilentServerAtOnce) {
    FrmDownLoad& m = FrmDownLoad::Get();
    m.ShowNormal();
    SetWindowPos(m.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Add(m, L"silent", L"/silent/v.flv");
    Add(m, L"after", L"/flv/after.flv?size=3000");
    testsupport::TestResponder r;
    r.MsgBox(runtime::vbYes);  // 删除's question
    ULONGLONG pressed = 0, ended = 0;
    script.When([&] { return m.Queue().Busy() && Rows() == 2 && Row(1).Text() == L"silent" && !m.DL1.InDL(); },
                [&] { m.ListView1.ListItems()(1).Selected(true); })
        .Press([&] { return m.FlatCmd1.hWnd(); })
        .Do([&] { pressed = GetTickCount64(); })
        .When([&] { return Rows() == 1 && Row(1).Text() == L"after"; }, [&] { ended = GetTickCount64(); })
        .Start();
    ASSERT_TRUE(Until([&] { return script.Done(); }, 40000)) << "step " << script.Next();
    EXPECT_FALSE(script.Failed());
    EXPECT_LT(ended - pressed, 5000u) << "the wait ended with the press, not at the time limit";
    ASSERT_EQ(r.Requests().size(), 1u);
    EXPECT_EQ(r.Requests()[0].prompt, L"确定要删除 silent 的下载任务吗？");
    // a delete stops the queue; 开始 goes on with the next task
    Click(m.cmdDownload);
    ASSERT_TRUE(Until([&] { return Rows() == 0 && !m.Queue().Busy(); }));
    EXPECT_EQ(FileSize(folder + L"\\after.flv"), 3000);
    ExitManager();
}
