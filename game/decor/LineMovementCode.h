#pragma once
// Moves in a straight line to point1 when it starts and removes its object on arrival there.
// MoveTo sends it toward any position; arriving elsewhere than point1 just ends the move.
#include <string>

#include "engine/scene/component.h"

namespace game {

class LineMovementCode : public engine::Component {
public:
    engine::Ref<engine::GameObject> point0, point1;  // set in the scene
    // Template of a repeat of the line from point0. The arriving object removes itself, so no
    // repeat is made; kept so scenes that name one still load.
    std::string spritePrefab;
    float speed = 2;  // world units per second

    void start() override;
    void reflect(engine::Fields& f) override;

    // Starts a move toward the position, in place of any move under way.
    void MoveTo(engine::Vec3 targetPosition);

private:
    engine::Routine moveRoutine(engine::Vec3 target);

    engine::RoutineHandle move_;
};

}  // namespace game
