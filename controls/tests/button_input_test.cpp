// The shared push-button input steps, on the smallest button that plugs them in.
#include <windows.h>

#include <gtest/gtest.h>

#include "controls/common/button_input.h"
#include "controls/tests/button_table.h"
#include "runtime/controls/tests/test_util.h"

namespace {

// Draws one colour per look, nothing else.
class ProbeButton : public runtime::UserControl, public controls::ButtonEvents {
public:
    explicit ProbeButton(runtime::Form& form) : UserControl(form) { ScaleMode(runtime::vbPixels); }
    bool Hovering() const { return input_.Hovering(); }
    int repaints = 0;

protected:
    void UserControl_InitProperties() override { Repaint(); }
    void UserControl_MouseDown(int b, int s, float x, float y) override { input_.MouseDown(b, s, x, y); }
    void UserControl_MouseMove(int b, int s, float x, float y) override { input_.MouseMove(b, s, x, y); }
    void UserControl_MouseUp(int b, int s, float x, float y) override { input_.MouseUp(b, s, x, y); }
    void UserControl_DblClick() override { input_.DblClick(); }
    void UserControl_KeyDown(int& k, int s) override { input_.KeyDown(k, s); }
    void UserControl_KeyPress(int& k) override { input_.KeyPress(k); }
    void UserControl_KeyUp(int& k, int s) override { input_.KeyUp(k, s); }
    void UserControl_AccessKeyPress(int k) override { input_.AccessKeyPress(k); }
    void UserControl_GotFocus() override { input_.GotFocus(); }
    void UserControl_LostFocus() override { input_.LostFocus(); }

private:
    void Repaint() {
        ++repaints;
        AutoRedraw(true);
        runtime::OleColor c = input_.Pressed() ? 0xFF0000 : input_.Hovering() ? 0x00FF00 : 0x0000FF;
        Box(0, 0, ScaleWidth(), ScaleHeight(), c, true);
        AutoRedraw(false);
    }
    controls::ButtonInput input_{*this, *this, [this] { Repaint(); }};
};

class ButtonInputTest : public ctltest::Fixture {};

TEST_F(ButtonInputTest, MessageSequencesGiveTheLookAndTheEvents) {
    buttontest::RunInputTable<ProbeButton>([](const ProbeButton& b) { return b.Hovering(); });
}

}  // namespace
