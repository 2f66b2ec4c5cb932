// cMagneticWnd: registered top-level windows snap to the edges of the work area and of each other
// while they are dragged or sized, and a window touching its registered parent is glued to it and
// moves along. Each registered window is hooked by a cSubclassingThunk whose sink calls
// zSubclass_Proc. The rules themselves are in magnetic_rules.h.
#pragma once
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "winkit/magnetic_rules.h"
#include "winkit/subclassing_thunk.h"

namespace winkit {

class cMagneticWnd {
public:
    cMagneticWnd();
    ~cMagneticWnd();  // unhooks every window still registered
    cMagneticWnd(const cMagneticWnd&) = delete;
    cMagneticWnd& operator=(const cMagneticWnd&) = delete;

    // The message handler the hooks call: WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_SYSCOMMAND and
    // WM_COMMAND after the window's procedure, WM_SIZING and WM_MOVING before it (and answered),
    // WM_NCDESTROY before it (the window is dropped).
    void zSubclass_Proc(bool bBefore, VARIANT_BOOL& bHandled, LRESULT& lReturn, HWND& lng_hWnd, UINT& uMsg,
                        WPARAM& wParam, LPARAM& lParam);
    // Registers a window of this process (hWndParent: a registered window it may glue to, or 0).
    // False when it is registered already, is no window, the parent is no window, or it cannot be
    // hooked.
    bool AddWindow(HWND hwnd, HWND hWndParent = nullptr);
    bool RemoveWindow(HWND hwnd);
    void CheckGlueing();
    long SnapWidth() const { return model_.snapWidth; }
    void SnapWidth(long New_SnapWidth) { model_.snapWidth = New_SnapWidth; }

    // Whether the window is registered and glued to its parent (for tests and callers that ask).
    bool Glued(HWND hwnd) const;

private:
    class Sink;
    std::vector<magnetic::Rect> CurrentRects(bool zoomedAsWorkArea, const magnetic::Rect& workArea) const;
    void Unhook(HWND hwnd);

    magnetic::Model model_;
    std::unique_ptr<Sink> sink_;
    std::vector<std::pair<HWND, std::unique_ptr<cSubclassingThunk>>> hooks_;
};

// The program's one snapping object, made on first use.
cMagneticWnd& gMagneticWnd();

}  // namespace winkit
