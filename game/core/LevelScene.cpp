#include "game/core/LevelScene.h"

#include <charconv>

namespace game {

int levelNumberOfScene(std::string_view sceneName) {
    constexpr std::string_view kPrefix = "Level ";
    if (!sceneName.starts_with(kPrefix)) return 0;
    const std::string_view rest = sceneName.substr(kPrefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || end == rest.data() || number < 1) return 0;
    const std::string_view after(end, static_cast<size_t>(rest.data() + rest.size() - end));
    if (after.empty()) return number;
    int variant = 0;
    const std::string_view digits = after.substr(1);
    const auto [variantEnd, variantError] =
        std::from_chars(digits.data(), digits.data() + digits.size(), variant);
    const bool wellFormed = after.front() == '.' && variantError == std::errc() &&
                            variantEnd == digits.data() + digits.size() && !digits.empty();
    return wellFormed ? number : 0;
}

}  // namespace game
