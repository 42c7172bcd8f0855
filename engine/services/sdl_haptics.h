#pragma once
// SDL's haptics: the first device that can rumble. SDL must be initialised.
#include <memory>

#include "engine/services/haptics.h"

namespace engine {

// Null when the machine has no device that can rumble.
std::unique_ptr<Haptics> openSdlHaptics();

}  // namespace engine
