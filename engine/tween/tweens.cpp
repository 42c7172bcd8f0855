/*
 * Builds tween states for an object and hands them to the current runtime's runner. The public
 * calls fill a state through describe() and pass it to start(), which stamps the frame and shares
 * the state between runner and handle. The module creates the runner and has it advanced as a
 * frame system.
 */
#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/modules.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tween_state.h"

namespace engine {
namespace {

std::shared_ptr<TweenState> describe(GameObject& object, TweenState::Property property, Vec3 to,
                                     float seconds) {
    auto state = std::make_shared<TweenState>();
    state->target = &object;
    state->property = property;
    state->to = to;
    // Negative seconds count as 0, which finishes at the first advance.
    state->duration = std::max(seconds, 0.0f);
    return state;
}

Tween start(std::shared_ptr<TweenState> state) {
    TweenRunner* runner = TweenRunner::current();
    if (!runner || !Runtime::exists()) {
        Log::error("A tween was asked for outside a runtime with tweens installed");
        // No runner will advance this state, so it is marked ended here, but not complete.
        state->ended = true;
        return Tween(std::move(state));
    }
    // advance() compares this stamp with its own frame to leave the tween alone until the next
    // one.
    state->createdFrame = Runtime::current().clock().frameCount;
    runner->add(state);
    return Tween(std::move(state));
}

}  // namespace

Tween Tweens::scale(GameObject& object, Vec2 to, float seconds) {
    return start(describe(object, TweenState::Property::LocalScale, Vec3{to}, seconds));
}

Tween Tweens::move(GameObject& object, Vec3 to, float seconds) {
    return start(describe(object, TweenState::Property::Position, to, seconds));
}

Tween Tweens::jump(GameObject& object, Vec3 to, float jumpPower, int numJumps, float seconds) {
    auto state = describe(object, TweenState::Property::JumpPosition, to, seconds);
    state->jumpPower = jumpPower;
    // With 0 jumps the phase would stay 0 and the arc would vanish.
    state->numJumps = std::max(numJumps, 1);
    return start(std::move(state));
}

const Module tweenModule{"tweens", nullptr, [](Runtime& rt) {
                             // The lambda's shared_ptr keeps the runner alive; constructing it
                             // also sets TweenRunner::current().
                             auto runner = std::make_shared<TweenRunner>();
                             rt.installSystem(FrameStep::Tweens, [runner](Runtime& r) {
                                 runner->advance(r.clock().deltaTime, r.clock().frameCount);
                             });
                         }};

}  // namespace engine
