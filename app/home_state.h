#pragma once
// What the player sees of the home scene, for dump-state: the loading screen, every entry of the
// level list, the locked popup, and the home panels shown.
#include <nlohmann/json.hpp>

namespace app {

// The home scene's fields, null when the home scene is not open.
nlohmann::ordered_json homeState();
// The names of the home scene's panels shown now; empty outside the home scene.
nlohmann::ordered_json homePanels();

}  // namespace app
