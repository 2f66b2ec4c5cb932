// Drives pop-up menus in tests: the code under test shows a menu (its menu loop runs inside), a
// runtime timer acts on the open menu once (keys, EndMenu), and a safety timer closes it after 10 s
// so that nothing hangs. The captions and the default item of every pop-up are recorded as it
// opens, on whichever of the program's forms receives the menu messages.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace runtime {
class Form;
class MenuItem;
}  // namespace runtime

namespace testsupport {

// The visible pop-up menu window of this thread's menu loop; nullptr when none is up. Other
// programs' menus (tests running beside this one) are never taken for it.
HWND OwnPopupMenu();

// Captions of a menu's items as shown ("-" for separators).
std::vector<std::wstring> MenuCaptions(HMENU menu);

struct PopupRecord {
    std::vector<std::vector<std::wstring>> shown;  // captions of every pop-up as it opened
    std::vector<UINT> defaults;                    // default item of every pop-up as it opened
    bool driven = false;                           // the driver found the menu open and acted
    bool closedBySafety = false;
};

// Runs `show`, which must open a pop-up menu and return when it has closed, while `drive` runs once
// inside the menu loop with `host`'s window (post keys to it, or call EndMenu). Under load a late
// focus change from the X server may close a fresh menu before the driver runs: `show` is then
// run again, up to three times.
void DrivePopup(runtime::Form& host, const std::function<void()>& show,
                const std::function<void(HWND host)>& drive, PopupRecord& record);

// The common case: `host` shows `menu` at (10, 10) with the right button tracking.
void DrivePopup(runtime::Form& host, runtime::MenuItem& menu, runtime::MenuItem* defaultItem,
                const std::function<void(HWND host)>& drive, PopupRecord& record);

}  // namespace testsupport
