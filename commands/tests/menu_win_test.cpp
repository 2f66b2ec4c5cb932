// The menu form's commands on a stand-in main window: opening files and folders, playback, full
// screen, recent plays, playlist files, the context menus, web pages, the home page and exit.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/frm_menu.h"
#include "commands/tests/test_main.h"
#include "runtime/core/encoding.h"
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

class Commands : public MainFixture {
protected:
    void SetUp() override {
        startup::gMediaKind = L"flv";
        startup::gStopped = false;
        gFullScreen = false;
        online::IsDownLoadOpen = false;
        online::SetOnlineForms(&onlineForms);
        MainFixture::SetUp();
        menu = &FrmMenu::Get();
    }
    void TearDown() override {
        online::SetOnlineForms(nullptr);
        online::IsDownLoadOpen = false;
        MainFixture::TearDown();
    }

    void Rows(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> rows) {
        f->playList.rows.clear();
        for (auto& [title, address] : rows) f->playList.rows.push_back({address, title});
    }

    FakeOnline onlineForms;
    FrmMenu* menu = nullptr;
};

TEST_F(Commands, TheMenusAsTheyStand) {
    // every menu is a pop-up (no menu bar), with the hidden and checked items of the design
    EXPECT_EQ(GetMenu(menu->hWnd()), nullptr);
    EXPECT_FALSE(menu->mPauseMovie.Visible());
    EXPECT_FALSE(menu->mNormalWin.Visible());
    EXPECT_FALSE(menu->LineBBB.Visible());
    EXPECT_FALSE(menu->mShowWin2.Visible());
    // loaded beside a main window whose settings hold no on-top choice: off, as the window is
    EXPECT_FALSE(menu->mOnTop.Checked());
    EXPECT_FALSE(menu->mOnTop2.Checked());
    EXPECT_EQ(menu->mNewList.Count(), 11);
    EXPECT_EQ(menu->mNewList(0).Caption(), L"没有文件");
    EXPECT_EQ(menu->mNewList(5).Caption(), L"a");
    EXPECT_EQ(menu->mHideWin2.Caption(), L"隐藏截面(&D)");
    EXPECT_EQ(menu->dlg.DialogTitle, L"保存播放列表");
    EXPECT_EQ(menu->dlg2.Filter, L"图象文件(*.BMP)|*.bmp|");
    EXPECT_EQ(menu->PicAll.ScaleMode(), runtime::vbPixels);
    EXPECT_TRUE(menu->PicAll.AutoRedraw());
    EXPECT_TRUE(menu->PicAll.AutoSize());

    // the skin loader's sprite sheet waits for the menu form's load (the main window is painted
    // before it) and then lands in PicAll; the on-top items follow the window's settings
    const SubLoad::SheetTarget target = SkinSheetTarget();
    ASSERT_TRUE(menu->Unload());
    runtime::DoEvents();
    ASSERT_FALSE(FrmMenu::IsLoaded());
    f->settings.Write(startup::Setting::OnTop, L"true");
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
    const runtime::Picture sheet = runtime::Picture::FromBitmap(bitmap);
    target(sheet);
    ASSERT_FALSE(FrmMenu::IsLoaded());
    FrmMenu& loaded = FrmMenu::Get();
    EXPECT_EQ(loaded.PicAll.Point(0, 0), RGB(0x40, 0x90, 0x10));
    EXPECT_EQ(loaded.PicAll.Point(6, 4), RGB(0xFF, 0, 0));
    EXPECT_EQ(loaded.PicAll.ScaleWidth(), 7.0f);
    EXPECT_EQ(loaded.PicAll.ScaleHeight(), 5.0f);
    EXPECT_TRUE(loaded.mOnTop.Checked());
    EXPECT_TRUE(loaded.mOnTop2.Checked());
    // a sheet given to a loaded menu form goes straight into PicAll; the kept one is not given twice
    loaded.PicAll.Picture(runtime::Picture());
    target(sheet);
    EXPECT_EQ(loaded.PicAll.Point(6, 4), RGB(0xFF, 0, 0));
    ASSERT_TRUE(loaded.Unload());
    runtime::DoEvents();
    EXPECT_EQ(FrmMenu::Get().PicAll.Picture().Bitmap(), nullptr);
}

