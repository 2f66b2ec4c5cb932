// The small dialogs on real windows: places, sizes and captions against the windows made, the boss
// key on a real hot-key control, timed actions on a fake clock, the address history over a real
// "InfoList.dat", the association prompt over a private registry tree, the menu commands that open
// them. Screenshots go to $ZAVFLV_SHOTS.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/frm_acc.h"
#include "commands/frm_add_url.h"
#include "commands/frm_boss_key.h"
#include "commands/frm_menu.h"
#include "commands/frm_set_time.h"
#include "commands/shut_down.h"
#include "commands/tests/test_main.h"
#include "commands/frm_cut_mp3.h"
#include "startup/media_state.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "startup/flv_association.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"
#include "winkit/tests/infra_test_support.h"

using namespace commands;
using namespace commands_test;
using startup_test::ReadBytes;
using startup_test::TempFolder;
using startup_test::WriteBytes;
using testsupport::TestResponder;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

class Dialogs : public FreshListFixture {
protected:
    std::wstring Setting(const wchar_t* name) { return PubModel::ReadXmlAttr(config, L"player", name); }
    void Rows(int n) {
        f->playList.rows.clear();
        for (int i = 1; i <= n; ++i)
            f->playList.rows.push_back({L"http://h/" + std::to_wstring(i) + L".flv", std::to_wstring(i) + L".flv"});
    }

};

// ---------------------------------------------------------------- places, sizes, captions

// Text boxes stand where the flat look puts them: 2 pixels in, 4 narrower, without their border.
struct Place {
    runtime::Control* control;
    int x, y, w, h;  // < 0: not checked (labels sized by their text, lists by their font)
    std::wstring text;
};

std::wstring TextOf(runtime::Control* c) {
    if (auto* b = dynamic_cast<controls::XpCommand*>(c)) return b->Caption();
    if (auto* l = dynamic_cast<runtime::Label*>(c)) return l->Caption();
    if (auto* k = dynamic_cast<runtime::CheckBox*>(c)) return k->Caption();
    if (auto* fr = dynamic_cast<runtime::Frame*>(c)) return fr->Caption();
    return {};
}

