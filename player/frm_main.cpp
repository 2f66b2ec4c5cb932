#include "player/frm_main.h"

#include <cmath>

#include "commands/dis_menu.h"
#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "startup/media_state.h"
#include "player/net_tree_rules.h"
#include "resources/resource_ids.h"
#include "runtime/core/error.h"
#include "runtime/core/text.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/app.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"
#include "startup/skin_layout.h"
#include "player/apply_skin.h"
#include "startup/sub_load_skin.h"
#include "winkit/magnetic_wnd.h"

namespace player {

namespace {

const std::wstring& Cfg() { return SubLoad::gConfigFile; }
std::wstring ReadCfg(const wchar_t* attribute) { return PubModel::ReadXmlAttr(Cfg(), L"player", attribute); }
void WriteCfg(const wchar_t* attribute, const std::wstring& value) {
    PubModel::WriteXmlAttr(Cfg(), L"player", attribute, value);
}

}  // namespace

// ---- the main window as the commands reach it ----------------------------------------------------
class Frmmain::Seam : public commands::MainWindow,
                      commands::PlayListOps,
                      commands::FlashCalls,
                      commands::SliderOps {
public:
    explicit Seam(Frmmain& f) : f_(f), play_(f.bPlay, true), pause_(f.bPause, false) {}

    runtime::Form& Window() override { return f_; }
    runtime::Control& PicBox() override { return f_.PicBox; }
    runtime::Control& PicShow() override { return f_.PicShow; }
    runtime::Control& PicList() override { return f_.PicList; }
    runtime::Control& PicInfo() override { return f_.PicInfo; }
    runtime::Control& P2() override { return f_.P2; }
    runtime::Control& imgSplitter() override { return f_.imgSplitter; }
    runtime::Control& picSplitter() override { return f_.picSplitter; }
    runtime::Label& LabTime() override { return f_.LabTime; }
    runtime::Label& LabStatus() override { return f_.LabStatus; }
    runtime::CommonDialog& cd() override { return f_.cd; }
    runtime::TreeView& NetTree() override { return f_.NetTree; }
    commands::HotKey& HotKey1() override { return f_.HotKey1; }
    commands::HotKey& HotKey2() override { return f_.HotKey2; }
    runtime::Control& SWF() override { return f_.SWF; }
    runtime::Control& Logo() override { return f_.Logo; }
    commands::FlashCalls& SWFCalls() override { return *this; }
    commands::PlayListOps& PlayList() override { return *this; }
    commands::SliderOps& Progress() override { return *this; }
    commands::ButtonOps& bPlay() override { return play_; }
    commands::ButtonOps& bPause() override { return pause_; }
    void SkinTransparent(bool on) override { f_.Skin.Transparent(on); }
    void StopPlay() override { f_.StopPlay(); }
    void PlayNetList() override { f_.PlayNetList(); }
    void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) override { f_.TiShi(sTitle, sInfo); }
    std::wstring gSkinVideoAlign() override { return SubLoad::gSkinVideoAlign; }

    // the playlist
    int ListCount() override { return f_.PlayList.ListCount; }
    int Selected() override { return f_.PlayList.Selected; }
    int Playing() override { return f_.PlayList.Playing; }
    void AddItem(const std::wstring& Filename, const std::wstring& FileName2, const std::wstring& Title,
                 const std::wstring& Time, long TimeInSeconds, const std::wstring& Gs,
                 const std::wstring& SongName) override {
        f_.PlayList.AddItem(Filename, FileName2, Title, Time, TimeInSeconds, Gs, SongName);
    }
    void Clear() override { f_.PlayList.Clear(); }
    void Remove(int Index) override { f_.PlayList.Remove(Index); }
    void Play(int Index) override { f_.PlayList.Play(Index); }
    void SelectIndex(int Index) override { f_.PlayList.SelectIndex(Index); }
    void GetData(int Index) override { f_.PlayList.GetData(Index); }
    std::wstring gFileName() override { return f_.PlayList.gFileName; }
    std::wstring gTitle() override { return f_.PlayList.gTitle; }

