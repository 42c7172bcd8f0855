#pragma once
// Enums written in scene files by name: one list of names in the enum's order serves reading and
// writing. Anything but one of the names is a type error naming `expected`.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

#include "engine/scene/fields.h"

namespace engine::detail {

template <class E, size_t N>
void readEnumName(const Json& in, E& value, const char* const (&names)[N], LoadContext& ctx,
                  const char* field, const char* expected) {
    if (in.is_string()) {
        const auto& text = in.get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i) {
            if (text == names[i]) {
                value = static_cast<E>(i);
                return;
            }
        }
    }
    typeError(ctx, field, expected);
}

template <class E, size_t N>
void writeEnumName(Json& out, E value, const char* const (&names)[N]) {
    out = names[static_cast<size_t>(value)];
}

}  // namespace engine::detail
