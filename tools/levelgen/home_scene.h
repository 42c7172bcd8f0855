#pragma once
// The home scene (build index 0): the loading screen, the home menu with the level list and the
// bottom bar, the locked-level popup, the settings panel, the cloud cover shown while a level
// opens, the home music and the controllers; the persistent cloud object is added beside them
// (cloud_objects.h).
#include <nlohmann/json.hpp>

namespace levelgen {

nlohmann::json homeScene();

}  // namespace levelgen
