// Frmmain: the player's main window. No system frame: its frame, shape and every control's place come
// from the skin (SubLoad::ApplySkin dresses it once; Form_Resize lays it out at every size). It
// publishes the hand-over receiver (Text1, Command1), keeps its own maximised state, drops down the
// menus of FrmMenu from its menu buttons and serves the commands through commands/mainwindow.h.
//
// The file is split by concern:
//   frm_main_design.cpp   the controls' design values and the handlers they raise;
//   frm_main.cpp          Load, Unload, KeyPress, the hand-over receiver, the update check and the
//                         main-window seam;
//   frm_main_layout.cpp   resize handling, frame painting, splitter, border zones, caption strip;
//   frm_main_buttons.cpp  window and menu buttons, list pane, full-screen bar, credits;
//   frm_main_playback.cpp the playback controller (playback_controller.h) bound to the controls;
//   frm_main_files.cpp    the open dialogs and the dropped files;
//   frm_main_nettree.cpp  the channel tree, its requests on Inet2 and the search window's button;
//   frm_main_tray.cpp     the tray icon, its hook and the boss key (registered at load; the icon
//                         added at load and removed at unload).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "controls/gif/gif_play.h"
#include "controls/skin/command.h"
#include "controls/skin/trans_form.h"
#include "menuskin/skin_menu.h"
#include "player/frm_main_rules.h"
#include "playlist/play_list.h"
#include "playlist/progress.h"
#include "playlist/volume_control.h"
#include "runtime/controls/controls.h"
#include "runtime/dialogs/common_dialog.h"
#include "flash/flash_control.h"
#include "runtime/forms/forms.h"
#include "runtime/inet/inet.h"
#include "startup/settings.h"
#include "startup/skin_layout.h"
#include "startup/sub_load_skin.h"

namespace player {

class PlaybackController;

// Sets the given parts of a control's place (times `scale`) in one move; the missing parts stay.
// Set part by part, a window would be moved, sized and repainted once per part.
void PlaceControl(runtime::Control& c, const rules::Place& p, double scale = 1.0);


class Frmmain : public runtime::FormOf<Frmmain> {
public:
    Frmmain();
    ~Frmmain() override;

    // The window made and loaded with `settings` and `skin` (by the entry, or a test); a window
    // already there takes them as they are.
    static Frmmain& With(const startup::Settings& settings, const SubLoad::Skin& skin);
    // The settings of the window there is; none without one.
    static startup::Settings CurrentSettings();

    // The settings file and the skin in use, as handed over; the skin's layout, read at load (the
    // splitter changes the list width).
    startup::Settings settings;
    SubLoad::Skin skin;
    SubLoad::SkinLayout skinLayout;

    // The window's own maximised state and the rectangle (twips) to return to.
    bool Maximized = false;
    rules::WinRect Restore;
    // The three steps of the hidden credits sequence (the search window sets the third).
    bool CreditsStepA = false, CreditsStepB = false, CreditsStepC = false;
    // The boss-key state and the seek drag, cleared at load (playback uses them).
    bool IsBossMode = false;
    bool IsDragging = false;
    // The channel lists have been fetched.
    bool IsNetLoaded = false;

