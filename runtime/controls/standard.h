// Thin wrappers of the standard Windows controls, one header each: text box, command button,
// check box, option button, combo box, list box, file list box and the two scroll bars.
#pragma once
#include "runtime/controls/buttons.h"
#include "runtime/controls/list_boxes.h"
#include "runtime/controls/native_control.h"
#include "runtime/controls/scroll_bar.h"
#include "runtime/controls/text_box.h"
