#pragma once
// A true/false setting; absent or of another kind reads false.
#include <nlohmann/json.hpp>

#include "engine/services/settings.h"

namespace game {

inline bool settingFlag(const char* key) {
    const auto& all = engine::Settings::all();
    const auto value = all.find(key);
    return value != all.end() && value->is_boolean() && value->get<bool>();
}

}  // namespace game