    // ---- the hand-over receiver ----
    runtime::TextBox Text1{*this};
    runtime::CommandButton Command1{*this};
    // ---- hot keys: Esc in full screen, the boss key ----
    commands::HotKey HotKey1{*this};
    commands::HotKey HotKey2{*this};
    // ---- hidden boss-key settings ----
    runtime::CheckBox Check1{*this};
    runtime::ComboBox Combo10{*this};
    runtime::ComboBox Combo11{*this};
    runtime::ComboBox Combo12{*this};
    runtime::ComboBox Combo13{*this};
    // ---- shape and frame ----
    controls::TransForm Skin{*this};
    runtime::PictureBox PicSkin{*this};  // the window background picture
    runtime::PictureBox P1{*this};       // the frame canvas
    runtime::Image Image1{*this};        // the caption strip
    runtime::Label Label1{*this};        // "Zav主页"
    // ---- window and menu buttons ----
    controls::Command mFile{*this}, mControl{*this}, mView{*this}, mTools{*this}, mHelp{*this};
    controls::Command bSearch{*this};
    controls::Command bMini{*this}, bMax{*this}, bExit{*this};
    // ---- playback buttons and sliders ----
    controls::Command bPrev{*this}, bPlay{*this}, bPause{*this}, bOpen{*this}, bStop{*this}, bNext{*this};
    playlist::Progress Volume{*this};
    playlist::Progress Progress{*this};
    // ---- the panes ----
    runtime::PictureBox PicBox{*this};
    runtime::PictureBox PicShow{*this, &PicBox};  // twips inside
    flash::FlashControl Logo{*this, &PicShow};
    flash::FlashControl SWF{*this, &PicShow};
    runtime::PictureBox PicList{*this, &PicBox};
    runtime::PictureBox PicPLT{*this, &PicList};
    controls::Command bClosePL{*this, &PicPLT}, bLocal{*this, &PicPLT}, bNet{*this, &PicPLT};
    runtime::PictureBox PList{*this, &PicList};
    runtime::PictureBox PListTitle{*this, &PList};
    controls::Command bPLList{*this, &PListTitle}, bAdd{*this, &PListTitle}, bReMove{*this, &PListTitle};
    playlist::PlayList PlayList{*this, &PList};
    runtime::PictureBox PicNet{*this, &PicList};
    runtime::PictureBox PNetTitle{*this, &PicNet};
    runtime::Label Label2{*this, &PNetTitle};
    runtime::TextBox TxtSearch{*this, &PNetTitle};
    controls::Command bSearch2{*this, &PNetTitle};
    runtime::TreeView NetTree{*this, &PicNet};
    runtime::PictureBox PicInfo{*this, &PicBox};
    runtime::PictureBox Picture1{*this, &PicInfo};
    controls::GIFPlay GIFPlay1{*this, &PicInfo};
    runtime::Label LabTime{*this, &PicInfo};
    runtime::Label LabStatus{*this, &PicInfo};
    runtime::Image imgSplitter{*this, &PicBox};
    runtime::PictureBox picSplitter{*this, &PicBox};
    // ---- the full-screen bar ----
    runtime::PictureBox P2{*this};
    controls::Command bOpen2{*this, &P2}, bPrev2{*this, &P2}, bPause2{*this, &P2}, bPlay2{*this, &P2},
        bStop2{*this, &P2}, bNext2{*this, &P2};
    playlist::Progress Volume2{*this, &P2};
    playlist::Progress Progress2{*this, &P2};
    // ---- not shown ----
    playlist::VolumeControl VolumeControl1{*this};
    runtime::ImageList ImageList1;
    runtime::CommonDialog cd;
    runtime::Inet Inet1{*this};         // the version check
    menuskin::ctxSkinMenu XpMenu{*this};  // the look of the menus this window shows
    runtime::Timer Timer2{*this, 1, false};     // the bar slides in
    runtime::Timer Timer3{*this, 1, false};     // the bar watches the pointer and slides out
    runtime::Timer Timer4{*this, 2000, false};  // delayed exit
    runtime::Timer Timer1{*this, 1000, false};  // frame poll of a playing SWF movie
    runtime::Inet Inet2{*this};                 // the channel lists' requests
    runtime::Timer StartRest{*this, 1, false};  // the start's rest, once the window is painted

    // True once the full-screen bar has risen.
    bool IsOver = false;
    // The player movie's last reports for the current item ("0" and 0 when an item starts).
    std::wstring nsTime = L"0", nsLen = L"0", sLoaded = L"0";
    double nnsLen = 0, nnsTime = 0;

    // ---- public routines ----
    // Adds WS_EX_APPWINDOW and WS_MINIMIZEBOX: a taskbar button and minimising from it.
    static void ChangeWindowStyle(HWND hwnd);
    void DrawSkinFrame();
    runtime::Picture hDCToPicture(HDC hdcSrc, long LeftSrc, long TopSrc, long WidthSrc, long HeightSrc);
    // Lays the panes out for the splitter at x (clamped in place) and saves the list width.
    void SizeControls(float& x);
    void BeginBorderResize(float x, float y);
    void SetBorderCursor(float x, float y);
    // The maximise toggle of bMax and of the caption strip's double click.
    void ToggleMaximised();
    // Keeps the window above the others (or not) and remembers the choice.
    void SetOnTop(bool on);
    // The list pane back beside the video pane (the pane is hidden by bClosePL); remembered.
    void ShowPlayList();
    // The window over the whole screen with the video, Esc held and the full-screen bar shown; and
    // back to the window, panes and splitter it was.
    void EnterFullScreen();
    void LeaveFullScreen();
    // Out of the minimised or hidden state where the window was (maximised or full screen included),
    // and in front.
    void ShowAgain();
    // Where the video shows on the screen, in pixels.
    RECT VideoScreenRect();
    // The hand-over receiver's click: plays the file named in Text1.
    void Command1_Click();
    // The reset that begins every new item (times, seek bars, Logo hidden, SWF shown) and the
    // playing look of the buttons and menu items; shared by the playlist and the channel tree.
    void NewItemReset();
    void PlayingLook();
    // Stops the media, leaving the full-screen bar's play and pause buttons as they are.
    void StopPlay();
    // The playback actions and reports (player/playback_controller.h).
    PlaybackController& Controller();
    // What the first painted window does not show, done once after it is painted (the first idle
    // moment after the load): the menus' look and the menu form, the mixer followed, the channel
    // tree's first rows, the update check.
    // Done now when it has not run yet (something needs it early).
    void FinishStart();
    bool StartFinished() const { return startFinished_; }
    // Runs `fn` after that work (at once when it is done): what must come after the update question.
    void AfterStart(std::function<void()> fn);

