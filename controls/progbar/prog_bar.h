// ProgBar: a progress bar in ten drawing styles (`Scrolling` 0-9). A frame is drawn into a back
// buffer (a memory DC of the display, which never shrinks) and copied to the control in one go;
// the control's own drawing surface is its persistent image.
#pragma once
#include <windows.h>

#include <cstdint>

#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"

namespace controls {

class ProgBar : public runtime::UserControl {
public:
    explicit ProgBar(runtime::Form& form, runtime::Control* container = nullptr);
    ~ProgBar() override;

    // ---- properties ----
    bool AutoScroll() const { return autoScroll_; }
    void AutoScroll(bool on);
    void BrushStyle(int style);
    runtime::OleColor Color() const { return color_; }
    void Color(runtime::OleColor c);
    runtime::Font Font() const { return font_; }
    void Font(const runtime::Font& f) { font_ = f; }
    HWND hwnd() const { return hwnd_; }
    void hwnd(HWND h) { hwnd_ = h; }
    HDC hdc() const { return hdc_; }
    void hdc(HDC ignored);
    runtime::Picture Image() const { return image_; }
    void Image(const runtime::Picture& picture);
    std::int32_t Min() const { return min_; }
    void Min(std::int32_t v);
    std::int32_t Max() const { return max_; }
    void Max(std::int32_t v);
    int Orientation() const { return orientation_; }
    void Orientation(int v);
    int Scrolling() const { return scrolling_; }
    void Scrolling(int v);
    bool ShowText() const { return showText_; }
    void ShowText(bool on);
    std::int32_t Value() const;
    void Value(std::int32_t v);
    std::int32_t Percent() const { return p_; }  // the stored percentage

    // ---- methods ----
    void DrawProgressBar();
    void DrawLine(int x, int y, int Width, int Height, HDC cHdc, runtime::OleColor Color);
    void DrawGradient(runtime::OleColor& lEndColor, runtime::OleColor& lStartcolor, int x, int y, int x2, int y2,
                      HDC hdc, bool& bH);
    void pDraw(HDC hdc, int xSrc = 0, int ySrc = 0, int WidthSrc = 0, int HeightSrc = 0, int xDst = 0, int yDst = 0);
    SIZE BufferSize() const { return SIZE{bufW_, bufH_}; }

    runtime::Timer tmrAutoScroll;

protected:
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Paint() override;
    void UserControl_Resize() override { hdc(nullptr); }
    void UserControl_Terminate() override;

private:
    void BlockPainter(const RECT& R);
    void Frame3D(const RECT& R);
    void DrawText(const RECT& R);
    void MakeBuffer(int w, int h);
    void FreeBuffer();
    void Fill(const RECT& r, runtime::OleColor c);
    void FrameIn(const RECT& r, runtime::OleColor c);
    void Gradient(runtime::OleColor end, runtime::OleColor start, int x, int y, int x2, int y2, bool bH);
    HDC OwnDC();

    runtime::OleColor color_ = 0;
    HDC hdc_ = nullptr;
    HWND hwnd_ = nullptr;
    std::int32_t max_ = 100, min_ = 0, p_ = 0;
    bool autoScroll_ = false, showText_ = false;
    int scrolling_ = 0, orientation_ = 0, brushStyle_ = 0;
    runtime::Picture image_;
    bool bufferInUse_ = false;
    HDC bufDC_ = nullptr;
    HBITMAP bufBmp_ = nullptr;
    HGDIOBJ bufOld_ = nullptr;
    runtime::Font font_;
    int bufW_ = 0, bufH_ = 0;
    RECT F_{};
};

// A colour as GDI takes it: a value with the high bit set is the system colour it names.
runtime::OleColor ProgTranslateColor(runtime::OleColor c);
// BlendColor with both colours translated first.
runtime::OleColor BlendColor(runtime::OleColor a, runtime::OleColor b, int w);

}  // namespace controls
