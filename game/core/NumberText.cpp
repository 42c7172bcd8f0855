/*
 * Formats floats through to_chars, which ignores the locale.
 */
#include "game/core/NumberText.h"

#include <charconv>

namespace game {

std::string shortestText(float value) {
    // Any float's shortest form fits; to_chars adds no terminator, hence the end pointer.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace game
