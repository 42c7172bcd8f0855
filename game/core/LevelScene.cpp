/*
 * Matches "Level 1" and "Level 1.2" to level 1, but not "Level 10".
 */
#include "game/core/LevelScene.h"

#include <string>

namespace game {

bool isSceneOfLevel(std::string_view sceneName, int level) {
    const std::string plain = "Level " + std::to_string(level);
    return sceneName == plain || sceneName.starts_with(plain + ".");
}

}  // namespace game
