// The X11 back-end of the window interface. User-interface thread.
#pragma once

#include "platform/window.h"

namespace platform {

// Makes child windows of the host's window (or top-level ones) on a Display
// connection of their own, opened from $DISPLAY; fails without a display.
WindowSystem& x11WindowSystem();

// How many X errors of our connections were recorded (and kept from ending the
// host) since the library was loaded.
unsigned long x11ErrorsRecorded();

}  // namespace platform
