#pragma once
// The HUD's icon buttons, drawn by the pipeline in the game's own style: a dark rounded pill
// with a soft shadow and a white icon. Each picture is twice the size its button shows at, so
// it stays sharp on a large screen, and has the button's own proportions, so nothing stretches.
#include <vector>

#include "tools/levelgen/booster_art.h"

namespace levelgen {

inline constexpr const char* kHomeButtonPicture = "hud/button_home.png";          // 240 x 112
inline constexpr const char* kSettingsButtonPicture = "hud/button_settings.png";  // 280 x 112
// The tray's paging arrows: a dark tab with a white chevron, each way.
inline constexpr const char* kTrayArrowLeftPicture = "hud/tray_arrow_left.png";    // 60 x 144
inline constexpr const char* kTrayArrowRightPicture = "hud/tray_arrow_right.png";  // 60 x 144
// The panels' close buttons: a round rust button with a white cross.
inline constexpr const char* kCloseButtonPicture = "hud/button_close.png";  // 128 x 128

// The level list's lock: a padlock in white, tinted by its Image, with a keyhole in the dark of
// the lock cover. Only the home scene and the level list's template carry it.
inline constexpr const char* kPadlockPicture = "hud/padlock.png";  // 96 x 128

// The panels' and cards' body: a white rounded box with a soft shadow below it, tinted by each
// Image's colour and sliced, so one picture serves every size. The body starts kPanelOverhang
// pixels inside the picture's edge (the Image's overhang), and its corners lie within
// kPanelSliceBorder of it (the Image's sliceBorder).
inline constexpr const char* kPanelPicture = "hud/panel.png";  // 112 x 112
inline constexpr float kPanelOverhang = 24;
inline constexpr float kPanelSliceBorder = 48;

// The tutorial spotlight's ring, centred in a square picture stretched over the hole: a gold
// ring with a soft dark edge, and for high contrast a thick yellow and black double ring.
inline constexpr const char* kSpotlightRingPicture = "hud/spotlight_ring.png";  // 256 x 256
inline constexpr const char* kSpotlightContrastRingPicture = "hud/spotlight_ring_contrast.png";
// Laid over the hole's square in the dim's colour: clear in a circle under the ring, fading out
// across the ring to opaque white in the corners, so the lit hole is round.
inline constexpr const char* kSpotlightHolePicture = "hud/spotlight_hole.png";  // 128 x 128

engine::Bitmap paintHomeButton();
engine::Bitmap paintSettingsButton();
engine::Bitmap paintCloseButton();
engine::Bitmap paintPanel();
engine::Bitmap paintPadlock();
engine::Bitmap paintTrayArrow(bool pointsRight);
engine::Bitmap paintSpotlightRing();
engine::Bitmap paintSpotlightContrastRing();
engine::Bitmap paintSpotlightHole();

std::vector<NamedPicture> paintUiKit();

}  // namespace levelgen
