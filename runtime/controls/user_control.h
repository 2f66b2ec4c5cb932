// UserControl: the base of the program's own controls (playlist, slider, buttons, ...).
//
//   class Slider : public runtime::UserControl {
//   public:
//       Slider(runtime::Form& form, runtime::Control* container = nullptr) : UserControl(form, container) {
//           ...                                   // the constructor is the control's Initialize
//       }
//       std::function<void(long& value, long& max)> onChanged;   // events to the host
//   protected:
//       void UserControl_ReadProperties(runtime::PropertyBag& bag) override { ... }
//       void UserControl_Resize() override { ... }
//       void UserControl_MouseDown(int button, int shift, float x, float y) override { ... }
//   };
// The host form keeps the control as a member and hands it its design values in the form's
// constructor (DesignValues); when the form loads, the control's window is made and then
// UserControl_ReadProperties runs with those values (UserControl_InitProperties when the host gave
// none: a control new on its form), then UserControl_Resize. UserControl_Terminate runs when the
// control leaves its form (the form unloads); the destructor follows later.
// What the host sees of the control besides its own members is the extender: Name, Index, Left,
// Top, Width, Height (container units), Visible, Enabled, ToolTipText, Container, hWnd, Default
// and Cancel. Events to the host are std::function members raised with RaiseEvent.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/controls/canvas.h"
#include "runtime/controls/keys.h"
#include "runtime/controls/property_bag.h"

namespace runtime {

// What the control's container tells it.
struct AmbientProperties {
    bool UserMode = true;  // false only inside a form designer
    OleColor BackColor = 0x8000000Fu;
    OleColor ForeColor = 0x80000012u;
    runtime::Font Font;
    std::wstring DisplayName;  // the control's name in its form ("Name(3)" in a control array)
};

class UserControl : public Canvas, public AccessKeyTarget {
public:
    UserControl(Form& form, Control* container = nullptr);
    ~UserControl() override;

    // ---- the host's side ----
    // The design values the host form keeps for this control (before the form loads).
    void DesignValues(PropertyBag bag);
    // The control's current values, as a designer saves them (UserControl_WriteProperties).
    PropertyBag SaveProperties();
    // Told when the control reports a changed property (a designer saves the set again).
    std::function<void(const std::wstring& name)> onPropertyChanged;
    // A designer hosting the control sets this before the form loads: Ambient().UserMode is false.
    void DesignerHost(bool inDesigner) { inDesigner_ = inDesigner; }

    // Extender roles: Enter anywhere in the form reaches the default control, Esc the cancel one, as
    // UserControl_AccessKeyPress(13 / 27).
    bool Default() const { return default_; }
    void Default(bool on);
    bool Cancel() const { return cancel_; }
    void Cancel(bool on);

    // ---- the control's side ----
    AmbientProperties Ambient() const;
    // Names of properties reported changed since the last save (tests, designers).
    const std::vector<std::wstring>& ChangedProperties() const { return changed_; }
    // Letters that, with Alt, reach UserControl_AccessKeyPress.
    const std::wstring& AccessKeys() const { return accessKeys_; }
    void AccessKeys(const std::wstring& letters);
    // The control sees every key of its constituent controls first.
    bool KeyPreview() const { return keyPreview_; }
    void KeyPreview(bool on) { keyPreview_ = on; }

    // AccessKeyTarget
    bool IsDefault() const override { return default_; }
    bool IsCancel() const override { return cancel_; }
    std::wstring AccessKeyLetters() const override { return accessKeys_; }
    void DeliverAccessKey(int keyAscii) override;

protected:
    // Tells the host that a stored property changed (an empty name: the control as a whole).
    void PropertyChanged(const std::wstring& name = {});
    // A stored property's setter: keeps the value, runs what the value changes (`then`, if any)
    // and tells the host.
    template <class T, class V, class... Then>
    void SetProperty(T& member, V&& value, const wchar_t* name, Then&&... then) {
        member = std::forward<V>(value);
        (then(), ...);
        PropertyChanged(name);
    }

