#pragma once
// The compass booster's HUD panel: while active, for 15 s, its needle points from the screen
// centre toward the unfound hidden object nearest that centre, and a label counts the seconds
// down. The HUD activates it; it closes itself and frees the boosters.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Animator;
class Camera;
class Text;
}  // namespace engine

namespace game {

class CompassUI : public engine::Component {
public:
    static constexpr float kDuration = 15;          // seconds the needle shows
    static constexpr float kClosingSeconds = 0.5f;  // the "END" animation

    engine::Ref<engine::GameObject> needle;  // drawn pointing up at rotation 0
    engine::Ref<engine::Animator> animator;  // triggers "START" and "END"
    std::vector<float> radii;
    int whatIsObject = 0;
    engine::Ref<engine::Text> timerText;
    float timer = kDuration;                 // seconds left
    engine::Ref<engine::GameObject> target;  // the hidden object, or its animated holder
    engine::Vec3 centerPoint;                // world point of the screen centre
    engine::Ref<engine::Camera> cam;

    void start() override;
    void onEnable() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    void FindTarget();

private:
    engine::Routine countdown();
    void pointNeedle();
    engine::Vec3 screenCentre() const;
    void reportUse(bool adWatched) const;

    engine::RoutineHandle countdown_;
};

}  // namespace game
