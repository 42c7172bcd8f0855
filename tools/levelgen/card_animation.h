#pragma once
// Animation controller of the HUD's tray cards: an "Intro" pop (the card swells and settles
// back) that the level plays on the first cards at its start, then a still "Idle".
#include <nlohmann/json.hpp>

namespace levelgen {

inline constexpr const char* kCardController = "anims/card.json";
inline constexpr const char* kCardIntroClip = "Intro";

nlohmann::json cardController();

}  // namespace levelgen
