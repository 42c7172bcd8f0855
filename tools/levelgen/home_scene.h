#pragma once
// The placeholder home scene (build index 0): a camera, a UI canvas and one "Play" button whose
// onClick calls OpenLevel1 on the scene's PlaceholderHome component.
#include <nlohmann/json.hpp>

namespace levelgen {

nlohmann::json homeScene();

}  // namespace levelgen
