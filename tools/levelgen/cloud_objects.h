#pragma once
// The start-up scene's persistent cloud components, added to whatever scene 0 holds.
#include <nlohmann/json.hpp>

namespace levelgen {

nlohmann::json withCloudObjects(nlohmann::json startScene);

}  // namespace levelgen
