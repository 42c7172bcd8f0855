#pragma once
// The magnet booster, spawned from UIManager's `magnet` template: when activated it catches up to
// three unfound hidden objects within reach, gives them physics bodies for its point effector to
// pull in for three seconds, shrinks and fades away, and then collects them all as taps would.
// Before activation (only when the spawner does not activate it at once) the player can drag it
// or tap the scene to move it.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Camera;
class ParticleSystem;
class PointEffector2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class HiddenObjects;

class Magnet : public engine::Component {
public:
    static constexpr float kReach = 200;  // world units around the magnet
    static constexpr int kMaxCaught = 3;
    static constexpr float kPullSeconds = 3;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFadeStartScale = 1.2f;  // the magnet jumps to this before it shrinks

    engine::Ref<engine::SpriteRenderer> spriteRenderer;    // taken at activation
    engine::Ref<engine::PointEffector2D> pointEffector2D;  // off until activation
    float lerpSpeed = 12;                                  // follow rate per second while dragged
    // Analytics list of the caught objects: "id1", "id2", ... -> the object's index number.
    std::map<std::string, int> objsByMagnet;
    engine::Vec3 magnetPos;  // where the magnet stands; the HUD puts activateButton under it
    int whatIsObjects = 0;   // layer mask of the hidden objects' colliders
    engine::Ref<engine::ParticleSystem> shockEffects;  // played at activation
    std::vector<engine::Ref<HiddenObjects>> objects;   // caught, in catch order
    int index = 1;                                     // one more than the number caught so far
    bool isDragging = false;
    bool isActivated = false;  // from then on the pointer is ignored
    bool moving = false;       // the camera's drag flag while the pointer is held
    engine::Ref<engine::Camera> cam;

    void awake() override;
    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    // A copy of the (inactive) template, shown at the point, its magnetPos there; nullptr when
    // the template has no Magnet or cannot be copied.
    static Magnet* spawn(const engine::GameObject& magnetTemplate, engine::Vec3 at);
    // Catches the objects and starts the pull, the fade and the collection.
    void Activated();

private:
    void catchObjects();
    void catchObject(engine::GameObject& hidden);
    engine::Routine disappear();
    void collectCaught();
    void collect(HiddenObjects& caught);
    void reportUse() const;
    void followPointer();
    engine::Vec3 pointerWorld() const;
};

}  // namespace game
