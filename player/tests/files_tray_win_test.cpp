// The main window's open dialogs (answered by a scripted responder), drops (real WM_DROPFILES
// messages), tray icon and boss key under Wine.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "startup/media_state.h"
#include "player/tray_icon.h"
#include "playlist/module_volume.h"
#include "playlist/tests/fake_mixer.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "player/apply_skin.h"
#include "player/hand_over.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/popup.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"

namespace {

using player::Frmmain;

struct NotifyRecord {
    DWORD message;
    DWORD size;
    UINT flags;
    UINT callback;
    bool icon;
    std::string tip, info, infoTitle;
    DWORD infoFlags;
};
std::vector<NotifyRecord> gNotified;

BOOL WINAPI Recorder(DWORD message, PNOTIFYICONDATAA d) {
    gNotified.push_back({message, d->cbSize, d->uFlags, d->uCallbackMessage, d->hIcon != nullptr,
                         std::string(d->szTip, sizeof d->szTip), std::string(d->szInfo, sizeof d->szInfo),
                         std::string(d->szInfoTitle, sizeof d->szInfoTitle), d->dwInfoFlags});
    return Shell_NotifyIconA(message, d);
}

// The icon (window, 0) is in the notification area.
bool IconPresent(HWND hwnd) {
    NOTIFYICONDATAA d{};
    d.cbSize = player::kNotifyIconSize;
    d.hWnd = hwnd;
    d.uID = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &d) != FALSE;
}

// A field as the record must carry it: the ANSI text, a NUL, spaces to the end.
std::string Field(const std::string& ansi, size_t size) {
    std::string f(size, ' ');
    f.replace(0, ansi.size(), ansi);
    f[ansi.size()] = '\0';
    return f;
}

