// Box: a container panel framed by four one-pixel lines (picture boxes) that stay on its edges.
#pragma once
#include "runtime/controls/picture_box.h"
#include "runtime/controls/user_control.h"

namespace controls {

class Box : public runtime::UserControl {
public:
    explicit Box(runtime::Form& form, runtime::Control* container = nullptr);

    bool Enabled() const { return UserControl::Enabled(); }
    void Enabled(bool on) { UserControl::Enabled(on); }
    runtime::OleColor BackColor() const { return UserControl::BackColor(); }
    void BackColor(runtime::OleColor c);
    // The gets give the top line's colour, the left line's for LRlinecolor.
    runtime::OleColor AllLineColor() const { return Picture4.BackColor(); }
    void AllLineColor(runtime::OleColor c);
    runtime::OleColor udlinecolor() const { return Picture4.BackColor(); }
    void udlinecolor(runtime::OleColor c);
    runtime::OleColor LRlinecolor() const { return Picture1.BackColor(); }
    void LRlinecolor(runtime::OleColor c);

    runtime::PictureBox Picture1{Parent(), this};  // left line
    runtime::PictureBox Picture2{Parent(), this};  // bottom line
    runtime::PictureBox Picture3{Parent(), this};  // right line
    runtime::PictureBox Picture4{Parent(), this};  // top line

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override;
};

}  // namespace controls
