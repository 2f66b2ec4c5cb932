// For controls that redraw their persistent image from their Paint event (the progress bar, the
// themed container). Drawing on the image asks for another paint, so a redraw inside the paint
// would keep the window due for painting forever: the control burns the CPU and no timer of the
// program ticks any more (a timer message comes only when no paint is due).
#pragma once
#include <functional>

#include "runtime/controls/user_control.h"

namespace controls {

// Runs `draw` (which draws the control's persistent image), takes back the paint the drawing asked
// for and shows the new image at once. For the control's Paint event only.
void RedrawImageInPaint(runtime::UserControl& control, const std::function<void()>& draw);

}  // namespace controls
