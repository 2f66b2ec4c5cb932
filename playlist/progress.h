// Progress: the skinned horizontal slider (the main window's seek and volume bars).
//
// It draws a bar from pieces of one skin strip (setPicture: left cap, right cap, filled middle,
// unfilled middle, a strip of four thumb frames normal/hovered/pressed/disabled, and a one-pixel
// column for the buffered share), places a value between 0 and Max along it, and lets the user
// drag the value with the left button. Style 2 stretches the pieces, Style 3 copies two wide
// middles unstretched, any other Style paints colour gradients. The control measures in twips.
// It reports to its host only through its events; the numbers come from progress_math.h.
#pragma once
#include <functional>
#include <string>

#include "playlist/progress_math.h"
#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"

namespace playlist {

class Progress : public runtime::UserControl {
public:
    explicit Progress(runtime::Form& form, runtime::Control* container = nullptr);

    // ---- properties (every setter but HCValue's reports the change to the host) ----
    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    HWND hwnd() const { return hWnd(); }
    runtime::Picture cMouseIcon() const { return MouseIcon(); }
    void cMouseIcon(const runtime::Picture& icon);
    short cMousePointer() const { return static_cast<short>(MousePointer()); }
    void cMousePointer(short pointer);
    runtime::Picture BkPicture() const { return UserControl::Picture(); }
    void BkPicture(const runtime::Picture& picture);
    short Appearance() const { return static_cast<short>(UserControl::Appearance()); }
    void Appearance(short appearance);
    short BorderStyle() const { return static_cast<short>(UserControl::BorderStyle()); }
    void BorderStyle(short style);
    long Style() const { return style_; }
    void Style(long style);
    bool CanMove() const { return canMove_; }
    void CanMove(bool on);
    runtime::OleColor TopColor() const { return topColor_; }
    void TopColor(runtime::OleColor colour);
    runtime::OleColor BottomColor() const { return bottomColor_; }
    void BottomColor(runtime::OleColor colour);
    runtime::OleColor GotTopColor() const { return gotTopColor_; }
    void GotTopColor(runtime::OleColor colour);
    runtime::OleColor GotBottomColor() const { return gotBottomColor_; }
    void GotBottomColor(runtime::OleColor colour);
    long Max() const { return max_; }
    void Max(long max);
    // Margins in pixels; kept as twips (no redraw).
    short Bite_LP() const { return static_cast<short>(MarginPixels(BL_)); }
    void Bite_LP(short pixels);
    short Bite_RP() const { return static_cast<short>(MarginPixels(BR_)); }
    void Bite_RP(short pixels);
    // Ignored while the left button is held on the control; else stored as given (only the
    // drawing limits it), drawn, and raised as Changed.
    long Value() const { return value_; }
    void Value(long value);
    long HCValue() const { return hcValue_; }
    void HCValue(long percent);
    bool IsShowCmd() const { return isShowCmd_; }
    void IsShowCmd(bool on);

    // ---- methods ----
    // Size of a picture in pixels from its HIMETRIC size; 0 for none.
    short GetPictureWidth(const runtime::Picture& P) const;
    short GetPictureHeight(const runtime::Picture& P) const;
    // The thumb's state 0..3; raises MouseOverCmd (1, 2) or MouseOutCmd (0) when enabled and
    // draggable.
    int GetMouseState();
    // Cuts the pieces from one strip (pixels); a strip of height 0 (or none) changes nothing.
    void setPicture(const runtime::Picture& newPicture, short lP_Width, short rP_Width, short lmP_Width,
                    short rmP_Width, short cP_Width, short cmp_Height = 0, short cmp_Top = 0, short hcLeft = 0);
    // A new picture holding a pixel rectangle of thePicture.
    runtime::Picture PicToPic(const runtime::Picture& thePicture, long LeftSrc, long TopSrc, long WidthSrc,
                              long HeightSrc);
    // Draws the bar; a hidden control keeps its thumb place and raises its events now and draws at
    // its first paint.
    void Redraw();

    // ---- events ----
    std::function<void()> onMouseOverCmd;
    std::function<void()> onMouseOutCmd;
    std::function<void(long& tValue, long& tMax)> onChanged;
    std::function<void(long& tValue, long& tMax)> onmChanged;  // never raised
    std::function<void(long& tValue, long& tMax)> onDone;      // never raised
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void()> onClick;
    std::function<void()> onDBClick;

    // ---- run-time state ----
    bool Pressed() const { return pressed_; }
    bool Hover() const { return hover_; }
    float ThumbLeft() const { return thumbLeft_; }
    float LastX() const { return lastX_; }
    // The pieces setPicture cut and the numbers it set.
    struct Pieces {
        runtime::Picture leftCap, rightCap, filledMiddle, unfilledMiddle, thumbStrip, bufferColumn;
        int T = 0, L = 0, R = 0;            // twips
        int thumbHeight = 0, thumbTop = 0;  // pixels
    };
    const Pieces& CutPieces() const { return pieces_; }
    // The hover watch (10 ms while the cursor has been over the control) and one tick of it.
    runtime::Timer OverTimer;
    void WatchHover();

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override { Redraw(); }
    void UserControl_Terminate() override { OverTimer.Enabled(false); }
    void UserControl_MouseDown(int button, int shift, float x, float y) override;
    void UserControl_MouseMove(int button, int shift, float x, float y) override { MoveTo(button, shift, x, y); }
    void UserControl_MouseUp(int button, int shift, float x, float y) override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    // the waiting bar, at the first paint: its events were raised when it was set
    void DrawFace() override { Draw(false); }

private:
    // The setters' common rule: store, redraw, tell the host.
    template <class T, class V>
    void StoreAndRedraw(T& member, const V& value, const wchar_t* name) {
        member = value;
        Redraw();
        PropertyChanged(name);
    }
    SliderMetrics Metrics() const;
    void MoveTo(int button, int shift, float x, float y);
    void RaiseChanged();
    bool IsMouseOverControl() const;
    void DrawPieces(float pos);
    // The drawn value's thumb centre; keeps Max and the thumb's left edge as drawing does.
    float PlaceThumb();
    // Draws everything; `raise`: the thumb's state raises its events (not again at a paint).
    void Draw(bool raise);

    std::wstring caption_;
    long style_ = 2;
    bool canMove_ = false;
    runtime::OleColor topColor_ = 0, bottomColor_ = 0, gotTopColor_ = 0, gotBottomColor_ = 0;
    long max_ = 100;
    long value_ = 1;
    long hcValue_ = 0;
    bool isShowCmd_ = true;
    int BL_ = 0, BR_ = 0;  // twips
    Pieces pieces_;
    float thumbLeft_ = 0;
    float lastX_ = 0;
    bool pressed_ = false;
    bool hover_ = false;
};

}  // namespace playlist
