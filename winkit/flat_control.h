// cFlatControl: a flat two-pixel border for one combo box, list box or single-line text box, grey
// at rest and blue-grey while the pointer is over it or it has the focus; a combo box also gets a
// redrawn drop button. It watches its windows through the subclassing library (runtime/subclass)
// and draws for as long as the object lives.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "runtime/core/color.h"
#include "runtime/subclass/subclass_host.h"

namespace runtime {
class Control;
}

namespace winkit {

class cFlatControl : public runtime::ISubclass {
public:
    cFlatControl() = default;
    virtual ~cFlatControl();
    cFlatControl(const cFlatControl&) = delete;
    cFlatControl& operator=(const cFlatControl&) = delete;

    // 0 the classic flat look, 1 (the default) the XP-like look; used from the next drawing on.
    long FlatStyle() const { return flatStyle_; }
    void FlatStyle(long eStyle) { flatStyle_ = eStyle; }
    // Hooks the control and draws it from now on; whatever was hooked before is let go. Text, combo
    // and list boxes are taken by type; for other controls a window style with bit 1 set means a
    // combo box, anything else is drawn as a text box. A control without a window raises
    // 0x80040419; one whose window waits until it is shown is hooked when the window is made.
    void Attach(runtime::Control& objthis);
    // A combo box whose list is open.
    bool DroppedDown() const;

    // runtime::ISubclass
    long MsgResponse() override;
    void MsgResponse(long value) override {}
    LRESULT WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

    // The blend of two colour values (system colours allowed): w / 113 of a, the rest of b.
    static std::int32_t pvMixColour(runtime::OleColor a, runtime::OleColor b, int w);

    // The colours of the border.
    static constexpr runtime::OleColor kHotColour = 0xB99D7F;   // red 127, green 157, blue 185
    static constexpr runtime::OleColor kRestColour = 0x96A3A7;  // red 167, green 163, blue 150
    // The hover watch: a timer of our own identifier whose ticks go to us, not to the control.
    static constexpr UINT_PTR kHotTimer = 0x5A46;

private:
    static void CALLBACK HotTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    void pvAttachMessages(HWND hwnd);
    void pvDetachMessages();
    void pvStopHotTrack(bool testPointer);
    void pvDrawState(bool active, bool dropped);
    void pvDraw(int state, runtime::OleColor first, runtime::OleColor second);
    void pvDrawBorder(int state, runtime::OleColor first, runtime::OleColor second);
    void pvDrawCombo(int state, runtime::OleColor first, runtime::OleColor second);
    bool pvIsRightToLeft() const;
    bool FocusIsOurs() const;
    void Forget();

    HWND control_ = nullptr;
    HWND edit_ = nullptr;
    HWND notify_ = nullptr;
    bool attached_ = false;
    bool hot_ = false;
    bool combo_ = false;
    bool bordered_ = false;
    long flatStyle_ = 1;
    std::shared_ptr<int> alive_;  // the wait for a window made later holds it weakly
};

}  // namespace winkit
