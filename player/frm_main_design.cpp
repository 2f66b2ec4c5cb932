// Frmmain's controls at design time: captions, sizes, colours, first places and the handlers they
// raise. The skin dresses them at load (SubLoad::ApplySkin) and the layout places them at every size.
#include "commands/frm_menu.h"
#include "online/download_windows.h"
#include "online/frm_search.h"
#include "online/frm_update.h"
#include "player/apply_skin.h"
#include "player/frm_main.h"
#include "resources/resource_ids.h"
#include "startup/pub_model.h"

namespace player {

namespace {

// What With hands to the window it makes: Get() makes and loads it in one step, so the load finds
// them already in place.
struct Given {
    const startup::Settings& settings;
    const SubLoad::Skin& skin;
};
const Given* gGiven = nullptr;

}  // namespace

Frmmain& Frmmain::With(const startup::Settings& settings, const SubLoad::Skin& skin) {
    if (Frmmain* f = Instance()) {
        f->settings = settings;
        f->skin = skin;
        return *f;
    }
    const Given given{settings, skin};
    struct Handing {
        explicit Handing(const Given& g) { gGiven = &g; }
        ~Handing() { gGiven = nullptr; }
    } handing(given);
    return Get();
}

Frmmain::Frmmain() {
    if (gGiven) {
        settings = gGiven->settings;
        skin = gGiven->skin;
    }
    DesignWindow();
    DesignHandOverReceiver();
    DesignHotKeys();
    DesignBossKeySettings();
    DesignFrame();
    DesignHomePageLink();
    DesignButtons();
    DesignPanes();
    DesignStatusStrip();
    DesignSplitter();
    DesignFullScreenBar();
    DesignHiddenParts();
    DesignNetTree();
    InstallOnlineWindows();
    BindFormEvents();
    BindPlayback();
    // the buttons' windows are made where the skin puts them
    SubLoad::ApplySkinButtons(*this, skin.descriptionFile);
}

startup::Settings Frmmain::CurrentSettings() {
    Frmmain* f = Frmmain::Instance();
    return f ? f->settings : startup::Settings();
}

// The search, download and update windows live below the player: they reach its playlist, the
// result pop-up, the credits and the tray tip through what is handed to them here
void Frmmain::InstallOnlineWindows() {
    online::InstallSearch({[]() -> playlist::PlayListModel* {
                               Frmmain* f = Frmmain::Instance();
                               return f ? &f->PlayList : nullptr;
                           },
                           [] { return &commands::FrmMenu::Get().mPopupSearch; },
                           [] {
                               Frmmain* f = Frmmain::Instance();
                               if (f && f->CreditsStepB) f->CreditsStepC = true;
                           },
                           CurrentSettings});
    online::InstallUpdateWindow(CurrentSettings);
    online::InstallDownLoadWindows([this](const std::wstring& t, const std::wstring& i) { TiShi(t, i); }, CurrentSettings);
}

// The window itself: no system frame, pixels inside, keys seen first
void Frmmain::DesignWindow() {
    Caption(L"ZavFLV播放器");
    BorderStyle(runtime::vbBSNone);
    ScaleMode(runtime::vbPixels);
    KeyPreview(true);
    ShowInTaskbar(false);  // ChangeWindowStyle gives the taskbar button
    StartUpPosition(runtime::vbStartUpManual);
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM))) Icon(icon);
}

// The hidden receiver a second start hands its file to
void Frmmain::DesignHandOverReceiver() {
    Text1.Visible(false);
    Command1.Visible(false);
    Command1.Caption(L"Command1");
    Command1.onClick = [this] { Command1_Click(); };
}

void Frmmain::DesignHotKeys() {
    // HotKey1 (Esc) is off until full screen; HotKey2 keeps its stored Ctrl+Alt+D
    {
        runtime::PropertyBag bag;
        bag.WriteProperty(L"VKey", 27L, 65L);
        bag.WriteProperty(L"CtrlKey", false, true);
        bag.WriteProperty(L"AltKey", false, true);
        bag.WriteProperty(L"Enabled", false, true);
        HotKey1.DesignValues(bag);
        runtime::PropertyBag bag2;
        bag2.WriteProperty(L"VKey", 68L, 65L);
        HotKey2.DesignValues(bag2);
    }
    HotKey1.onHotkeyPressed = [this] { HotKey1_HotkeyPressed(); };
}

// The hidden boss-key settings
void Frmmain::DesignBossKeySettings() {
    Check1.Caption(L"启用老板键");
    for (runtime::Control* c : {static_cast<runtime::Control*>(&Check1), static_cast<runtime::Control*>(&Combo10),
                                static_cast<runtime::Control*>(&Combo11), static_cast<runtime::Control*>(&Combo12),
                                static_cast<runtime::Control*>(&Combo13)})
        c->Visible(false);
    Combo10.AddItem(L"");
    Combo10.AddItem(L"Ctrl");
    Combo11.AddItem(L"");
    Combo11.AddItem(L"Alt");
    Combo12.AddItem(L"");
    Combo12.AddItem(L"Shift");
    for (wchar_t c = L'A'; c <= L'Z'; ++c) Combo13.AddItem(std::wstring(L"Key") + c);
    for (wchar_t c = L'1'; c <= L'9'; ++c) Combo13.AddItem(std::wstring(L"Key") + c);
    Combo13.AddItem(L"Key0");
    Combo13.AddItem(L"KeySpace");
}

