#pragma once
// Texts of numbers as the HUD shows them.
#include <string>

namespace game {

// The float's shortest decimal form that reads back exactly: "5" for 5.0, "2.5", "0.1".
std::string shortestText(float value);

}  // namespace game
