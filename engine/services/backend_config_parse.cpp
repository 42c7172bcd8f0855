#include "engine/services/backend_config_parse.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace engine {
namespace {
// An object of plain values nests one level; the rest is headroom for a clear error message
// about a nested value instead of a depth refusal.
constexpr int kMaxConfigDepth = 4;
}  // namespace

std::optional<std::map<std::string, std::string>> parseRemoteConfig(std::string_view body,
                                                                    std::string* error) {
    if (body.size() > kMaxRemoteConfigBytes) {
        *error = "the body is larger than " + std::to_string(kMaxRemoteConfigBytes) + " bytes";
        return std::nullopt;
    }
    auto parsed = parseJsonText<nlohmann::json>(body, kMaxConfigDepth, error);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        *error = "the body is not a JSON object of key to text";
        return std::nullopt;
    }
    if (parsed->size() > kMaxRemoteConfigKeys) {
        *error = "more than " + std::to_string(kMaxRemoteConfigKeys) + " keys";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : parsed->items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            values[key] = value.dump();
        else {
            *error = "the value of '" + key + "' is " + value.type_name() + ", not text";
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace engine
