// Canvas: a control with its own window that is a drawing surface and a container, the common part
// of user controls, picture boxes and frames.
//
// Drawing goes to the window, or with AutoRedraw on to a persistent off-screen image that the window
// shows. The image lives apart from the window: its DC (hDC) can be drawn on while the control is
// hidden or before its form is shown, and it stays as the control's background when AutoRedraw is
// switched off again (Cls then clears only what was drawn on the window since).
// The inside is measured in ScaleMode units, twips or pixels; drawing coordinates, mouse positions
// and the places of contained controls use them.
// Windowless controls inside (labels, shapes, lines, images) are painted above the graphics, in
// z-order, and get the mouse before the surface does.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/controls/draw_values.h"
#include "runtime/controls/font.h"
#include "runtime/core/color.h"
#include "runtime/forms/control.h"
#include "runtime/forms/input_dispatch.h"
#include "runtime/forms/picture.h"

namespace runtime {

class WindowlessControl;

class Canvas : public Control {
public:
    Canvas(Form& form, Control* container);
    ~Canvas() override;

    // ---- appearance ----
    OleColor BackColor() const { return backColor_; }
    void BackColor(OleColor color);  // clears the graphics, as the old runtime does
    OleColor ForeColor() const { return foreColor_; }
    void ForeColor(OleColor color);
    // The font is shared with whoever passed it in; its changes are followed.
    runtime::Font Font() const { return font_; }
    void Font(const runtime::Font& font);
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int style);  // 0 none, 1 fixed single
    int Appearance() const { return appearance_; }
    void Appearance(int appearance);  // vbFlat or vb3D
    int MousePointer() const { return mousePointer_; }
    void MousePointer(int pointer);
    runtime::Picture MouseIcon() const { return mouseIcon_; }
    void MouseIcon(const runtime::Picture& icon);  // shown for MousePointer vbCustom
    const std::wstring& ToolTipText() const { return toolTip_; }
    void ToolTipText(const std::wstring& text);
    // Background picture at the top left corner (drawn into the image when there is one).
    runtime::Picture Picture() const { return picture_; }
    void Picture(const runtime::Picture& picture);
    int OLEDropMode() const { return oleDropMode_; }
    void OLEDropMode(int mode);

    // ---- drawing surface ----
    bool AutoRedraw() const { return autoRedraw_; }
    void AutoRedraw(bool on);
    int ScaleMode() const override { return scaleMode_; }
    void ScaleMode(int mode);  // vbTwips or vbPixels
    float ScaleWidth() const;
    float ScaleHeight() const;
    float ScaleLeft() const { return 0; }
    float ScaleTop() const { return 0; }
    // Converts between this surface's units and pixels.
    float FromPixels(int pixels) const;
    int ToPixels(float units) const;
    // The DC drawing goes to: the image's with AutoRedraw (made on demand), else the window's own.
    // The font and the colours of the surface are selected into it.
    HDC hDC();
    // A copy of the persistent image (the background when there is none yet).
    runtime::Picture Image();
    // Client size in pixels (the window's, or what it will be when it does not exist yet).
    SIZE ClientPixels() const;

    float CurrentX() const { return currentX_; }
    void CurrentX(float x) { currentX_ = x; }
    float CurrentY() const { return currentY_; }
    void CurrentY(float y) { currentY_ = y; }
    int DrawMode() const { return drawMode_; }
    void DrawMode(int mode);
    int DrawWidth() const { return drawWidth_; }
    void DrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }
    int DrawStyle() const { return drawStyle_; }
    void DrawStyle(int style) { drawStyle_ = style; }  // PS_SOLID ... PS_DOT, 5 invisible
    int FillStyle() const { return fillStyle_; }
    void FillStyle(int style) { fillStyle_ = style; }
    OleColor FillColor() const { return fillColor_; }
    void FillColor(OleColor color) { fillColor_ = color; }
    bool FontTransparent() const { return fontTransparent_; }
    void FontTransparent(bool on);

    // Clears the graphics to the background (and the picture); CurrentX and CurrentY become 0.
    void Cls();
    // Repaints at once.
    void Refresh();
    // A line from (x1, y1) to (x2, y2), the end point left out; CurrentX/Y move to the end.
    void Line(float x1, float y1, float x2, float y2, OleColor color = kForeColor);
    // A rectangle with corners (x1, y1) and (x2, y2), both corners included: framed (inside filled
    // by FillStyle/FillColor) or filled with the colour.
    void Box(float x1, float y1, float x2, float y2, OleColor color = kForeColor, bool filled = false);
    void PSet(float x, float y, OleColor color = kForeColor);
    // The colour of a pixel (-1 outside the surface), read from the persistent image when there is
    // one, else from the window.
    long Point(float x, float y);
    // Prints the text at CurrentX, CurrentY in ForeColor; afterwards CurrentX/Y follow the text:
    // the next line's start, or the end of the text when `newLine` is false. Lines split at CR LF.
    void Print(const std::wstring& text, bool newLine = true);
    float TextWidth(const std::wstring& text);
    float TextHeight(const std::wstring& text);
    // Draws a picture at (x, y) of the size w x h (the picture's own when omitted) from its rectangle
    // (xSrc, ySrc, wSrc, hSrc); every value in ScaleMode units.
    void PaintPicture(const runtime::Picture& picture, float x, float y, std::optional<float> width = {},
                      std::optional<float> height = {}, float xSrc = 0, float ySrc = 0,
                      std::optional<float> wSrc = {}, std::optional<float> hSrc = {}, DWORD rop = SRCCOPY);

    // ---- focus ----
    bool CanGetFocus() const { return canGetFocus_; }
    void CanGetFocus(bool on) { canGetFocus_ = on; }
    void SetFocus();
    bool HasFocus() const;

    // The windowless control (inside this one) at a point in pixels, top-most first; null if none.
    WindowlessControl* WindowlessAt(POINT pt, bool mouseOnly = true) const;

    // A key that reaches a window inside containers goes first to those that preview keys (user
    // controls with KeyPreview), the outermost first; true when one swallowed it (code set to 0).
    static bool PreviewForChild(const Control* child, UINT msg, int& code, int shift);

