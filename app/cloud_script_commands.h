#pragma once
// The cloud component's state as dump-state reports it: null when there is no FirebaseManager.
#include <nlohmann/json.hpp>

namespace app {

nlohmann::ordered_json cloudState();

}  // namespace app
