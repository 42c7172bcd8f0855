#pragma once
// The home menu's level list: one entry per level with its thumbnail, progress bar, marks, play
// and replay buttons, lock cover and download overlay, in a scroll view whose root carries the
// LevelManager the entries' taps go through. The home scene and the "Scroll" template of the
// prefab1 archive are both made from this one description, so they never differ.
#include <nlohmann/json.hpp>

namespace levelgen {

inline constexpr int kListedLevels = 10;

// The "Scroll" object; its ids are unique within a scene file that holds it once.
nlohmann::json levelListScroll();

}  // namespace levelgen