void CheckWindow(runtime::Form& form, const wchar_t* caption, int cw, int ch, bool minBox, const std::vector<Place>& places,
                 const char* shot) {
    SCOPED_TRACE(shot);
    form.Show();
    SetWindowPos(form.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    runtime::DoEvents();
    HWND h = form.hWnd();
    wchar_t text[100] = {};
    GetWindowTextW(h, text, 100);
    EXPECT_EQ(std::wstring(text), caption);
    RECT c{};
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, cw);
    EXPECT_EQ(c.bottom, ch);
    LONG style = GetWindowLongW(h, GWL_STYLE);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, minBox);
    EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr);
    // centred on the screen
    RECT w{};
    GetWindowRect(h, &w);
    EXPECT_NEAR((w.left + w.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((w.top + w.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    for (const Place& p : places) {
        RECT r = p.control->PixelRect();
        SCOPED_TRACE(testing::PrintToString(p.text));
        EXPECT_EQ(r.left, p.x);
        EXPECT_EQ(r.top, p.y);
        if (p.w >= 0) {
            EXPECT_EQ(r.right - r.left, p.w);
        }
        if (p.h >= 0) {
            EXPECT_EQ(r.bottom - r.top, p.h);
        }
        if (!p.text.empty()) {
            EXPECT_EQ(TextOf(p.control), p.text);
        }
        if (auto* b = dynamic_cast<controls::XpCommand*>(p.control)) {
            EXPECT_EQ(b->Font().Name(), L"宋体");
            EXPECT_EQ(b->Font().Size(), 9);
            EXPECT_EQ(b->Font().Charset(), 134);
            // our own 16 x 16 icon
            ASSERT_TRUE(b->Picture());
            ICONINFO ii{};
            ASSERT_TRUE(GetIconInfo(static_cast<HICON>(b->Picture().Handle()), &ii));
            BITMAP bm{};
            GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, 16);
            if (ii.hbmColor) DeleteObject(ii.hbmColor);
            if (ii.hbmMask) DeleteObject(ii.hbmMask);
        }
    }
    infratest::Shot(h, shot);
}

TEST_F(Dialogs, EveryDialogAsMade) {
    // The first round fills the caches (fonts, the flat borders' shared objects); the second must
    // give back every object it made.
    std::optional<testsupport::GdiObjects> gdiStart;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) gdiStart.emplace();
        {
            auto& d = FrmBossKey::Get();
            CheckWindow(d, L"老板键设置", 340, 110, true,
                        {{&d.Check1, 24, 16, 89, 17, L"启用老板键"}, {&d.Combo10, 24, 40, 49, -1, L""},
                         {&d.Label34, 80, 44, -1, -1, L"+"}, {&d.Combo11, 96, 40, 49, -1, L""},
                         {&d.Label33, 152, 44, -1, -1, L"+"}, {&d.Combo12, 168, 40, 57, -1, L""},
                         {&d.Label32, 232, 44, -1, -1, L"+"}, {&d.Combo13, 248, 40, 73, -1, L""},
                         {&d.cmdTimer, 168, 72, 73, 22, L"确定  "}, {&d.XpCommand1, 248, 72, 73, 22, L"取消  "}},
                        "bosskey");
            EXPECT_EQ(d.Combo13.ListCount(), 37);
            EXPECT_EQ(d.Combo13.List(36), L"KeySpace");
            EXPECT_EQ(d.Combo12.List(1), L"Shift");
        }
        {
            auto& d = FrmSetTime::Get();
            CheckWindow(d, L"定时", 296, 83, true,
                        {{&d.Check1, 16, 16, 49, 17, L"定时"}, {&d.Box1, 72, 16, 88, 19, L""},
                         {&d.Picture1, 1, 1, 85, 16, L""}, {&d.dTime, -2, -2, 89, 20, L""},
                         {&d.cmbAction, 168, 16, 113, -1, L""}, {&d.cmdTimer, 128, 48, 73, 22, L"确定  "},
                         {&d.XpCommand1, 208, 48, 73, 22, L"取消  "}, {&d.Text1, 26, 122, 245, -1, L""},
                         {&d.chkForce, 256, 304, -1, -1, L"强制终止进程"}, {&d.lblStatus, 0, 304, 253, 13, L"定时禁止"}},
                        "settime");
            EXPECT_EQ(d.cmbAction.Text(), L"关闭播放器");
            EXPECT_EQ(d.chkForce.Value(), runtime::vbChecked);
            EXPECT_EQ(d.Timer.Interval(), 500u);
            EXPECT_FALSE(d.Timer.Enabled());
        }
        const std::wstring example = SubLoad::MakerServer(f->settings) + L"/flvplayer/sample.flv";
        {
            auto& d = FrmAddUrl::Get();
            CheckWindow(d, L"播放URL", 322, 128, false,
                        {{&d.Label1, 16, 16, -1, -1, L"在下面输入要播放的URL地址： "}, {&d.Label3, 16, 32, -1, -1, L"例如："},
                         {&d.Label2, 56, 32, -1, -1, example}, {&d.Combo1, 16, 56, 289, -1, L""},
                         {&d.XpCommand3, 56, 88, 97, 22, L"清除记录    "}, {&d.XpCommand1, 160, 88, 65, 22, L"播放  "},
                         {&d.XpCommand2, 232, 88, 73, 22, L"返回  "}},
                        "addurl");
        }
        {
            auto& d = FrmAddUrl2::Get();
            CheckWindow(d, L"添加URL", 322, 128, false,
                        {{&d.Combo1, 16, 56, 289, -1, L""}, {&d.XpCommand3, 16, 88, 97, 22, L"清除列表    "},
                         {&d.XpCommand1, 128, 88, 97, 22, L"添加到列表     "}, {&d.XpCommand2, 232, 88, 73, 22, L"返回  "}},
                        "addurl2");
        }
        {
            auto& d = FrmAcc::Get();
            CheckWindow(d, L"提示", 286, 84, true,
                        {{&d.Label1, 16, 16, -1, -1, L"是否将ZavFlv播放器作为默认的Flv文件播放器？"},
                         {&d.Check1, 16, 48, 81, 17, L"不要再提示"}, {&d.XpCommand1, 112, 45, 65, 22, L"是 "},
                         {&d.XpCommand2, 184, 45, 65, 22, L"否 "}},
                        "acc");
            EXPECT_TRUE(GetWindowLongW(d.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        }
        {
            auto& d = commands::FrmCutMp3::Get();
            CheckWindow(d, L"Flv音频提取", 435, 139, true,
                        {{&d.Label1, 8, 13, -1, -1, L"源文件："}, {&d.txtInputFile, 66, 12, 285, -1, L""},
                         {&d.cmdSelect, 360, 8, 65, 22, L"选择  "}, {&d.Label11, 8, 40, -1, -1, L"保存到："},
                         {&d.txtFolder, 66, 39, 285, -1, L""}, {&d.cmdBrowse, 360, 35, 65, 22, L"浏览  "},
                         {&d.fraProgress, 8, 64, 345, 65, L"状态"}, {&d.lblProgressText, 8, 16, -1, -1, L"准备完毕."},
                         {&d.lblProgress, 8, 38, 326, 12, L""}, {&d.cmdStart, 360, 72, 65, 22, L"开始  "},
                         {&d.XpCommand2, 360, 104, 65, 22, L"返回  "}, {&d.Frame1, 16, 288, 417, 177, L""},
                         {&d.Frame2, 440, 296, 265, 241, L" FLV 文件信息"}},
                        "cutmp3");
        }
        runtime::UnloadAllForms();
        runtime::DoEvents();
        Register();
    }
    EXPECT_EQ(gdiStart->Kept(), std::vector<std::string>{});
}

// ---------------------------------------------------------------- the menu opens them

TEST_F(Dialogs, TheMenuCommandsOpenTheirDialogs) {
    FrmMenu& menu = FrmMenu::Get();
    struct Row {
        runtime::MenuItem* item;
        std::function<runtime::Form*()> loaded;
    };
    const Row rows[] = {
        {&menu.mAddUrl, [] { return static_cast<runtime::Form*>(FrmAddUrl::Instance()); }},
        {&menu.mADDURL2, [] { return static_cast<runtime::Form*>(FrmAddUrl::Instance()); }},
        {&menu.mAddUrl3, [] { return static_cast<runtime::Form*>(FrmAddUrl2::Instance()); }},
        {&menu.mSetTime, [] { return static_cast<runtime::Form*>(FrmSetTime::Instance()); }},
        {&menu.mBossKey, [] { return static_cast<runtime::Form*>(FrmBossKey::Instance()); }},
        {&menu.mAccFlv, [] { return static_cast<runtime::Form*>(FrmAcc::Instance()); }},
        {&menu.mTiQuMp3, [] { return static_cast<runtime::Form*>(commands::FrmCutMp3::Instance()); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.item->Name()));
        r.item->onClick();
        runtime::Form* form = r.loaded();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(IsWindowVisible(form->hWnd()));
        EXPECT_EQ(GetWindow(form->hWnd(), GW_OWNER), nullptr);
        form->Unload();
        runtime::DoEvents();
    }
}

// ---------------------------------------------------------------- boss key

bool SystemTakes(UINT mods, UINT vk, DWORD* error) {
    SetLastError(0);
    if (RegisterHotKey(nullptr, 0x5A5A, mods, vk)) {
        UnregisterHotKey(nullptr, 0x5A5A);
        return true;
    }
    *error = GetLastError();
    return false;
}

TEST_F(Dialogs, BossKeyHeldOnlyWhenTheSystemGrantsIt) {
    // confirm: Ctrl+Alt+Q held by HotKey2, so the test's own registration is refused
    {
        auto& d = FrmBossKey::Get();
        EXPECT_EQ(d.Check1.Value(), runtime::vbUnchecked);
        EXPECT_FALSE(d.Combo13.Enabled());
        EXPECT_EQ(d.Combo13.ListIndex(), -1);
        d.Check1.Value(runtime::vbChecked);
        EXPECT_TRUE(d.Combo13.Enabled());
        d.Combo10.ListIndex(1);
        d.Combo11.ListIndex(1);
        d.Combo13.ListIndex(16);  // KeyQ
        TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        d.cmdTimer.onClick();
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].prompt, L"老板键设置成功！");
        EXPECT_EQ(answers.Requests()[0].title, L"提示");
        runtime::DoEvents();
        EXPECT_FALSE(FrmBossKey::IsLoaded());
    }
    DWORD error = 0;
    EXPECT_FALSE(SystemTakes(MOD_CONTROL | MOD_ALT, 'Q', &error));
    EXPECT_EQ(error, 1409u);
    EXPECT_EQ(Setting(L"bosskey"), L"true");
    EXPECT_EQ(Setting(L"ctrlkey"), L"1");
    EXPECT_EQ(Setting(L"altkey"), L"1");
    EXPECT_EQ(Setting(L"shiftkey"), L"0");
    EXPECT_EQ(Setting(L"key"), L"16");
    EXPECT_EQ(f->HotKey2.VKey(), 'Q');

    // reopened it shows the saved choice; off releases the key and leaves the stored keys
    {
        auto& d = FrmBossKey::Get();
        EXPECT_EQ(d.Check1.Value(), runtime::vbChecked);
        EXPECT_EQ(d.Combo13.Text(), L"KeyQ");
        EXPECT_EQ(d.Combo10.ListIndex(), 1);
        d.Check1.Value(runtime::vbUnchecked);
        d.cmdTimer.onClick();
        runtime::DoEvents();
    }
    EXPECT_TRUE(SystemTakes(MOD_CONTROL | MOD_ALT, 'Q', &error));
    EXPECT_EQ(Setting(L"bosskey"), L"false");
    EXPECT_EQ(Setting(L"key"), L"16");

    // a combination the test holds: the system's refusal, not success
    ASSERT_TRUE(RegisterHotKey(nullptr, 0x5A5B, MOD_CONTROL | MOD_ALT, 'W'));
    {
        auto& d = FrmBossKey::Get();
        d.Check1.Value(runtime::vbChecked);
        d.Combo13.ListIndex(22);  // KeyW
        TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        d.cmdTimer.onClick();
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].title, L"警告");
        EXPECT_NE(answers.Requests()[0].prompt, L"老板键设置成功！");
        EXPECT_FALSE(answers.Requests()[0].prompt.empty());
        runtime::DoEvents();
    }
    EXPECT_EQ(f->HotKey2.HKEY(), 0);
    EXPECT_EQ(Setting(L"key"), L"22");
    UnregisterHotKey(nullptr, 0x5A5B);

    // cancel changes nothing; no key chosen keeps the key code
    {
        auto& d = FrmBossKey::Get();
        d.Combo13.ListIndex(0);
        d.XpCommand1.onClick();
        runtime::DoEvents();
    }
    EXPECT_EQ(Setting(L"key"), L"22");
    PubModel::WriteXmlAttr(config, L"player", L"key", L"-1");
    {
        auto& d = FrmBossKey::Get();
        EXPECT_EQ(d.Combo13.ListIndex(), -1);
        TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        d.cmdTimer.onClick();
        runtime::DoEvents();
    }
    EXPECT_EQ(f->HotKey2.VKey(), 'W');
    EXPECT_EQ(Setting(L"key"), L"-1");
    f->HotKey2.Enabled(false);
}

