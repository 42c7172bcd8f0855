#pragma once
// Simple CPU particles in world space: emitted at the object's position in random directions,
// moving at a constant speed, with size and colour blended from start to end over their life;
// drawn as soft discs.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

struct Particle {
    Vec2 position;  // world units
    Vec2 velocity;  // world units per second
    float age = 0;  // seconds
};

class ParticleSystem : public Component {
public:
    float rate = 10;         // particles per second while playing
    float lifetime = 1;      // seconds
    float speed = 1;         // world units per second
    float startSize = 0.2f;  // world units across
    float endSize = 0.2f;
    Color startColor;
    Color endColor{1, 1, 1, 0};
    float spreadDegrees = 360;  // cone around +y that directions are drawn from
    int maxParticles = 500;
    bool playOnAwake = true;

    void play();
    void stop();  // stops emitting; live particles finish their life
    bool isPlaying() const { return playing_; }
    void burst(int count);
    void clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    void awake() override;
    void update() override;
    void reflect(Fields& f) override;

private:
    void emit(int count);

    std::vector<Particle> particles_;
    std::minstd_rand random_{12345};
    float pending_ = 0;  // fractional particles owed to the emission rate
    bool playing_ = false;
};

}  // namespace engine
