#pragma once
// A stored preference: one of three value kinds, named as in the prefs table's `kind` column.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class PrefKind { Int, Float, Text };

// The alternatives are in PrefKind's order, so index() is the kind.
using PrefValue = std::variant<std::int32_t, float, std::string>;

inline PrefKind kindOf(const PrefValue& value) {
    return static_cast<PrefKind>(value.index());
}

inline const char* toString(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::Text:
            return "text";
    }
    return "?";
}

inline std::optional<PrefKind> parsePrefKind(std::string_view name) {
    if (name == "int") return PrefKind::Int;
    if (name == "float") return PrefKind::Float;
    if (name == "text") return PrefKind::Text;
    return std::nullopt;
}

}  // namespace engine
