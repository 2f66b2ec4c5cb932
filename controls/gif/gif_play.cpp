#include "controls/gif/gif_play.h"

#include <cwctype>
#include <span>

#include "runtime/core/error.h"
#include "runtime/forms/constants.h"

namespace controls {

namespace {

// A resource name as FindResource takes it: "#101" and "101" are numbers, anything else a name.
struct ResourceName {
    explicit ResourceName(const std::wstring& text) {
        std::wstring digits = !text.empty() && text[0] == L'#' ? text.substr(1) : text;
        bool numeric = !digits.empty() && digits.size() <= 5;
        for (wchar_t c : digits) numeric = numeric && std::iswdigit(c);
        if (numeric && std::stoul(digits) <= 0xFFFF) {
            id = static_cast<WORD>(std::stoul(digits));
        } else {
            name = text;
        }
    }
    const wchar_t* get() const { return name.empty() ? MAKEINTRESOURCEW(id) : name.c_str(); }
    WORD id = 0;
    std::wstring name;
};

}  // namespace

GIFPlay::GIFPlay(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container), tmrDelay(form, 10, false) {
    ScaleMode(runtime::vbPixels);
    // the canvas is kept in the persistent image, which the window shows when it repaints
    AutoRedraw(true);
    tmrDelay.onTimer = [this] { Tick(); };
}

GIFPlay::~GIFPlay() {
    tmrDelay.Enabled(false);
    Release();
}

// ---------------------------------------------------------------- loading

bool GIFPlay::LoadFromFile(const std::wstring& Filename) {
    tmrDelay.Enabled(false);
    parked_ = false;
    frameCount_ = 0;
    Cls();
    return Prepare(gif_.LoadFromFile(std::filesystem::path(Filename)));
}

bool GIFPlay::LoadFromResource(const std::wstring& ResourceID, const std::wstring& ResourceType) {
    tmrDelay.Enabled(false);
    parked_ = false;
    frameCount_ = 0;
    Cls();
    ResourceName id(ResourceID), type(ResourceType);
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, id.get(), type.get());
    if (!found)
        runtime::Raise(326, L"GIFPlay", L"Resource with identifier '" + ResourceID + L"' not found");
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, found);
    if (!data) runtime::Raise(326, L"GIFPlay", L"Resource with identifier '" + ResourceID + L"' not found");
    return Prepare(gif_.LoadFromStream(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size)));
}

bool GIFPlay::Prepare(bool loaded) {
    if (!loaded) return false;
    frameCount_ = gif_.FramesCount();
    currentFrame_ = 1;
    if (!PrepareCanvas()) {
        // a screen the buffers cannot hold: nothing is shown rather than a part
        frameCount_ = 0;
        Release();
        return false;
    }
    if (autoPlay_ && frameCount_ > 1) {
        tmrDelay.Interval(1);
        tmrDelay.Enabled(true);
    } else if (frameCount_ > 0) {
        Tick();
    }
    return frameCount_ > 0;
}

bool GIFPlay::PrepareCanvas() {
    // the logical screen's size is 16-bit unsigned in the file
    const int w = static_cast<std::uint16_t>(gif_.ScreenWidth());
    const int h = static_cast<std::uint16_t>(gif_.ScreenHeight());
    if (static_cast<std::int64_t>(w) * h > kMaxScreenPixels) return false;
    if (!canvas_.Create(w, h, 24) || !previous_.Create(w, h, 24) || !background_.Create(w, h, 24)) return false;
    savedBackColor_ = runtime::ColorRef(UserControl::BackColor());
    canvas_.Cls(savedBackColor_);
    previous_.Cls(savedBackColor_);
    background_.Cls(savedBackColor_);
    SIZE client = ClientPixels();
    offsetX_ = (client.cx - w) / 2;
    offsetY_ = (client.cy - h) / 2;
    return true;
}

void GIFPlay::Release() {
    gif_.Destroy();
    canvas_.Destroy();
    previous_.Destroy();
    background_.Destroy();
}

// ---------------------------------------------------------------- playing

void GIFPlay::Play() {
    parked_ = false;
    tmrDelay.Enabled(frameCount_ > 1);
}

void GIFPlay::Pause() {
    parked_ = false;
    tmrDelay.Enabled(false);
}

void GIFPlay::Rewind() { currentFrame_ = 1; }

void GIFPlay::NextFrame() {
    if (frameCount_ > 0 && !GIFIsPlaying()) Tick();
}

void GIFPlay::Destroy() {
    tmrDelay.Enabled(false);
    parked_ = false;
    frameCount_ = 0;
    Release();
    Cls();
}

void GIFPlay::Tick() {
    if (frameCount_ <= 0) return;
    if (tmrDelay.Enabled() && !Visible()) {
        // the busy animation sits hidden through a whole playback: no wake-ups for frames nobody sees
        tmrDelay.Enabled(false);
        parked_ = true;
        return;
    }
    std::int16_t n = currentFrame_;
    if (n < 1 || n > frameCount_) n = 1;
    Compose(n);
    currentFrame_ = n < frameCount_ ? static_cast<std::int16_t>(n + 1) : std::int16_t(1);
    Paint();
}

