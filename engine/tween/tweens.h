#pragma once
// Tweens of an object's transform: scale (local), move and jump (world position). Each returns
// a handle to chain setEase() and onComplete() on, to keep, kill or co_await.
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;

class Tweens {
public:
    static Tween scale(GameObject& object, Vec2 to, float seconds);
    static Tween move(GameObject& object, Vec3 to, float seconds);
    // x and z go straight to the target; y adds numJumps arcs of jumpPower world units each
    // on top of the straight line. The ease shapes the whole flight.
    static Tween jump(GameObject& object, Vec3 to, float jumpPower, int numJumps, float seconds);
};

}  // namespace engine
