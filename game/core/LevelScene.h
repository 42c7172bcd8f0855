#pragma once
// A level scene is named "Level <n>", or "Level <n>.<v>" for variant v of level n. The level's
// own rules (which tutorial it carries) go by n, whichever layout is played.
#include <string_view>

namespace game {

// n for "Level <n>" or "Level <n>.<v>"; 0 for any other name.
int levelNumberOfScene(std::string_view sceneName);

}  // namespace game