void GIFPlay::Compose(std::int16_t n) {
    const std::int16_t d = gif_.FrameDelay(n);
    unsigned interval = d < 0 ? 60000u : d == 0 ? 100u : d < 5 ? 50u : 10u * static_cast<unsigned>(d);
    tmrDelay.Interval(interval);

    if (n == 1) {
        canvas_.Cls(savedBackColor_);
        previous_.Cls(savedBackColor_);
    } else {
        BitBlt(canvas_.hdc(), 0, 0, canvas_.Width(), canvas_.Height(), previous_.hdc(), 0, 0, SRCCOPY);
    }
    gif_.FrameDraw(canvas_.hdc(), n, 0, 0, 1.0f, false);

    switch (gif_.FrameDisposalMethod(n)) {
    case 0:
    case 1:
        BitBlt(previous_.hdc(), 0, 0, canvas_.Width(), canvas_.Height(), canvas_.hdc(), 0, 0, SRCCOPY);
        break;
    case 2:
        background_.Stretch(previous_.hdc(), gif_.FrameLeft(n), gif_.FrameTop(n), gif_.FrameWidth(n),
                            gif_.FrameHeight(n), 0, 0, 0, 0, SRCCOPY);
        break;
    default:  // 3 to 7: the next frame is composed on the picture from before this one
        break;
    }
    RaiseEvent(L"GIFFrameRendered", [&] {
        if (onGIFFrameRendered) onGIFFrameRendered(n);
    });
}

void GIFPlay::Paint() {
    if (frameCount_ <= 0 || !canvas_.hdc()) return;
    HDC dc = hDC();
    if (!dc) return;
    BitBlt(dc, offsetX_, offsetY_, canvas_.Width(), canvas_.Height(), canvas_.hdc(), 0, 0, SRCCOPY);
    Drew();
}

// ---------------------------------------------------------------- properties

void GIFPlay::AutoPlay(bool on) { SetProperty(autoPlay_, on, L"AutoPlay"); }

void GIFPlay::BackColor(runtime::OleColor color) {
    // clears the surface to the new colour; the canvas keeps the colour of its load
    UserControl::BackColor(color);
    Paint();
    PropertyChanged(L"BackColor");
}

void GIFPlay::BorderStyle(int style) {
    UserControl::BorderStyle(style);
    PropertyChanged(L"BorderStyle");
}

void GIFPlay::Enabled(bool on) {
    UserControl::Enabled(on);
    PropertyChanged(L"Enabled");
}

void GIFPlay::UserControl_InitProperties() { autoPlay_ = false; }

void GIFPlay::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    autoPlay_ = bag.ReadProperty(L"AutoPlay", false);
    UserControl::BackColor(bag.ReadProperty(L"BackColor", runtime::vbButtonFace));
    UserControl::BorderStyle(bag.ReadProperty(L"BorderStyle", 0));
    UserControl::Enabled(bag.ReadProperty(L"Enabled", true));
}

void GIFPlay::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"AutoPlay", autoPlay_, false);
    bag.WriteProperty(L"BackColor", UserControl::BackColor(), runtime::vbButtonFace);
    bag.WriteProperty(L"BorderStyle", UserControl::BorderStyle(), 0);
    bag.WriteProperty(L"Enabled", UserControl::Enabled(), true);
}

void GIFPlay::UserControl_Terminate() {
    tmrDelay.Enabled(false);
    parked_ = false;
}

void GIFPlay::Unpark() {
    if (!parked_ || !Visible()) return;
    parked_ = false;
    tmrDelay.Interval(1);  // the frame that is due now, then the file's delays again
    tmrDelay.Enabled(true);
}

void GIFPlay::CreateWindows(HWND containerWindow) {
    UserControl::CreateWindows(containerWindow);
    Unpark();  // made visible before its window existed
}

LRESULT GIFPlay::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SHOWWINDOW && wp) Unpark();
    return UserControl::WindowProc(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------- mouse

void GIFPlay::UserControl_Click() {
    RaiseEvent(L"Click", [&] {
        if (onClick) onClick();
    });
}

void GIFPlay::UserControl_DblClick() {
    RaiseEvent(L"DblClick", [&] {
        if (onDblClick) onDblClick();
    });
}

void GIFPlay::UserControl_MouseDown(int button, int shift, float x, float y) {
    RaiseEvent(L"MouseDown", [&] {
        if (onMouseDown) onMouseDown(button, shift, x, y);
    });
}

void GIFPlay::UserControl_MouseMove(int button, int shift, float x, float y) {
    RaiseEvent(L"MouseMove", [&] {
        if (onMouseMove) onMouseMove(button, shift, x, y);
    });
}

void GIFPlay::UserControl_MouseUp(int button, int shift, float x, float y) {
    RaiseEvent(L"MouseUp", [&] {
        if (onMouseUp) onMouseUp(button, shift, x, y);
    });
}

}  // namespace controls
