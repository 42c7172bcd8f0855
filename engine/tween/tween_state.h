#pragma once
// What a tween animates and how far it has come. Internal to the tween module.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

struct TweenState {
    enum class Property { LocalScale, Position, JumpPosition };

    Ref<GameObject> target;
    Property property = Property::Position;
    Vec3 to;
    Vec3 from;            // read from the object at the first advance
    float duration = 0;   // seconds
    float jumpPower = 0;  // world units above the straight line, per jump
    int numJumps = 1;
    Ease ease = Ease::OutQuad;
    std::optional<AnimationCurve> curve;
    std::vector<std::function<void()>> onComplete;

    uint64_t createdFrame = 0;
    double elapsed = 0;
    bool started = false;
    bool complete = false;
    bool ended = false;  // complete, killed or lost its object

    float easedProgress(float t) const;
    void captureStart(GameObject& object);
    void apply(GameObject& object, float eased) const;
};

}  // namespace engine
