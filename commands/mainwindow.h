// The main window as the menu commands, the pop-up menus and the small dialogs use it.
//
// The main window registers one MainWindow at its load (SetMainWindow) and removes it at its
// unload; until then Main() is null and the commands do nothing. The commands ask the window for
// what it does (playback, opening files, exit, full screen, the list pane, staying on top) and never
// move its panes themselves, so a menu item and the window's button run one piece of code; the
// playlist is reached through the small interface below.
#pragma once
#include <windows.h>

#include <string>

#include "startup/settings.h"

namespace runtime {
class Form;
}  // namespace runtime

namespace commands {

class HotKey;

// The playlist control (`Frmmain.PlayList`). Rows are numbered from 1; 0 means none.
class PlayListOps {
public:
    virtual ~PlayListOps() = default;
    virtual int ListCount() = 0;
    virtual int Selected() = 0;
    virtual int Playing() = 0;
    // Appends a row; the commands pass the address, "", the title, "0", 0, "" and "".
    virtual void AddItem(const std::wstring& Filename, const std::wstring& FileName2, const std::wstring& Title,
                         const std::wstring& Time, long TimeInSeconds, const std::wstring& Gs,
                         const std::wstring& SongName) = 0;
    virtual void Clear() = 0;
    virtual void Remove(int Index) = 0;
    // Makes the row the playing row and raises the play request (nothing for the playing row or
    // an index below 1).
    virtual void Play(int Index) = 0;
    virtual void SelectIndex(int Index) = 0;
    // Reads the row's fields into the playlist's public variables, of which the commands use two.
    virtual void GetData(int Index) = 0;
    virtual std::wstring gFileName() = 0;
    virtual std::wstring gTitle() = 0;
};

class MainWindow {
public:
    virtual ~MainWindow() = default;

    // `Frmmain` itself: Left, Top, Width, Height, ScaleHeight, WindowState, Hide, Show and the
    // pop-up menus shown over it.
    virtual runtime::Form& Window() = 0;
    // The channel tree's selected node: its Text and Key; false when none is selected.
    virtual bool SelectedChannel(std::wstring& text, std::wstring& key) = 0;
    // The boss key, programmed by the boss-key dialog.
    virtual HotKey& HotKey2() = 0;
    virtual PlayListOps& PlayList() = 0;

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

    // Stops the current media and puts the window's controls and menus into the stopped state
    // (the full-screen bar's buttons are left as they are).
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

    // The settings file the window was given: the dialogs keep their settings in it too.
    virtual const startup::Settings& Settings() = 0;
};

// The registered main window, or null.
MainWindow* Main();
// Registers `window` (nullptr: none); returns the one registered before. Not owned.
MainWindow* SetMainWindow(MainWindow* window);

}  // namespace commands
