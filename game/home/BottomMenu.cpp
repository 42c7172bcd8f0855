#include "game/home/BottomMenu.h"

#include <string>

#include "engine/core/log.h"

namespace game {

void BottomMenu::LoadMode(int buildIndex) {
    engine::Log::info("LOCKED_MODE " + std::to_string(buildIndex));
}

}  // namespace game
