/*
 * Saves the world rotation in start and writes it back in lateUpdate, undoing any turn made since.
 */
#include "game/decor/Cabin.h"

namespace game {

void Cabin::reflect(engine::Fields& f) {
    f.field("initialRotation", initialRotation);
}

void Cabin::start() {
    initialRotation = gameObject().rotation();
}

void Cabin::lateUpdate() {
    gameObject().setRotation(initialRotation);
}

}  // namespace game