    // ---- tray icon and boss key ----
    long OldVolume = 0;  // the volume the boss key gives back
    void SysTrayAdd();
    void UpdateTips();
    void SysTrayDel();
    void TiShi(const std::wstring& sTitle, const std::wstring& sInfo);
    // The window's messages while the tray hook is on.
    static LRESULT WndProcTrayIcon(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Programs HotKey2 (the boss key) from the hidden settings controls.
    void SetHotKey();

    // ---- the playlist ----
    // Appends the rows (after emptying the list when `replace`); a list that was empty then plays
    // and selects its first row.
    void AddRows(const std::vector<commands::rules::Entry>& rows, bool replace);

    // ---- the channel tree ----
    // Plays the selected channel or search result as a Flash movie and appends it to the playlist.
    void PlayNetList();
    void RemoveChildNodes(runtime::Node& node);

private:
    // design values, in the order the constructor sets them
    void DesignWindow();
    void DesignHandOverReceiver();
    void DesignHotKeys();
    void DesignBossKeySettings();
    void DesignFrame();
    void DesignHomePageLink();
    void DesignButtons();
    void DesignPanes();
    void DesignStatusStrip();
    void DesignSplitter();
    void DesignFullScreenBar();
    void DesignHiddenParts();
    void BindFormEvents();

    class Seam;
    friend class Seam;
    class Playback;
    Playback* playback_ = nullptr;
    void BindPlayback();
    void UnbindPlayback();
    void bPLList_Click();
    void BindFiles();
    void AddTray();
    void RemoveTray();
    void HotKey2_HotkeyPressed();
    // The open dialogs: `replace` clears the list first (bOpen, bOpen2); `flvOnly` is bOpen2's.
    void OpenFiles(bool replace, bool flvOnly);
    void DropFiles(runtime::DataObject& data, bool replace);
    // A list that was empty plays and selects its first row.
    void PlayFirstRowOf(bool wasEmpty);

    // Closing the window from outside (the taskbar, Alt+F4) ends the program as the exit does.
    bool closedFromOutside_ = false;
    bool startFinished_ = false;
    bool channelRootsMade_ = false;
    std::vector<std::function<void()>> afterStart_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // what waits on this window's controls

    void Form_Load();
    void Form_Unload(int& cancel);
    void Form_Resize();
    void Form_KeyPress(int& keyAscii);
    void Form_MouseDown(int button, int shift, float x, float y);
    void Form_MouseMove(int button, int shift, float x, float y);

    void ReadSkinLayout();
    void PublishReceiver();
    void WithdrawReceiver();
    void ClearState();
    void FollowMixerVolume();
    void DressInSkin();
    void AttachWindowHelpers();
    void HideListPane();
    void RestoreOnTop();
    void ArmBossKey();
    void RestorePlacement();
    static std::vector<rules::Monitor> Monitors();
    void LoadBusyAnimation();
    void CheckForUpdate();
    void LoadBossKeySettings();
    void PlayCommandLine();
    // The channel tree's icons and category rows, once (at the start's rest, or when the tree is
    // wanted before it).
    void MakeChannelRoots();
    void LoadChannelIcons();
    void CreateChannelCategories();
    void AddFileAndPlay(const std::wstring& name);

    // layout
    // What the window's frame and shape were last drawn for.
    struct FrameFor {
        int width = 0, height = 0, state = 0;
        rules::Place P1, P2;
        bool operator==(const FrameFor&) const = default;
    };
    std::optional<FrameFor> frameFor_;
    // Set by the load's layout: the first show lays the window out once more.
    bool frameKeptForShow_ = false;
    void ApplyLayout(const rules::Layout& layout);
    void PlaceScroller();

    // buttons
    void ShowMenu(controls::Command& button, runtime::MenuItem& menu);
    void bExit_Click();
    void Timer4_Timer();
    void bClosePL_Click();
    void bLocal_Click();
    void mFile_Click();
    void Label1_Click();
    void HotKey1_HotkeyPressed();
    void GIFPlay1_DblClick();
    void P2_MouseMove();
    void Timer2_Timer();
    void Timer3_Timer();
    // The full-screen bar's top when down and when up, and one of the eight steps between (pixels).
    float BarDownTop() const;
    float BarUpTop() const;
    float BarStep() const;
    void imgSplitter_MouseDown(int button, int shift, float x, float y);
    void imgSplitter_MouseMove(int button, int shift, float x, float y);
    void imgSplitter_MouseUp(int button, int shift, float x, float y);

    // channel tree
    void DesignNetTree();
    void InstallOnlineWindows();
    std::wstring NetRequest(const std::wstring& path);
    void bNet_Click();
    void bSearch2_Click();
    void bSearch_Click();
    void NetTree_MouseUp(int button, int shift, float x, float y);
    bool netBusy_ = false;  // a channel request runs

    bool IsSplitterDown = false;
    // What full screen returns to: the window in twips, PicBox and PicShow in pixels.
    struct FullScreenReturn {
        rules::WinRect window, box, show;
        bool splitterVisible = true;
    } fullScreenReturn_;
    // In full screen: every layout (a restore from minimised too) lays the picture over the screen,
    // without the window's shape.
    bool coversScreen_ = false;
    // the monitor full screen covers (twips), the one that held the window when it went
    rules::WinRect fullScreenArea_;
    void CoverScreen();
    Seam* seam_ = nullptr;
};

}  // namespace player
