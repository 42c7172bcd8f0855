#pragma once
// The sparkle burst where an object is found: a short spray of golden discs in the world, over
// the scene's sprites, that fades in under half a second and removes itself. Nothing in it takes
// a press. Reduced motion shows none.
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

inline constexpr const char* kFindSparkleName = "FindSparkle";
inline constexpr float kFindSparkleSeconds = 0.45f;
inline constexpr int kFindSparkleDiscs = 16;

// The burst's object, or nullptr when reduced motion is on.
engine::GameObject* burstFindSparkle(engine::Vec2 worldPoint);

}  // namespace game
