#include "controls/skin/command.h"

#include <cmath>

#include "runtime/controls/hand_cursor.h"
#include "runtime/forms/constants.h"

namespace controls {

namespace {

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

Command::Command(runtime::Form& form, runtime::Control* container) : ButtonControl(form, container) {
    UserControl::BackColor(kFace);
    MousePointer(runtime::vbCustom);
    MouseIcon(runtime::HandCursorPicture());
}

// ---------------------------------------------------------------- properties

void Command::Picture(const runtime::Picture& picture) {
    SetProperty(picture_, picture, L"Picture", [this] { UserControl_Resize(); });
}

void Command::Caption(const std::wstring& text) { SetProperty(caption_, text, L"Caption", [this] { Refresh(); }); }

void Command::ForeColor(runtime::OleColor color) {
    storedForeColor_ = color;
    UserControl::ForeColor(color);
    Refresh();
    PropertyChanged(L"ForeColor");
}

void Command::Enabled(bool on) {
    UserControl::Enabled(on);
    PropertyChanged(L"Enabled");
    Refresh();
}

void Command::Status(bool on) {
    status_ = on;
    Refresh();
}

void Command::Check(bool on) {
    check_ = on;
    UserControl_Resize();
}

// ---------------------------------------------------------------- stored properties

void Command::UserControl_InitProperties() {
    UserControl::Font(Ambient().Font);
    UserControl::ForeColor(storedForeColor_);
}

void Command::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    UserControl::Font(Ambient().Font);
    // host design values always carry "Enabled"
    UserControl::Enabled(bag.ReadProperty(L"Enabled", false));
    caption_ = bag.ReadProperty(L"Caption", L"");
    picture_ = bag.ReadProperty(L"Picture", runtime::Picture());
    storedForeColor_ = bag.ReadProperty(L"ForeColor", kButtonText);
    UserControl::ForeColor(storedForeColor_);
    status_ = bag.ReadProperty(L"Status", false);
    check_ = bag.ReadProperty(L"Check", false);
    UserControl_Resize();
}

void Command::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"Picture", picture_, runtime::Picture());
    bag.WriteProperty(L"Caption", caption_, L"");
    bag.WriteProperty(L"ForeColor", ForeColor(), kButtonText);
    bag.WriteProperty(L"Enabled", Enabled());
    bag.WriteProperty(L"Status", status_, false);
    bag.WriteProperty(L"Check", check_, false);
}

// ---------------------------------------------------------------- drawing

SIZE Command::StripPixels() const {
    if (picture_ && picture_.Type() != runtime::vbPicTypeNone) return {picture_.PixelWidth(), picture_.PixelHeight()};
    return {64, 16};
}

void Command::UserControl_Resize() {
    if (fitting_) return;
    fitting_ = true;
    SIZE strip = StripPixels();
    RECT r = PixelRect();
    LONG w = Round(static_cast<double>(strip.cx) / Frames()), h = strip.cy;
    if (r.right - r.left != w || r.bottom - r.top != h) SetPixelRect({r.left, r.top, r.left + w, r.top + h});
    fitting_ = false;
    Refresh();
}

int Command::ChooseButtonState() const {
    if (Pressed()) return 3;
    if (Hovering()) return check_ && status_ ? 4 : 2;
    return status_ ? 0 : 1;
}

void Command::Refresh() {
    // a hidden window is painted whole when it shows: the sets that dress it draw nothing until then
    if (FaceWaits()) {
        StateColour(ChooseButtonState(), true);
        return;
    }
    Draw();
}

void Command::Draw() {
    AutoRedraw(true);
    Cls();
    PrintB(ChooseButtonState());
    AutoRedraw(false);
}

void Command::DrawFace() {
    inPaint_ = true;
    Draw();
    inPaint_ = false;
}

void Command::PrintB(int vv) {
    FaceDrawn();
    Cls();
    BlitStripFrame(vv);
    SetText(caption_, vv);
}

void Command::BlitStripFrame(int vv) {
    // frame of each state; state 4 has none on a four-frame strip
    static constexpr int kFrame4[] = {4, 1, 2, 3, 0};
    static constexpr int kFrame5[] = {4, 1, 2, 3, 5};
    if (vv < 0 || vv > 4) return;
    int frame = check_ ? kFrame5[vv] : kFrame4[vv];
    if (frame == 0 || !picture_ || picture_.Type() == runtime::vbPicTypeNone) return;
    SIZE strip = StripPixels();
    double frameWidth = static_cast<double>(strip.cx) / Frames();
    int w = Round(frameWidth);
    HDC dc = hDC();
    if (!dc || w <= 0) return;
    picture_.Draw(dc, 0, 0, w, strip.cy, Round((frame - 1) * frameWidth), 0, w, strip.cy);
    Drew();
    if (!inPaint_) UserControl::Refresh();
}

void Command::StateColour(int s, bool onlyChange) {
    runtime::OleColor c = UserControl::ForeColor();
    if (s == 2 || s == 3)
        c = runtime::vbWhite;
    else if (s == 1)
        c = storedForeColor_;
    else
        return;
    if (!onlyChange || c != UserControl::ForeColor()) UserControl::ForeColor(c);
}

void Command::SetText(const std::wstring& Caption, int s) {
    StateColour(s);
    if (Caption.empty()) return;
    CurrentX((ScaleWidth() - TextWidth(Caption)) / 2);
    CurrentY((ScaleHeight() - TextHeight(Caption)) / 2);
    Print(Caption, false);
}

}  // namespace controls