// A drop of `files` at `pt` (client pixels of the window it is sent to), as the shell makes it.
HDROP MakeDrop(const std::vector<std::wstring>& files, POINT pt) {
    size_t chars = 1;
    for (const auto& f : files) chars += f.size() + 1;
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = pt;
    df->fNC = FALSE;
    df->fWide = TRUE;
    auto* p = reinterpret_cast<wchar_t*>(df + 1);
    for (const auto& f : files) {
        std::memcpy(p, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
        p += f.size() + 1;
    }
    *p = 0;
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

class FilesTrayTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;
    const std::wstring configFile = tmp / L"Config.xml";
    slidertest::FakeMixer mixer;

    Frmmain& Start(const std::string& player = "") {
        mixer.AddLine(ModuleVolume::kLineSpeakers, 1, 10);
        mixer.AddLine(ModuleVolume::kLineWaveOut, 5, 50);
        ModuleVolume::UseDevice(&mixer);
        Frmmain& f = player_test::StartMainWindow(tmp, player);
        runtime::DoEvents();
        return f;
    }
    void TearDown() override {
        if (Frmmain* f = Frmmain::Instance()) f->Unload();
        runtime::DoEvents();
        player::SetNotifyIconCall(nullptr);
        ModuleVolume::UseDevice(nullptr);
        startup::gMediaKind.clear();
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
    }
    std::wstring Cfg(const wchar_t* attribute) { return PubModel::ReadXmlAttr(configFile, L"player", attribute); }
    static void Rows(Frmmain& f, int n) {
        for (int i = 1; i <= n; ++i) {
            std::wstring name = L"C:\\old\\r" + std::to_wstring(i) + L".flv";
            f.PlayList.AddItem(name, L"", L"r" + std::to_wstring(i), L"0", 0, L"", L"");
        }
    }
    static std::vector<std::wstring> Files(Frmmain& f) {
        std::vector<std::wstring> out;
        for (int i = 1; i <= f.PlayList.ListCount; ++i) {
            f.PlayList.GetData(i);
            out.push_back(f.PlayList.gFileName + L"=" + f.PlayList.gTitle);
        }
        return out;
    }
};

TEST_F(FilesTrayTest, OpenDialogs) {
    Frmmain& f = Start();
    const std::wstring dir = tmp / L"Movies";
    CreateDirectoryW(dir.c_str(), nullptr);
    Rows(f, 5);
    f.PlayList.Play(3);
    {
        testsupport::TestResponder answers;
        answers.Cancel(runtime::DialogKind::OpenFile).Cancel(runtime::DialogKind::OpenFile);
        f.bOpen.onClick();
        f.bAdd.onClick();
        EXPECT_EQ(f.PlayList.ListCount, 5);
        EXPECT_EQ(f.PlayList.Playing, 3);
        ASSERT_EQ(answers.Requests().size(), 2u);
        for (const auto& r : answers.Requests()) {
            EXPECT_EQ(r.flags, 0x80204);
            EXPECT_EQ(r.title, L"选择文件");
            EXPECT_EQ(r.filter, L"所有支持文件(Flv,Swf)|*.flv;*.swf|Flv文件(*.Flv)|*.flv|Swf动画(*.Swf)|*.swf|");
        }
        EXPECT_EQ(Cfg(L"lastfolder"), L"");
    }
    {
        // two files over five rows: the two, row 1 playing and selected, the folder kept
        testsupport::TestResponder answers;
        answers.OpenFile({dir + L"\\Clip.Part1.flv", dir + L"\\Clip.FLV"});
        f.bOpen.onClick();
        EXPECT_EQ(Files(f), (std::vector<std::wstring>{dir + L"\\Clip.Part1.flv=Clip.Part1", dir + L"\\Clip.FLV=Clip"}));
        EXPECT_EQ(f.PlayList.Playing, 1);
        EXPECT_EQ(f.PlayList.Selected, 1);
        EXPECT_EQ(Cfg(L"lastfolder"), dir + L"\\");
    }
    {
        // appending plays nothing new; the dialog opens in the kept folder
        testsupport::TestResponder answers;
        answers.OpenFile({dir + L"\\nodot"});
        f.PlayList.SelectIndex(2);
        f.bAdd.onClick();
        EXPECT_EQ(f.PlayList.ListCount, 3);
        EXPECT_EQ(Files(f)[2], dir + L"\\nodot=nodot");
        EXPECT_EQ(f.PlayList.Playing, 1);
        EXPECT_EQ(f.PlayList.Selected, 2);
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].initialDir, dir + L"\\");
    }
    {
        // the full-screen bar's dialog takes FLV files only; a folder that went is not the start
        // the dialog left the current folder there (as the real one does)
        SetCurrentDirectoryW(std::wstring(tmp / L"").c_str());
        ASSERT_TRUE(RemoveDirectoryW(dir.c_str()));
        f.cd.InitDir = L"C:\\";
        testsupport::TestResponder answers;
        answers.Cancel(runtime::DialogKind::OpenFile);
        f.bOpen2.onClick();
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].title, L"选择Flv文件");
        EXPECT_EQ(answers.Requests()[0].filter, L"Flv文件|*.flv|");
        EXPECT_EQ(answers.Requests()[0].initialDir, L"C:\\");
        EXPECT_EQ(f.PlayList.ListCount, 3);
    }
}

