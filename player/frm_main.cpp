#include "player/frm_main.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/command_rules.h"
#include "commands/dis_menu.h"
#include "commands/frm_boss_key.h"
#include "commands/frm_menu.h"
#include "online/onlineforms.h"
#include "startup/media_state.h"
#include "player/hand_over.h"
#include "player/net_tree_rules.h"
#include "player/playback_controller.h"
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

using startup::Setting;

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO mi{sizeof mi};
    if (GetMonitorInfoW(monitor, &mi)) {
        const RECT &m = mi.rcMonitor, &w = mi.rcWork;
        reinterpret_cast<std::vector<rules::Monitor>*>(list)->push_back(
            {{m.left, m.top, m.right, m.bottom}, {w.left, w.top, w.right, w.bottom}});
    }
    return TRUE;
}

}  // namespace

// ---- the main window as the commands reach it ----------------------------------------------------
class Frmmain::Seam : public commands::MainWindow {
public:
    explicit Seam(Frmmain& f) : f_(f) {}

    bool SelectedChannel(std::wstring& text, std::wstring& key) override {
        runtime::Node* node = f_.NetTree.SelectedItem();
        if (!node) return false;
        text = node->Text();
        key = node->Key();
        return true;
    }

    void Play() override { f_.Controller().Play(); }
    void PlaySelected() override { f_.Controller().PlaySelected(); }
    void Pause() override { f_.Controller().Pause(); }
    void Stop() override { f_.Controller().Stop(); }
    void Next() override { f_.Controller().Next(); }
    void Prev() override { f_.Controller().Prev(); }
    void OpenFiles(bool replace) override {
        runtime::Step([&] { f_.OpenFiles(replace, false); });
    }
    void Exit() override { f_.bExit_Click(); }
    void StopPlay() override { f_.StopPlay(); }
    void PlayNetList() override { f_.PlayNetList(); }
    void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) override { f_.TiShi(sTitle, sInfo); }
    void SetOnTop(bool on) override { f_.SetOnTop(on); }
    void ShowPlayList() override { f_.ShowPlayList(); }
    void EnterFullScreen() override { f_.EnterFullScreen(); }
    RECT VideoScreenRect() override { return f_.VideoScreenRect(); }
    void LeaveFullScreen() override { f_.LeaveFullScreen(); }
    void Minimise() override { f_.WindowState(runtime::vbMinimized); }
    void Hide() override { f_.Hide(); }
    void Show() override { f_.ShowAgain(); }
    void ShowAgain() override {
        // the boss key's hiding is the boss key's to end
        HWND hwnd = f_.hWnd();
        if (!f_.IsBossMode && (IsIconic(hwnd) || !IsWindowVisible(hwnd))) f_.ShowAgain();
    }
    void PopupMenu(runtime::MenuItem& menu) override { f_.PopupMenu(menu); }

    void AddToPlayList(const std::vector<commands::rules::Entry>& rows, bool replace) override {
        f_.AddRows(rows, replace);
    }
    void ClearPlayList() override { f_.PlayList.Clear(); }
    std::vector<commands::rules::Entry> PlayListRows() override {
        std::vector<commands::rules::Entry> rows;
        for (int i = 1, n = f_.PlayList.ListCount; i <= n; ++i) rows.push_back(Row(i));
        return rows;
    }
    std::optional<commands::rules::Entry> SelectedRow() override {
        if (f_.PlayList.Selected < 1) return std::nullopt;
        return Row(f_.PlayList.Selected);
    }
    void RemoveSelectedRow() override {
        if (f_.PlayList.ListCount > 0 && f_.PlayList.Selected > 0) f_.PlayList.Remove(f_.PlayList.Selected);
    }

    bool SetBossKey(const commands::BossHotKey& key, std::wstring& refusal) override {
        return commands::ProgramBossKey(f_.HotKey2, key, refusal);
    }
    const startup::Settings& Settings() override { return f_.settings; }

