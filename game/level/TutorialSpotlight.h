#pragma once
// The tutorials' spotlight: while the first-level tutorial waits for its first find, and while
// the animated-object tutorial's overlay shows, the scene is dimmed around its object and a ring
// pulses on it, following the camera's flight. The dim is four bands around a square and, over
// the square, a picture in the dim's colour that is clear in the ring's circle: the light is
// round, and the one blended picture covers the square's pixels only. Nothing in it takes a
// press, so the tap still reaches the object. The ring is a picture centred
// on the object; high contrast swaps it for a thicker double ring. On a HUD object laid over the
// whole canvas, under the tray and the buttons.
#include "engine/scene/component.h"

#include <string>

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class TutorialSpotlight : public engine::Component {
public:
    static constexpr float kHoleRadius = 1.1f;       // world units around the object's centre
    static constexpr float kPulsesPerSecond = 1.2f;  // the ring grows and shrinks this often
    static constexpr float kPulseScale = 0.12f;      // by this fraction of its size

    engine::Ref<engine::GameObject> cover;  // the bands and the ring, shown while a target is
    engine::Ref<engine::RectTransform> below, above, left, right;
    engine::Ref<engine::RectTransform> hole;  // the square between the bands
    engine::Ref<engine::RectTransform> ring;
    engine::Ref<engine::Image> ringPicture;      // stretched over the ring's square
    std::string ringSprite, contrastRingSprite;  // its picture, without and with high contrast

    // The object the spotlight shows now; nullptr while no tutorial points at one.
    static engine::GameObject* target();

    void lateUpdate() override;
    void reflect(engine::Fields& f) override;

private:
    void layOut(engine::Vec2 centre, float radius);
    float pulseSeconds_ = 0;
};

}  // namespace game
