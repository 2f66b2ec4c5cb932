// The controls runtime in one include: pictures, fonts, property bags, the user-control base,
// picture boxes, frames, windowless controls, standard and common controls, control arrays.
#pragma once
#include "runtime/controls/canvas.h"
#include "runtime/controls/common_controls.h"
#include "runtime/controls/control_array.h"
#include "runtime/controls/font.h"
#include "runtime/controls/list_view.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/property_bag.h"
#include "runtime/controls/standard.h"
#include "runtime/controls/tree_view.h"
#include "runtime/controls/user_control.h"
#include "runtime/controls/windowless.h"
#include "runtime/forms/picture.h"