// The commands' rows and boss key go through the window's verbs: rows added to an empty list play
// and select the first (as the open dialog's do), added to rows only join them.
TEST_F(FilesTrayTest, TheCommandsRowsAndBossKeyThroughTheWindow) {
    Frmmain& f = Start();
    commands::MainWindow* main = commands::Main();
    ASSERT_NE(main, nullptr);
    main->AddToPlayList({{L"a", L"C:\\v\\a.flv"}, {L"b|c [&]", L"http://h/b.flv"}}, false);
    EXPECT_EQ(Files(f), (std::vector<std::wstring>{L"C:\\v\\a.flv=a", L"http://h/b.flv=b|c [&]"}));
    EXPECT_EQ(f.PlayList.Playing, 1);
    EXPECT_EQ(f.PlayList.Selected, 1);
    f.PlayList.SelectIndex(2);
    main->AddToPlayList({{L"中文", L"C:\\视频\\d.flv"}}, false);
    EXPECT_EQ(f.PlayList.ListCount, 3);
    EXPECT_EQ(f.PlayList.Playing, 1);
    EXPECT_EQ(f.PlayList.Selected, 2);
    ASSERT_TRUE(main->SelectedRow().has_value());
    EXPECT_EQ(main->SelectedRow()->title, L"b|c [&]");
    EXPECT_EQ(main->SelectedRow()->address, L"http://h/b.flv");
    main->RemoveSelectedRow();
    const auto rows = main->PlayListRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].title, L"中文");
    EXPECT_EQ(rows[1].address, L"C:\\视频\\d.flv");
    main->AddToPlayList({{L"e", L"C:\\e.flv"}}, true);
    EXPECT_EQ(Files(f), (std::vector<std::wstring>{L"C:\\e.flv=e"}));
    EXPECT_EQ(f.PlayList.Playing, 1);
    main->ClearPlayList();
    EXPECT_EQ(f.PlayList.ListCount, 0);
    EXPECT_FALSE(main->SelectedRow().has_value());
    EXPECT_TRUE(main->PlayListRows().empty());
    main->RemoveSelectedRow();  // nothing to remove
    EXPECT_EQ(f.PlayList.ListCount, 0);

    // on: registered with the system; off: released, the combination kept
    std::wstring refusal;
    commands::BossHotKey key{true, true, true, false, 'Q'};
    EXPECT_TRUE(main->SetBossKey(key, refusal));
    EXPECT_NE(f.HotKey2.HKEY(), 0);
    EXPECT_FALSE(RegisterHotKey(nullptr, 0x5A5C, MOD_CONTROL | MOD_ALT, 'Q')) << "held";
    EXPECT_EQ(f.HotKey2.VKey(), 'Q');
    EXPECT_TRUE(f.HotKey2.CtrlKey() && f.HotKey2.AltKey() && !f.HotKey2.ShiftKey());
    key.enabled = false;
    EXPECT_TRUE(main->SetBossKey(key, refusal));
    EXPECT_FALSE(f.HotKey2.Enabled());
    EXPECT_TRUE(RegisterHotKey(nullptr, 0x5A5C, MOD_CONTROL | MOD_ALT, 'Q')) << "released";
    UnregisterHotKey(nullptr, 0x5A5C);
    EXPECT_EQ(f.HotKey2.VKey(), 'Q');
}

