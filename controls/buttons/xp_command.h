// XpCommand: the push button of the dialogs. A face with a vertical gradient, shaded bevel lines,
// a dark outline and corners cut away from the window, a focus ring and a hover ring; picture and
// caption as DialogButtonBase draws them. The whole caption is drawn, trailing blanks included.
#pragma once
#include "controls/buttons/dialog_button.h"

namespace controls {

class XpCommand : public DialogButtonBase {
public:
    explicit XpCommand(runtime::Form& form, runtime::Control* container = nullptr);

    runtime::OleColor XPColor_Pressed() const { return xpPressed_; }
    void XPColor_Pressed(runtime::OleColor c);
    runtime::OleColor XPColor_Hover() const { return xpHover_; }
    void XPColor_Hover(runtime::OleColor c);

    // The face for the current state, and its parts.
    void DrawFace(HDC dc);
    void PaintButtonFace(HDC dc, bool pressedMode, bool hoverRing);
    // The window shape: the client rectangle less three pixels at each corner.
    void MakeRoundRegion();

protected:
    void PaintFace(HDC dc) override { DrawFace(dc); }
    void SizeForNewPicture() override { pictureWidth_ = pictureHeight_ = 16; }
    void AfterResize() override { MakeRoundRegion(); }
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;

private:
    runtime::OleColor xpPressed_ = 0xE4AD89;
    runtime::OleColor xpHover_ = 0x30B3F8;
    bool showBorderOnFocus_ = true;
};

}  // namespace controls