protected:
    // Events of the surface, for the derived control to handle or raise (x, y in ScaleMode units).
    virtual void SurfacePaint() {}
    virtual void SurfaceResize() {}
    virtual void SurfaceMouseDown(int button, int shift, float x, float y) {}
    virtual void SurfaceMouseMove(int button, int shift, float x, float y) {}
    virtual void SurfaceMouseUp(int button, int shift, float x, float y) {}
    virtual void SurfaceClick() {}
    virtual void SurfaceDblClick() {}
    virtual void SurfaceKeyDown(int& keyCode, int shift) {}
    virtual void SurfaceKeyPress(int& keyAscii) {}
    virtual void SurfaceKeyUp(int& keyCode, int shift) {}
    virtual void SurfaceGotFocus() {}
    virtual void SurfaceLostFocus() {}
    virtual void SurfaceDrop(DataObject& data, int& effect, int button, int shift, float x, float y) {}
    // Keys that reach a contained window first go to containers that preview keys; true when the
    // key was swallowed (code set to 0).
    virtual bool PreviewKey(UINT msg, int& code, int shift) { return false; }
    // Fills the background of the surface (colour, then picture); frames add their border.
    virtual void PaintBackground(HDC dc, const RECT& client);

    // Makes the window (once) in the container window; derived controls call it from CreateWindows.
    bool CreateCanvasWindow(HWND containerWindow);
    void DestroyWindows() override;
    // Messages of the window; call the base for what is not handled.
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;
    bool HearsPositionChanging() const override { return false; }
    // Runs before the image or a pixel of the surface is read: drawing that waits is done first.
    virtual void BeforeRead() {}
    // Set once the control is ready for Resize events (after its stored properties are read).
    void SurfaceReady() { ready_ = true; }
    bool Ready() const { return ready_; }
    // Re-applies the window styles (border, appearance) to an existing window.
    void ApplyStyles();
    // The DC drawing goes to now: the image with AutoRedraw, else the window's (null without one).
    HDC TargetDC();
    void Drew();  // after drawing on the image: the window shows it at its next paint

    DWORD CanvasStyle() const;
    DWORD CanvasExStyle() const;

private:
    static LRESULT CALLBACK CanvasWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void EnsureImage();
    void ResizeImage();
    void ClearImage();
    void ApplyDCState(HDC dc);
    void ApplyAllDCs();
    // The window's own DC, with the surface's state given at its first use (paint or drawing).
    HDC WindowDC();
    void ReadyWindowDC(HDC dc);
    void PaintChildren(HDC dc);
    void RaiseMouse(UINT msg, WPARAM wp, LPARAM lp);
    bool RaiseKey(UINT msg, WPARAM wp);
    void UpdateToolTip(POINT pt);
    HPEN MakePen(COLORREF color) const;
    COLORREF Resolve(OleColor color) const;

    OleColor backColor_ = 0x8000000Fu;  // button face
    OleColor foreColor_ = 0x80000012u;  // button text
    OleColor fillColor_ = 0;
    runtime::Font font_;
    FontWatch fontWatch_;
    int borderStyle_ = 0;
    int appearance_ = vb3D;
    int mousePointer_ = 0;
    runtime::Picture mouseIcon_;
    std::wstring toolTip_;
    std::wstring shownTip_;
    runtime::Picture picture_;
    int oleDropMode_ = 0;
    bool autoRedraw_ = false;
    int scaleMode_ = vbTwips;
    float currentX_ = 0, currentY_ = 0;
    int drawMode_ = vbCopyPen;
    int drawWidth_ = 1;
    int drawStyle_ = PS_SOLID;
    int fillStyle_ = vbFSTransparent;
    bool fontTransparent_ = true;
    bool canGetFocus_ = true;
    bool ready_ = false;

    HDC imageDC_ = nullptr;
    HBITMAP imageBmp_ = nullptr;
    HGDIOBJ imageOld_ = nullptr;
    int imageW_ = 0, imageH_ = 0;
    HGDIOBJ windowOldFont_ = nullptr;
    bool windowDCReady_ = false;  // the own DC has the surface's font and colours

    SIZE lastSize_{-1, -1};
    // The window's inside took size `s`: the image grows, the surface hears of it.
    void Sized(SIZE s);
    MouseDispatch mouse_;
};

}  // namespace runtime
