#pragma once
// Marks the magnifier's lens (ZoomAndPan's magnifyEffect template), by which other components
// find the lens in the scene.
#include "engine/scene/component.h"

namespace game {

class ZoomEffectScript : public engine::Component {};

}  // namespace game
