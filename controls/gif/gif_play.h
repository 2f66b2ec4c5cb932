// GIFPlay: shows an animated GIF. Every frame is decoded at load (cGIF); each tick composes the
// next frame onto a 24-bit canvas with the GIF89a disposal rules and shows the canvas centred in
// the control, and the frame timer's interval follows each frame's delay. The animation repeats
// for ever.
//
// The background colour is taken at load: BackColor set afterwards colours only the area around
// the canvas until the next load. Every round starts from that background, the first frame's
// disposal included, so every round looks like the first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "controls/gif/dib.h"
#include "controls/gif/gif.h"
#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"

namespace controls {

class GIFPlay : public runtime::UserControl {
public:
    explicit GIFPlay(runtime::Form& form, runtime::Control* container = nullptr);
    ~GIFPlay() override;

    // ---- methods ----
    // Loads and prepares a GIF; true when it holds at least one frame. A missing, empty or non-GIF
    // file, or a logical screen too large for the buffers, leaves the control stopped and empty.
    bool LoadFromFile(const std::wstring& Filename);
    // The same from a resource of the program: ResourceID "101", "#101" or a name; ResourceType a
    // name ("CUSTOM") or "#n". Error 326 when there is no such resource.
    bool LoadFromResource(const std::wstring& ResourceID, const std::wstring& ResourceType);
    void Play();    // the timer runs when there is more than one frame
    void Pause();
    void Rewind();  // the next frame to compose is frame 1
    void NextFrame();  // one frame, when a GIF is loaded and the timer is off
    void Destroy();

    // ---- properties ----
    bool GIFLoaded() const { return frameCount_ > 0; }
    std::int16_t GIFWidth() const { return gif_.ScreenWidth(); }
    std::int16_t GIFHeight() const { return gif_.ScreenHeight(); }
    std::int16_t GIFFrames() const { return frameCount_; }
    std::int16_t GIFCurrentFrame() const { return currentFrame_; }
    // Playing also while hidden: the timer rests then, and the animation goes on when shown.
    bool GIFIsPlaying() const { return tmrDelay.Enabled() || parked_; }
    bool AutoPlay() const { return autoPlay_; }
    void AutoPlay(bool on);
    runtime::OleColor BackColor() const { return UserControl::BackColor(); }
    void BackColor(runtime::OleColor color);
    int BorderStyle() const { return UserControl::BorderStyle(); }
    void BorderStyle(int style);
    bool Enabled() const { return UserControl::Enabled(); }
    void Enabled(bool on);

    // ---- events ----
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(std::int16_t Frame)> onGIFFrameRendered;

    runtime::Timer tmrDelay;

    // The composed picture (empty before a load), and where it is drawn in the client area.
    const cDIB& Composed() const { return canvas_; }
    POINT CanvasOffset() const { return {offsetX_, offsetY_}; }

    // Largest logical screen the control prepares buffers for, in pixels.
    static constexpr std::int64_t kMaxScreenPixels = std::int64_t(1) << 24;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Terminate() override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    void UserControl_MouseDown(int button, int shift, float x, float y) override;
    void UserControl_MouseMove(int button, int shift, float x, float y) override;
    void UserControl_MouseUp(int button, int shift, float x, float y) override;
    void CreateWindows(HWND containerWindow) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool Prepare(bool loaded);
    bool PrepareCanvas();
    void Tick();
    void Unpark();
    void Compose(std::int16_t n);
    void Paint();
    void Release();

    cGIF gif_;
    cDIB canvas_;
    cDIB previous_;
    cDIB background_;
    std::int16_t frameCount_ = 0;
    std::int16_t currentFrame_ = 0;
    bool autoPlay_ = false;
    bool parked_ = false;  // playing, but hidden: no timer until shown
    COLORREF savedBackColor_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
};

}  // namespace controls
