/*
 * Writes the frame cap into the running clock during awake.
 */
#include "game/diag/TargetFrameRate.h"

#include "engine/scene/runtime.h"

namespace game {

void TargetFrameRate::awake() {
    engine::Runtime::current().clock().targetFrameRate = kFramesPerSecond;
}

}  // namespace game
