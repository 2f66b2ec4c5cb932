// SubLoad's entry: the program's start (Main).
#pragma once
#include <windows.h>

#include <string>

#include "startup/settings.h"

namespace SubLoad {

// The program's start. Returns false when the command line's file went to a running copy (the
// process then ends without a window); true once the main window shows and the association is
// checked.
bool Main();

}  // namespace SubLoad
