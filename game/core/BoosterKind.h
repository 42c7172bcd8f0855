#pragma once
// Booster kinds. The ids appear in analytics and tallies; the names are the preference keys of
// the counts and the reward kinds of rewarded ads.
#include <string_view>

namespace game {

enum class BoosterKind { None = 0, Magnet = 1, Compass = 2, Magnifier = 3 };

constexpr int boosterId(BoosterKind kind) {
    return static_cast<int>(kind);
}

// "" for None.
constexpr std::string_view boosterName(BoosterKind kind) {
    switch (kind) {
        case BoosterKind::Magnet:
            return "Magnet";
        case BoosterKind::Compass:
            return "Compass";
        case BoosterKind::Magnifier:
            return "Magnifier";
        case BoosterKind::None:
            break;
    }
    return "";
}

}  // namespace game
