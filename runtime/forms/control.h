// The base of every control a form carries: user controls, picture boxes, labels and the wrappers of
// the standard and common controls all derive from it.
//
// A control belongs to one form for its whole life (it is normally a member of the form class) and
// sits inside a container: the form itself or another control (a picture box, a frame). It either
// has a window of its own (hWnd() non-null, a child of the container's window) or is windowless and
// drawn by its container (PaintWindowless), in which case the form also hands it the mouse.
// Its windows exist while the form is loaded: CreateWindows runs when the form loads and
// DestroyWindows when it unloads; a control constructed after its form loaded calls Realize().
// Extender geometry (Left, Top, Width, Height) is in the container's ScaleMode units.
// Events of controls are std::function members raised inside RaiseEvent, which pins the form (so an
// Unload inside the handler is deferred) and fences exceptions.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/forms/form.h"

namespace runtime {

class Control {
public:
    explicit Control(Form& form, Control* container = nullptr);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& Parent() const { return *form_; }
    Control* Container() const { return container_; }
    HWND hWnd() const { return hwnd_; }
    bool Windowless() const { return hwnd_ == nullptr && !waiting_; }
    // The window of a control whose window waits until it is shown (made now), else hWnd().
    HWND WindowNow();
    // Whether the control's window waits until it is shown (the form is loaded, the control hidden,
    // or its container's window waits).
    bool WindowWaiting() const { return waiting_; }
    // A container whose whole content is hidden at start (a bar, a pane shown on demand) makes its
    // window and those of what it holds when it first shows: its values and theirs are kept until
    // then. Set before the form loads.
    void WaitWhileHidden(bool on) { waitWhileHidden_ = on; }
    // Runs `fn` once the waiting window is made (at once when the control has its window). `alive`
    // lets the caller go first: nothing runs once it has expired.
    void WhenWindowMade(std::weak_ptr<void> alive, std::function<void()> fn);

    const std::wstring& Name() const { return name_; }
    void Name(std::wstring name) { name_ = std::move(name); }
    int Index() const { return index_; }  // -1 unless part of a control array
    void Index(int index) { index_ = index; }
    std::wstring Tag;

    // Extender geometry, in the container's ScaleMode units. The values set are kept as they were
    // given (fractions included) while the window sits at the nearest pixels.
    float Left() const;
    void Left(float v);
    float Top() const;
    void Top(float v);
    float Width() const;
    void Width(float v);
    float Height() const;
    void Height(float v);
    void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
              std::optional<float> height = {});
    bool Visible() const { return visible_; }
    void Visible(bool on);
    bool Enabled() const { return enabled_; }
    void Enabled(bool on);
    // Position and size in pixels, relative to the container's inside.
    RECT PixelRect() const { return rect_; }
    void SetPixelRect(const RECT& r);

    // The inside of a control that contains others is measured in this unit (pixels by default).
    virtual int ScaleMode() const { return vbPixels; }
    // The window that child controls of this control are created in (its own window).
    virtual HWND ContainerWindow() const { return hwnd_; }

    // Creates the control's windows now when its form is loaded and they are not made yet (for
    // controls constructed after the form loaded).
    void Realize();

    // Repaints the control (its window, or its rectangle of the container when windowless).
    void Refresh();

    // The control whose window is `hwnd`, or null.
    static Control* FromHandle(HWND hwnd);