void Frmmain::DesignFrame() {
    // the shape follows the background picture; the caption strip moves the window
    Skin.AutoDrag(0);
    // drawing surfaces only: they never show
    PicSkin.Visible(false);
    PicSkin.WaitWhileHidden(true);
    PicSkin.AutoSize(true);
    PicSkin.BorderStyle(0);
    PicSkin.AutoRedraw(true);
    P1.Visible(false);
    P1.WaitWhileHidden(true);
    P1.BorderStyle(0);
    P1.AutoRedraw(true);
    Image1.Move(0, 5, 520, 25);
    // A maximised window stays where it is: under a window manager the move would also take the
    // double click that brings it back.
    Image1.onMouseDown = [this](int, int, float, float) {
        if (!Maximized) PubModel::DragMoveForm(*this);
    };
    Image1.onMouseMove = [this](int, int, float, float) { MousePointer(runtime::vbDefault); };
    Image1.onDblClick = [this] { ToggleMaximised(); };
}

void Frmmain::DesignHomePageLink() {
    // the home-page link: shown where the skin gives it a place (the layout shows it)
    Label1.Caption(L"Zav主页");
    Label1.AutoSize(true);
    Label1.BackStyle(runtime::vbTransparent);
    Label1.ForeColor(0xFFFFFF);
    Label1.MousePointer(runtime::vbCustom);
    Label1.MouseIcon(runtime::Picture::FromIcon(LoadCursorW(nullptr, IDC_HAND), false));
    Label1.Move(400, 9);
    Label1.Visible(false);
    Label1.onClick = [this] { Label1_Click(); };
}

// The window, menu and playback buttons
void Frmmain::DesignButtons() {
    bMini.ToolTipText(L"最下化");
    bMax.ToolTipText(L"最大化");
    bExit.ToolTipText(L"退出");
    bClosePL.ToolTipText(L"关闭显示播放列表");
    bMini.onClick = [this] { WindowState(runtime::vbMinimized); };
    bMax.onClick = [this] { ToggleMaximised(); };
    bExit.onClick = [this] { bExit_Click(); };
    bClosePL.onClick = [this] { bClosePL_Click(); };
    bLocal.onClick = [this] { bLocal_Click(); };
    mFile.onClick = [this] { mFile_Click(); };
    mControl.onClick = [this] { ShowMenu(mControl, commands::FrmMenu::Get().mControl); };
    mView.onClick = [this] { ShowMenu(mView, commands::FrmMenu::Get().mSet); };
    mTools.onClick = [this] { ShowMenu(mTools, commands::FrmMenu::Get().mTools); };
    mHelp.onClick = [this] { ShowMenu(mHelp, commands::FrmMenu::Get().mHelp); };
    bPause.Visible(false);
    bPause.WaitWhileHidden(true);
    bPause2.Visible(false);
    for (controls::Command* b : {&bPrev, &bNext, &bPrev2, &bNext2}) b->Enabled(false);
}

void Frmmain::DesignPanes() {
    // the panes; every box that holds skinned parts measures in pixels, the video pane in twips
    for (runtime::PictureBox* p : {&PicBox, &PicList, &PicPLT, &PList, &PListTitle, &PicNet, &PNetTitle, &PicInfo,
                                   &P1, &P2, &PicSkin, &picSplitter, &Picture1})
        p->ScaleMode(runtime::vbPixels);
    PicBox.BorderStyle(0);
    PicBox.BackColor(0x000000);
    PicShow.BorderStyle(0);
    PicShow.BackColor(0x000000);
    PicShow.ScaleMode(runtime::vbTwips);
    PicShow.onMouseMove = [this](int, int, float, float) { MousePointer(runtime::vbDefault); };
    SWF.Visible(false);
    SWF.WaitWhileHidden(true);
    SWF.Menu(false);
    Logo.Menu(false);
    Logo.Move(0, 0, 350 * runtime::TwipsPerPixel, 200 * runtime::TwipsPerPixel);
    PicList.BorderStyle(0);
    PicList.BackColor(0x1B1715);
    for (runtime::PictureBox* p : {&PicPLT, &PList, &PListTitle, &PicNet, &PNetTitle}) {
        p->BorderStyle(0);
        p->BackColor(0x2D2623);
    }
    PicPLT.Move(0, 0, 240, 28);
    PListTitle.Move(0, 0, 240, 28);
    PNetTitle.Move(0, 0, 240, 28);
    PicNet.Visible(false);
    PicNet.WaitWhileHidden(true);
    Label2.Caption(L"搜索：");
    Label2.AutoSize(true);
    Label2.BackStyle(runtime::vbTransparent);
    Label2.ForeColor(0xFFFFFF);
    Label2.Move(8, 6);
    TxtSearch.Move(50, 6, 150, 16);
}

