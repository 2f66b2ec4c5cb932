// FrmMenu: the hidden form that owns every menu of the player and carries out their commands for
// the main window (reached through commands/mainwindow.h). It is loaded by its first use and never
// shown; other windows show its menus as pop-ups. Its picture box PicAll holds the skin picture.
#pragma once
#include <string>
#include <vector>

#include "menuskin/skin_menu.h"
#include "runtime/controls/controls.h"
#include "runtime/dialogs/common_dialog.h"
#include "runtime/forms/forms.h"
#include "startup/sub_load_skin.h"

namespace commands {

// Full screen: on while the main window covers the screen (the window keeps what to return to).
inline bool gFullScreen = false;

class FrmMenu : public runtime::FormOf<FrmMenu> {
public:
    FrmMenu();

    // ---- public members ----
    // Rebuilds the recent-plays submenu from section `s` of the list file `file`.
    void LoadRec(const std::wstring& s, const std::wstring& file);
    // Enters full screen (nothing while nothing is loaded or full screen is on already).
    void FullShow();
    // Leaves full screen (nothing while it is off).
    void NoramlShow();
    // Checks (or clears) both "stay on top" items.
    void MarkOnTop(bool on);

    // ---- controls ----
    // Holds the whole skin picture for the skin loader; measures in pixels, keeps its drawing.
    runtime::PictureBox PicAll{*this};
    runtime::ListBox List1{*this};     // scratch list of the recent entries
    runtime::ListBox ListFile{*this};  // the files the add-folder command found
    runtime::FileListBox File1{*this}; // the folder the add-folder command reads
    runtime::CommonDialog dlg;         // playlist files
    runtime::CommonDialog dlg2;        // screenshots
    menuskin::ctxSkinMenu XPmenu{*this};        // draws every menu of this form, wherever shown

    // ---- menus ----
    runtime::MenuItem mFile{*this, L"文件", L"mFile"};
    runtime::MenuItem mAddFile{mFile, L"播放文件(&A)", L"mAddFile"};
    runtime::MenuItem mAddUrl{mFile, L"播放网址(&U)", L"mAddUrl"};
    runtime::MenuItem LineBBBBB{mFile, L"-", L"LineBBBBB"};
    runtime::MenuItem mOnLineSearch{mFile, L"在线搜索(&S)", L"mOnLineSearch"};
    runtime::MenuItem mManageDown{mFile, L"下载管理(&M)", L"mManageDown"};
    runtime::MenuItem LineFileA{mFile, L"-", L"LineFileA"};
    runtime::MenuItem mNewOpen{mFile, L"最近播放(&N)", L"mNewOpen"};
    runtime::MenuArray mNewList{mNewOpen, 11, L"a", L"mNewList"};
    runtime::MenuItem LineFileB{mFile, L"-", L"LineFileB"};
    runtime::MenuItem mExit{mFile, L"退出程序(&E)", L"mExit"};

    runtime::MenuItem mControl{*this, L"控制", L"mControl"};
    runtime::MenuItem mPlayMovie{mControl, L"播放(&L)", L"mPlayMovie"};
    runtime::MenuItem mPauseMovie{mControl, L"暂停(&D)", L"mPauseMovie"};
    runtime::MenuItem mStopMovie{mControl, L"停止(&S)", L"mStopMovie"};
    runtime::MenuItem mPrevMovie{mControl, L"播放上一个(&P)", L"mPrevMovie"};
    runtime::MenuItem mNextMovie{mControl, L"播放下一个(&N)", L"mNextMovie"};
    runtime::MenuItem LineBBB{mControl, L"-", L"LineBBB"};
    runtime::MenuItem mNormalWin{mControl, L"退出全屏(&N)", L"mNormalWin"};
    runtime::MenuItem LineControlA{mControl, L"-", L"LineControlA"};
    runtime::MenuItem mSavePic{mControl, L"电影截图(&C)", L"mSavePic"};

    runtime::MenuItem mSet{*this, L"查看", L"mSet"};
    runtime::MenuItem mOnTop{mSet, L"窗口置顶(&T)", L"mOnTop"};
    runtime::MenuItem LineFDS{mSet, L"-", L"LineFDS"};
    runtime::MenuItem mFullScreen2{mSet, L"全屏显示(&F)", L"mFullScreen2"};
    runtime::MenuItem mNormal2{mSet, L"正常模式(&N)", L"mNormal2"};
    runtime::MenuItem mMinim{mSet, L"最 小 化(&M)", L"mMinim"};
    runtime::MenuItem LineCA{mSet, L"-", L"LineCA"};
    runtime::MenuItem mShowPL{mSet, L"播放列表(&L)", L"mShowPL"};
    runtime::MenuItem LineViewA{mSet, L"-", L"LineViewA"};
    runtime::MenuItem mHideWin{mSet, L"隐藏界面(&D)", L"mHideWin"};