    // ---- events of the control itself ----
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(PropertyBag& bag) {}
    virtual void UserControl_WriteProperties(PropertyBag& bag) {}
    virtual void UserControl_Terminate() {}
    virtual void UserControl_Resize() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_Click() {}
    virtual void UserControl_DblClick() {}
    virtual void UserControl_MouseDown(int button, int shift, float x, float y) {}
    virtual void UserControl_MouseMove(int button, int shift, float x, float y) {}
    virtual void UserControl_MouseUp(int button, int shift, float x, float y) {}
    virtual void UserControl_KeyDown(int& keyCode, int shift) {}
    virtual void UserControl_KeyPress(int& keyAscii) {}
    virtual void UserControl_KeyUp(int& keyCode, int shift) {}
    virtual void UserControl_GotFocus() {}
    virtual void UserControl_LostFocus() {}
    virtual void UserControl_AccessKeyPress(int keyAscii) {}
    virtual void UserControl_OLEDragDrop(DataObject& data, int& effect, int button, int shift, float x, float y) {}

    void CreateWindows(HWND containerWindow) override;
    void DestroyWindows() override;
    void SitedWithoutWindow() override { Site(); }
    // True for a control whose InitProperties, ReadProperties and Resize need no window of its own
    // (it draws on its AutoRedraw image): it is sited and gets its first Resize before its window is
    // made, so the window is made at the size and style they give instead of being changed right
    // after (each change costs the window system several round trips and the window its position
    // messages).
    virtual bool SitesWithoutWindow() const { return false; }
    // For a control that draws its whole face on its AutoRedraw image: true while its window is
    // hidden or not made yet, and DrawFace() then runs at the window's first paint (or when its image or a pixel is
    // read) instead of now; the sets that dress a hidden window would each draw it again.
    bool FaceWaits();
    // A face drawn by other means ends the waiting one.
    void FaceDrawn() { facePending_ = false; }
    virtual void DrawFace() {}
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
    void BeforeRead() override;

private:
    void DrawWaitingFace();
    // Reads the design values (or takes the first ones) once per load.
    void Site();
    void SurfacePaint() override { UserControl_Paint(); }
    void SurfaceResize() override { UserControl_Resize(); }
    void SurfaceMouseDown(int b, int s, float x, float y) override { UserControl_MouseDown(b, s, x, y); }
    void SurfaceMouseMove(int b, int s, float x, float y) override { UserControl_MouseMove(b, s, x, y); }
    void SurfaceMouseUp(int b, int s, float x, float y) override { UserControl_MouseUp(b, s, x, y); }
    void SurfaceClick() override { UserControl_Click(); }
    void SurfaceDblClick() override { UserControl_DblClick(); }
    void SurfaceKeyDown(int& k, int s) override { UserControl_KeyDown(k, s); }
    void SurfaceKeyPress(int& k) override { UserControl_KeyPress(k); }
    void SurfaceKeyUp(int& k, int s) override { UserControl_KeyUp(k, s); }
    void SurfaceGotFocus() override { UserControl_GotFocus(); }
    void SurfaceLostFocus() override { UserControl_LostFocus(); }
    void SurfaceDrop(DataObject& d, int& e, int b, int s, float x, float y) override {
        UserControl_OLEDragDrop(d, e, b, s, x, y);
    }
    bool PreviewKey(UINT msg, int& code, int shift) override;
    void ClaimAccessKeys();

    bool hasDesignValues_ = false;
    PropertyBag designValues_;
    bool inDesigner_ = false;
    bool default_ = false;
    bool cancel_ = false;
    bool keyPreview_ = false;
    bool sited_ = false;
    bool facePending_ = false;  // the face waits for the window's first paint
    std::wstring accessKeys_;
    AccessKeyWatch keyWatch_;
    std::vector<std::wstring> changed_;
};

}  // namespace runtime