private:
    commands::rules::Entry Row(int index) {
        f_.PlayList.GetData(index);
        return {f_.PlayList.gTitle, f_.PlayList.gFileName};
    }

    Frmmain& f_;
};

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
    // the program's other windows are shown owned by this one
    runtime::SetMainForm(this);
    ReadSkinLayout();
    PublishReceiver();
    ClearState();
    RestorePlacement();
    HotKey1.Enabled(false);
    IsOver = false;
    DressInSkin();
    AttachWindowHelpers();
    if (settings.Is(Setting::PlayListVisible, L"false")) HideListPane();
    Form_Resize();
    frameKeptForShow_ = true;
    RestoreOnTop();
    LoadBossKeySettings();
    ArmBossKey();
    // the menu form that playing loads reads the on-top choice and records plays through the seam
    if (!seam_) seam_ = new Seam(*this);
    commands::SetMainWindow(seam_);
    PlayCommandLine();
    IsNetLoaded = false;
    bLocal.Status(true);
    XpMenu.DisplayShadow(false);
    AddTray();  // TaskbarCreated and the tray hook; the icon comes with the start's rest
    // what the first painted window does not show comes once it is painted
    StartRest.Enabled(true);
}

void Frmmain::FinishStart() {
    // the window's shaping pumps messages inside its first show: the rest waits for the window
    if (!startFinished_ && Loaded() && !Closing() && !Visible()) return;
    StartRest.Enabled(false);
    if (startFinished_ || !Loaded() || Closing()) return;
    startFinished_ = true;
    // the panes paint before the work below holds the thread
    if (HWND hwnd = hWnd()) RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // No menu shows before this: the menu controls' thread hook, which every message of the thread
    // passes, stays out of the start. The menu form loads here rather than at its first use.
    XpMenu.init(hWnd());
    commands::FrmMenu::Get();
    // neither shows in the first paint: the busy picture is hidden, the idle movie comes from the net
    LoadBusyAnimation();
    Logo.LoadMovie(0, SubLoad::MakerServer(settings) + L"/flvplayer/Wait.swf");
    // the tray takes tens of milliseconds to answer
    if (!IsBossMode) SysTrayAdd();
    FollowMixerVolume();
    MakeChannelRoots();
    CheckForUpdate();
    auto after = std::move(afterStart_);
    afterStart_.clear();
    for (auto& fn : after)
        if (Loaded() && !Closing()) runtime::Fenced(L"after the start", fn);
}

void Frmmain::AfterStart(std::function<void()> fn) {
    if (startFinished_)
        fn();
    else
        afterStart_.push_back(std::move(fn));
}

void Frmmain::MakeChannelRoots() {
    if (channelRootsMade_) return;
    channelRootsMade_ = true;
    LoadChannelIcons();
    CreateChannelCategories();
}

void Frmmain::ReadSkinLayout() { skinLayout = SubLoad::ReadSkinLayout(skin.descriptionFile, settings); }

// The hand-over receiver's windows go into the settings; the property marks this window as the
// player's for the sender.
void Frmmain::PublishReceiver() {
    CreditsStepA = CreditsStepB = CreditsStepC = false;
    SetPropW(hWnd(), kPlayerWindowProp, reinterpret_cast<HANDLE>(1));
    SetPropW(hWnd(), kReceiverTextProp, Text1.hWnd());
    SetPropW(hWnd(), kReceiverButtonProp, Command1.hWnd());
    SubLoad::WriteReceiver(settings, {Text1.hWnd(), Command1.hWnd()});
}

// The record is left alone when another copy has published its own since; when it names ours,
// another running copy's receiver takes its place, so its hand-overs go on.
void Frmmain::WithdrawReceiver() {
    if (!SubLoad::RecordNames(settings, {Text1.hWnd(), Command1.hWnd()})) return;
    SubLoad::Receiver other;
    SubLoad::WriteReceiver(settings, SubLoad::FindOtherReceiver(other) ? other : SubLoad::Receiver{});
}

void Frmmain::ClearState() {
    BackColor(0x000000);
    ChangeWindowStyle(hWnd());
    IsBossMode = false;
    IsDragging = false;
    Maximized = false;
    PlayList.AlwaysShowScroller(true);
}

