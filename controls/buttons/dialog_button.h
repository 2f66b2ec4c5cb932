// What the dialog button (XpCommand) and the flat toolbar button (FlatCmd) share: the stored
// picture and caption properties, the layout, the drawing of picture and caption, the input steps
// (controls::ButtonInput) and the GDI routines both use. A button supplies its face and its rule
// for which part of the caption is drawn.
#pragma once
#include <windows.h>

#include <string>

#include "controls/buttons/button_face.h"
#include "controls/common/button_input.h"
#include "runtime/controls/user_control.h"

namespace controls {

// A colour value as RGB: 0..0xFFFFFF unchanged, anything else the system colour its low 24 bits
// name.
COLORREF OleColorToRGB(runtime::OleColor c);
// Fills the rectangle, or frames it one pixel wide inside, with a solid brush of the colour.
void FillOrFrameRect(HDC dc, const RECT& r, runtime::OleColor color, bool fill);
// A one-pixel solid line from (x1, y1) to (x2, y2), the end left out; the DC's pen is restored.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color);
// Copies the w x h block at (sx, sy) of `src` to (dx, dy) of `dst`, leaving the destination as it
// was where the source has the key colour.
void PaintMasked(HDC dst, HDC src, int sx, int sy, int w, int h, int dx, int dy, COLORREF key);

class DialogButtonBase;
// Writes the keys the two buttons share, in their stored order ("Caption" ... "MousePointer").
void WriteButtonCommon(runtime::PropertyBag& bag, const DialogButtonBase& b, int pictureSizeDefault,
                       const runtime::Font& ambientFont, const std::wstring& displayName);

class DialogButtonBase : public ButtonControl {
public:
    DialogButtonBase(runtime::Form& form, runtime::Control* container);

    // ---- properties both buttons have ----
    void Refresh() { Repaint(); }
    bool Enabled() const { return UserControl::Enabled(); }
    void Enabled(bool on);
    runtime::Font Font() const { return ownFont_; }
    void Font(const runtime::Font& font);  // copies name, size and styles into the own font
    HWND hwnd() const { return hWnd(); }
    int MousePointer() const { return UserControl::MousePointer(); }
    void MousePointer(int pointer);
    runtime::Picture MouseIcon() const { return UserControl::MouseIcon(); }
    void MouseIcon(const runtime::Picture& icon);
    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    int PicturePosition() const { return picturePosition_; }
    void PicturePosition(int pos);
    runtime::Picture Picture() const { return picture_; }
    void Picture(const runtime::Picture& picture);
    int PictureWidth() const { return pictureWidth_; }
    void PictureWidth(int w);
    int PictureHeight() const { return pictureHeight_; }
    void PictureHeight(int h);
    int PictureSize() const { return pictureSize_; }
    void PictureSize(int n);
    runtime::Picture PictureHover() const { return pictureHover_; }
    void PictureHover(const runtime::Picture& picture);
    runtime::OleColor BackColor() const { return backColor_; }
    void BackColor(runtime::OleColor color);
    runtime::OleColor ForeColor() const { return foreColor_; }
    void ForeColor(runtime::OleColor color);
    runtime::OleColor MaskColor() const { return maskColor_; }
    void MaskColor(runtime::OleColor color);
    bool TransparentBG() const { return transparentBG_; }
    void TransparentBG(bool on);

    // ---- run-time state (Pressed, Hovering, Focused: ButtonControl) ----
    const ButtonRects& Rects() const { return rects_; }
    int OriginalPicSizeW() const { return origW_; }
    int OriginalPicSizeH() const { return origH_; }
    // The caption text that is measured and drawn.
    virtual std::wstring DrawnCaption() const { return caption_; }

protected:
    // The face under picture and caption.
    virtual void PaintFace(HDC dc) = 0;
    // What `PictureSize` 2 makes of the drawn size when a picture is assigned.
    virtual void SizeForNewPicture() = 0;
    virtual void AfterResize() {}

    void Repaint();
    void ReadCommon(runtime::PropertyBag& bag, runtime::OleColor foreDefault);
    void LayoutButton(HDC dc);
    void DrawPicture(HDC dc);
    void DrawCaption(HDC dc);
    // Minimum size, W and H; then the button's own steps and a repaint.
    void UserControl_Resize() override;
    void UserControl_Terminate() override;

    void InputChanged() override { Repaint(); }

    void UseOwnFont(const runtime::Font& font);
    static int PicturePixels(long himetric);

    std::wstring caption_;
    int picturePosition_ = 1;
    runtime::Picture picture_;
    runtime::Picture normalPicture_;
    runtime::Picture pictureHover_;
    int pictureWidth_ = 16, pictureHeight_ = 16;
    int pictureSize_ = 1;
    int origW_ = 16, origH_ = 16;
    runtime::OleColor backColor_ = 0x8000000F;
    runtime::OleColor foreColor_ = 0x404040;
    runtime::OleColor maskColor_ = 0;
    bool transparentBG_ = false;
    runtime::Font ownFont_;
    runtime::FontWatch ownFontWatch_;
    ButtonRects rects_;
    int W_ = 0, H_ = 0;
    bool loaded_ = false;
};

}  // namespace controls