    // the Flash control of the media
    void Play() override { f_.SWF.Play(); }
    void Stop() override { f_.SWF.Stop(); }
    void GotoFrame(long frameNumber) override { f_.SWF.GotoFrame(frameNumber); }
    void SetVariable(const std::wstring& name, const std::wstring& value) override { f_.SWF.SetVariable(name, value); }
    std::wstring CallFunction(const std::wstring& request) override { return f_.SWF.CallFunction(request); }

    // the seek slider
    long Max() override { return f_.Progress.Max(); }
    long Value() override { return f_.Progress.Value(); }
    void Value(long value) override { f_.Progress.Value(value); }

private:
    class Button : public commands::ButtonOps {
    public:
        Button(controls::Command& b, bool hasStatus) : b_(b), hasStatus_(hasStatus) {}
        bool Visible() override { return b_.Visible(); }
        void Visible(bool on) override { b_.Visible(on); }
        void Status(bool on) override {
            if (hasStatus_) b_.Status(on);
        }

    private:
        controls::Command& b_;
        bool hasStatus_;
    };
    Frmmain& f_;
    Button play_, pause_;
};

// ---- design values -----------------------------------------------------------------------------
Frmmain::Frmmain() {
    Caption(L"ZavFLV播放器");
    BorderStyle(runtime::vbBSNone);
    ScaleMode(runtime::vbPixels);
    KeyPreview(true);
    ShowInTaskbar(false);  // ChangeWindowStyle gives the taskbar button
    StartUpPosition(runtime::vbStartUpManual);
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM))) Icon(icon);

    Text1.Visible(false);
    Command1.Visible(false);
    Command1.Caption(L"Command1");
    Command1.onClick = [this] { Command1_Click(); };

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

    // the shape follows the background picture; the caption strip moves the window
    Skin.AutoDrag(0);
    PicSkin.Visible(false);
    PicSkin.AutoSize(true);
    PicSkin.BorderStyle(0);
    PicSkin.AutoRedraw(true);
    P1.Visible(false);
    P1.BorderStyle(0);
    P1.AutoRedraw(true);
    Image1.Move(0, 5, 520, 25);
    Image1.onMouseDown = [this](int, int, float, float) { PubModel::DragMoveForm(*this); };
    Image1.onMouseMove = [this](int, int, float, float) { MousePointer(runtime::vbDefault); };
    Image1.onDblClick = [this] { ToggleMaximised(); };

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
    bPause2.Visible(false);
    for (controls::Command* b : {&bPrev, &bNext, &bPrev2, &bNext2}) b->Enabled(false);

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
    Label2.Caption(L"搜索：");
    Label2.AutoSize(true);
    Label2.BackStyle(runtime::vbTransparent);
    Label2.ForeColor(0xFFFFFF);
    Label2.Move(8, 6);
    TxtSearch.Move(50, 6, 150, 16);
    PicInfo.BorderStyle(0);
    PicInfo.Move(0, 0, 400, 22);
    Picture1.BorderStyle(0);
    Picture1.BackColor(0x3A332E);
    Picture1.Move(0, 0, 450, 1);
    GIFPlay1.Move(4, 4, 32, 16);
    GIFPlay1.Visible(false);
    GIFPlay1.onDblClick = [this] { GIFPlay1_DblClick(); };
    // nothing loaded: the status shows, the time does not
    LabTime.Caption(L"00:00/00:00");
    LabTime.AutoSize(true);
    LabTime.BackStyle(runtime::vbTransparent);
    LabTime.Move(8, 5);
    LabTime.Visible(false);
    LabStatus.Caption(L"等待中...");
    LabStatus.AutoSize(true);
    LabStatus.BackStyle(runtime::vbTransparent);
    LabStatus.Move(110, 5);
    imgSplitter.Stretch(true);
    imgSplitter.MousePointer(runtime::vbSizeWE);
    imgSplitter.Move(400, 0, 2, 200);
    imgSplitter.onMouseDown = [this](int b, int s, float x, float y) { imgSplitter_MouseDown(b, s, x, y); };
    imgSplitter.onMouseMove = [this](int b, int s, float x, float y) { imgSplitter_MouseMove(b, s, x, y); };
    imgSplitter.onMouseUp = [this](int b, int s, float x, float y) { imgSplitter_MouseUp(b, s, x, y); };
    picSplitter.BorderStyle(0);
    picSplitter.BackColor(0x808080);
    picSplitter.Visible(false);

    // the full-screen bar and its twins
    P2.BorderStyle(0);
    P2.BackColor(0x808080);
    P2.AutoRedraw(true);
    P2.Visible(false);
    P2.onMouseMove = [this](int, int, float, float) { P2_MouseMove(); };
    Progress2.Move(12, 6, 400, 14);
    bPrev2.Move(10, 28);
    bPlay2.Move(46, 26);
    bPause2.Move(46, 26);
    bStop2.Move(90, 28);
    bNext2.Move(126, 28);
    bOpen2.Move(168, 28);
    Volume2.Move(230, 36, 90, 14);

    VolumeControl1.Visible(false);
    ImageList1.ImageWidth(16);
    ImageList1.ImageHeight(16);
    for (int id = IDI_CHANNEL_MUSIC; id <= IDI_CHANNEL_ITEM; ++id) {
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        if (icon) ImageList1.Add(runtime::Picture::FromIcon(icon));
    }
    NetTree.ImageList(&ImageList1);
    XpMenu.Name(L"XpMenu");
    {
        runtime::PropertyBag bag;
        bag.WriteValue(L"BmpCount", std::int32_t{0});
        bag.WriteProperty(L"Font", runtime::Font(L"Tahoma", 8.25));
        XpMenu.DesignValues(bag);
    }
    DesignNetTree();

    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
    Timer4.onTimer = [this] { Timer4_Timer(); };

    onLoad = [this] { Form_Load(); };
    onQueryUnload = [this](int&, int unloadMode) { closedFromOutside_ = unloadMode != runtime::vbFormCode; };
    onUnload = [this](int& cancel) { Form_Unload(cancel); };
    onResize = [this] { Form_Resize(); };
    onKeyPress = [this](int& k) { Form_KeyPress(k); };
    onMouseDown = [this](int b, int s, float x, float y) { Form_MouseDown(b, s, x, y); };
    onMouseMove = [this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); };
    BindPlayback();
}

