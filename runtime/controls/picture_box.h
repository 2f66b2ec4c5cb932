// Picture boxes and frames: windowed containers. A picture box is a full drawing surface (see
// Canvas) that can size itself to its picture; a frame draws a titled border around what it holds.
#pragma once
#include <functional>
#include <string>

#include "runtime/controls/canvas.h"

namespace runtime {

class PictureBox : public Canvas {
public:
    PictureBox(Form& form, Control* container = nullptr);

    std::function<void()> onPaint;
    std::function<void()> onResize;
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void(int& keyCode, int shift)> onKeyUp;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void(DataObject& data, int& effect, int button, int shift, float x, float y)> onOLEDragDrop;

    // The box takes the size of its picture (plus its border) whenever the picture changes.
    bool AutoSize() const { return autoSize_; }
    void AutoSize(bool on);
    void Picture(const runtime::Picture& picture);
    runtime::Picture Picture() const { return Canvas::Picture(); }

    // Design values of another picture box (control arrays): everything but events and place.
    void CopyProperties(const PictureBox& from);

protected:
    void CreateWindows(HWND containerWindow) override;
    void SurfacePaint() override;
    void SurfaceResize() override;
    void SurfaceMouseDown(int b, int s, float x, float y) override;
    void SurfaceMouseMove(int b, int s, float x, float y) override;
    void SurfaceMouseUp(int b, int s, float x, float y) override;
    void SurfaceClick() override;
    void SurfaceDblClick() override;
    void SurfaceKeyDown(int& k, int s) override;
    void SurfaceKeyPress(int& k) override;
    void SurfaceKeyUp(int& k, int s) override;
    void SurfaceGotFocus() override;
    void SurfaceLostFocus() override;
    void SurfaceDrop(DataObject& d, int& e, int b, int s, float x, float y) override;

private:
    void Fit();
    bool autoSize_ = false;
};

class Frame : public Canvas {
public:
    Frame(Form& form, Control* container = nullptr);

    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;

    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    OleColor ForeColor() const { return Canvas::ForeColor(); }
    void ForeColor(OleColor color);  // the caption's colour
    // Frames have no scale of their own: what they hold is measured in the form's units unless set.
    int ScaleMode() const override { return scaleSet_ ? Canvas::ScaleMode() : Parent().ScaleMode(); }
    void ScaleMode(int mode) {
        scaleSet_ = true;
        Canvas::ScaleMode(mode);
    }

protected:
    void CreateWindows(HWND containerWindow) override;
    void PaintBackground(HDC dc, const RECT& client) override;
    void SurfaceMouseDown(int b, int s, float x, float y) override;
    void SurfaceMouseMove(int b, int s, float x, float y) override;
    void SurfaceMouseUp(int b, int s, float x, float y) override;
    void SurfaceClick() override;
    void SurfaceDblClick() override;

private:
    std::wstring caption_;
    bool scaleSet_ = false;
};

}  // namespace runtime
