// The event a control fires to tell its form that something happened to it.
// User-interface thread.
#pragma once

#include <functional>

#include "lumbra/controls/control.h"

namespace lumbra {

using TNotifyEvent = std::function<void(controls::Control* sender)>;

}  // namespace lumbra