Frmmain::~Frmmain() {
    if (seam_ && commands::Main() == seam_) commands::SetMainWindow(nullptr);
    delete seam_;
    UnbindPlayback();
}

void Frmmain::ChangeWindowStyle(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_MINIMIZEBOX);
}

// ---- Load --------------------------------------------------------------------------------------
void Frmmain::Form_Load() {
    HWND hwnd = hWnd();
    // 1: the hand-over receiver; the property marks this window as the player's for the sender
    gCreditsStepA = gCreditsStepB = gCreditsStepC = false;
    SetPropW(hwnd, kPlayerWindowProp, reinterpret_cast<HANDLE>(1));
    WriteCfg(L"hwnd1", rules::HandleText(reinterpret_cast<std::uintptr_t>(Text1.hWnd())));
    WriteCfg(L"hwnd2", rules::HandleText(reinterpret_cast<std::uintptr_t>(Command1.hWnd())));
    // 2-3
    BackColor(0x000000);
    ChangeWindowStyle(hwnd);
    IsBossMode = false;
    IsDragging = false;
    gMaximized = false;
    PlayList.AlwaysShowScroller(true);
    // 4-5
    RestorePlacement();
    HotKey1.Enabled(false);
    IsOver = false;
    // 6: the volume slider mirrors the wave-out line
    VolumeControl1.Enabled(true);
    VolumeControl1.DeviceToControl(5);
    Volume.Value(VolumeControl1.Volume());
    // 7
    SubLoad::ApplySkin();
    Skin.Transparent(true);
    // the panes over the window's buttons and the full-screen bar over the panes: in full screen the
    // picture covers the whole screen and the bar slides in over it
    runtime::Step([&] { PicBox.ZOrder(0); });
    runtime::Step([&] { P2.ZOrder(0); });
    // 8: the skin's minimum size; the Flash window's right click pops the control menu
    AddMessageFilter(PubModel::MinSizeWindowProc);
    winkit::gMagneticWnd().AddWindow(hwnd, nullptr);
    EnumChildWindows(hwnd, DisMenu::FindFlashWindowProc, 0);
    if (DisMenu::gFlashWindow) DisMenu::gFlashOldWndProc = DisMenu::HookFlashWindow();
    // 9-10
    LoadBusyAnimation();
    if (ReadCfg(L"playlistvisible") == L"false") {
        PicList.Visible(false);
        imgSplitter.Visible(false);
        picSplitter.Visible(false);
        PicShow.Width(PicBox.Width());
    }
    // 11: the idle movie loads in the background
    Logo.LoadMovie(0, SubLoad::MakerServer() + L"/flvplayer/Wait.swf");
    // 12-13
    Form_Resize();
    CheckForUpdate();
    // 14
    const bool onTop = ReadCfg(L"ontop") == L"true";
    if (onTop)
        PubModel::SetTopMost(*this);
    else
        PubModel::SetNotTopMost(*this);
    commands::FrmMenu::Get().mOnTop.Checked(onTop);
    commands::FrmMenu::Get().mOnTop2.Checked(onTop);
    // 15-17: the boss-key settings into the hidden controls
    LoadBossKeySettings();
    // 18
    SetHotKey();
    Combo10.Enabled(Check1.Value() == 1);
    Combo11.Enabled(Check1.Value() == 1);
    Combo12.Enabled(Check1.Value() == 1);
    Combo13.Enabled(Check1.Value() == 1);
    // 19-20
    PlayCommandLine();
    IsNetLoaded = false;
    bLocal.Status(true);
    // 21
    XpMenu.DisplayShadow(false);
    XpMenu.init(hwnd);
    // 22: TaskbarCreated, the tray hook, the icon
    AddTray();
    // 23
    CreateChannelCategories();

    if (!seam_) seam_ = new Seam(*this);
    commands::SetMainWindow(seam_);
}

