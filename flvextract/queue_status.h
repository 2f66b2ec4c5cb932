// Whether the thread's queue holds work that must not wait for a long loop to end.
#pragma once

namespace modAPI {

// Keyboard input, mouse buttons, posted or sent messages, paint requests or hot keys are waiting;
// mouse moves and timers alone do not count. The dialog pumps messages only then, so a long
// extraction is not slowed by idle pumping. Windows only.
bool InputPending();

}  // namespace modAPI