// The control menu and the window's buttons run one path per command: from the same start, each
// leaves the window, its menus and the media state alike.
TEST_F(FilesTrayTest, PlaybackFromTheMenuAndFromTheButtonAlike) {
    Frmmain& f = Start();
    commands::FrmMenu& menu = commands::FrmMenu::Get();
    // rows of a kind nothing loads (each one asked for fails, and the list goes on), so the state
    // below is all the commands change
    for (int i = 1; i <= 3; ++i)
        f.PlayList.AddItem(L"C:\\r" + std::to_wstring(i) + L".mp4", L"", L"r" + std::to_wstring(i), L"0", 0, L"", L"");
    auto reset = [&](const wchar_t* kind, bool loaded) {
        // row 2 marked as playing without asking for it
        f.PlayList.NePredvajaj = true;
        f.PlayList.Play(2);
        f.PlayList.NePredvajaj = false;
        f.PlayList.SelectIndex(3);
        startup::gMediaKind = kind;
        startup::gCurrentMedia = loaded ? L"C:\\r2.mp4" : L"";
        startup::gStopped = false;
        f.Progress.Max(100);
        f.Progress.Value(10);
        f.LabStatus.Caption(L"-");
        f.LabTime.Caption(L"-");
        for (controls::Command* b : {&f.bPlay, &f.bPlay2}) b->Visible(true);
        for (controls::Command* b : {&f.bPause, &f.bPause2}) b->Visible(false);
        f.GIFPlay1.Visible(true);
        f.SWF.Visible(false);
        f.Logo.Visible(true);
    };
    auto state = [&] {
        std::wstring s;
        auto flag = [&](const wchar_t* name, bool on) { s += std::wstring(name) + (on ? L"+ " : L"- "); };
        flag(L"bPlay", f.bPlay.Visible());
        flag(L"bPause", f.bPause.Visible());
        flag(L"bPlay2", f.bPlay2.Visible());
        flag(L"bPause2", f.bPause2.Visible());
        flag(L"mPlayMovie", menu.mPlayMovie.Visible());
        flag(L"mPauseMovie", menu.mPauseMovie.Visible());
        flag(L"LabTime", f.LabTime.Visible());
        flag(L"LabStatus", f.LabStatus.Visible());
        flag(L"GIFPlay1", f.GIFPlay1.Visible());
        flag(L"SWF", f.SWF.Visible());
        flag(L"Logo", f.Logo.Visible());
        flag(L"stopped", startup::gStopped);
        s += L"time=" + f.LabTime.Caption() + L" status=" + f.LabStatus.Caption() + L" media=" +
             startup::gCurrentMedia + L" value=" + std::to_wstring(f.Progress.Value()) + L" playing=" +
             std::to_wstring(f.PlayList.Playing) + L" selected=" + std::to_wstring(f.PlayList.Selected);
        return s;
    };
    struct Pair {
        const char* name;
        controls::Command* button;
        runtime::MenuItem* item;
    } pairs[] = {{"play", &f.bPlay, &menu.mPlayMovie},   {"pause", &f.bPause, &menu.mPauseMovie},
                 {"stop", &f.bStop, &menu.mStopMovie},   {"next", &f.bNext, &menu.mNextMovie},
                 {"prev", &f.bPrev, &menu.mPrevMovie}};
    for (const wchar_t* kind : {L"flv", L"swf"}) {
        for (bool loaded : {true, false}) {
            for (const Pair& p : pairs) {
                SCOPED_TRACE(std::string(p.name) + (kind[0] == L'f' ? " flv" : " swf") + (loaded ? " loaded" : ""));
                reset(kind, loaded);
                p.button->onClick();
                const std::wstring byButton = state();
                reset(kind, loaded);
                p.item->Click();
                EXPECT_EQ(state(), byButton);
            }
        }
    }
}

