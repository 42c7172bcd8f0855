#pragma once
// Marks the object that holds the level's hidden objects; it has no behaviour.
#include "engine/scene/component.h"

namespace game {

class HiddenObjectsController : public engine::Component {};

}  // namespace game
