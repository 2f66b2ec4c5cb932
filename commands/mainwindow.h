// The main window as the menu commands, the pop-up menus and the small dialogs use it.
//
// The main window registers one MainWindow at its load (SetMainWindow) and removes it at its
// unload; until then Main() is null and the commands do nothing. The commands ask the window for
// what it does (playback, opening files, exit, full screen, the list pane, staying on top, the
// playlist's rows, the boss key) and never move its panes or its rows themselves, so a menu item and
// the window's button run one piece of code.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/command_rules.h"
#include "commands/dialog_rules.h"
#include "startup/settings.h"

namespace runtime {
class MenuItem;
}  // namespace runtime

namespace commands {

class MainWindow {
public:
    virtual ~MainWindow() = default;

    // The channel tree's selected node: its Text and Key; false when none is selected.
    virtual bool SelectedChannel(std::wstring& text, std::wstring& key) = 0;

    // The window's own commands, as its buttons run them: the menus reach the same code.
    virtual void Play() = 0;
    // Plays the selected row when another row plays; otherwise as Play (the playlist's pop-up).
    virtual void PlaySelected() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Prev() = 0;
    // The open dialog; `replace` clears the playlist first, else the names are appended.
    virtual void OpenFiles(bool replace) = 0;
    // Asks whether to end the program, then ends it.
    virtual void Exit() = 0;

    // Stops the current media and puts the window's controls, the full-screen bar's buttons and the
    // menus into the stopped state.
    virtual void StopPlay() = 0;
    // Plays the selected channel node as a Flash movie and appends it to the playlist.
    virtual void PlayNetList() = 0;
    // An information balloon at the tray icon.
    virtual void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) = 0;
    // Full screen: the window covers the screen with the video, Esc is held and the full-screen bar
    // shows; leaving it puts the window, its panes and the splitter back as they were.
    virtual void EnterFullScreen() = 0;
    virtual void LeaveFullScreen() = 0;
    // Where the video shows on the screen (pixels), for the screenshot.
    virtual RECT VideoScreenRect() = 0;
    // Keeps the window above the others (or not) and remembers the choice in the settings.
    virtual void SetOnTop(bool on) = 0;
    // Shows the list pane beside the video pane again and remembers that it shows.
    virtual void ShowPlayList() = 0;
    virtual void Minimise() = 0;
    virtual void Hide() = 0;
    // Shown and in front (显示界面); one hidden while minimised comes back to its place.
    virtual void Show() = 0;
    // A minimised or hidden window shown again where it was (maximised or full screen included); a
    // window that shows stays as it is.
    virtual void ShowAgain() = 0;
    // Shows one of the menus as a pop-up over the window.
    virtual void PopupMenu(runtime::MenuItem& menu) = 0;

    // The playlist. Appends the rows (after emptying the list when `replace`); a list that was
    // empty before then plays and selects its first row, as the open dialog's files do.
    virtual void AddToPlayList(const std::vector<rules::Entry>& rows, bool replace) = 0;
    virtual void ClearPlayList() = 0;
    virtual std::vector<rules::Entry> PlayListRows() = 0;
    // The selected row; nothing when none is selected.
    virtual std::optional<rules::Entry> SelectedRow() = 0;
    virtual void RemoveSelectedRow() = 0;

    // Programs the boss key as `key` says; false with the system's reason in `refusal` when the
    // key is to be on and the system does not grant it.
    virtual bool SetBossKey(const BossHotKey& key, std::wstring& refusal) = 0;

    // The settings file the window was given: the dialogs keep their settings in it too.
    virtual const startup::Settings& Settings() = 0;
};

// The registered main window, or null.
MainWindow* Main();
// The registered main window's settings; none (an empty file name) without one.
startup::Settings MainSettings();
// Registers `window` (nullptr: none); returns the one registered before. Not owned.
MainWindow* SetMainWindow(MainWindow* window);

}  // namespace commands
