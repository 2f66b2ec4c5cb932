// The shared push-button input steps, on the smallest button that plugs them in.
#include <windows.h>

#include <gtest/gtest.h>

#include "controls/common/button_input.h"
#include "controls/tests/button_table.h"
#include "runtime/controls/tests/test_util.h"

namespace {

// Draws one colour per look, nothing else.
class ProbeButton : public controls::ButtonControl {
public:
    explicit ProbeButton(runtime::Form& form) : ButtonControl(form) { ScaleMode(runtime::vbPixels); }

protected:
    void UserControl_InitProperties() override { InputChanged(); }
    void InputChanged() override {
        AutoRedraw(true);
        runtime::OleColor c = Pressed() ? 0xFF0000 : Hovering() ? 0x00FF00 : 0x0000FF;
        Box(0, 0, ScaleWidth(), ScaleHeight(), c, true);
        AutoRedraw(false);
    }
};

class ButtonInputTest : public ctltest::Fixture {};

TEST_F(ButtonInputTest, MessageSequencesGiveTheLookAndTheEvents) {
    buttontest::RunInputTable<ProbeButton>([](const ProbeButton& b) { return b.Hovering(); });
}

}  // namespace