// The volume slider mirrors the wave-out line.
void Frmmain::FollowMixerVolume() {
    VolumeControl1.Enabled(true);
    VolumeControl1.DeviceToControl(5);
    Volume.Value(VolumeControl1.Volume());
    // a line that cannot be read raised no VolumeChanged: the full-screen bar shows the volume too
    Volume2.Value(VolumeControl1.Volume());
}

void Frmmain::DressInSkin() {
    SubLoad::ApplySkin(skin.descriptionFile);
    Skin.Transparent(true);
    // the panes over the window's buttons and the full-screen bar over the panes: in full screen the
    // picture covers the whole screen and the bar slides in over it
    runtime::Step([&] { PicBox.ZOrder(0); });
    runtime::Step([&] { P2.ZOrder(0); });
}

// The skin's minimum size, snapping to the screen's edges, and the Flash window's right click
// that pops the control menu (on the idle picture now; the hook follows the picture as playback
// shows one movie window or the other).
void Frmmain::AttachWindowHelpers() {
    HWND hwnd = hWnd();
    AddMessageFilter(PubModel::MinSizeFilter(skinLayout.MinWidth, skinLayout.MinHeight));
    winkit::gMagneticWnd().AddWindow(hwnd, nullptr);
    EnumChildWindows(hwnd, DisMenu::FindFlashWindowProc, 0);
    if (DisMenu::gFlashWindow) DisMenu::gFlashOldWndProc = DisMenu::HookFlashWindow();
}

void Frmmain::HideListPane() {
    PicList.Visible(false);
    imgSplitter.Visible(false);
    picSplitter.Visible(false);
    PicShow.Width(PicBox.Width());
}

void Frmmain::RestoreOnTop() {
    const bool onTop = settings.Is(Setting::OnTop, L"true");
    if (onTop)
        PubModel::SetTopMost(*this);
    else
        PubModel::SetNotTopMost(*this);
    // a menu form loaded later reads the choice itself
    if (commands::FrmMenu* menu = commands::FrmMenu::Instance()) menu->MarkOnTop(onTop);
}

// The boss key as the hidden settings controls say; its lists only change while it is on.
void Frmmain::ArmBossKey() {
    SetHotKey();
    const bool on = Check1.Value() == 1;
    for (runtime::ComboBox* c : {&Combo10, &Combo11, &Combo12, &Combo13}) c->Enabled(on);
}

// Every monitor, in desktop pixels (the primary screen alone when they cannot be listed).
std::vector<rules::Monitor> Frmmain::Monitors() {
    std::vector<rules::Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) {
        const rules::ScreenArea screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        monitors.push_back({screen, screen});
    }
    return monitors;
}

void Frmmain::RestorePlacement() {
    rules::StartPlacement p =
        rules::StartPlacementOf(settings.Read(Setting::Max), settings.Read(Setting::PlayerWnd), skinLayout.MinWidth,
                                skinLayout.MinHeight, Monitors());
    if (p.maximised) Restore = p.restore;
    Move(static_cast<float>(p.rect.left), static_cast<float>(p.rect.top), static_cast<float>(p.rect.width),
         static_cast<float>(p.rect.height));
    Maximized = p.maximised;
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
        reply = Inet1.OpenURL(SubLoad::MakerServer(settings) + L"/flvplayer/update/Ver.txt");
    } catch (const runtime::Error&) {
        reply.clear();
    }
    if (!rules::IsNewerVersion(reply)) return;
    if (runtime::MsgBox(L"发现新版本,是否立即升级到新版本？", runtime::vbYesNo, L"提示") == runtime::vbYes)
        online::Online().ShowUpdate();
}

