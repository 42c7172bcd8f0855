/*
 * start() does the one job, hiding the pointer on a touch screen, and update() then removes the
 * object.
 */
#include "game/level/MouseManager.h"

#include "engine/input/input.h"
#include "engine/scene/runtime.h"

namespace game {

void MouseManager::reflect(engine::Fields& f) {
    f.field("mouseCursor", mouseCursor);
}

void MouseManager::start() {
    if (engine::Input::touchScreen()) engine::Input::setCursorVisible(false);
}

void MouseManager::update() {
    engine::destroy(gameObject());
}

}  // namespace game
