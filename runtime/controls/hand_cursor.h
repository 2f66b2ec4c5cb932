// The system's hand pointer as a picture, for the controls that show it over what can be clicked
// (picture buttons, sliders, link labels): MousePointer vbCustom with this as MouseIcon.
#pragma once
#include "runtime/forms/picture.h"

namespace runtime {

// An icon picture of the system's IDC_HAND cursor. The cursor is the system's shared one, so the
// picture does not destroy it; every call gives a new picture object.
Picture HandCursorPicture();

}  // namespace runtime