// The status strip under the video
void Frmmain::DesignStatusStrip() {
    PicInfo.BorderStyle(0);
    PicInfo.Move(0, 0, 400, 22);
    Picture1.BorderStyle(0);
    Picture1.BackColor(0x3A332E);
    Picture1.Move(0, 0, 450, 1);
    GIFPlay1.Move(4, 4, 32, 16);
    GIFPlay1.Visible(false);
    GIFPlay1.WaitWhileHidden(true);
    GIFPlay1.onDblClick = [this] { GIFPlay1_DblClick(); };
    // nothing loaded: the status shows, the time does not
    // the status strip shows titles as they are: "&" is no access key there
    LabTime.UseMnemonic(false);
    LabStatus.UseMnemonic(false);
    LabTime.Caption(L"00:00/00:00");
    LabTime.AutoSize(true);
    LabTime.BackStyle(runtime::vbTransparent);
    LabTime.Move(8, 5);
    LabTime.Visible(false);
    LabStatus.Caption(L"等待中...");
    LabStatus.AutoSize(true);
    LabStatus.BackStyle(runtime::vbTransparent);
    LabStatus.Move(110, 5);
}

// The splitter between the video and the list
void Frmmain::DesignSplitter() {
    imgSplitter.Stretch(true);
    imgSplitter.MousePointer(runtime::vbSizeWE);
    imgSplitter.Move(400, 0, 2, 200);
    imgSplitter.onMouseDown = [this](int b, int s, float x, float y) { imgSplitter_MouseDown(b, s, x, y); };
    imgSplitter.onMouseMove = [this](int b, int s, float x, float y) { imgSplitter_MouseMove(b, s, x, y); };
    imgSplitter.onMouseUp = [this](int b, int s, float x, float y) { imgSplitter_MouseUp(b, s, x, y); };
    picSplitter.BorderStyle(0);
    picSplitter.BackColor(0x808080);
    picSplitter.Visible(false);
    picSplitter.WaitWhileHidden(true);
}

void Frmmain::DesignFullScreenBar() {
    // the full-screen bar and its twins
    P2.BorderStyle(0);
    P2.BackColor(0x808080);
    P2.AutoRedraw(true);
    P2.Visible(false);
    P2.WaitWhileHidden(true);
    P2.onMouseMove = [this](int, int, float, float) { P2_MouseMove(); };
    Progress2.Move(12, 6, 400, 14);
    bPrev2.Move(10, 28);
    bPlay2.Move(46, 26);
    bPause2.Move(46, 26);
    bStop2.Move(90, 28);
    bNext2.Move(126, 28);
    bOpen2.Move(168, 28);
    Volume2.Move(230, 36, 90, 14);
}

// The parts that are never shown: the mixer, the channel icons, the menus' look
void Frmmain::DesignHiddenParts() {
    // the mixer opens once the window is painted (FollowMixerVolume)
    VolumeControl1.Visible(false);
    VolumeControl1.WaitWhileHidden(true);
    {
        runtime::PropertyBag bag;
        bag.WriteProperty(L"Enabled", false, true);
        // what the volume bars show when the mixer's line cannot be read
        bag.WriteProperty(L"Volume", 56L, 0L);
        VolumeControl1.DesignValues(bag);
    }
    // the channel icons are loaded with the channel tree's first rows (FinishStart)
    ImageList1.ImageWidth(16);
    ImageList1.ImageHeight(16);
    NetTree.ImageList(&ImageList1);
    XpMenu.Name(L"XpMenu");
    XpMenu.WaitWhileHidden(true);  // it draws on the windows of others: its own is never shown
    {
        runtime::PropertyBag bag;
        bag.WriteValue(L"BmpCount", std::int32_t{0});
        bag.WriteProperty(L"Font", runtime::Font(L"Tahoma", 8.25));
        XpMenu.DesignValues(bag);
    }
}

// The timers and the window's own events
void Frmmain::BindFormEvents() {
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
    Timer4.onTimer = [this] { Timer4_Timer(); };
    StartRest.onTimer = [this] { FinishStart(); };

    onLoad = [this] { Form_Load(); };
    onQueryUnload = [this](int&, int unloadMode) { closedFromOutside_ = unloadMode != runtime::vbFormCode; };
    onUnload = [this](int& cancel) { Form_Unload(cancel); };
    onResize = [this] { Form_Resize(); };
    onKeyPress = [this](int& k) { Form_KeyPress(k); };
    onMouseDown = [this](int b, int s, float x, float y) { Form_MouseDown(b, s, x, y); };
    onMouseMove = [this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); };
}

}  // namespace player
