// Forms: the top-level windows every window of the program is written on.
//
// How a form is written (one style for the whole program):
//   class FrmDemo : public runtime::FormOf<FrmDemo> {
//   public:
//       runtime::Timer Timer1{*this};                      // controls, timers and menus are members,
//       runtime::MenuItem mFile{*this, L"文件(&F)"};        // created with the form object, in
//       runtime::MenuItem mOpen{mFile, L"打开(&O)"};        // declaration order
//       FrmDemo() {
//           Caption(L"Demo");                               // design values are set in the constructor
//           onLoad = [this] { Form_Load(); };               // events are std::function members named
//           mOpen.onClick = [this] { mOpen_Click(); };      // on<Event>, raised synchronously; by-reference
//       }                                                   // arguments are references (int& cancel)
//   };
//   FrmDemo::Get().Show();                                  // first reference creates and loads the form
//
// Lifecycle: FrmDemo::Get() creates the single instance and loads it (window created hidden, controls
// created, then onLoad). Show() loads first when needed, so Load always runs before the window is
// visible. Unload() raises onQueryUnload and onUnload (either may cancel), destroys the window and
// forgets the instance: the next Get() makes a fresh form. The C++ object itself is deleted by the
// next message-pump step at which none of its handlers is on the stack, so `Unload()` inside the
// form's own handler is safe; after that pump step references to the old instance are dead.
// Geometry of the form itself is in twips (15 per pixel); its inside (mouse positions, ScaleWidth,
// control positions) in ScaleMode units, pixels or twips.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/forms/constants.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/picture.h"

namespace runtime {

class Control;
class Timer;
class MenuItem;
class MouseDispatch;

// The Shift argument of key and mouse events (vbShiftMask, vbCtrlMask, vbAltMask) read now.
int ShiftState();
// The Button argument of MouseMove from a mouse message's key flags.
int ButtonsOf(WPARAM wp);

// The cursor of a MousePointer value (vbCustom: `custom`); null for the default pointer.
HCURSOR CursorOf(int pointer, HCURSOR custom);

// What an OLEDragDrop event carries: the dropped files.
struct DataObject {
    std::vector<std::wstring> Files;
    bool GetFormat(int format) const { return format == vbCFFiles && !Files.empty(); }
};

class Form : public Pinnable {
public:
    // ---- events ----
    std::function<void()> onLoad;
    std::function<void(int& cancel, int unloadMode)> onQueryUnload;
    std::function<void(int& cancel)> onUnload;
    std::function<void()> onActivate;
    std::function<void()> onDeactivate;
    std::function<void()> onResize;
    std::function<void(HDC dc)> onPaint;  // after background, picture and windowless controls
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyCode, int shift)> onKeyUp;
    std::function<void(int& keyAscii)> onKeyPress;  // a UTF-16 code unit; set 0 to swallow
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(DataObject& data, int& effect, int button, int shift, float x, float y)> onOLEDragDrop;

    // ---- lifecycle ----
    void Load();                        // create the window hidden and raise onLoad (once)
    void Show(int modal = vbModeless);  // modal: returns when the form is hidden or unloaded
    // Hides the form, and the forms it owns with it: they come back when it is shown again.
    void Hide();
    bool Unload();                      // false when onQueryUnload or onUnload cancelled
    bool Unload(int unloadMode);
    bool Loaded() const { return loaded_; }
    // True from the start of a successful unload on: long loops inside handlers test it.
    bool Closing() const { return closing_; }

