// The small dialogs' window and button values, as the commands folder names them.
#pragma once
#include "controls/buttons/dialog_window.h"

namespace commands {

using controls::ButtonValues;
using controls::DialogButtonFont;
using controls::DialogWindow;
using controls::SetClientSize;

}  // namespace commands
