#pragma once
// A level scene is named "Level <n>", or "Level <n>.<v>" for variant v of level n. The level's
// own rules (which tutorial it carries) go by n, whichever layout is played.
#include <string_view>

namespace game {

// True for "Level <level>" and for the name of any of its variants, "Level <level>.<v>".
bool isSceneOfLevel(std::string_view sceneName, int level);

}  // namespace game