    // ---- properties ----
    HWND hWnd();  // loads the form
    std::wstring Caption() const;
    void Caption(const std::wstring& text);
    float Left() const;
    void Left(float twips);
    float Top() const;
    void Top(float twips);
    float Width() const;
    void Width(float twips);
    float Height() const;
    void Height(float twips);
    void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
              std::optional<float> height = {});
    int ScaleMode() const { return scaleMode_; }
    void ScaleMode(int mode);  // vbPixels or vbTwips
    float ScaleWidth() const;   // inside, in ScaleMode units
    float ScaleHeight() const;
    // Colour value (runtime::OleColor of runtime/core/color.h): 0x00BBGGRR, or a system colour when
    // the high bit is set. The default is the button face.
    std::uint32_t BackColor() const { return backColor_; }
    void BackColor(std::uint32_t color);
    // Background picture drawn at the top left corner; the form holds a reference to it.
    runtime::Picture Picture() const { return picture_; }
    void Picture(const runtime::Picture& picture);
    HICON Icon() const { return icon_; }
    void Icon(HICON icon);  // not owned
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int style);
    bool ControlBox() const { return controlBox_; }
    void ControlBox(bool on);
    bool MinButton() const { return minButton_; }
    void MinButton(bool on);
    bool MaxButton() const { return maxButton_; }
    void MaxButton(bool on);
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void ShowInTaskbar(bool on);  // before the first load
    int StartUpPosition() const { return startUpPosition_; }
    void StartUpPosition(int position);
    bool KeyPreview() const { return keyPreview_; }
    void KeyPreview(bool on);
    int WindowState() const;
    void WindowState(int state);
    bool Visible() const;
    void Visible(bool on);
    bool Enabled() const;
    void Enabled(bool on);
    int MousePointer() const { return mousePointer_; }
    void MousePointer(int pointer);
    HCURSOR MouseIcon() const { return mouseIcon_; }
    void MouseIcon(HCURSOR cursor);  // not owned; shown when MousePointer is vbCustom
    int OLEDropMode() const { return oleDropMode_; }
    void OLEDropMode(int mode);  // vbOLEDropManual: files dropped raise onOLEDragDrop
    std::wstring Tag;

    // Converts between pixels and this form's ScaleMode units.
    float FromPixels(int pixels) const;
    int ToPixels(float units) const;

    // ---- menus ----
    // Shows `menu` (an item with sub-items, of any form) as a pop-up at x, y (this form's ScaleMode
    // units, inside the form; the mouse position when omitted). flags: vbPopupMenu* bits. The bold
    // default item is optional. Returns when the menu has closed, after the chosen item's onClick.
    void PopupMenu(MenuItem& menu, int flags = 0, std::optional<float> x = {}, std::optional<float> y = {},
                   MenuItem* defaultItem = nullptr);
    const std::vector<MenuItem*>& Menus() const { return menus_; }  // top-level items
    // Owner-draw hook for menu skinning: called after the runtime rebuilt an HMENU of this form's
    // menus from the model (the menu bar, isBar true, or a pop-up), so the skin can convert it again.
    std::function<void(HMENU menu, bool isBar)> onMenuBuilt;
    HMENU MenuBar() const { return menuBar_; }  // the window's menu bar, or null

    // ---- controls ----
    const std::vector<Control*>& Controls() const { return controls_; }

    // ---- messages ----
    // A filter sees every message of the form's window before the runtime does; returning true means
    // handled, with *result as the answer. For window infrastructure that needs the raw messages
    // (menu owner-draw, snapping) without subclassing. Filters run pinned and fenced.
    using MessageFilter = std::function<bool(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)>;
    int AddMessageFilter(MessageFilter filter);
    void RemoveMessageFilter(int id);

    // ---- listeners ----
    // Controls that follow the form's own Activate and MouseDown beside the host's handlers (the
    // window-shaping control). Raised right after onActivate / onMouseDown, whether the host set one
    // or not; a press that a windowless control took is not the form's. Returns an id for removal.
    using MouseListener = std::function<void(int button, int shift, float x, float y)>;
    int AddActivateListener(std::function<void()> listener);
    int AddMouseDownListener(MouseListener listener);
    void RemoveListener(int id);

    // The form whose window is `hwnd`, or null.
    static Form* FromHandle(HWND hwnd);

    // The window class every form window has.
    static const wchar_t* ClassName() { return L"ZavFlvForm"; }

protected:
    Form();
    ~Form() override;

