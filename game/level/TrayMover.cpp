#include "game/level/TrayMover.h"

#include "game/level/UIManager.h"

namespace game {

void TrayMover::onMouseDown() {
    if (UIManager::instance) UIManager::instance->TrayMoveable(false);
}

void TrayMover::onMouseUp() {
    if (UIManager::instance) UIManager::instance->TrayMoveable(true);
}

}  // namespace game
