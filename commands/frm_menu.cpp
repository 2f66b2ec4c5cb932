// FrmMenu: the form, its load, and the commands of the file, tools and help menus: opening files
// and folders, the dialogs, exit, the web pages and the home page.
#include "commands/frm_menu.h"

#include <utility>

#include "resources/resource_ids.h"

#include "commands/command_rules.h"
#include "commands/frm_acc.h"
#include "commands/frm_add_url.h"
#include "commands/frm_boss_key.h"
#include "commands/frm_set_time.h"
#include "commands/mainwindow.h"
#include "commands/frm_cut_mp3.h"
#include "online/onlineforms.h"
#include "resources/resource_ids.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/sub_load_skin.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"
#include "startup/registry.h"

namespace commands {

using runtime::MenuItem;

namespace {

// The skin's sheet, given before this form is loaded: PicAll takes it at the load.
runtime::Picture gSheetForPicAll;

}  // namespace

FrmMenu::FrmMenu() {
    Caption(L"FrmMenu");
    ScaleMode(runtime::vbPixels);

    // every menu is a pop-up: none may become a menu bar
    for (MenuItem* menu : {&mFile, &mControl, &mSet, &mTools, &mHelp, &mPlList, &MainMenu, &mPopupPlayList,
                           &mPopupSearch, &mNetMenu})
        menu->Visible(false);
    mNewList(0).Caption(L"没有文件");
    for (MenuItem* hidden : {&mPauseMovie, &LineBBB, &mNormalWin, &LinePB, &mSetSoft, &LineME, &mSoftSet2, &LineLDS,
                             &mShowWin2, &LineBBD})
        hidden->Visible(false);
    mOnTop.Checked(true);
    mOnTop2.Checked(true);

    PicAll.ScaleMode(runtime::vbPixels);
    PicAll.AutoRedraw(true);
    PicAll.AutoSize(true);
    PicAll.BorderStyle(0);
    List1.Visible(false);
    // a scratch list never shown: it keeps its rows without a window
    List1.WaitWhileHidden(true);
    dlg.DialogTitle = L"保存播放列表";
    dlg.Filter = L"ZavFlv播放列表文件|*.PLF|";
    dlg2.DialogTitle = L"保存图象";
    dlg2.Filter = L"图象文件(*.BMP)|*.bmp|";
    // a name typed without an extension is saved as "<name>.bmp"
    dlg2.DefaultExt = L"bmp";

    XPmenu.Name(L"XPmenu");
    XPmenu.DesignValues(XPmenuDesignValues());
    onLoad = [this] { Form_Load(); };

    // Every command runs as a resume-on-error handler: a failing call ends it silently.
    auto on = [](MenuItem& item, auto handler) {
        item.onClick = [handler] { runtime::Step(handler); };
    };

    // file menu and tray menu
    on(mAddFile, [this] { OpenFiles(true); });
    on(mAddFile2, [this] { OpenFiles(true); });
    on(mAddFile3, [this] { OpenFiles(false); });
    on(mAddFolder, [this] { mAddFolder_Click(); });
    on(mAddUrl, [] { FrmAddUrl::Get().Show(); });
    on(mADDURL2, [] { FrmAddUrl::Get().Show(); });
    on(mOnLineSearch, [] { online::Online().ShowSearch(); });
    on(mManageDown, [] { online::Online().ShowDownLoad(); });
    on(mManageDown2, [] { online::Online().ShowDownLoad(); });
    mNewList.onClick = [this](int index) { runtime::Step([&] { mNewList_Click(index); }); };
    on(mExit, [this] { Exit_Click(); });
    on(mExitSoft2, [this] { Exit_Click(); });

    // control menu
    on(mPlayMovie, [this] { mPlayMovie_Click(); });
    on(mPauseMovie, [this] { mPauseMovie_Click(); });
    on(mStopMovie, [this] { mStopMovie_Click(); });
    on(mPrevMovie, [this] { mPrevMovie_Click(); });
    on(mNextMovie, [this] { mNextMovie_Click(); });
    on(mNormalWin, [this] { NoramlShow(); });
    on(mSavePic, [this] { mSavePic_Click(); });

    // view menu and its tray twins
    on(mOnTop, [this] { OnTop_Click(mOnTop); });
    on(mOnTop2, [this] { OnTop_Click(mOnTop2); });
    on(mFullScreen, [this] { FullShow(); });
    on(mFullScreen2, [this] { FullShow(); });
    on(mNormal, [this] { NoramlShow(); });
    on(mNormal2, [this] { NoramlShow(); });
    on(mMinim, [this] { Minimise_Click(); });
    on(mMini, [this] { Minimise_Click(); });
    on(mShowPL, [this] { mShowPL_Click(); });
    on(mHideWin, [this] { HideWin_Click(); });
    on(mHideWin2, [this] { HideWin_Click(); });
    on(mShowWin, [this] { ShowWin_Click(); });
    on(mShowWin2, [this] { ShowWin_Click(); });

    // tools menu
    on(mSetTime, [] { FrmSetTime::Get().Show(); });
    on(mBossKey, [] { FrmBossKey::Get().Show(); });
    on(mAccFlv, [] { FrmAcc::Get().Show(); });
    on(mTiQuMp3, [] { commands::FrmCutMp3::Get().Show(); });

    // help menu and tray menu
    on(mSoftHelp, [this] { OpenWebPage(L"/flvplayer/help.htm"); });
    on(mHome, [this] { OpenWebPage(L"/flvplayer/"); });
    on(mBBS, [this] { OpenWebPage(L"/bbs/index.php"); });
    on(mBBS2, [this] { OpenWebPage(L"/bbs/index.php"); });
    // the about items show the about page of the maker's site
    on(mAboutSoft, [this] { OpenWebPage(L"/flvplayer/about.htm"); });
    on(AboutSoft, [this] { OpenWebPage(L"/flvplayer/about.htm"); });
    on(mUpdate, [] { online::Online().ShowUpdate(); });
    on(mUpdate2, [] { online::Online().ShowUpdate(); });
    on(mSetHomePage, [this] { mSetHomePage_Click(); });

    // playlist menu
    on(mClearList, [this] { mClearList_Click(); });
    on(mOpenPlListFile, [this] { mOpenPlListFile_Click(); });
    on(mSavePlList, [this] { mSavePlList_Click(); });
    on(mDelRecList, [this] { mDelRecList_Click(); });
    on(mAddUrl3, [] { FrmAddUrl2::Get().Show(); });

    // context menus
    on(mPlaySelFile, [this] { mPlaySelFile_Click(); });
    on(mDownLoadFile, [this] { mDownLoadFile_Click(); });
    on(mDelToList, [this] { mDelToList_Click(); });
    on(mAddListSearch, [this] { mAddListSearch_Click(); });
    on(mAddDownList, [this] { mAddDownList_Click(); });
    on(mNetPlay, [this] { mNetPlay_Click(); });
    on(mNetAdd, [this] { mNetAdd_Click(); });
    on(mNetDown, [this] { mNetDown_Click(); });
}

runtime::PropertyBag FrmMenu::XPmenuDesignValues() {
    runtime::PropertyBag bag;
    auto icon = [](int id) {
        HICON h = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        return menuskin::StoredPicture(h ? runtime::Picture::FromIcon(h, true) : runtime::Picture());
    };
    bag.WriteValue(L"BmpCount", std::int32_t{2});
    bag.WriteValue(L"Bmp:1", icon(IDI_MENU_HOMEPAGE));
    bag.WriteProperty(L"Key:1", std::wstring(L"#mSetHomePage"));
    bag.WriteValue(L"Bmp:2", icon(IDI_MENU_HELP));
    bag.WriteProperty(L"Key:2", std::wstring(L"#mSoftHelp"));
    bag.WriteProperty(L"Font", runtime::Font(L"Tahoma", 8.25));
    bag.WriteProperty(L"DrawStyle", 2);
    bag.WriteProperty(L"UserSelectedMenuBackColour", 14013909);
    for (const wchar_t* white : {L"UserSelectedMenuBorderColour", L"UserTopMenuSelectedColour", L"UserTopMenuHotColour",
                                 L"UserTopMenuHotBorderColour", L"UserCheckBackColour", L"UserSideBarColour"})
        bag.WriteProperty(white, 16777215);
    bag.WriteProperty(L"UserTopMenuBackColour", 9671571);
    bag.WriteProperty(L"UserMenuBorderColour", 8816262);
    bag.WriteProperty(L"UserCheckBorderColour", 7237230);
    bag.WriteProperty(L"UserGradientOne", 65535);
    bag.WriteProperty(L"UserGradientTwo", 4259584);
    return bag;
}

void FrmMenu::Form_Load() {
    if (gSheetForPicAll) PicAll.Picture(std::exchange(gSheetForPicAll, {}));
    // loaded after the main window: its on-top choice is already made
    if (Main()) MarkOnTop(MainSettings().Is(startup::Setting::OnTop, L"true"));
    // The menu skinning control attaches to this form here, before the menus are first filled.
    XPmenu.DisplayShadow(false);
    XPmenu.init(hWnd());
    runtime::Step([&] { LoadRec(L"RecPlayList", InfoListFile()); });
}

std::wstring FrmMenu::InfoListFile() { return PubModel::GetAppPath() + L"InfoList.dat"; }

// ---------------------------------------------------------------- open files and folders

void FrmMenu::OpenFiles(bool replacePlaylist) {
    if (MainWindow* main = Main()) main->OpenFiles(replacePlaylist);
}

void FrmMenu::mAddFolder_Click() {
    std::wstring folder = PubModel::BrowseForFolder(hWnd(), L"选择要添加的目录：");
    if (folder.empty()) return;
    // a folder that cannot be read ends the command: File1 would still list the previous one
    File1.Path(folder + L"\\");
    File1.Refresh();
    ListFile.Clear();
    for (int i = 0; i < File1.ListCount(); ++i) {
        std::wstring name = File1.List(i);
        if (rules::IsVideoFileName(name)) ListFile.AddItem(folder + L"\\" + name);
    }
    if (ListFile.ListCount() == 0) {
        runtime::MsgBox(L"在该目录下没有发现任何Flv视频文件！", runtime::vbInformation, L"提示");
        return;
    }
    AddFoundFilesToPlayList();
}

void FrmMenu::AddFoundFilesToPlayList() {
    MainWindow* main = Main();
    if (!main) return;
    std::vector<rules::Entry> rows;
    for (int i = 0; i < ListFile.ListCount(); ++i) {
        std::wstring path = ListFile.List(i);
        rows.push_back({rules::TitleOf(path), path});
    }
    main->AddToPlayList(rows, false);
}

// ---------------------------------------------------------------- exit

void FrmMenu::Exit_Click() {
    if (MainWindow* main = Main()) main->Exit();
}

// ---------------------------------------------------------------- web pages

void FrmMenu::OpenWebPage(const wchar_t* path) { PubModel::OpenUrl(hWnd(), SubLoad::MakerServer(MainSettings()) + path); }

void FrmMenu::mSetHomePage_Click() {
    const std::wstring portal = SubLoad::PortalAddress(MainSettings());
    bool written = Registry::SetRegValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\Main",
                                         L"Start Page", portal);
    if (!written) {
        runtime::MsgBox(L"写入信息时出错,请确定您有足够的权限！", runtime::vbCritical, L"提示");
        return;
    }
    runtime::MsgBox(L"已经成功将 " + portal + L" 设置为主页！", runtime::vbInformation, L"提示");
}

SubLoad::SheetTarget SkinSheetTarget() {
    return [](const runtime::Picture& sheet) {
        if (FrmMenu* menu = FrmMenu::Instance())
            menu->PicAll.Picture(sheet);
        else
            gSheetForPicAll = sheet;
    };
}

}  // namespace commands
