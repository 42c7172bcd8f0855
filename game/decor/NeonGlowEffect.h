#pragma once
// A blinking neon sign: its sprite's colour rises and falls over two seconds (glowSpeed 1), and
// every blinkInterval the sign goes dark or lights again, with a point light (a child
// "NeonLight") that shines exactly while the sprite shows.
#include "engine/scene/component.h"

namespace engine {
class PointLight2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class NeonGlowEffect : public engine::Component {
public:
    static constexpr float kLightRadius = 2;  // world units

    float glowSpeed = 1;                                 // of the ping-pong phase per second
    float blinkInterval = 0.5f;                          // seconds
    float lightIntensity = 1;                            // of the point light
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // its own, taken at start
    engine::Color originalColor;
    float timeSinceLastBlink = 0;
    engine::Ref<engine::PointLight2D> neonLight;  // made at start

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void blink();
};

}  // namespace game
