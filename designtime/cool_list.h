// ctxCoolList: the owner-drawn list control. Its behaviour (items, current item, selection, keys,
// mouse, wheel, scrolling, layout) lives in CoolListCore; this class draws the rows into the
// persistent image of its surface picDC, keeps the appearance properties and the stored settings,
// and wires its constituents: the surface, the in-place editor txtEdit and the scroll bar sbScroll
// (driven through CLongScroll). The wheel comes through a cSubclassingThunk on the control's own
// window, unhooked when the window goes.
//
//   ctxCoolList lstMenu{*this};
//   lstMenu.SetTabs(L"30, 150");  lstMenu.DrawStyle(2);
//   lstMenu.AddItem(L"+\t打开\tmOpen");
//   lstMenu.onClick = [this] { ... };
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "designtime/cool_list_core.h"
#include "designtime/scroll_bar_client.h"
#include "runtime/controls/common_controls.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/standard.h"
#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"
#include "winkit/subclassing_thunk.h"

namespace designtime {

class ctxCoolList : public runtime::UserControl, public CoolListCore {
public:
    explicit ctxCoolList(runtime::Form& form, runtime::Control* container = nullptr);
    ~ctxCoolList() override;

    // Items may carry a picture drawn at 16 x 16 in tabbed mode.
    using CoolListCore::AddItem;
    void AddItem(const std::wstring& text, long icon, long iconSelected, long itemData, const runtime::Picture& pic);

    long Alignment() const { return alignment_; }
    void Alignment(long v);
    long Appearance() const { return UserControl::Appearance(); }
    void Appearance(long v) { UserControl::Appearance(static_cast<int>(v)); }
    runtime::OleColor BackNormal() const { return backNormal_; }
    void BackNormal(runtime::OleColor c);
    runtime::OleColor BackSelected() const { return backSelected_; }
    void BackSelected(runtime::OleColor c);
    runtime::OleColor BackSelectedG1() const { return g1_; }
    void BackSelectedG1(runtime::OleColor c);
    runtime::OleColor BackSelectedG2() const { return g2_; }
    void BackSelectedG2(runtime::OleColor c);
    long BorderStyle() const { return UserControl::BorderStyle(); }
    void BorderStyle(long v) { UserControl::BorderStyle(static_cast<int>(v)); }
    runtime::OleColor BoxBorder() const { return boxBorder_; }
    void BoxBorder(runtime::OleColor c);
    long BoxRadius() const { return boxRadius_; }
    void BoxRadius(long v);
    long DrawStyle() const { return drawStyle_; }
    void DrawStyle(long v);
    bool Enabled() const { return UserControl::Enabled(); }
    void Enabled(bool on);
    runtime::Font Font() const { return m_Font; }
    void Font(const runtime::Font& font);
    runtime::OleColor FontNormal() const { return fontNormal_; }
    void FontNormal(runtime::OleColor c);
    runtime::OleColor FontSelected() const { return fontSelected_; }
    void FontSelected(runtime::OleColor c);
    runtime::Picture MouseIcon() const { return picDC.MouseIcon(); }
    void MouseIcon(const runtime::Picture& p) { picDC.MouseIcon(p); }
    long MousePointer() const { return picDC.MousePointer(); }
    void MousePointer(long v) { picDC.MousePointer(static_cast<int>(v)); }
    runtime::Picture SelectionPicture() const { return selectionPicture_; }
    void SelectionPicture(const runtime::Picture& p);
    long SelectModeStyle() const { return selectModeStyle_; }
    void SelectModeStyle(long v);
    bool WordWrap() const { return wordWrap_; }
    void WordWrap(bool on);
    // The list draws image k of `list` (numbered from 1) for items whose icon is k; pixels.
    void SetImageList(runtime::ImageList* list);

    // Constituents, reachable for tests and for the host's layout.
    runtime::PictureBox picDC{Parent(), this};
    runtime::TextBox txtEdit{Parent(), this};
    runtime::VScrollBar sbScroll{Parent(), this};

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_KeyDown(int& keyCode, int shift) override;
    void UserControl_KeyPress(int& keyAscii) override;
    void UserControl_KeyUp(int& keyCode, int shift) override;
    void UserControl_GotFocus() override;
    void UserControl_LostFocus() override;
    void CreateWindows(HWND containerWindow) override;
    void DestroyWindows() override;

    // CoolListCore
    void PaintItem(long a) override;
    void InvertFocusRect(const ListRect& r) override;
    void ClearSurface() override;
    bool ControlVisible() const override { return Visible(); }
    bool UserMode() const override { return Ambient().UserMode; }
    int LineHeight() const override;
    int ScrollBarWidth() const override { return sbWidth_; }
    void ShowScrollBar(bool show) override;
    void StartAutoScrollTimer(int ms) override;
    void StopAutoScrollTimer() override;
    void OpenEditor() override;
    std::wstring EditorText() const override { return txtEdit.Text(); }
    void HideEditor() override;
    void DesignerPreview() override;

private:
    struct WheelSink;
    void Shown();  // the image changed: the window shows it
    void ApplyColours();
    void DrawTabbed(HDC dc, long a, const RECT& T, COLORREF text);
    void Relayout();

    runtime::Font m_Font;
    runtime::FontWatch fontWatch_;
    runtime::OleColor backNormal_ = 0x80000005u, backSelected_ = 0x8000000Du, g1_ = 0x8000000Du,
                      g2_ = 0x80000005u, boxBorder_ = 0x8000000Eu, fontNormal_ = 0x80000008u,
                      fontSelected_ = 0x8000000Eu;
    COLORREF rgbBackNormal_ = 0, rgbBackSelected_ = 0, rgbG1_ = 0, rgbG2_ = 0, rgbBoxBorder_ = 0,
             rgbFontNormal_ = 0, rgbFontSelected_ = 0;
    COLORREF textColour_ = 0;  // the colour of the last row drawn
    long alignment_ = 0, boxRadius_ = 0, drawStyle_ = 1, selectModeStyle_ = 0;
    bool wordWrap_ = true;
    runtime::Picture selectionPicture_;
    runtime::ImageList* imageList_ = nullptr;
    int sbWidth_ = 16;
    runtime::Timer tmrScroll_{Parent(), 0, false};
    std::unique_ptr<ScrollBarClient> client_;
    std::unique_ptr<winkit::cSubclassingThunk> wheelHook_;
    WheelSink* wheelSink_ = nullptr;
};

}  // namespace designtime