    runtime::MenuItem mTools{*this, L"工具", L"mTools"};
    runtime::MenuItem mSetTime{mTools, L"定时(&S)...", L"mSetTime"};
    runtime::MenuItem mBossKey{mTools, L"老板键(&K)", L"mBossKey"};
    runtime::MenuItem LineFFFF{mTools, L"-", L"LineFFFF"};
    runtime::MenuItem mAccFlv{mTools, L"文件关联(&A)", L"mAccFlv"};
    runtime::MenuItem mTiQuMp3{mTools, L"音频提取(&U)", L"mTiQuMp3"};
    runtime::MenuItem LinePB{mTools, L"-", L"LinePB"};
    runtime::MenuItem mSetSoft{mTools, L"软件设置(&S)", L"mSetSoft"};

    runtime::MenuItem mHelp{*this, L"帮助", L"mHelp"};
    runtime::MenuItem mSoftHelp{mHelp, L"使用帮助(&H)", L"mSoftHelp"};
    runtime::MenuItem mUpdate{mHelp, L"在线升级(&U)", L"mUpdate"};
    runtime::MenuItem LineHA{mHelp, L"-", L"LineHA"};
    runtime::MenuItem mBBS2{mHelp, L"论坛入口(&B)", L"mBBS2"};
    runtime::MenuItem mSetHomePage{mHelp, L"将Zav上网导航设为首页", L"mSetHomePage"};
    runtime::MenuItem mAboutSoft{mHelp, L"关于Zav FLV播放器(&A)", L"mAboutSoft"};

    runtime::MenuItem mPlList{*this, L"播放列表", L"mPlList"};
    runtime::MenuItem mClearList{mPlList, L"清空播放列表(&C)", L"mClearList"};
    runtime::MenuItem mOpenPlListFile{mPlList, L"打开播放列表(&O)", L"mOpenPlListFile"};
    runtime::MenuItem mSavePlList{mPlList, L"保存播放列表(&S)", L"mSavePlList"};
    runtime::MenuItem LinePLA{mPlList, L"-", L"LinePLA"};
    runtime::MenuItem mAddFile3{mPlList, L"添加文件(&A)", L"mAddFile3"};
    runtime::MenuItem mAddUrl3{mPlList, L"添加URL(&U)...", L"mAddUrl3"};
    runtime::MenuItem mAddFolder{mPlList, L"添加文件夹(&F)", L"mAddFolder"};
    runtime::MenuItem LinePLB{mPlList, L"-", L"LinePLB"};
    runtime::MenuItem mDelRecList{mPlList, L"清除播放记录(&D)", L"mDelRecList"};

    runtime::MenuItem MainMenu{*this, L"菜单", L"MainMenu"};
    runtime::MenuItem AboutSoft{MainMenu, L"关于Zav FLV播放器(&A)", L"AboutSoft"};
    runtime::MenuItem mHome{MainMenu, L"软件主页(&H)", L"mHome"};
    runtime::MenuItem mBBS{MainMenu, L"论坛入口(&B)", L"mBBS"};
    runtime::MenuItem mUpdate2{MainMenu, L"在线升级(&U)", L"mUpdate2"};
    runtime::MenuItem LineME{MainMenu, L"-", L"LineME"};
    runtime::MenuItem mSoftSet2{MainMenu, L"软件设置(&S)", L"mSoftSet2"};
    runtime::MenuItem LineMA{MainMenu, L"-", L"LineMA"};
    runtime::MenuItem mAddFile2{MainMenu, L"播放文件(&O)", L"mAddFile2"};
    runtime::MenuItem mADDURL2{MainMenu, L"播放网址(&U)", L"mADDURL2"};
    runtime::MenuItem LineLDS{MainMenu, L"-", L"LineLDS"};
    runtime::MenuItem mManageDown2{MainMenu, L"下载管理(&G)", L"mManageDown2"};
    runtime::MenuItem LineMB{MainMenu, L"-", L"LineMB"};
    runtime::MenuItem mMini{MainMenu, L"最小化(&M)", L"mMini"};
    runtime::MenuItem mNormal{MainMenu, L"正常模式(&N)", L"mNormal"};
    runtime::MenuItem mFullScreen{MainMenu, L"全屏显示(&F)", L"mFullScreen"};
    runtime::MenuItem mOnTop2{MainMenu, L"窗口置顶(&T)", L"mOnTop2"};
    runtime::MenuItem LineDDD{MainMenu, L"-", L"LineDDD"};
    runtime::MenuItem mShowWin{MainMenu, L"显示界面(&W)", L"mShowWin"};
    runtime::MenuItem mHideWin2{MainMenu, L"隐藏截面(&D)", L"mHideWin2"};
    runtime::MenuItem mShowWin2{MainMenu, L"显示界面(&W)", L"mShowWin2"};
    runtime::MenuItem LineMD{MainMenu, L"-", L"LineMD"};
    runtime::MenuItem mExitSoft2{MainMenu, L"退出程序(&E)", L"mExitSoft2"};

