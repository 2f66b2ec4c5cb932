// The menu form's commands on a stand-in main window: opening files and folders, playback, full
// screen, recent plays, playlist files, the context menus, web pages, the home page and exit.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/frm_menu.h"
#include "commands/tests/test_main.h"
#include "startup/media_state.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/sub_load_skin.h"
#include "startup/pub_model.h"
#include "startup/registry.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/responder.h"
#include "testsupport/watchdog.h"

using namespace commands;
using namespace commands_test;
using runtime::DialogKind;
using startup_test::ReadBytes;
using startup_test::TempFolder;
using startup_test::WriteBytes;
using testsupport::TestResponder;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

std::vector<std::wstring> g_unhandled;

bool Has(const Log& log, const std::wstring& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::SetUnhandledExceptionHandler(
            [](const std::wstring& where, const std::wstring& what) { g_unhandled.push_back(where + L": " + what); });
        config = folder / L"Config.xml";
        WriteBytes(config, "<?xml version=\"1.0\"?><config><player/><skin name=\"Vista\"/></config>");
        SubLoad::gConfigFile = config;
        startup::gMediaKind = L"flv";
        startup::gCurrentMedia.clear();
        startup::gStopped = false;
        gFullScreen = false;
        online::IsDownLoadOpen = false;
        online::SetOnlineForms(&onlineForms);
        f = &FrmTestMain::Get();
        seam = std::make_unique<TestSeam>(*f);
        SetMainWindow(seam.get());
        menu = &FrmMenu::Get();
    }
    void TearDown() override {
        SetMainWindow(nullptr);
        online::SetOnlineForms(nullptr);
        online::IsDownLoadOpen = false;
        runtime::UnloadAllForms();
        runtime::DoEvents();
        EXPECT_EQ(runtime::FormCount(), 0);
        SetCurrentDirectoryW(PubModel::GetAppPath().c_str());  // the dialogs leave it in the temporary folder
        for (auto& u : g_unhandled) ADD_FAILURE() << "unhandled: " << testing::PrintToString(u);
        g_unhandled.clear();
        runtime::SetUnhandledExceptionHandler(nullptr);
    }

    void Rows(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> rows) {
        f->playList.rows.clear();
        for (auto& [title, address] : rows) f->playList.rows.push_back({address, title});
    }

    TempFolder folder;
    std::wstring config;
    FakeOnline onlineForms;
    FrmTestMain* f = nullptr;
    std::unique_ptr<TestSeam> seam;
    FrmMenu* menu = nullptr;
};

