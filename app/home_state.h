#pragma once
// What the player sees of the home scene, for dump-state: the loading screen, every entry of the
// level list, the locked popup, the settings panel and the open panels.
#include <nlohmann/json.hpp>

namespace app {

// The home scene's fields, null when the home scene is not open.
nlohmann::ordered_json homeState();

}  // namespace app
