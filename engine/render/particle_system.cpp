/*
 * Emits, moves and ages particles on the CPU. update first advances and removes live particles,
 * then, while playing, turns the rate into whole particles and passes them to emit, which burst
 * also uses.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/runtime.h"

namespace engine {

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    playing_ = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    // Drops the owed fraction, so a later play starts counting from zero.
    pending_ = 0;
}

void ParticleSystem::burst(int count) {
    emit(count);
}

void ParticleSystem::emit(int count) {
    // Centred on the object's +y: a spread of 90 reaches 45 degrees to either side.
    std::uniform_real_distribution<float> offset(-spreadDegrees / 2, spreadDegrees / 2);
    Vec2 origin = gameObject().position().xy();
    float baseAngle = gameObject().rotation() + 90;  // +y of the object
    // Particles beyond maxParticles are dropped, not postponed: with 495 live and a limit of 500,
    // a burst of 10 adds 5.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float angle = (baseAngle + offset(random_)) * kDegToRad;
        particles_.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * speed, 0});
    }
}

void ParticleSystem::update() {
    float dt = Time::deltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Runs before the playing test so that live particles finish after stop, and before emit so
    // that expired ones make room.
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    if (!playing_) return;
    pending_ += rate * dt;
    // The fraction carries over between frames: rate 10 at 0.016 s owes 0.16 a frame, so the
    // seventh frame emits one and keeps 0.12.
    int whole = static_cast<int>(pending_);
    pending_ -= static_cast<float>(whole);
    emit(whole);
}

float ParticleSystem::sizeAt(const Particle& p) const {
    return lerp(startSize, endSize, clamp01(p.age / lifetime));
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return Color::lerp(startColor, endColor, clamp01(p.age / lifetime));
}

void ParticleSystem::reflect(Fields& f) {
    f.field("rate", rate)
        .field("lifetime", lifetime)
        .field("speed", speed)
        .field("startSize", startSize)
        .field("endSize", endSize)
        .field("startColor", startColor)
        .field("endColor", endColor)
        .field("spreadDegrees", spreadDegrees)
        .field("maxParticles", maxParticles)
        .field("playOnAwake", playOnAwake);
    f.method("Play", &ParticleSystem::play).method("Stop", &ParticleSystem::stop);
}

}  // namespace engine