TEST_F(Commands, TheMenusAsTheyStand) {
    // every menu is a pop-up (no menu bar), with the hidden and checked items of the design
    EXPECT_EQ(GetMenu(menu->hWnd()), nullptr);
    EXPECT_FALSE(menu->mPauseMovie.Visible());
    EXPECT_FALSE(menu->mNormalWin.Visible());
    EXPECT_FALSE(menu->LineBBB.Visible());
    EXPECT_FALSE(menu->mShowWin2.Visible());
    EXPECT_TRUE(menu->mOnTop.Checked());
    EXPECT_TRUE(menu->mOnTop2.Checked());
    EXPECT_EQ(menu->mNewList.Count(), 11);
    EXPECT_EQ(menu->mNewList(0).Caption(), L"没有文件");
    EXPECT_EQ(menu->mNewList(5).Caption(), L"a");
    EXPECT_EQ(menu->mHideWin2.Caption(), L"隐藏截面(&D)");
    EXPECT_EQ(menu->Timer4.Interval(), 2000u);
    EXPECT_FALSE(menu->Timer4.Enabled());
    EXPECT_EQ(menu->dlg.DialogTitle, L"保存播放列表");
    EXPECT_EQ(menu->dlg2.Filter, L"图象文件(*.BMP)|*.bmp|");
    EXPECT_EQ(menu->PicAll.ScaleMode(), runtime::vbPixels);
    EXPECT_TRUE(menu->PicAll.AutoRedraw());
    EXPECT_TRUE(menu->PicAll.AutoSize());

    // the skin loader's sprite sheet lands in PicAll, and its arrival is what loads the menu form
    ConnectSkinSheet();
    ASSERT_TRUE(menu->Unload());
    runtime::DoEvents();
    ASSERT_FALSE(FrmMenu::IsLoaded());
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 5);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 7, 5};
    HBRUSH brush = CreateSolidBrush(RGB(0x40, 0x90, 0x10));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetPixel(dc, 6, 4, RGB(0xFF, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    SubLoad::gSkinSheetTarget(runtime::Picture::FromBitmap(bitmap));
    SubLoad::gSkinSheetTarget = nullptr;
    ASSERT_TRUE(FrmMenu::IsLoaded());
    FrmMenu& loaded = FrmMenu::Get();
    EXPECT_EQ(loaded.PicAll.Point(0, 0), RGB(0x40, 0x90, 0x10));
    EXPECT_EQ(loaded.PicAll.Point(6, 4), RGB(0xFF, 0, 0));
    EXPECT_EQ(loaded.PicAll.ScaleWidth(), 7.0f);
    EXPECT_EQ(loaded.PicAll.ScaleHeight(), 5.0f);
}

TEST_F(Commands, OpenFilesReplacesAppendsOrLeavesThePlaylist) {
    const std::wstring a = folder / L"视频 a.flv", b = folder / L"b.flv.flv", c = folder / L"c.swf";
    for (auto& p : {a, b, c}) WriteBytes(p, "x");
    PubModel::WriteXmlAttr(config, L"player", L"lastfolder", folder.Path());
    Rows({{L"old", L"C:\\old.flv"}});
    f->playList.playing = f->playList.selected = 1;
    {
        TestResponder r;
        r.OpenFile({a, b});
        menu->mAddFile.Click();
        ASSERT_EQ(r.Requests().size(), 1u);
        const auto& req = r.Requests()[0];
        EXPECT_EQ(req.title, L"选择文件");
        EXPECT_EQ(req.flags, 524804);
        EXPECT_EQ(req.filter, L"所有支持文件(Flv,Swf)|*.flv;*.swf|Flv文件(*.Flv)|*.flv|Swf动画(*.Swf)|*.swf|");
        EXPECT_EQ(req.initialDir, folder.Path());
    }
    EXPECT_EQ(f->playList.Rows(), (std::vector<std::wstring>{L"视频 a|" + a, L"b|" + b}));
    EXPECT_TRUE(Has(f->log, L"AddItem b|" + b + L"|0|0"));
    EXPECT_TRUE(Has(f->log, L"Play 1"));
    EXPECT_EQ(f->playList.selected, 1);
    EXPECT_EQ(PubModel::ReadXmlAttr(config, L"player", L"lastfolder"), folder.Path());

    // appended to a playlist with rows: nothing starts
    f->log.clear();
    SetCurrentDirectoryW(PubModel::GetAppPath().c_str());
    {
        TestResponder r;
        r.OpenFile({c});
        menu->mAddFile3.Click();
    }
    EXPECT_EQ(f->playList.Rows().size(), 3u);
    EXPECT_EQ(f->playList.Rows()[2], L"c|" + c);
    EXPECT_FALSE(Has(f->log, L"Play 1"));

    // appended to an empty playlist: row 1 plays
    f->playList.Clear();
    f->log.clear();
    {
        TestResponder r;
        r.OpenFile({c});
        menu->mAddFile3.Click();
    }
    EXPECT_TRUE(Has(f->log, L"Play 1"));

    // cancelled: nothing changes, for the replacing commands too
    for (runtime::MenuItem* item : {&menu->mAddFile, &menu->mAddFile2, &menu->mAddFile3}) {
        f->log.clear();
        TestResponder r;
        r.Cancel(DialogKind::OpenFile);
        item->Click();
        EXPECT_EQ(f->playList.Rows(), (std::vector<std::wstring>{L"c|" + c}));
        EXPECT_TRUE(f->log.empty());
    }
}

TEST_F(Commands, AddFolderTakesFlvAndSwfFilesInNameOrder) {
    const std::wstring clips = folder / L"clips", empty = folder / L"empty";
    CreateDirectoryW(clips.c_str(), nullptr);
    CreateDirectoryW(empty.c_str(), nullptr);
    for (const wchar_t* name : {L"c.swf", L"e", L"a.flv", L"f.txt", L"B.FLV", L"d.lv"})
        WriteBytes(clips + L"\\" + name, "x");
    WriteBytes(empty + L"\\notes.txt", "x");
    {
        TestResponder r;
        r.Folder(clips);
        menu->mAddFolder.Click();
        ASSERT_EQ(r.Requests().size(), 1u);
        EXPECT_EQ(r.Requests()[0].prompt, L"选择要添加的目录：");
    }
    const std::vector<std::wstring> found = {L"a|" + clips + L"\\a.flv", L"B|" + clips + L"\\B.FLV",
                                             L"c|" + clips + L"\\c.swf"};
    EXPECT_EQ(f->playList.Rows(), found);
    EXPECT_TRUE(Has(f->log, L"Play 1"));
    // a folder without video files says so, also after a successful add; the list stays
    {
        TestResponder r;
        r.Folder(empty);
        r.MsgBox(runtime::vbOK);
        menu->mAddFolder.Click();
        ASSERT_EQ(r.Requests().size(), 2u);
        EXPECT_EQ(r.Requests()[1].prompt, L"在该目录下没有发现任何Flv视频文件！");
        EXPECT_EQ(r.Requests()[1].title, L"提示");
        EXPECT_EQ(r.Requests()[1].flags, runtime::vbInformation);
    }
    EXPECT_EQ(f->playList.Rows(), found);
    // a cancelled browser changes nothing; nor does a folder gone meanwhile (the files listed
    // before must not be added again under its name)
    {
        TestResponder r;
        r.Cancel(DialogKind::BrowseFolder);
        r.Folder(folder / L"gone");
        menu->mAddFolder.Click();
        menu->mAddFolder.Click();
    }
    EXPECT_EQ(f->playList.Rows(), found);
}

TEST_F(Commands, PlayPauseStopPreviousAndNext) {
    Rows({{L"one", L"C:\\1.flv"}, {L"two", L"C:\\2.flv"}, {L"three", L"C:\\3.flv"}});
    auto& pl = f->playList;
    pl.playing = pl.selected = 1;
    startup::gCurrentMedia = L"C:\\1.flv";
    f->progress.max = 100;
    f->progress.value = 10;

    menu->mPauseMovie.Click();
    EXPECT_EQ(f->log, (Log{L"SWF.CallFunction pauseVideo", L"SWF.CallFunction PauseTrue"}));
    EXPECT_EQ(f->flash.requests[1], startup::PlayerMovieRequest(L"PauseTrue"));
    EXPECT_EQ(f->LabStatus.Caption(), L"暂停");
    EXPECT_TRUE(f->LabStatus.Visible());
    EXPECT_FALSE(f->LabTime.Visible());
    EXPECT_TRUE(menu->mPlayMovie.Visible());
    EXPECT_FALSE(menu->mPauseMovie.Visible());
    EXPECT_TRUE(f->bPlay.visible);
    EXPECT_FALSE(f->bPause.visible);

    f->log.clear();
    menu->mPlayMovie.Click();
    EXPECT_EQ(f->log, (Log{L"SWF.CallFunction pauseVideo", L"SWF.CallFunction PauseFalse"}));
    EXPECT_EQ(f->LabStatus.Caption(), L"播放");
    EXPECT_TRUE(f->LabTime.Visible());
    EXPECT_FALSE(f->LabStatus.Visible());
    EXPECT_FALSE(menu->mPlayMovie.Visible());
    EXPECT_TRUE(menu->mPauseMovie.Visible());

    // another row selected: that row starts
    f->log.clear();
    pl.selected = 3;
    menu->mPlaySelFile.Click();
    EXPECT_EQ(f->log, (Log{L"Play 3"}));

    // previous on row 1 wraps to the last row, next on the last row to row 1; both select it
    struct Step {
        runtime::MenuItem* item;
        int playing, expected;
    } steps[] = {{&menu->mPrevMovie, 1, 3}, {&menu->mNextMovie, 3, 1}, {&menu->mPrevMovie, 3, 2},
                 {&menu->mNextMovie, 2, 3}};
    for (const auto& s : steps) {
        pl.playing = s.playing;
        s.item->Click();
        EXPECT_EQ(pl.playing, s.expected);
        EXPECT_EQ(pl.selected, s.expected);
    }
    // a single playing row is not restarted
    Rows({{L"only", L"C:\\only.flv"}});
    pl.playing = pl.selected = 1;
    f->log.clear();
    menu->mPrevMovie.Click();
    menu->mNextMovie.Click();
    EXPECT_TRUE(f->log.empty());

    // stop, then play restarts the selected row from the beginning
    startup::gCurrentMedia = L"C:\\only.flv";
    menu->mStopMovie.Click();
    EXPECT_EQ(f->log, (Log{L"SWF.CallFunction stopVideo"}));
    EXPECT_TRUE(startup::gStopped);
    EXPECT_TRUE(startup::gCurrentMedia.empty());
    EXPECT_EQ(f->progress.value, 0);
    EXPECT_FALSE(f->bPlay.status);
    EXPECT_EQ(f->LabTime.Caption(), L"00:00");
    EXPECT_FALSE(f->LabTime.Visible());
    EXPECT_EQ(f->LabStatus.Caption(), L"已停止");
    EXPECT_FALSE(f->SWF.Visible());
    EXPECT_TRUE(f->Logo.Visible());
    f->log.clear();
    menu->mPlayMovie.Click();
    EXPECT_EQ(f->log, (Log{L"SWF.SetVariable flv_url=C:\\only.flv"}));
    EXPECT_FALSE(startup::gStopped);
    EXPECT_EQ(startup::gCurrentMedia, L"C:\\only.flv");
    EXPECT_TRUE(f->SWF.Visible());
    EXPECT_FALSE(f->Logo.Visible());

    // a Flash movie is driven by the control itself
    startup::gMediaKind = L"swf";
    f->log.clear();
    menu->mPauseMovie.Click();
    menu->mPlayMovie.Click();
    menu->mStopMovie.Click();
    menu->mPlayMovie.Click();
    EXPECT_EQ(f->log, (Log{L"SWF.Stop", L"SWF.Play", L"SWF.GotoFrame 0", L"SWF.Stop", L"SWF.Play"}));

    // an empty playlist: play does nothing
    pl.Clear();
    f->log.clear();
    f->bPlay.visible = true;
    menu->mPlayMovie.Click();
    EXPECT_TRUE(f->log.empty());
    EXPECT_TRUE(f->bPlay.visible);
}

struct Geometry {
    float left, top, width, height;
    RECT box, show, swf;
    bool splitter;
    bool operator==(const Geometry& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height && EqualRect(&box, &o.box) &&
               EqualRect(&show, &o.show) && EqualRect(&swf, &o.swf) && splitter == o.splitter;
    }
};

Geometry Snapshot(FrmTestMain& f) {
    return Geometry{f.Left(), f.Top(), f.Width(), f.Height(), f.PicBox.PixelRect(), f.PicShow.PixelRect(),
                    f.SWF.PixelRect(), f.imgSplitter.Visible()};
}

// True when Esc without modifiers is free for this program to register.
bool EscIsFree() {
    if (!RegisterHotKey(nullptr, 0x0BAD, 0, VK_ESCAPE)) return false;
    UnregisterHotKey(nullptr, 0x0BAD);
    return true;
}

TEST_F(Commands, FullScreenInTwiceAndOutEveryWay) {
    f->Show();
    // nothing loaded: nothing happens
    menu->mFullScreen.Click();
    EXPECT_FALSE(gFullScreen);
    EXPECT_TRUE(f->log.empty());
    ASSERT_TRUE(EscIsFree());

    struct Way {
        const char* name;
        runtime::MenuItem* item;
    } ways[] = {{"mNormalWin", &menu->mNormalWin}, {"mNormal2", &menu->mNormal2}, {"mNormal", &menu->mNormal},
                {"stop", &menu->mStopMovie}};
    for (int hidden = 0; hidden < 2; ++hidden) {
        // with the playlist pane shown, and hidden (its splitter hidden with it)
        f->imgSplitter.Visible(hidden == 0);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            startup::gCurrentMedia = L"C:\\a.flv";
            const Geometry before = Snapshot(*f);
            menu->mFullScreen2.Click();
            const Geometry full = Snapshot(*f);
            menu->mFullScreen.Click();  // the tray's item while full screen is on
            EXPECT_TRUE(Snapshot(*f) == full);
            EXPECT_TRUE(gFullScreen);
            EXPECT_NE(f->HotKey1.hAtom(), 0);
            EXPECT_FALSE(EscIsFree());
            EXPECT_EQ(f->Left(), 0);
            EXPECT_EQ(f->Width(), runtime::Screen.Width());
            EXPECT_EQ(f->PicShow.Width(), runtime::Screen.Width() / runtime::TwipsPerPixel);
            EXPECT_FALSE(f->shaped);
            EXPECT_FALSE(f->imgSplitter.Visible());
            EXPECT_TRUE(f->P2.Visible());
            EXPECT_EQ(f->P2.Top(), f->ScaleHeight() - f->P2.Height() + 51);
            EXPECT_TRUE(menu->mNormalWin.Visible());
            EXPECT_TRUE(menu->LineBBB.Visible());

            way.item->Click();
            EXPECT_FALSE(gFullScreen);
            EXPECT_TRUE(Snapshot(*f) == before);
            EXPECT_FALSE(f->P2.Visible());
            EXPECT_FALSE(menu->mNormalWin.Visible());
            EXPECT_FALSE(menu->LineBBB.Visible());
            EXPECT_EQ(f->HotKey1.hAtom(), 0);
            EXPECT_TRUE(EscIsFree());
            f->shaped = true;
        }
    }
    // leaving when full screen is off does nothing
    f->log.clear();
    menu->mNormal2.Click();
    EXPECT_TRUE(f->log.empty());
}

