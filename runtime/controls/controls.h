// The controls runtime in one include: pictures, fonts, property bags, the user-control base,
// picture boxes, frames, windowless controls, standard and common controls, control arrays.
#pragma once
#include "runtime/controls/canvas.h"
#include "runtime/controls/commonctl.h"
#include "runtime/controls/controlarray.h"
#include "runtime/controls/font.h"
#include "runtime/controls/listview.h"
#include "runtime/controls/picture.h"
#include "runtime/controls/picturebox.h"
#include "runtime/controls/propertybag.h"
#include "runtime/controls/standard.h"
#include "runtime/controls/treeview.h"
#include "runtime/controls/usercontrol.h"
#include "runtime/controls/windowless.h"