void Frmmain::RestorePlacement() {
    const long screenW = static_cast<long>(runtime::Screen.Width());
    const long screenH = static_cast<long>(runtime::Screen.Height());
    rules::StartPlacement p =
        rules::StartPlacementOf(ReadCfg(L"max"), ReadCfg(L"playerwnd"), SubLoad::gSkinMinWidth,
                                SubLoad::gSkinMinHeight, screenW, screenH, PubModel::GetTaskbarHeight());
    if (p.maximised) {
        gRestoreLeft = p.restore.left;
        gRestoreTop = p.restore.top;
        gRestoreWidth = p.restore.width;
        gRestoreHeight = p.restore.height;
    }
    Move(static_cast<float>(p.rect.left), static_cast<float>(p.rect.top), static_cast<float>(p.rect.width),
         static_cast<float>(p.rect.height));
    gMaximized = p.maximised;
}

void Frmmain::LoadBusyAnimation() {
    // a name of its own each time: a stale file of a fixed name could stand in for the animation
    std::wstring dir = PubModel::GetTempDir();
    wchar_t name[MAX_PATH] = {};
    if (!GetTempFileNameW(dir.c_str(), L"zav", 0, name)) return;
    DeleteFileW(name);
    PubModel::ExtractResourceFile(L"2829", name, L"CUSTOM", IDR_BUSY_GIF);
    GIFPlay1.LoadFromFile(name);
    GIFPlay1.BackColor(0xFFFFFF);
    GIFPlay1.Play();
    DeleteFileW(name);
}

void Frmmain::CheckForUpdate() {
    // a failed fetch (no server, time-out, refused address) counts as no newer version
    std::wstring reply;
    try {
        reply = Inet1.OpenURL(SubLoad::MakerServer() + L"/flvplayer/update/Ver.txt");
    } catch (const runtime::Error&) {
        reply.clear();
    }
    if (!rules::IsNewerVersion(reply)) return;
    if (runtime::MsgBox(L"发现新版本,是否立即升级到新版本？", runtime::vbYesNo, L"提示") == runtime::vbYes)
        online::Online().ShowUpdate();
}