TEST_F(Commands, WindowCommandsAndAlwaysOnTop) {
    f->Show();
    // the two always-on-top items always agree, and the setting follows
    struct Click {
        runtime::MenuItem* item;
        bool checked;
        const wchar_t* setting;
    } clicks[] = {{&menu->mOnTop, false, L"false"}, {&menu->mOnTop2, true, L"true"}, {&menu->mOnTop2, false, L"false"},
                  {&menu->mOnTop, true, L"true"}};
    // Wine leaves a window with an owned top-most pop-up (the tree's tool tip) out of the top-most
    // band; the tool tip is not what this test is about
    HWND tip = TreeView_GetToolTips(f->NetTree.hWnd());
    TreeView_SetToolTips(f->NetTree.hWnd(), nullptr);
    if (tip) DestroyWindow(tip);
    for (const auto& c : clicks) {
        c.item->Click();
        EXPECT_EQ(menu->mOnTop.Checked(), c.checked);
        EXPECT_EQ(menu->mOnTop2.Checked(), c.checked);
        EXPECT_EQ((GetWindowLongW(f->hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.checked);
        EXPECT_EQ(PubModel::ReadXmlAttr(config, L"player", L"ontop"), c.setting);
    }
    menu->mOnTop.Click();

    // the playlist pane comes back beside the video pane
    f->PicList.Visible(false);
    f->imgSplitter.Visible(false);
    f->PicShow.Move(0, 0, 500, 360);
    f->videoAlign = L"left";
    menu->mShowPL.Click();
    EXPECT_TRUE(f->PicList.Visible());
    EXPECT_TRUE(f->imgSplitter.Visible());
    EXPECT_EQ(f->PicShow.Left(), 0);
    EXPECT_EQ(f->PicShow.Height(), 380 - 20);
    EXPECT_EQ(f->PicShow.Width(), 500 - 198 - 2);
    EXPECT_EQ(f->imgSplitter.Left(), 300);
    EXPECT_EQ(f->imgSplitter.Height(), 380);
    EXPECT_EQ(f->picSplitter.Height(), 360);
    EXPECT_EQ(f->Logo.Left(), 100);
    EXPECT_EQ(f->Logo.Top(), 130);
    EXPECT_EQ(f->SWF.Width(), 300);
    EXPECT_EQ(f->SWF.Height(), 360);
    EXPECT_EQ(PubModel::ReadXmlAttr(config, L"player", L"playlistvisible"), L"true");
    f->videoAlign = L"right";
    f->PicShow.Width(280);
    menu->mShowPL.Click();
    EXPECT_EQ(f->PicShow.Left(), 500 - 280);

    menu->mHideWin.Click();
    EXPECT_FALSE(IsWindowVisible(f->hWnd()));
    menu->mShowWin2.Click();
    EXPECT_TRUE(IsWindowVisible(f->hWnd()));
    menu->mMini.Click();
    EXPECT_EQ(f->WindowState(), runtime::vbMinimized);
    f->WindowState(runtime::vbNormal);
}

TEST_F(Commands, RecentPlaysHistory) {
    const std::wstring file = PubModel::GetAppPath() + L"InfoList.dat";
    DeleteFileW(file.c_str());
    menu->LoadRec(L"RecPlayList", file);
    EXPECT_TRUE(menu->mNewList(0).Visible());
    EXPECT_FALSE(menu->mNewList(1).Visible());

    for (int i = 1; i <= 12; ++i) {
        std::wstring title = i == 11 ? L"a|b 标题" : i == 12 ? L"" : L"t" + std::to_wstring(i);
        PubModel::WriteIniValue(L"RecPlayList", title + L"|C:\\v\\" + std::to_wstring(i) + L".flv", L"1", file);
    }
    menu->LoadRec(L"RecPlayList", file);
    EXPECT_FALSE(menu->mNewList(0).Visible());
    EXPECT_EQ(menu->mNewList(1).Caption(), L"");
    EXPECT_EQ(menu->mNewList(1).Tag, L"C:\\v\\12.flv");
    EXPECT_EQ(menu->mNewList(2).Caption(), L"a|b 标题");
    EXPECT_EQ(menu->mNewList(10).Caption(), L"t3");
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(menu->mNewList(k).Visible());

    // chosen while the playlist is empty: added and played; with rows: only appended
    menu->mNewList(2).Click();
    EXPECT_EQ(f->playList.Rows(), (std::vector<std::wstring>{L"a|b 标题|C:\\v\\11.flv"}));
    EXPECT_TRUE(Has(f->log, L"Play 1"));
    f->log.clear();
    menu->mNewList(1).Click();
    EXPECT_EQ(f->playList.Rows().back(), L"|C:\\v\\12.flv");
    EXPECT_FALSE(Has(f->log, L"Play 1"));
    f->log.clear();
    menu->mNewList(0).Click();
    EXPECT_TRUE(f->log.empty());

    {
        TestResponder r;
        r.MsgBox(runtime::vbOK);
        menu->mDelRecList.Click();
        ASSERT_EQ(r.Requests().size(), 1u);
        EXPECT_EQ(r.Requests()[0].prompt, L"播放记录已经清除！");
    }
    EXPECT_TRUE(menu->mNewList(0).Visible());
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(menu->mNewList(k).Visible());
    std::vector<std::wstring> keys;
    PubModel::GetIniKeys(keys, L"RecPlayList", file);
    EXPECT_TRUE(keys.empty());

    // a history that cannot be removed is not reported removed (a folder in the list file's place)
    DeleteFileW(file.c_str());
    ASSERT_TRUE(CreateDirectoryW(file.c_str(), nullptr));
    {
        TestResponder r;
        r.MsgBox(runtime::vbOK);
        menu->mDelRecList.Click();
        ASSERT_EQ(r.Requests().size(), 1u);
        EXPECT_EQ(r.Requests()[0].prompt, L"写入信息时出错,请确定您有足够的权限！");
    }
    RemoveDirectoryW(file.c_str());
    // no list file at all: nothing to remove, the history is gone
    {
        TestResponder r;
        r.MsgBox(runtime::vbOK);
        menu->mDelRecList.Click();
        EXPECT_EQ(r.Requests().back().prompt, L"播放记录已经清除！");
    }
    DeleteFileW(file.c_str());
}

TEST_F(Commands, PlaylistFilesRoundTrip) {
    const std::wstring plf = folder / L"list.PLF";
    Rows({{L"clip", L"C:\\v\\clip.flv"},
          {L"a|b", L"http://h.example/x.flv"},
          {L"", L"C:\\v\\untitled.flv"},
          {L"中文\t标题", L"C:\\视频\\z.flv"}});
    const auto saved = f->playList.Rows();
    {
        TestResponder r;
        r.SaveFile(plf);
        menu->mSavePlList.Click();
        EXPECT_EQ(r.Requests()[0].title, L"保存播放列表");
        EXPECT_EQ(r.Requests()[0].filter, L"ZavFlv播放列表文件|*.PLF|");
    }
    std::string bytes = ReadBytes(plf);
    EXPECT_EQ(bytes.substr(0, 22), "clip|C:\\v\\clip.flv\r\na|");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");  // every title fits the ANSI code page

    // opened into an empty playlist: the same rows, row 1 plays
    f->playList.Clear();
    f->log.clear();
    {
        TestResponder r;
        r.OpenFile({plf});
        menu->mOpenPlListFile.Click();
        EXPECT_EQ(r.Requests()[0].title, L"打开播放列表");
    }
    EXPECT_EQ(f->playList.Rows(), saved);
    EXPECT_TRUE(Has(f->log, L"Play 1"));
    // into a playlist with rows: appended, nothing starts
    f->log.clear();
    {
        TestResponder r;
        r.OpenFile({plf});
        menu->mOpenPlListFile.Click();
    }
    EXPECT_EQ(f->playList.Rows().size(), 8u);
    EXPECT_FALSE(Has(f->log, L"Play 1"));

    // saving over it: No leaves the file, Yes writes the rows now there
    Rows({{L"한국어", L"C:\\k.flv"}});
    {
        TestResponder r;
        r.SaveFile(plf);
        r.MsgBox(runtime::vbNo);
        menu->mSavePlList.Click();
        EXPECT_EQ(r.Requests()[1].prompt, L"列表文件已存在,是否覆盖？");
    }
    EXPECT_EQ(ReadBytes(plf), bytes);
    {
        TestResponder r;
        r.SaveFile(plf);
        r.MsgBox(runtime::vbYes);
        menu->mSavePlList.Click();
    }
    EXPECT_EQ(ReadBytes(plf), "\xEF\xBB\xBF" "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4|C:\\k.flv\r\n");
    EXPECT_EQ(startup_test::CountEntries(folder.Path()), 2);  // no temporary file left beside it

    // blank lines and no final line end; a file over 16 MiB is not read
    const std::wstring blank = folder / L"blank.plf", big = folder / L"big.plf";
    WriteBytes(blank, "\r\n\r\nx|C:\\x.flv\r\n  \r\n\r\ny|C:\\y.flv");
    std::string large(20u << 20, 'a');
    large.replace(0, 12, "z|C:\\z.flv\r\n");
    WriteBytes(big, large);
    f->playList.Clear();
    {
        TestResponder r;
        r.OpenFile({blank});
        r.OpenFile({big});
        menu->mOpenPlListFile.Click();
        menu->mOpenPlListFile.Click();
    }
    EXPECT_EQ(f->playList.Rows(), (std::vector<std::wstring>{L"x|C:\\x.flv", L"y|C:\\y.flv"}));
    // an empty playlist is not saved, a cancelled dialog writes nothing
    f->playList.Clear();
    menu->mSavePlList.Click();
    Rows({{L"n", L"C:\\n.flv"}});
    {
        TestResponder r;
        r.Cancel(DialogKind::SaveFile);
        menu->mSavePlList.Click();
    }
    EXPECT_EQ(startup_test::CountEntries(folder.Path()), 4);
}

TEST_F(Commands, ContextMenusOfPlaylistSearchAndChannels) {
    Rows({{L"clip", L"C:\\v\\clip.flv"}, {L"movie", L"http://h.example/m.SWF"}});
    auto& pl = f->playList;
    // nothing selected: no download, no removal
    menu->mDownLoadFile.Click();
    menu->mDelToList.Click();
    EXPECT_TRUE(onlineForms.calls.empty());
    EXPECT_EQ(pl.Rows().size(), 2u);
    pl.selected = 2;
    menu->mDownLoadFile.Click();
    pl.selected = 1;
    menu->mDownLoadFile.Click();
    EXPECT_EQ(onlineForms.calls, (Log{L"NewDownLoad movie|http://h.example/m.SWF|Swf",
                                      L"NewDownLoad clip|C:\\v\\clip.flv|Local"}));
    menu->mDelToList.Click();
    EXPECT_EQ(pl.Rows(), (std::vector<std::wstring>{L"movie|http://h.example/m.SWF"}));

    // search results
    onlineForms.calls.clear();
    {
        TestResponder r;
        r.MsgBox(runtime::vbOK);
        menu->mAddListSearch.Click();
        EXPECT_EQ(r.Requests()[0].prompt, L"列表中没有任何视频,请先进行搜索！");
        EXPECT_EQ(r.Requests()[0].flags, runtime::vbCritical);
    }
    menu->mAddDownList.Click();  // nothing selected: nothing
    EXPECT_TRUE(onlineForms.calls.empty());
    onlineForms.resultCount = 3;
    onlineForms.site = L"youku";
    menu->mAddListSearch.Click();
    onlineForms.selected = online::SearchResult{L"abc  ", L"http://v.example/p/1"};
    menu->mAddListSearch.Click();
    menu->mAddDownList.Click();
    EXPECT_EQ(onlineForms.calls, (Log{L"Resolve -|youku", L"Resolve abc  |http://v.example/p/1|youku",
                                      L"NewDownLoad abc.flv|http://v.example/p/1|youku"}));

    // channel items: the key is the address, "Search" comes off; only web addresses go anywhere
    onlineForms.calls.clear();
    auto& nodes = f->NetTree.Nodes();
    runtime::Node& root = nodes.Add({}, runtime::tvwLast, L"root", L"频道");
    runtime::Node& channel = nodes.Add(root, runtime::tvwChild, L"http://c.example/a.swf", L"节目");
    runtime::Node& found = nodes.Add(root, runtime::tvwChild, L"Searchhttp://c.example/b.swf", L"找到");
    runtime::Node& local = nodes.Add(root, runtime::tvwChild, L"C:\\evil.exe", L"本地");
    pl.Clear();
    f->log.clear();
    for (runtime::Node* node : {&channel, &found, &local}) {
        f->NetTree.SelectedItem(node);
        menu->mNetPlay.Click();
        menu->mNetAdd.Click();
        menu->mNetDown.Click();
    }
    EXPECT_EQ(pl.Rows(), (std::vector<std::wstring>{L"节目|http://c.example/a.swf", L"找到|http://c.example/b.swf"}));
    EXPECT_EQ(std::count(f->log.begin(), f->log.end(), L"PlayNetList"), 2);
    EXPECT_EQ(std::count(f->log.begin(), f->log.end(), L"Play 1"), 1);
    EXPECT_EQ(onlineForms.calls, (Log{L"NewDownLoad 节目|http://c.example/a.swf|Swf",
                                      L"NewDownLoad 找到|http://c.example/b.swf|Swf"}));
}

// Sees what the shell would open, opens nothing.
class RecordingLauncher : public PubModel::ShellLauncher {
public:
    std::vector<std::wstring> opened;
    INT_PTR Execute(HWND, const std::wstring& verb, const std::wstring& file, int show) override {
        opened.push_back(verb + L" " + file + L" " + std::to_wstring(show));
        return 42;
    }
    bool Run(const std::wstring&, const std::wstring&, int) override { return false; }
};

TEST_F(Commands, WebPagesHomePageAndDialogs) {
    RecordingLauncher launcher;
    PubModel::SetShellLauncher(&launcher);
    SetEnvironmentVariableW(L"ZAVFLV_SERVER", nullptr);
    SetEnvironmentVariableW(L"ZAVFLV_PORTAL", nullptr);
    menu->mSoftHelp.Click();  // the built-in server
    PubModel::WriteXmlAttr(config, L"player", L"server", L"http://127.0.0.1:8080/");
    menu->mHome.Click();
    menu->mBBS.Click();
    menu->mBBS2.Click();
    SetEnvironmentVariableW(L"ZAVFLV_SERVER", L"http://127.0.0.1:9");
    menu->mAboutSoft.Click();
    menu->AboutSoft.Click();
    PubModel::SetShellLauncher(nullptr);
    EXPECT_EQ(launcher.opened, (std::vector<std::wstring>{L"open http://www.zavflv.example/flvplayer/help.htm 0",
                                                          L"open http://127.0.0.1:8080/flvplayer/ 0",
                                                          L"open http://127.0.0.1:8080/bbs/index.php 0",
                                                          L"open http://127.0.0.1:8080/bbs/index.php 0",
                                                          L"open http://127.0.0.1:9/flvplayer/about.htm 0",
                                                          L"open http://127.0.0.1:9/flvplayer/about.htm 0"}));

    // the home page: the portal, else the server; read back from the registry
    const wchar_t* key = L"Software\\Microsoft\\Internet Explorer\\Main";
    {
        TestResponder r;
        r.MsgBox(runtime::vbOK);
        menu->mSetHomePage.Click();
        EXPECT_EQ(r.Requests()[0].prompt, L"已经成功将 http://127.0.0.1:9 设置为主页！");
        EXPECT_EQ(r.Requests()[0].title, L"提示");
        EXPECT_EQ(r.Requests()[0].flags, runtime::vbInformation);
    }
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, key, L"Start Page"), L"http://127.0.0.1:9");
    PubModel::WriteXmlAttr(config, L"player", L"portal", L"http://portal.example");
    {
        TestResponder r;
        r.MsgBox(runtime::vbOK);
        menu->mSetHomePage.Click();
    }
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, key, L"Start Page"), L"http://portal.example");
    SetEnvironmentVariableW(L"ZAVFLV_SERVER", nullptr);

    // the online windows
    menu->mOnLineSearch.Click();
    menu->mManageDown.Click();
    menu->mManageDown2.Click();
    menu->mUpdate.Click();
    menu->mUpdate2.Click();
    EXPECT_EQ(onlineForms.calls,
              (Log{L"ShowSearch", L"ShowDownLoad", L"ShowDownLoad", L"ShowUpdate", L"ShowUpdate"}));
}