    runtime::MenuItem mPopupPlayList{*this, L"播放列表右键", L"mPopupPlayList"};
    runtime::MenuItem mPlaySelFile{mPopupPlayList, L"播放(&P)", L"mPlaySelFile"};
    runtime::MenuItem LineBBD{mPopupPlayList, L"-", L"LineBBD"};
    runtime::MenuItem mDownLoadFile{mPopupPlayList, L"下载到本地(&D)", L"mDownLoadFile"};
    runtime::MenuItem LineDDB{mPopupPlayList, L"-", L"LineDDB"};
    runtime::MenuItem mDelToList{mPopupPlayList, L"从列表删除(&C)", L"mDelToList"};

    runtime::MenuItem mPopupSearch{*this, L"搜索右键", L"mPopupSearch"};
    runtime::MenuItem mAddListSearch{mPopupSearch, L"添加到播放列表(&A)", L"mAddListSearch"};
    runtime::MenuItem mAddDownList{mPopupSearch, L"添加到下载列表(&D)", L"mAddDownList"};

    runtime::MenuItem mNetMenu{*this, L"媒体右键", L"mNetMenu"};
    runtime::MenuItem mNetPlay{mNetMenu, L"播放(&P)", L"mNetPlay"};
    runtime::MenuItem LineNetA{mNetMenu, L"-", L"LineNetA"};
    runtime::MenuItem mNetAdd{mNetMenu, L"添加到列表(&A)", L"mNetAdd"};
    runtime::MenuItem mNetDown{mNetMenu, L"下载到本机(&D)", L"mNetDown"};

private:
    void Form_Load();

    // The list file of the recent plays: "InfoList.dat" in the program folder.
    static std::wstring InfoListFile();

    // files and folders, dialogs, exit, web pages
    void OpenFiles(bool replacePlaylist);
    void mAddFolder_Click();
    void AddFoundFilesToPlayList();
    void Exit_Click();
    void OpenWebPage(const wchar_t* path);
    void mSetHomePage_Click();
    // The stored settings of XPmenu: the menu form's look and its two item icons.
    static runtime::PropertyBag XPmenuDesignValues();

    // playback, window and full screen
    void mPlayMovie_Click();
    void mPlaySelFile_Click();
    void mPauseMovie_Click();
    void mStopMovie_Click();
    void mPrevMovie_Click();
    void mNextMovie_Click();
    void mSavePic_Click();
    void OnTop_Click(runtime::MenuItem& clicked);
    void mShowPL_Click();
    void Minimise_Click();
    void HideWin_Click();
    void ShowWin_Click();

    // recent plays and playlist files
    void mNewList_Click(int Index);
    void mDelRecList_Click();
    void mClearList_Click();
    void mOpenPlListFile_Click();
    void mSavePlList_Click();

    // the context menus
    void mDownLoadFile_Click();
    void mDelToList_Click();
    void mAddListSearch_Click();
    void mAddDownList_Click();
    void mNetPlay_Click();
    void mNetAdd_Click();
    void mNetDown_Click();

};

// Where the skin loader puts the sprite sheet: PicAll, now when the menu form is loaded, else at its
// load (the main window loads it once it is painted). The entry hands it to SubLoad::LoadSkin.
SubLoad::SheetTarget SkinSheetTarget();

}  // namespace commands
