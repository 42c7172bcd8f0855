#pragma once
// The HUD's icon buttons, drawn by the pipeline in the game's own style: a dark rounded pill
// with a soft shadow and a white icon. Each picture is twice the size its button shows at, so
// it stays sharp on a large screen, and has the button's own proportions, so nothing stretches.
#include <vector>

#include "tools/levelgen/booster_art.h"

namespace levelgen {

inline constexpr const char* kHomeButtonPicture = "hud/button_home.png";          // 240 x 112
inline constexpr const char* kSettingsButtonPicture = "hud/button_settings.png";  // 280 x 112

engine::Image paintHomeButton();
engine::Image paintSettingsButton();

std::vector<NamedPicture> paintUiKit();

}  // namespace levelgen