TEST_F(Commands, ExitAsksAndWaitsForTheDownloadManager) {
    // No: nothing
    {
        TestResponder r;
        r.MsgBox(runtime::vbNo);
        menu->mExit.Click();
        EXPECT_EQ(r.Requests()[0].prompt, L"确定要退出 Zav FLV播放器 吗？");
        EXPECT_EQ(r.Requests()[0].flags, runtime::vbQuestion | runtime::vbYesNo);
    }
    EXPECT_EQ(runtime::FormCount(), 2);
    // Yes with the download manager open: its download is cancelled, the forms go 2 s later
    online::IsDownLoadOpen = true;
    {
        TestResponder r;
        r.MsgBox(runtime::vbYes);
        menu->mExitSoft2.Click();
    }
    EXPECT_EQ(onlineForms.calls, (Log{L"CancelDownLoad"}));
    EXPECT_TRUE(menu->Timer4.Enabled());
    EXPECT_EQ(runtime::FormCount(), 2);
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(runtime::PumpUntil([] { return runtime::FormCount() == 0; }, 5000));
    EXPECT_GE(GetTickCount64() - start, 1900u);
    // Yes: at once
    online::IsDownLoadOpen = false;
    FrmTestMain::Get();
    FrmMenu& again = FrmMenu::Get();
    {
        TestResponder r;
        r.MsgBox(runtime::vbYes);
        again.mExit.Click();
    }
    runtime::DoEvents();
    EXPECT_EQ(runtime::FormCount(), 0);
}

}  // namespace
