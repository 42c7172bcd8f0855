#pragma once
// The tutorial objects a level scene adds to its HUD canvas: the first level's three-step guide
// (its controls named TutorialStep3 and TutorialStep4) with the tray's touch area, the
// animated-object overlay of the levels that introduce animated objects, and the booster
// tutorials of every level.
#include <nlohmann/json.hpp>

namespace levelgen {

inline constexpr const char* kTutorialId = "tutorial";
inline constexpr const char* kTutorialControllerId = "tutorialController";  // its controls' target
inline constexpr const char* kTrayTouchAreaId = "trayTouchArea";
inline constexpr const char* kAnimatedOverlayId = "animatedOnBoard";
inline constexpr const char* kMagnetOverlayAnchorId = "magnetOverlayAnchor";

// The StandardModeOnBoarding object; its first child is the step 1 overlay.
nlohmann::json firstLevelTutorial();
// Goes first on the canvas, under the tray and the buttons: the dim around the tutorial's object
// and the ring on it.
nlohmann::json tutorialSpotlight();
// Goes under the tray's viewport, over the cards: the collider step 3 switches on.
nlohmann::json trayTouchArea();
// Hidden until the animated-object tutorial starts; named so the tap handler shows no miss mark.
nlohmann::json animatedObjectOverlay();
// The PowerUpOnBoarding object with the three first-use overlays, each hidden: the magnifier's
// (PowerUpOnBoard1), the compass's (PowerUpOnBoard2) and the magnet's (PowerUpOnBoard3), which
// hangs below the world point five units over the magnet's anchor.
nlohmann::json boosterTutorials();
// Goes under the main camera: the magnet's overlay follows it, as the magnet appears at the
// view's centre.
nlohmann::json magnetOverlayAnchor();

}  // namespace levelgen
