#include "game/decor/StageLightEffect.h"

#include <cmath>

#include "engine/scene/runtime.h"
#include "engine/services/device.h"

namespace game {

namespace {
// The signed turn of at most half a circle that takes `from` to `to`, in degrees.
float shortestTurn(float from, float to) {
    return std::remainder(to - from, 360.0f);
}
}  // namespace

void StageLightEffect::reflect(engine::Fields& f) {
    f.field("rotationSpeed", rotationSpeed)
        .field("smoothness", smoothness)
        .field("smallRotationProbability", smallRotationProbability)
        .field("fullRotationProbability", fullRotationProbability)
        .field("rotateOnZ", rotateOnZ)
        .field("initialRotation", initialRotation);
}

void StageLightEffect::start() {
    rotateOnZ = engine::device().range(0, 2) == 0;
    initialRotation = gameObject().rotation();
    startCoroutine(swing());
}

bool StageLightEffect::isSmallSwing(float r, float r2) const {
    if (r < smallRotationProbability) return true;
    return r2 >= fullRotationProbability && !rotateOnZ;
}

float StageLightEffect::chooseTarget() const {
    engine::Device& device = engine::device();
    const float r = device.range(0.0f, 1.0f);
    // The second draw is made only when the first leaves the choice open.
    const bool small = r < smallRotationProbability || isSmallSwing(r, device.range(0.0f, 1.0f));
    const float angle = small ? device.range(-kSmallSwingDegrees, kSmallSwingDegrees)
                              : device.range(0.0f, kFullSwingDegrees);
    return initialRotation + angle;
}

// Eases the rotation the shortest way round, as a spherical interpolation about the view axis
// would.
engine::Routine StageLightEffect::swing() {
    engine::GameObject& self = gameObject();
    while (true) {
        const float target = chooseTarget();
        float elapsed = 0;
        while (elapsed < kSwingSeconds) {
            const float dt = engine::Time::deltaTime();
            const float share = engine::clamp01(smoothness * dt * rotationSpeed);
            const float now = self.rotation();
            self.setRotation(now + shortestTurn(now, target) * share);
            elapsed += dt;
            co_await engine::nextFrame();
        }
        co_await engine::nextFrame();
    }
}

}  // namespace game
