#pragma once
// The tutorial objects a level scene adds to its HUD canvas: the first level's three-step guide
// (its controls named TutorialStep3 and TutorialStep4) with the tray's touch area, and the
// animated-object overlay of the levels that introduce animated objects.
#include <nlohmann/json.hpp>

namespace levelgen {

inline constexpr const char* kTutorialId = "tutorial";
inline constexpr const char* kTutorialControllerId = "tutorialController";  // its controls' target
inline constexpr const char* kTrayTouchAreaId = "trayTouchArea";
inline constexpr const char* kAnimatedOverlayId = "animatedOnBoard";

// The StandardModeOnBoarding object; its first child is the step 1 overlay.
nlohmann::json firstLevelTutorial();
// Goes under the tray: the collider step 3 switches on.
nlohmann::json trayTouchArea();
// Hidden until the animated-object tutorial starts; named so the tap handler shows no miss mark.
nlohmann::json animatedObjectOverlay();

}  // namespace levelgen
