// Windowless controls: labels, shapes, lines and images. They have no window of their own; their
// container (the form, a picture box, a frame or a user control) paints them above its graphics in
// z-order and hands them the mouse. Shapes and lines let the mouse through to what lies below.
// Positions are in the container's ScaleMode units, like every control's.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "runtime/controls/draw_values.h"
#include "runtime/controls/font.h"
#include "runtime/forms/control.h"
#include "runtime/forms/picture.h"

namespace runtime {

class WindowlessControl : public Control {
public:
    WindowlessControl(Form& form, Control* container);
    ~WindowlessControl() override;

    // Used by containers.
    void PaintInto(HDC dc) { PaintWindowless(dc); }
    bool MouseInput(UINT msg, WPARAM wp, POINT pt) { return MouseMessage(msg, wp, pt); }
    virtual HCURSOR Cursor() const { return nullptr; }
    virtual std::wstring TipText() const { return {}; }
    // Shapes and lines let the mouse through to what lies below.
    bool TakesMouse() const override { return false; }

protected:
    void CreateWindows(HWND containerWindow) override;
    // The container's units.
    float ToUnits(int pixels) const;
    int ContainerScale() const;
    // The window the control is drawn in (the form's or the container's), or null.
    HWND HostWindow() const;
    void Invalidate();
};

// Windowless controls that take the mouse: events, pointer, tool tip and drops.
class PointerControl : public WindowlessControl {
public:
    using WindowlessControl::WindowlessControl;

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(DataObject& data, int& effect, int button, int shift, float x, float y)> onOLEDragDrop;

    int MousePointer() const { return mousePointer_; }
    void MousePointer(int pointer) { mousePointer_ = pointer; }
    Picture MouseIcon() const { return mouseIcon_; }
    void MouseIcon(const Picture& icon) { mouseIcon_ = icon; }
    const std::wstring& ToolTipText() const { return toolTip_; }
    void ToolTipText(const std::wstring& text) { toolTip_ = text; }
    int OLEDropMode() const { return oleDropMode_; }
    void OLEDropMode(int mode);

    bool TakesMouse() const override { return true; }
    HCURSOR Cursor() const override;
    std::wstring TipText() const override { return toolTip_; }
    bool AcceptsDrop() const override { return oleDropMode_ != 0; }
    void Drop(DataObject& data, int& effect, int button, int shift, POINT pt) override;

protected:
    void CreateWindows(HWND containerWindow) override;
    bool MouseMessage(UINT msg, WPARAM wp, POINT pt) override;
    void CopyPointer(const PointerControl& from);

private:
    int mousePointer_ = 0;
    Picture mouseIcon_;
    std::wstring toolTip_;
    int oleDropMode_ = 0;
    bool clickArmed_ = false;
};

constexpr int vbLeftJustify = 0;
constexpr int vbRightJustify = 1;
constexpr int vbCenter = 2;
constexpr int vbTransparent = 0;
constexpr int vbOpaque = 1;

class Label : public PointerControl {
public:
    Label(Form& form, Control* container = nullptr);

    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    bool AutoSize() const { return autoSize_; }
    void AutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void WordWrap(bool on);
    int BackStyle() const { return backStyle_; }
    void BackStyle(int style);  // vbTransparent or vbOpaque
    OleColor BackColor() const { return backColor_; }
    void BackColor(OleColor color);
    OleColor ForeColor() const { return foreColor_; }
    void ForeColor(OleColor color);
    runtime::Font Font() const { return font_; }
    void Font(const runtime::Font& font);
    int Alignment() const { return alignment_; }
    void Alignment(int alignment);
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int style);
    bool UseMnemonic() const { return useMnemonic_; }
    void UseMnemonic(bool on);

    // Design values of another label (control arrays): everything but events and place.
    void CopyProperties(const Label& from);

protected:
    void PaintWindowless(HDC dc) override;

private:
    void Fit();
    UINT TextFormat() const;

    std::wstring caption_;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int backStyle_ = vbOpaque;
    OleColor backColor_ = 0x8000000Fu;
    OleColor foreColor_ = 0x80000012u;
    runtime::Font font_;
    FontWatch fontWatch_;
    int alignment_ = vbLeftJustify;
    int borderStyle_ = 0;
    bool useMnemonic_ = true;
};

// Shape kinds
constexpr int vbShapeRectangle = 0;
constexpr int vbShapeSquare = 1;
constexpr int vbShapeOval = 2;
constexpr int vbShapeCircle = 3;
constexpr int vbShapeRoundedRectangle = 4;
constexpr int vbShapeRoundedSquare = 5;

class Shape : public WindowlessControl {
public:
    Shape(Form& form, Control* container = nullptr);

    int Kind() const { return shape_; }  // the Shape property
    void Kind(int shape);
    int BackStyle() const { return backStyle_; }
    void BackStyle(int style);
    OleColor BackColor() const { return backColor_; }
    void BackColor(OleColor color);
    int FillStyle() const { return fillStyle_; }
    void FillStyle(int style);  // vbFSSolid or vbFSTransparent
    OleColor FillColor() const { return fillColor_; }
    void FillColor(OleColor color);
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int style);  // 0 transparent, 1 solid, 2-6 dashes
    OleColor BorderColor() const { return borderColor_; }
    void BorderColor(OleColor color);
    int BorderWidth() const { return borderWidth_; }
    void BorderWidth(int width);
    int DrawMode() const { return drawMode_; }
    void DrawMode(int mode);

    void CopyProperties(const Shape& from);

protected:
    void PaintWindowless(HDC dc) override;

private:
    int shape_ = vbShapeRectangle;
    int backStyle_ = vbTransparent;
    OleColor backColor_ = 0x80000005u;
    int fillStyle_ = vbFSTransparent;
    OleColor fillColor_ = 0;
    int borderStyle_ = 1;
    OleColor borderColor_ = 0x80000008u;
    int borderWidth_ = 1;
    int drawMode_ = vbCopyPen;
};

// A line from (X1, Y1) to (X2, Y2) in the container's units.
class Line : public WindowlessControl {
public:
    Line(Form& form, Control* container = nullptr);

    float X1() const { return x1_; }
    void X1(float v);
    float Y1() const { return y1_; }
    void Y1(float v);
    float X2() const { return x2_; }
    void X2(float v);
    float Y2() const { return y2_; }
    void Y2(float v);
    void Points(float x1, float y1, float x2, float y2);
    OleColor BorderColor() const { return borderColor_; }
    void BorderColor(OleColor color);
    int BorderWidth() const { return borderWidth_; }
    void BorderWidth(int width);
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int style);
    int DrawMode() const { return drawMode_; }
    void DrawMode(int mode);

    void CopyProperties(const Line& from);

protected:
    void PaintWindowless(HDC dc) override;

private:
    void Place();
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    OleColor borderColor_ = 0x80000008u;
    int borderWidth_ = 1;
    int borderStyle_ = 1;
    int drawMode_ = vbCopyPen;
};

// An image: a picture shown at its own size (the control takes that size) or stretched to the
// control's size.
class Image : public PointerControl {
public:
    Image(Form& form, Control* container = nullptr);

    runtime::Picture Picture() const { return picture_; }
    void Picture(const runtime::Picture& picture);
    bool Stretch() const { return stretch_; }
    void Stretch(bool on);

    void CopyProperties(const Image& from);

protected:
    void PaintWindowless(HDC dc) override;

private:
    void Fit();
    runtime::Picture picture_;
    bool stretch_ = false;
};

}  // namespace runtime
