#pragma once
// Reading a stored JSON number as a C++ number type without overflow or silent conversion.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/scene/fields.h"

namespace engine::detail {

// The number in `in` as a T that holds it: integers whole and in T's range, floating-point
// values within T's finite range. Nothing for anything else, so a stored 1e10 never becomes
// INT_MIN and 1e308 never becomes an infinite float.
template <class T>
std::optional<T> numberAs(const Json& in) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_integral_v<T>) {
        if (in.is_number_unsigned()) {
            const auto v = in.get<uint64_t>();
            if (std::in_range<T>(v)) return static_cast<T>(v);
        } else if (in.is_number_integer()) {
            const auto v = in.get<int64_t>();
            if (std::in_range<T>(v)) return static_cast<T>(v);
        } else if (in.is_number_float()) {
            const double v = in.get<double>();
            constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double pastHighest = static_cast<double>(std::numeric_limits<T>::max()) + 1;
            if (std::trunc(v) == v && v >= lowest && v < pastHighest) return static_cast<T>(v);
        }
        return std::nullopt;
    } else {
        if (!in.is_number()) return std::nullopt;
        const double v = in.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(v);
    }
}

}  // namespace engine::detail
