// Command: the skinned push button of the main window. It shows one frame of a horizontal strip of
// four equally wide state frames (five with Check), with an optional caption centred on it, and
// clicks like a push button. It has no border, focus ring or disabled look, and is always exactly
// one frame in size: a size set by the host is replaced at once.
//
// Frames by drawing state (0 on, 1 idle, 2 hovered, 3 pressed, 4 on and hovered): 4, 1, 2, 3 and
// none (four frames) or 5 (five frames). Two buttons may share one Picture.
#pragma once
#include <string>

#include "controls/common/button_input.h"
#include "runtime/controls/user_control.h"

namespace controls {

class Command : public ButtonControl {
public:
    explicit Command(runtime::Form& form, runtime::Control* container = nullptr);

    // ---- properties ----
    runtime::Picture Picture() const { return picture_; }
    void Picture(const runtime::Picture& picture);
    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    // The control's current text colour: drawing a hovered or pressed face makes it white.
    runtime::OleColor ForeColor() const { return UserControl::ForeColor(); }
    void ForeColor(runtime::OleColor color);
    bool Enabled() const { return UserControl::Enabled(); }
    void Enabled(bool on);
    bool Status() const { return status_; }
    void Status(bool on);
    bool Check() const { return check_; }
    void Check(bool on);

    // ---- methods ----
    // Re-fits the size to one frame and redraws.
    void UserControl_Resize() override;
    // Redraws in the current state; a hidden control's face is drawn at its first paint (its
    // caption colour follows the state at once).
    void Refresh();
    // Draws state vv (0-4): its frame, then the caption.
    void PrintB(int vv);
    // Sets the caption colour for state s and prints the caption centred.
    void SetText(const std::wstring& Caption, int s);

    // ---- run-time state ----
    int ChooseButtonState() const;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    bool SitesWithoutWindow() const override { return true; }
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void InputChanged() override { Refresh(); }
    void DrawFace() override;

private:
    static constexpr runtime::OleColor kFace = 0xD7D7D7;
    static constexpr runtime::OleColor kButtonText = 0x80000012;
    // The strip holder's size in pixels: the picture's, or 64 x 16 without one.
    SIZE StripPixels() const;
    int Frames() const { return check_ ? 5 : 4; }
    void BlitStripFrame(int vv);
    void Draw();
    // The caption colour of state s (set again when unchanged unless `onlyChange`).
    void StateColour(int s, bool onlyChange = false);

    runtime::Picture picture_;
    std::wstring caption_;
    runtime::OleColor storedForeColor_ = kButtonText;
    bool status_ = false;
    bool check_ = false;
    bool fitting_ = false;
    bool inPaint_ = false;  // drawing a waiting face: the paint that follows (or the read) shows it
};

}  // namespace controls