TEST_F(FilesTrayTest, Drops) {
    Frmmain& f = Start("lastfolder=\"C:\\kept\\\"");
    // The rows name no real files: a stream that would be opened for them fails a moment later and
    // moves the list on, whenever that moment falls. The drop's own work ends where it asks a row
    // to play, so that is recorded instead.
    std::vector<std::wstring> played;
    f.PlayList.onRePlay = [&](const std::wstring& file) { played.push_back(file); };
    int image1Drops = 0;
    auto image1 = f.Image1.onOLEDragDrop;
    f.Image1.onOLEDragDrop = [&](runtime::DataObject& d, int& e, int b, int s, float x, float y) {
        ++image1Drops;
        image1(d, e, b, s, x, y);
    };
    enum Target { Window, Image1, PlayList };
    struct Case {
        const char* name;
        Target target;
        int rowsBefore;
        std::vector<std::wstring> dropped;
        std::vector<std::wstring> rowsAfter;  // the new rows ("path=title"), after the old ones kept
        int keptRows;
        int playing;
    } cases[] = {
        {"two FLVs on the window", Window, 5, {L"C:\\v\\x.flv", L"C:\\v\\Clip.FLV"},
         {L"C:\\v\\x.flv=x", L"C:\\v\\Clip.FLV=Clip"}, 0, 1},
        {"two FLVs on the caption strip", Image1, 5, {L"C:\\v\\a.flv.b.flv", L"C:\\v\\y.flv"},
         {L"C:\\v\\a.flv.b.flv=a.b", L"C:\\v\\y.flv=y"}, 0, 1},
        {"SWF and text on the window", Window, 5, {L"C:\\v\\m.swf", L"C:\\v\\t.txt"}, {}, 0, 0},
        {"SWF and text on the playlist", PlayList, 5, {L"C:\\v\\m.swf", L"C:\\v\\t.txt"}, {}, 5, 2},
        {"three FLVs on an empty playlist", PlayList, 0, {L"C:\\1.flv", L"C:\\2.xflv", L"C:\\3.flv2"},
         {L"C:\\1.flv=1", L"C:\\2.xflv=2", L"C:\\3.flv2=3"}, 0, 1},
        {"three FLVs appended", PlayList, 5, {L"C:\\1.flv", L"C:\\2.flv", L"C:\\3.flv"},
         {L"C:\\1.flv=1", L"C:\\2.flv=2", L"C:\\3.flv=3"}, 5, 2},
        {"a path without a dot", Window, 5, {L"D:\\flvclips\\movie"}, {L"D:\\flvclips\\movie=movie"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.PlayList.Clear();
        Rows(f, c.rowsBefore);
        if (c.rowsBefore) f.PlayList.Play(2);
        const int imageBefore = image1Drops;
        played.clear();
        HWND to = c.target == PlayList ? f.PlayList.hwnd() : f.hWnd();
        POINT pt = c.target == Image1 ? POINT{100, 15} : c.target == Window ? POINT{1, 1} : POINT{10, 10};
        SendMessageW(to, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.dropped, pt)), 0);
        runtime::DoEvents();
        std::vector<std::wstring> want;
        for (int i = 1; i <= c.keptRows; ++i) want.push_back(L"C:\\old\\r" + std::to_wstring(i) + L".flv=r" + std::to_wstring(i));
        want.insert(want.end(), c.rowsAfter.begin(), c.rowsAfter.end());
        EXPECT_EQ(Files(f), want);
        EXPECT_EQ(f.PlayList.Playing, c.playing);
        EXPECT_EQ(image1Drops - imageBefore, c.target == Image1 ? 1 : 0);
        // a list made anew plays its first row; rows appended to a list leave its playing row alone
        std::vector<std::wstring> wantPlayed;
        if (c.keptRows == 0 && !c.rowsAfter.empty()) wantPlayed.push_back(c.rowsAfter[0].substr(0, c.rowsAfter[0].find(L'=')));
        EXPECT_EQ(played, wantPlayed);
    }
    EXPECT_EQ(Cfg(L"lastfolder"), L"C:\\kept\\");
}

TEST_F(FilesTrayTest, TrayIconAndItsNotifications) {
    player::SetNotifyIconCall(Recorder);
    gNotified.clear();
    Frmmain& f = Start();
    HWND hwnd = f.hWnd();
    ASSERT_EQ(gNotified.size(), 1u);
    const NotifyRecord add = gNotified[0];
    EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.size, player::kNotifyIconSize);
    EXPECT_EQ(add.flags, 7u);
    EXPECT_EQ(add.callback, 0x500u);
    EXPECT_TRUE(add.icon) << "the window's small icon";
    EXPECT_EQ(add.tip, Field("Zav FLV\xb2\xa5\xb7\xc5\xc6\xf7 1.0.0", 128));
    EXPECT_TRUE(IconPresent(hwnd));

    // a balloon: flags 0x17, its texts, the same tip
    f.TiShi(L"下载完成", L"clip.flv");
    ASSERT_EQ(gNotified.size(), 2u);
    EXPECT_EQ(gNotified[1].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(gNotified[1].flags, 0x17u);
    EXPECT_EQ(gNotified[1].tip, add.tip);
    EXPECT_EQ(gNotified[1].infoTitle, Field("\xcf\xc2\xd4\xd8\xcd\xea\xb3\xc9", 64));
    EXPECT_EQ(gNotified[1].info, Field("clip.flv", 256));
    EXPECT_EQ(gNotified[1].infoFlags, 1u);

    // an id other than 0 is ignored; a double click shows the hidden window where it was
    f.Hide();
    PostMessageW(hwnd, 0x500, 1, WM_LBUTTONDBLCLK);
    runtime::DoEvents();
    EXPECT_FALSE(IsWindowVisible(hwnd));
    f.Move(30 * 15.0f, 20 * 15.0f, 600 * 15.0f, 400 * 15.0f);
    PostMessageW(hwnd, 0x500, 0, WM_LBUTTONDBLCLK);
    runtime::DoEvents();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(f.Left(), 30 * 15.0f);
    EXPECT_EQ(f.Top(), 20 * 15.0f);

    // the right button pops the main menu
    testsupport::PopupRecord popup;
    testsupport::DrivePopup(
        f, [&] { SendMessageW(hwnd, 0x500, 0, WM_RBUTTONUP); },
        [](HWND host) { PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 0); }, popup);
    ASSERT_FALSE(popup.shown.empty());
    ASSERT_FALSE(popup.shown[0].empty());
    EXPECT_NE(popup.shown[0][0].find(L"关于Zav FLV播放器"), std::wstring::npos);

    // a re-created taskbar gets the icon back
    f.SysTrayDel();
    EXPECT_FALSE(IconPresent(hwnd));
    SendMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(IconPresent(hwnd));

    // unloading removes the icon
    f.Unload();
    runtime::DoEvents();
    EXPECT_EQ(gNotified.back().message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_FALSE(IconPresent(hwnd));
}

