/*
 * Turns a tween's normalised time into a value on its object. captureStart() has to run before the
 * first apply(), which blends from the captured start to the end value.
 */
#include "engine/tween/tween_state.h"

#include <cmath>

namespace engine {

float TweenState::easedProgress(float t) const {
    return curve ? curve->evaluate(t) : evaluateEase(ease, t);
}

void TweenState::captureStart(GameObject& object) {
    from = property == Property::LocalScale ? Vec3{object.localScale()} : object.position();
    started = true;
}

void TweenState::apply(GameObject& object, float eased) const {
    Vec3 value = Vec3::lerp(from, to, eased);
    switch (property) {
        case Property::LocalScale:
            object.setLocalScale(value.xy());
            return;
        case Property::Position:
            object.setPosition(value);
            return;
        case Property::JumpPosition: {
            // Each jump is a parabola 4h·s(1 − s) over its share s of the eased progress.
            float phase = clamp01(eased) * static_cast<float>(numJumps);
            float s = phase - std::floor(phase);
            // With jumpPower 2 and two jumps, eased 0.25 gives phase 0.5, s 0.5 and a lift of 2.
            // At eased 1 the phase is whole, so s and the lift are 0.
            value.y += jumpPower * 4 * s * (1 - s);
            object.setPosition(value);
            return;
        }
    }
}

}  // namespace engine