// The playback, open and exit items run the main window's own verbs: one path per command, whose
// rules the window's tests hold.
TEST_F(Commands, PlaybackOpenAndExitItemsRunTheWindowsVerbs) {
    struct Case {
        runtime::MenuItem* item;
        Log verbs;
    } cases[] = {{&menu->mPlayMovie, {L"Play"}},
                 {&menu->mPlaySelFile, {L"PlaySelected"}},
                 {&menu->mPauseMovie, {L"Pause"}},
                 {&menu->mStopMovie, {L"Stop"}},
                 {&menu->mPrevMovie, {L"Prev"}},
                 {&menu->mNextMovie, {L"Next"}},
                 {&menu->mAddFile, {L"OpenFiles replace"}},
                 {&menu->mAddFile2, {L"OpenFiles replace"}},
                 {&menu->mAddFile3, {L"OpenFiles append"}},
                 {&menu->mExit, {L"Exit"}},
                 {&menu->mExitSoft2, {L"Exit"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.item->Caption()));
        f->log.clear();
        c.item->Click();
        EXPECT_EQ(f->log, c.verbs);
    }
    // without a main window the items do nothing
    SetMainWindow(nullptr);
    f->log.clear();
    for (const Case& c : cases) c.item->Click();
    EXPECT_TRUE(f->log.empty());
    SetMainWindow(seam.get());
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
    EXPECT_EQ(f->log, (Log{L"AddToPlayList append", found[0], found[1], found[2]}));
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

// The window's side (its rectangles, the Esc key, the bar) is tested with the window itself.
TEST_F(Commands, FullScreenInTwiceAndOutEveryWay) {
    f->Show();
    // nothing loaded: nothing happens
    menu->mFullScreen.Click();
    EXPECT_FALSE(gFullScreen);
    EXPECT_TRUE(f->log.empty());

    struct Way {
        const char* name;
        runtime::MenuItem* item;
        Log verbs;
    } ways[] = {{"mNormalWin", &menu->mNormalWin, {L"LeaveFullScreen"}},
                {"mNormal2", &menu->mNormal2, {L"LeaveFullScreen"}},
                {"mNormal", &menu->mNormal, {L"LeaveFullScreen"}},
                {"stop", &menu->mStopMovie, {L"Stop", L"LeaveFullScreen"}}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        startup::gCurrentMedia = L"C:\\a.flv";
        f->log.clear();
        menu->mFullScreen2.Click();
        menu->mFullScreen.Click();  // the tray's item while full screen is on: shown again, no more
        EXPECT_EQ(f->log, (Log{L"ShowAgain", L"EnterFullScreen", L"ShowAgain"}));
        EXPECT_TRUE(gFullScreen);
        EXPECT_TRUE(menu->mNormalWin.Visible());
        EXPECT_TRUE(menu->LineBBB.Visible());

        f->log.clear();
        way.item->Click();
        EXPECT_EQ(f->log, way.verbs);
        EXPECT_FALSE(gFullScreen);
        EXPECT_FALSE(menu->mNormalWin.Visible());
        EXPECT_FALSE(menu->LineBBB.Visible());
    }
    // leaving when full screen is off does nothing
    f->log.clear();
    menu->mNormal2.Click();
    EXPECT_TRUE(f->log.empty());
}

TEST_F(Commands, WindowCommandsAndAlwaysOnTop) {
    f->Show();
    // the two always-on-top items always agree, and the window is asked to follow (the window's
    // own tests see its style and its setting); they start off, as the window's settings say
    ASSERT_FALSE(menu->mOnTop.Checked());
    struct Click {
        runtime::MenuItem* item;
        bool checked;
        const wchar_t* verb;
    } clicks[] = {{&menu->mOnTop, true, L"SetOnTop true"}, {&menu->mOnTop2, false, L"SetOnTop false"},
                  {&menu->mOnTop2, true, L"SetOnTop true"}, {&menu->mOnTop, false, L"SetOnTop false"}};
    for (const auto& c : clicks) {
        f->log.clear();
        c.item->Click();
        EXPECT_EQ(menu->mOnTop.Checked(), c.checked);
        EXPECT_EQ(menu->mOnTop2.Checked(), c.checked);
        EXPECT_EQ(f->log, Log{c.verb});
    }
    menu->mOnTop.Click();

    // the playlist pane comes back beside the video pane: the window's verb
    f->log.clear();
    menu->mShowPL.Click();
    EXPECT_EQ(f->log, Log{L"ShowPlayList"});

    f->log.clear();
    menu->mHideWin.Click();
    menu->mShowWin2.Click();
    menu->mMini.Click();
    EXPECT_EQ(f->log, (Log{L"Hide", L"Show", L"Minimise"}));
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
    // an entry longer than an address may be, written before such entries were kept out, stays
    // out of the menus (newest, it would lead them)
    PubModel::WriteIniValue(L"RecPlayList", L"long|C:\\" + std::wstring(40000, L'a') + L".flv", L"1", file);
    menu->LoadRec(L"RecPlayList", file);
    EXPECT_EQ(menu->List1.ListCount(), 12);
    EXPECT_FALSE(menu->mNewList(0).Visible());
    EXPECT_EQ(menu->mNewList(1).Caption(), L"");
    EXPECT_EQ(menu->mNewList(1).Tag, L"C:\\v\\12.flv");
    EXPECT_EQ(menu->mNewList(2).Caption(), L"a|b 标题");
    EXPECT_EQ(menu->mNewList(10).Caption(), L"t3");
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(menu->mNewList(k).Visible());

    // a chosen entry is appended (whether it plays is the window's rule); the placeholder adds nothing
    menu->mNewList(2).Click();
    EXPECT_EQ(f->log, (Log{L"AddToPlayList append", L"a|b 标题|C:\\v\\11.flv"}));
    f->log.clear();
    menu->mNewList(1).Click();
    EXPECT_EQ(f->log, (Log{L"AddToPlayList append", L"|C:\\v\\12.flv"}));
    EXPECT_EQ(f->playList.Rows(), (std::vector<std::wstring>{L"a|b 标题|C:\\v\\11.flv", L"|C:\\v\\12.flv"}));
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

    // opened into an empty playlist: the same rows
    f->playList.rows.clear();
    f->log.clear();
    {
        TestResponder r;
        r.OpenFile({plf});
        menu->mOpenPlListFile.Click();
        EXPECT_EQ(r.Requests()[0].title, L"打开播放列表");
    }
    EXPECT_EQ(f->playList.Rows(), saved);
    EXPECT_EQ(f->log.front(), L"AddToPlayList append");
    // into a playlist with rows: appended
    f->log.clear();
    {
        TestResponder r;
        r.OpenFile({plf});
        menu->mOpenPlListFile.Click();
    }
    EXPECT_EQ(f->playList.Rows().size(), 8u);
    EXPECT_EQ(f->log.front(), L"AddToPlayList append");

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
    f->playList.rows.clear();
    {
        TestResponder r;
        r.OpenFile({blank});
        r.OpenFile({big});
        menu->mOpenPlListFile.Click();
        menu->mOpenPlListFile.Click();
    }
    EXPECT_EQ(f->playList.Rows(), (std::vector<std::wstring>{L"x|C:\\x.flv", L"y|C:\\y.flv"}));
    // an empty playlist is not saved, a cancelled dialog writes nothing
    f->playList.rows.clear();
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
    pl.rows.clear();
    f->log.clear();
    for (runtime::Node* node : {&channel, &found, &local}) {
        f->NetTree.SelectedItem(node);
        menu->mNetPlay.Click();
        menu->mNetAdd.Click();
        menu->mNetDown.Click();
    }
    EXPECT_EQ(pl.Rows(), (std::vector<std::wstring>{L"节目|http://c.example/a.swf", L"找到|http://c.example/b.swf"}));
    EXPECT_EQ(std::count(f->log.begin(), f->log.end(), L"PlayNetList"), 2);
    EXPECT_EQ(std::count(f->log.begin(), f->log.end(), L"AddToPlayList append"), 2);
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

}  // namespace
