#pragma once
// The home scene (build index 0): the loading screen, the home menu with the level list and the
// bottom bar, the locked-level popup, the cloud cover shown while a level opens, the home music,
// the controllers, and the persistent cloud object.
#include <nlohmann/json.hpp>

namespace levelgen {

nlohmann::json homeScene();

}  // namespace levelgen
