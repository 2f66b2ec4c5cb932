// FlatCmd: the flat toolbar button. The dialog button without its painted face: the background
// colour, optionally the parent form's picture under it, and optionally a thin raised or sunken
// border. Its caption is drawn as far as the ANSI rule of the old toolbar goes: the longest
// leading part whose ANSI bytes fit into the caption's character count ("开始  " shows "开始").
#pragma once
#include "controls/buttons/dialog_button.h"

namespace controls {

class FlatCmd : public DialogButtonBase {
public:
    explicit FlatCmd(runtime::Form& form, runtime::Control* container = nullptr);

    bool NoBorderEffect() const { return noBorderEffect_; }
    void NoBorderEffect(bool on);

    std::wstring DrawnCaption() const override;
    void CopyParentBackground(HDC dc);
    void DrawBorder(HDC dc);

protected:
    void PaintFace(HDC dc) override;
    void SizeForNewPicture() override {
        pictureWidth_ = origW_;
        pictureHeight_ = origH_;
    }
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;

private:
    bool noBorderEffect_ = false;
};

}  // namespace controls
