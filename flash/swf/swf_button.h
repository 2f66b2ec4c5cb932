// Buttons as DefineButton, DefineButton2 and DefineButtonCxform store them: the characters of each
// state (up, over, down, hit), the actions of each state change, and the point-in-shape test the
// hit state is checked with. Portable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flash/swf/swf_file.h"
#include "flash/swf/swf_shape.h"

namespace flash::swf {

// The state bits of a button record.
enum ButtonStateBits : uint8_t { kStateUp = 0x01, kStateOver = 0x02, kStateDown = 0x04, kStateHit = 0x08 };

// State changes that run a button's actions (one bit each).
enum ButtonCondition : uint16_t {
    kIdleToOverUp = 1u << 0,
    kOverUpToIdle = 1u << 1,
    kOverUpToOverDown = 1u << 2,
    kOverDownToOverUp = 1u << 3,  // the click
    kOverDownToOutDown = 1u << 4,
    kOutDownToOverDown = 1u << 5,
    kOutDownToIdle = 1u << 6,
    kIdleToOverDown = 1u << 7,  // menu buttons only
    kOverDownToIdle = 1u << 8,  // menu buttons only
};

struct ButtonRecord {
    uint8_t states = 0;
    uint16_t id = 0;
    uint16_t depth = 0;
    Matrix matrix;
    CxForm cx;
};

struct ButtonAction {
    uint16_t conditions = 0;
    const uint8_t* data = nullptr;  // action records, into the movie's body
    size_t size = 0;
};

struct Button {
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
    bool menu = false;  // tracks as a menu item: a press that began elsewhere takes it down too
    // DefineButtonSound's sounds, each as the StartSound it amounts to (its data points into the
    // movie's body; empty for none): over up to idle, idle to over up, over up to over down, over
    // down to over up
    Tag sounds[4];
};

// DefineButton (version 1) or DefineButton2 (2) from the start of the tag: false when it gives no id.
bool ReadButton(const Tag& t, int version, uint16_t& id, Button& out);
// DefineButtonCxform: the colour transform of every record of an earlier DefineButton.
void ApplyButtonCxform(const Tag& t, Button& button);

// DefineButtonSound (from the start of the tag): the sounds of the button's state changes.
void ReadButtonSounds(const Tag& t, Button& button);
// The sound a state change starts (null when none).
const Tag* SoundOfChange(const Button& button, uint16_t condition);

// Whether (x, y), in the shape's own twips, lies in one of its fills (non-zero winding a fill) or
// on one of its lines.
bool ShapeContains(const Shape& s, double x, double y);

}  // namespace flash::swf
