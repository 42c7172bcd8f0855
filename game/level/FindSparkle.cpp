#include "game/level/FindSparkle.h"

#include "engine/render/particle_system.h"
#include "engine/scene/runtime.h"
#include "game/core/Accessibility.h"

namespace game {

engine::GameObject* burstFindSparkle(engine::Vec2 worldPoint) {
    if (accessibility::reducedMotion()) return nullptr;
    engine::Runtime& runtime = engine::Runtime::current();
    engine::GameObject& burst = runtime.createObject(kFindSparkleName);
    burst.setPosition(worldPoint);
    auto& discs = burst.addComponent<engine::ParticleSystem>();
    discs.playOnAwake = false;
    discs.stop();
    discs.lifetime = kFindSparkleSeconds;
    discs.speed = 2.4f;  // world units per second: about an object's width by the end
    discs.startSize = 0.32f;
    discs.endSize = 0.06f;
    discs.startColor = {1.0f, 0.92f, 0.5f, 1.0f};
    discs.endColor = {1.0f, 1.0f, 0.85f, 0.0f};
    discs.maxParticles = kFindSparkleDiscs;
    discs.burst(kFindSparkleDiscs);
    runtime.destroy(&burst, kFindSparkleSeconds);
    return &burst;
}

}  // namespace game