private:
    friend class Control;
    friend class Timer;
    friend class MenuItem;
    friend struct FormAccess;

    virtual void ForgetInstance() {}

    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    bool CreateFormWindow();
    DWORD ComputeStyle() const;
    DWORD ComputeExStyle() const;
    void ApplyStyle();
    // A setting the window's style shows: kept, and the window restyled.
    template <class T>
    void Restyle(T& setting, T value) {
        setting = value;
        ApplyStyle();
    }
    void OwnByMainForm();
    void CarryOwnedForms();
    void HideOwnedForms();
    void ShowOwnedForms();
    void RaiseOwnedForms();
    void RunModal(HWND owner);
    void ReleaseModal();
    void HideWindow(HWND h);
    void PaintForm(HDC dc, const RECT& area);
    void RaiseMouse(UINT msg, WPARAM wp, LPARAM lp);
    bool RaiseKey(UINT msg, WPARAM& wp);
    void DropFiles(HDROP drop);
    void SetRect(int x, int y, int w, int h, UINT flags);
    RECT WindowRectPx() const;
    // The client area in pixels; before the window is made, what its frame would leave.
    RECT ClientRectPx() const;
    void RebuildMenuBar();
    void MenuChanged();  // a top-level item changed
    void RaiseResize();
    void RaiseActivateListeners();
    void RaiseMouseDownListeners(int button, int shift, float x, float y);

    HWND hwnd_ = nullptr;
    bool loading_ = false;
    bool loaded_ = false;
    bool loadDone_ = false;
    bool closing_ = false;
    bool unloading_ = false;
    bool shownOnce_ = false;
    bool resizedSinceLoad_ = false;
    bool inModal_ = false;
    bool coversMonitor_ = false;  // as last placed: Wine clips the pointer to it
    HWND lastFocus_ = nullptr;    // the control that had the keys when the form was last deactivated
    bool topMost_ = false;           // in the top-most band, as last restacked
    bool followsOwnerBand_ = false;  // goes into and out of the top-most band with its owner
    bool hiddenWithOwner_ = false;   // hidden while its owner is minimised or hidden
    struct ModalState {
        HWND owner = nullptr;
        std::vector<HWND> disabled;  // the forms the modal loop disabled
    } modal_;
    struct {
        LPARAM lp = -2;
    } lastResize_;  // client size of the last Resize raised (-1 minimised)

    std::wstring caption_;
    int left_ = CW_USEDEFAULT, top_ = CW_USEDEFAULT;  // window rectangle in pixels until the window exists
    int width_ = 320, height_ = 240;
    int scaleMode_ = vbTwips;
    std::uint32_t backColor_ = 0x8000000Fu;  // vbButtonFace
    runtime::Picture picture_;
    HICON icon_ = nullptr;
    int borderStyle_ = vbSizable;
    bool controlBox_ = true, minButton_ = true, maxButton_ = true, showInTaskbar_ = true;
    int startUpPosition_ = vbStartUpWindowsDefault;
    bool keyPreview_ = false;
    int windowState_ = vbNormal;
    bool enabled_ = true;
    int mousePointer_ = vbDefault;
    HCURSOR mouseIcon_ = nullptr;
    int oleDropMode_ = vbOLEDropNone;
    std::unique_ptr<MouseDispatch> mouse_;

    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    std::vector<MenuItem*> menus_;
    HMENU menuBar_ = nullptr;
    bool menuBarDirty_ = true;

    struct FilterEntry {
        int id;
        MessageFilter fn;
    };
    std::vector<FilterEntry> filters_;
    int nextFilterId_ = 1;

    struct ListenerEntry {
        int id;
        std::function<void()> activate;
        MouseListener mouseDown;
    };
    std::vector<ListenerEntry> listeners_;
};

// The base of every form class: one instance per class, created and loaded by the first Get().
template <class Derived>
class FormOf : public Form {
public:
    // The form, created and loaded when needed (the first reference of the old runtime).
    static Derived& Get() {
        if (instance_) return *instance_;
        Derived* form = new Derived();
        instance_ = form;
        form->Load();  // may unload itself in its Load: the object stays valid until the next pump step
        return *form;
    }
    // The loaded instance or null; never loads.
    static Derived* Instance() { return instance_; }
    static bool IsLoaded() { return instance_ != nullptr; }

protected:
    FormOf() = default;
    ~FormOf() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    void ForgetInstance() override {
        if (instance_ == this) instance_ = nullptr;
    }
    inline static Derived* instance_ = nullptr;
};

// The program's main form, which owns every other form shown modeless (null: none; a form that
// unloads stops being it). An owned window stays above its owner, goes with it into and out of the
// top-most band and hides while it is minimised; as it closes, the keys go back to its owner
// (given before the window goes, so that Wine hands the window manager's X focus on to it).
void SetMainForm(Form* form);
Form* MainForm();

// The loaded forms in load order (a copy: safe to unload while walking it).
std::vector<Form*> Forms();
int FormCount();
// Unloads every loaded form, from the last loaded to the first (a cancelled unload keeps its form).
void UnloadAllForms();

}  // namespace runtime
