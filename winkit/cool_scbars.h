// cCoolScbars: flat scroll bars for a window with standard scroll bars (a list view, a tree view).
// Three borderless "Static" windows lie over its vertical bar, its horizontal bar and the size box
// between them and are painted from the window's own scroll information; they let the pointer
// through, so the window's own scroll handling does all the scrolling. Four cSubclsThunk hooks
// (owner and overlays) watch the messages; they hold the object, which therefore lives while it is
// attached and lets go when its owner is destroyed.
//
//   winkit::CoolScbarsPtr bars = winkit::cCoolScbars::Create();
//   bars->InitializeCoolSB(listView.hWnd());
#pragma once
#include <windows.h>

#include <array>
#include <functional>
#include <memory>

#include "winkit/cool_geometry.h"
#include "winkit/dispatch_sink.h"
#include "winkit/sink_ref.h"
#include "winkit/subclassing_sink.h"
#include "winkit/subclassing_thunk.h"

namespace winkit {

class cCoolScbars;
using CoolScbarsPtr = SinkRef<cCoolScbars>;

class cCoolScbars : public DispatchSink<ISubclassingSink, IID_ISubclassingSink> {
public:
    static CoolScbarsPtr Create();

    // Attaches to the window; false when attached already or `hwnd` is no window.
    bool InitializeCoolSB(HWND hwnd, bool CustomDraw = false);
    // Takes the overlays, hooks and brush away; false when not attached.
    bool UninitializeCoolSB();
    // Repaints the overlays (without erasing). Error 9 before the first attach.
    void Refresh();
    bool CustomDraw() const { return customDraw_; }
    void CustomDraw(bool New_CustomDraw);  // a change before the first attach: error 9
    // The bar (0 horizontal, 1 vertical) has a thumb and the owner is enabled. Error 9 before the
    // first attach or for another number.
    bool Enabled(long ScrollBarID) const;
    // True when the vertical bar stands at the owner's left.
    bool HasLeftScrollbar() const { return !rightSide_; }
    // The size box shows a size grip.
    bool HasSizer() const { return sizeGrip_ && rightSide_; }
    bool Initialized() const { return owner_ != nullptr; }

    // Raised, with CustomDraw on, for every part to draw: the overlay's DC, 0 horizontal, 1
    // vertical or -1 the size box, the part's rectangle in the overlay, its code (0 first arrow,
    // 1 second arrow, 2 track before the thumb, 3 track after it, 4 middle strip, 5 thumb, 6 size
    // box) and whether it is pressed.
    std::function<void(HDC hdc, long ScrollBarID, long x1, long y1, long x2, long y2, long PART, bool Pressed)>
        OnPaint;

    // The overlays: 0 horizontal, 1 vertical, 2 the size box (null while not attached).
    HWND Overlay(int which) const;
    // The press feedback's timer on the owner: ours alone, its ticks never reach the owner.
    static constexpr UINT_PTR kPressTimer = 0x5A43;

    // ISubclassingSink
    HRESULT STDMETHODCALLTYPE After(LRESULT* lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                     WPARAM* wParam, LPARAM* lParam) override;

protected:
    cCoolScbars() = default;
    ~cCoolScbars() override;

private:
    struct Bar {
        HWND overlay = nullptr;
        coolsb::BarGeometry geometry;
        RECT middle{}, first{}, second{}, before{}, after{}, thumb{};
        std::array<bool, 5> pressed{};
        long thumbPosition = 0;
        long thumbLength = 0;
    };

    void Detach();
    void Layout();
    void ComputeBar(int b);
    void ComputeThumb(int b);
    void PaintBar(int b);
    void PaintSizeBox();
    void DrawBar(HDC dc, int b);
    void TrackFill(HDC dc, const RECT& r) const;
    void Press(WPARAM hitTest, LPARAM point);
    void TimerTick();
    void CaptureEnd(HWND gaining);
    bool OwnerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void RequireRecords() const;

    std::array<std::unique_ptr<cSubclsThunk>, 4> hooks_;  // owner, horizontal, vertical, size box
    HWND owner_ = nullptr;
    HWND parent_ = nullptr;
    bool parentIsDesktop_ = false;
    std::array<Bar, 2> bars_;
    bool records_ = false;  // the bar records exist (after the first attach)
    int tracked_ = 0;
    HWND sizeBox_ = nullptr;
    RECT sizeBoxRect_{};
    bool enabled_ = false;
    bool rightSide_ = true;
    bool sizeGrip_ = false;
    POINT pressPoint_{};
    int pressed_ = 0;  // 0 none, 1 first arrow, 2 second arrow, 3 track before, 4 track after, 5 thumb
    HBRUSH trackBrush_ = nullptr;
    bool customDraw_ = false;
};

}  // namespace winkit