void Frmmain::LoadBossKeySettings() {
    if (ReadCfg(L"bosskey") == L"true") Check1.Value(1);
    Combo10.ListIndex(ReadCfg(L"ctrlkey") == L"1" ? 1 : 0);
    Combo11.ListIndex(ReadCfg(L"altkey") == L"1" ? 1 : 0);
    Combo12.ListIndex(ReadCfg(L"shiftkey") == L"1" ? 1 : 0);
    // 16
    PubModel::FlatFormControls(*this);
    PubModel::SkinListControl(NetTree.hWnd());
    std::wstring key = ReadCfg(L"key");
    bool whole = !key.empty() && key.size() <= 2;
    for (wchar_t c : key) whole = whole && c >= L'0' && c <= L'9';
    if (whole) {
        int index = std::stoi(key);
        if (index <= 36) Combo13.ListIndex(index);
    }
}

void Frmmain::PlayCommandLine() {
    std::wstring name = rules::CommandLineName(runtime::App.Command());
    if (!PubModel::FileExists(name) || !rules::EndsWithFlv(name)) return;
    PlayList.AddItem(name, L"", rules::FlvTitle(name), L"0", 0, L"", L"");
    PlayList.Play(1);
}

void Frmmain::CreateChannelCategories() {
    const bool images = ImageList1.Count() >= 7;
    for (const rules::ChannelRoot& c : rules::kChannelRoots)
        runtime::Step([&] { NetTree.Nodes().Add({}, runtime::tvwLast, c.key, c.startText, images ? c.image : 0); });
}

// ---- the hand-over receiver ----------------------------------------------------------------------
void Frmmain::Command1_Click() {
    // only the name of an existing .flv file is taken, and it is only ever played
    std::wstring name = Text1.Text();
    Text1.Text(L"");
    if (!PubModel::FileExists(name)) return;
    if (!rules::EndsWithFlv(runtime::LCase(name))) return;
    PlayList.Clear();
    AddFileAndPlay(name);
}

void Frmmain::AddFileAndPlay(const std::wstring& name) {
    PlayList.AddItem(name, L"", rules::FlvTitle(name), L"0", 0, L"", L"");
    PlayList.Play(1);
}

// ---- Unload ------------------------------------------------------------------------------------
void Frmmain::Form_Unload(int&) {
    HWND hwnd = hWnd();
    // 1: the rectangle to come back to, never a full-screen or minimised one
    if (gMaximized) {
        WriteCfg(L"max", L"true");
    } else {
        WriteCfg(L"max", L"false");
        rules::WinRect r{static_cast<long>(std::nearbyint(Left())), static_cast<long>(std::nearbyint(Top())),
                         static_cast<long>(std::nearbyint(Width())), static_cast<long>(std::nearbyint(Height()))};
        if (commands::gFullScreen) {
            r = {commands::gSavedWinLeft, commands::gSavedWinTop, commands::gSavedWinWidth,
                 commands::gSavedWinHeight};
        } else if (IsIconic(hwnd)) {
            WINDOWPLACEMENT wp{sizeof wp};
            if (GetWindowPlacement(hwnd, &wp)) {
                const RECT& n = wp.rcNormalPosition;
                r = {n.left * 15, n.top * 15, (n.right - n.left) * 15, (n.bottom - n.top) * 15};
            }
        }
        WriteCfg(L"playerwnd", rules::PlacementText(r));
    }
    // 2
    WriteCfg(L"hwnd1", L"");
    WriteCfg(L"hwnd2", L"");
    // 3
    if (DisMenu::gFlashWindow) DisMenu::UnhookFlashWindow();
    // 4-5
    RemoveTray();
    // the boss key silenced the system: its volume comes back
    if (IsBossMode) VolumeControl1.Volume(OldVolume);
    RemovePropW(hwnd, kPlayerWindowProp);
    if (seam_ && commands::Main() == seam_) commands::SetMainWindow(nullptr);
    // the hidden menu form would keep a program without a window running
    if (closedFromOutside_)
        for (runtime::Form* form : runtime::Forms())
            if (form != this) form->Unload();
}

// ---- keys --------------------------------------------------------------------------------------
void Frmmain::Form_KeyPress(int& keyAscii) {
    // Esc leaves full screen completely: bar, hot key and menus with the rectangles
    if (keyAscii == 27 && commands::gFullScreen) commands::FrmMenu::Get().NoramlShow();
}

}  // namespace player