void Frmmain::LoadBossKeySettings() {
    if (settings.Read(Setting::BossKey) == L"true") Check1.Value(1);
    Combo10.ListIndex(settings.Read(Setting::CtrlKey) == L"1" ? 1 : 0);
    Combo11.ListIndex(settings.Read(Setting::AltKey) == L"1" ? 1 : 0);
    Combo12.ListIndex(settings.Read(Setting::ShiftKey) == L"1" ? 1 : 0);
    PubModel::FlatFormControls(*this);
    // the channel tree's window is made when its pane first shows
    NetTree.WhenWindowMade(alive_, [this] { PubModel::SkinListControl(NetTree.hWnd()); });
    std::wstring key = settings.Read(Setting::Key);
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
    AddFileAndPlay(name);
}

void Frmmain::LoadChannelIcons() {
    if (ImageList1.Count() > 0) return;
    for (int id = IDI_CHANNEL_MUSIC; id <= IDI_CHANNEL_ITEM; ++id) {
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        if (icon) ImageList1.Add(runtime::Picture::FromIcon(icon));
    }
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
    if (!rules::EndsWithFlv(name)) return;
    PlayList.Clear();
    AddFileAndPlay(name);
}

void Frmmain::AddFileAndPlay(const std::wstring& name) {
    const bool wasEmpty = PlayList.ListCount < 1;
    PlayList.AddItem(name, L"", commands::rules::TitleOf(name), L"0", 0, L"", L"");
    // selected as the open commands leave it, so that play after a stop starts it again
    PlayFirstRowOf(wasEmpty);
}

// ---- Unload ------------------------------------------------------------------------------------
void Frmmain::Form_Unload(int&) {
    // The movie's reports and the frame poll end here: the unloads below pump messages (a window
    // activated as another hides reshapes itself), and a report taken then loaded the menu form
    // again after it had gone, which kept the program running without a window.
    SWF.onFSCommand = nullptr;
    Timer1.onTimer = nullptr;
    HWND hwnd = hWnd();
    // the rectangle to come back to, never a full-screen, minimised or maximised one: a maximised
    // window's is the place a restore gives it
    rules::WinRect r{static_cast<long>(std::nearbyint(Left())), static_cast<long>(std::nearbyint(Top())),
                     static_cast<long>(std::nearbyint(Width())), static_cast<long>(std::nearbyint(Height()))};
    if (Maximized) {
        r = Restore;
    } else if (commands::gFullScreen) {
        r = fullScreenReturn_.window;
    } else if (IsIconic(hwnd)) {
        WINDOWPLACEMENT wp{sizeof wp};
        if (GetWindowPlacement(hwnd, &wp)) {
            const RECT& n = wp.rcNormalPosition;
            r = {n.left * 15, n.top * 15, (n.right - n.left) * 15, (n.bottom - n.top) * 15};
        }
    }
    settings.Write({{Setting::Max, Maximized ? L"true" : L"false"}, {Setting::PlayerWnd, rules::PlacementText(r)}});
    WithdrawReceiver();
    if (DisMenu::gFlashWindow) DisMenu::UnhookFlashWindow();
    RemoveTray();
    // the boss key silenced the system: its volume comes back
    if (IsBossMode) VolumeControl1.Volume(OldVolume);
    RemovePropW(hwnd, kPlayerWindowProp);
    RemovePropW(hwnd, kReceiverTextProp);
    RemovePropW(hwnd, kReceiverButtonProp);
    if (seam_ && commands::Main() == seam_) commands::SetMainWindow(nullptr);
    // the hidden menu form would keep a program without a window running; a form loaded by an
    // event handled during another's unload goes too (one already going is left to its own unload)
    for (bool again = closedFromOutside_; again;) {
        again = false;
        for (runtime::Form* form : runtime::Forms()) {
            const std::vector<runtime::Form*> live = runtime::Forms();
            if (form == this || std::find(live.begin(), live.end(), form) == live.end()) continue;
            form->Unload();
            if (!form->Loaded()) again = true;
        }
    }
}

// ---- keys --------------------------------------------------------------------------------------
void Frmmain::Form_KeyPress(int& keyAscii) {
    // Esc leaves full screen completely: bar, hot key and menus with the rectangles
    if (keyAscii == 27 && commands::gFullScreen) commands::FrmMenu::Get().NoramlShow();
}

}  // namespace player