// ---------------------------------------------------------------- timed actions

class FakeActions : public TimedActions {
public:
    runtime::DateTime now = runtime::DateSerialTime(2026, 12, 31, 23, 59, 50);
    std::vector<std::wstring> log;
    bool realShutDown = false;
    runtime::DateTime Now() override { return now; }
    void ShutDownWindows(std::uint32_t flags, bool force) override {
        if (realShutDown) mShutDown::ShutDownWindows(flags, force);
        log.push_back(L"ShutDown " + std::to_wstring(flags) + (force ? L" force" : L""));
    }
    void UnloadAllForms() override { log.push_back(L"UnloadAllForms"); }
    void StopPlay() override { log.push_back(L"StopPlay"); }
    bool FileExists(const std::wstring& path) override { return PubModel::FileExists(path); }
    void ShellOpenFile(const std::wstring& file, runtime::Form&) override { log.push_back(L"Open " + file); }
    void TiShi(const std::wstring& t, const std::wstring& i) override { log.push_back(L"TiShi " + t + L"|" + i); }
};

std::vector<UINT> g_exitFlags;
BOOL WINAPI RecordExit(UINT flags, DWORD) {
    g_exitFlags.push_back(flags);
    return TRUE;
}

TEST_F(Dialogs, TimedActionsOnAFakeClock) {
    FakeActions clock;
    SetTimedActions(&clock);
    auto tick = [] { FrmSetTime::Get().Timer.onTimer(); runtime::DoEvents(); };

    // armed across the year's end; Esc hides it and it still runs on time
    {
        auto& d = FrmSetTime::Get();
        d.Show();
        EXPECT_EQ(d.dTime.Hour(), 23);
        EXPECT_EQ(d.dTime.Second(), 50);
        d.Check1.Value(runtime::vbChecked);
        d.cmbAction.ListIndex(1);
        d.dTime.Hour(0);
        d.dTime.Minute(0);
        d.dTime.Second(2);
        d.cmdTimer.onClick();
        EXPECT_TRUE(d.State().armed());
        EXPECT_EQ(d.State().target(), runtime::DateSerialTime(2027, 1, 1, 0, 0, 2));
        EXPECT_TRUE(d.Timer.Enabled());
        EXPECT_FALSE(IsWindowVisible(d.hWnd()));
        ASSERT_EQ(clock.log.size(), 1u);
        EXPECT_EQ(clock.log[0].rfind(L"TiShi ZavFlv播放器|程序将要在", 0), 0u);
        EXPECT_NE(clock.log[0].find(L"2027"), std::wstring::npos);
        EXPECT_EQ(clock.log[0].substr(clock.log[0].size() - 7), L"执行定时操作！");
        d.Show();
        runtime::DoEvents();
        PostMessageW(d.Check1.hWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(d.Check1.hWnd(), WM_CHAR, 27, 0);
        runtime::DoEvents();
        EXPECT_TRUE(FrmSetTime::IsLoaded());
        EXPECT_FALSE(IsWindowVisible(d.hWnd()));
        EXPECT_TRUE(d.State().armed());
    }
    clock.now = runtime::DateSerialTime(2027, 1, 1, 0, 0, 1);
    tick();
    EXPECT_EQ(FrmSetTime::Get().lblStatus.Caption(), L"1");
    EXPECT_EQ(clock.log.size(), 1u);
    clock.now = runtime::DateSerialTime(2027, 1, 1, 0, 0, 2);
    tick();
    EXPECT_EQ(clock.log.back(), L"StopPlay");
    EXPECT_FALSE(FrmSetTime::IsLoaded());

    // re-confirm disarms, a third arms; the time equal to now runs at the first tick
    {
        clock.log.clear();
        auto& d = FrmSetTime::Get();
        d.Check1.Value(runtime::vbChecked);
        d.cmdTimer.onClick();
        EXPECT_TRUE(d.State().armed());
        d.cmdTimer.onClick();
        EXPECT_FALSE(d.State().armed());
        EXPECT_FALSE(d.Timer.Enabled());
        EXPECT_EQ(d.cmdTimer.Caption(), L"激活定时器(&E)");
        EXPECT_EQ(d.lblStatus.Caption(), L"定时器禁止");
        d.cmbAction.ListIndex(2);
        d.cmdTimer.onClick();
        EXPECT_TRUE(d.State().armed());
        EXPECT_EQ(d.State().target(), clock.now);
    }
    // power off through mShutDown with the system call replaced: flags 12
    g_exitFlags.clear();
    auto previous = mShutDown::SetExitWindowsCall(&RecordExit);
    clock.realShutDown = true;
    tick();
    mShutDown::SetExitWindowsCall(previous);
    EXPECT_EQ(g_exitFlags, std::vector<UINT>{12});
    EXPECT_EQ(clock.log.back(), L"ShutDown 8 force");
    EXPECT_FALSE(FrmSetTime::IsLoaded());

    // closing it by its close box cancels an armed action
    {
        auto& d = FrmSetTime::Get();
        d.Check1.Value(runtime::vbChecked);
        d.cmbAction.ListIndex(0);
        d.cmdTimer.onClick();
        EXPECT_TRUE(d.State().armed());
        SendMessageW(d.hWnd(), WM_CLOSE, 0, 0);
        runtime::DoEvents();
    }
    EXPECT_FALSE(FrmSetTime::IsLoaded());
    EXPECT_FALSE(FrmSetTime::Get().State().armed());

    // "执行文件": a cancelled file choice puts the list back; a vanished file is skipped
    {
        auto& d = FrmSetTime::Get();
        TestResponder answers;
        answers.Cancel(runtime::DialogKind::OpenFile);
        d.cmbAction.ListIndex(4);
        EXPECT_EQ(d.cmbAction.ListIndex(), 0);
        const std::wstring file = folder / L"run me.txt";
        WriteBytes(file, "x");
        answers.OpenFile({file});
        d.cmbAction.ListIndex(4);
        EXPECT_EQ(d.Text1.Text(), file);
        d.Check1.Value(runtime::vbChecked);
        d.cmdTimer.onClick();
        DeleteFileW(file.c_str());
    }
    clock.log.clear();
    tick();
    EXPECT_TRUE(clock.log.empty());
    EXPECT_FALSE(FrmSetTime::IsLoaded());
    SetTimedActions(nullptr);
}

// ---------------------------------------------------------------- address history

TEST_F(Dialogs, AddressesReplaceOrJoinThePlaylistAndTheHistoryKeepsThemWhole) {
    const std::wstring query = L"http://127.0.0.1/get.php?id=7&k=%41b/";
    Rows(5);
    f->log.clear();
    {
        auto& d = FrmAddUrl::Get();
        EXPECT_EQ(d.Combo1.ListCount(), 0);
        d.Label2.onClick();
        EXPECT_EQ(d.Combo1.Text(), SubLoad::MakerServer(f->settings) + L"/flvplayer/sample.flv");
        d.Combo1.Text(query);
        d.XpCommand1.onClick();
        runtime::DoEvents();
    }
    EXPECT_FALSE(FrmAddUrl::IsLoaded());
    // ends in "/": empty title
    EXPECT_EQ(f->log, (Log{L"AddToPlayList replace", L"|" + query}));
    EXPECT_EQ(f->playList.Rows(), std::vector<std::wstring>{L"|" + query});

    f->log.clear();
    Rows(5);
    {
        auto& d = FrmAddUrl2::Get();
        ASSERT_EQ(d.Combo1.ListCount(), 1);
        EXPECT_EQ(d.Combo1.List(0), query);
        d.Combo1.Text(L"http://h/six.flv");
        d.XpCommand1.onClick();
        runtime::DoEvents();
    }
    ASSERT_EQ(f->playList.ListCount(), 6);
    EXPECT_EQ(f->playList.Rows()[5], L"six.flv|http://h/six.flv");
    EXPECT_EQ(f->log, (Log{L"AddToPlayList append", L"six.flv|http://h/six.flv"}));

    // the same address again keeps one entry in its place
    {
        auto& d = FrmAddUrl2::Get();
        d.Combo1.Text(query);
        d.XpCommand1.onClick();
        runtime::DoEvents();
    }
    {
        auto& d = FrmAddUrl::Get();
        ASSERT_EQ(d.Combo1.ListCount(), 2);
        EXPECT_EQ(d.Combo1.List(0), query);
        EXPECT_EQ(d.Combo1.List(1), L"http://h/six.flv");
        d.Combo1.Text(L"typed");
        d.XpCommand3.onClick();
        EXPECT_EQ(d.Combo1.ListCount(), 0);
        EXPECT_EQ(d.Combo1.Text(), L"typed");
        d.XpCommand2.onClick();
        runtime::DoEvents();
    }
    EXPECT_EQ(FrmAddUrl2::Get().Combo1.ListCount(), 0);
    EXPECT_EQ(ReadBytes(InfoList()).find("URLList"), std::string::npos);
}

// ---------------------------------------------------------------- association prompt

class PrivateClasses {
public:
    PrivateClasses() {
        name_ = L"Software\\ZavFlvTest-" + std::to_wstring(GetCurrentProcessId());
        RegCreateKeyExW(HKEY_CURRENT_USER, (name_ + L"\\Classes").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
    }
    ~PrivateClasses() {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    }
    HKEY key() const { return key_; }

private:
    std::wstring name_;
    HKEY key_ = nullptr;
};

TEST_F(Dialogs, AssociationPromptYesAndNo) {
    const std::wstring self = PubModel::GetAppPath() + runtime::App.EXEName() + L".exe";
    struct Case {
        bool yes, doNotAsk;
        const wchar_t* hint;
    };
    for (const Case& c : {Case{true, false, L"true"}, Case{true, true, L"false"}, Case{false, true, L"false"},
                          Case{false, false, L"true"}}) {
        SCOPED_TRACE(c.yes ? "yes" : "no");
        SCOPED_TRACE(c.doNotAsk ? "checked" : "unchecked");
        PrivateClasses classes;
        gAccClassesRoot = classes.key();
        PubModel::WriteXmlAttr(config, L"player", L"hint", L"");
        auto& d = FrmAcc::Get();
        d.Check1.Value(c.doNotAsk ? runtime::vbChecked : runtime::vbUnchecked);
        (c.yes ? d.XpCommand1 : d.XpCommand2).onClick();
        runtime::DoEvents();
        EXPECT_FALSE(FrmAcc::IsLoaded());
        EXPECT_EQ(Setting(L"hint"), c.hint);
        const std::wstring command = startup::ReadFlvOpenCommandFrom(classes.key(), nullptr);
        if (c.yes) {
            EXPECT_EQ(command, L"\"" + self + L"\" \"%1\"");
            EXPECT_TRUE(startup::FlvCommandNames(command, self));
        } else {
            EXPECT_EQ(command, L"");
        }
        gAccClassesRoot = nullptr;
    }
    // the close box writes nothing
    PubModel::WriteXmlAttr(config, L"player", L"hint", L"x");
    SendMessageW(FrmAcc::Get().hWnd(), WM_CLOSE, 0, 0);
    runtime::DoEvents();
    EXPECT_EQ(Setting(L"hint"), L"x");
}

}  // namespace
