#pragma once
// The remote configuration's body: a JSON object of key to text value. Numbers and booleans are
// taken as their JSON text; any other value, a body that does not parse, one larger than
// kMaxRemoteConfigBytes or nesting deeper than an object of values, is refused.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kMaxRemoteConfigBytes = size_t{256} << 10;  // 256 KiB
inline constexpr size_t kMaxRemoteConfigKeys = 4096;

// The values, or nothing with *error set to the reason.
std::optional<std::map<std::string, std::string>> parseRemoteConfig(std::string_view body,
                                                                    std::string* error);

}  // namespace engine