TEST_F(FilesTrayTest, BossKeyHidesSilencesAndComesBack) {
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"0\" shiftkey=\"1\" key=\"36\"");
    HWND hwnd = f.hWnd();
    EXPECT_TRUE(f.HotKey2.Enabled());
    EXPECT_EQ(f.HotKey2.VKey(), 32);
    EXPECT_TRUE(f.HotKey2.CtrlKey() && f.HotKey2.ShiftKey() && !f.HotKey2.AltKey());
    ASSERT_NE(f.HotKey2.hAtom(), 0);
    ASSERT_NE(f.HotKey2.HKEY(), 0) << "registered with the system";
    f.Volume.Value(60);
    runtime::DoEvents();
    ASSERT_EQ(f.VolumeControl1.Volume(), 60);
    f.PlayList.AddItem(L"C:\\v\\a.flv", L"", L"a", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    ASSERT_TRUE(f.bPause.Visible());

    const LPARAM keys = MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 32);
    PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()), keys);
    runtime::DoEvents();
    EXPECT_TRUE(f.IsBossMode);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IconPresent(hwnd));
    EXPECT_TRUE(f.bPlay.Visible()) << "paused";
    EXPECT_EQ(f.VolumeControl1.Volume(), 0);
    EXPECT_EQ(f.OldVolume, 60);
    // hidden, a re-created taskbar gets no icon
    SendMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_FALSE(IconPresent(hwnd));

    PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()), keys);
    runtime::DoEvents();
    EXPECT_FALSE(f.IsBossMode);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IconPresent(hwnd));
    EXPECT_EQ(f.VolumeControl1.Volume(), 60);
    EXPECT_TRUE(f.bPlay.Visible()) << "still paused";
}

TEST_F(FilesTrayTest, UnloadInBossModeGivesTheVolumeBack) {
    Frmmain& f = Start("bosskey=\"true\" ctrlkey=\"1\" altkey=\"1\" key=\"3\"");
    f.Volume.Value(45);
    runtime::DoEvents();
    PostMessageW(f.HotKey2.hwnd(), WM_HOTKEY, static_cast<WPARAM>(f.HotKey2.hAtom()),
                 MAKELPARAM(MOD_CONTROL | MOD_ALT, 'D'));
    runtime::DoEvents();
    ASSERT_TRUE(f.IsBossMode);
    ASSERT_EQ(f.VolumeControl1.Volume(), 0);
    f.Unload();
    runtime::DoEvents();
    // the wave-out line's volume control (id 50) holds a volume again
    ASSERT_TRUE(mixer.values.count(50));
    EXPECT_GT(mixer.values.at(50), 0u);
}

}  // namespace