    // Moves the control in front of (0) or behind (1) the other controls of its container:
    // windowless controls are painted in that order and hit-tested in reverse; windows change
    // their z-order.
    void ZOrder(int position = 0);
    // Creates the control's windows now when its form is already loaded (controls made after the
    // load, such as loaded elements of a control array).
    void CreateNow();
    // Hands a notification that `container` received from a child window (WM_COMMAND, WM_NOTIFY,
    // WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*, WM_HSCROLL, WM_VSCROLL) to that child's control,
    // as forms do; containers that are controls (picture boxes, user controls) call it.
    static bool ReflectNotification(HWND container, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    // Windowless controls: whether the mouse stops at the control (shapes and lines let it through),
    // and drops of files on it (OLEDropMode manual).
    virtual bool TakesMouse() const { return true; }
    virtual bool AcceptsDrop() const { return false; }
    virtual void Drop(DataObject& data, int& effect, int button, int shift, POINT pt) {}

    // Raises an event handler of this control: pins the form, fences exceptions.
    template <class Fn>
    void RaiseEvent(const wchar_t* name, Fn&& fn) {
        Pin pin(*form_);
        Fenced(name, fn);
    }

protected:
    // Create the window(s) of the control in `containerWindow` (the form loads or is loaded).
    virtual void CreateWindows(HWND containerWindow) {}
    // Controls that keep every value of theirs while they have no window may leave it unmade while
    // they are hidden: a window costs the window system many round trips even unseen. It is made
    // when the control shows or WindowNow() is asked.
    virtual bool WindowWaitsUntilShown() const { return false; }
    // The control is realized with its window waiting: what a control sets up when it is sited on a
    // loaded form, apart from its window, is done now.
    virtual void SitedWithoutWindow() {}
    // Destroy them (the form unloads). The default destroys hWnd().
    virtual void DestroyWindows();
    // Windowless controls: draw into the container's DC; PixelRect() is the place.
    virtual void PaintWindowless(HDC dc) {}
    // Windowless controls: a mouse message at `pt` (pixels, relative to the control). Return true
    // when handled; the form then captures the mouse for the control until the buttons are released.
    virtual bool MouseMessage(UINT msg, WPARAM wp, POINT pt) { return false; }
    // Notifications the container window received from this control's window (WM_COMMAND,
    // WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*, WM_HSCROLL, WM_VSCROLL). Return true when
    // handled, with the answer in `result`.
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) { return false; }
    // False for a control whose window procedures leave WM_WINDOWPOSCHANGING to DefWindowProc, which
    // does nothing with it for a child window: its moves then go without it, a trip through the
    // thread's hooks each.
    virtual bool HearsPositionChanging() const { return true; }
    // Messages of a window made by CreateOwnWindow. Call DefWindowProcW for what is not handled.
    virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

    // Makes the control's window of the runtime's control class (messages go to WindowProc,
    // pinned and fenced) at PixelRect() in the container window.
    HWND CreateOwnWindow(HWND containerWindow, DWORD style, DWORD exStyle = 0, const wchar_t* text = L"");
    // Adopts a window made otherwise (a standard control): FromHandle finds the control, the
    // container reflects its notifications to Reflect.
    void AttachWindow(HWND hwnd);
    void DetachWindow();

    // The window procedure of CreateOwnWindow's class (pinned, fenced, to WindowProc), for controls
    // that must register a window class of their own name.
    static LRESULT CALLBACK OwnWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    friend class Form;
    friend class MouseDispatch;
    friend void PaintWindowless(HDC dc, const Form& form, const Control* container);
    void ApplyRect();
    void MakeWaitingWindow();

    Form* form_;
    Control* container_;
    HWND hwnd_ = nullptr;
    std::wstring name_;
    int index_ = -1;
    RECT rect_{0, 0, 100, 30};
    // The extender values last given to Move, in `mode` units; dropped when the place changes
    // otherwise.
    struct Extender {
        float left = 0, top = 0, width = 0, height = 0;
        int mode = 0;
        bool valid = false;
    } ext_;
    const Extender* Kept() const;
    bool visible_ = true;
    bool enabled_ = true;
    bool realized_ = false;  // CreateWindows ran for the current load
    bool waiting_ = false;   // realized while hidden: CreateWindows runs when it shows
    bool waitWhileHidden_ = false;
    int zOrderWaiting_ = -1;  // a ZOrder asked while the window waited, applied when it is made
    bool Waits() const { return WindowWaitsUntilShown() || waitWhileHidden_; }
    void MakeWaitingContent();
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> whenMade_;
};

// The extended style of every control window: nothing here listens to WM_PARENTNOTIFY, which
// Windows would otherwise send to each of a window's ancestors when it is made or destroyed and at
// every press of a mouse button on it (each a trip through the thread's hooks under Wine).
inline constexpr DWORD kChildExStyle = WS_EX_NOPARENTNOTIFY;

// InvalidateRect for a window someone can see: a hidden window (or one in a hidden window) is
// painted whole when it shows, and each invalidation is a round trip to the server under Wine.
void InvalidateShown(HWND hwnd, const RECT* rect, bool erase);

}  // namespace runtime
