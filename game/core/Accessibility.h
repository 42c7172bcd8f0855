#pragma once
// The settings that adapt the game to the player's eyes, read from the preferences wherever they
// matter (LargeText, ReducedMotion, HighContrast: 1 on, 0 off, off when absent), so a change in
// the settings panel holds at once in every scene and across runs.
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game::accessibility {

inline constexpr float kLargeTextScale = 1.3f;
// High-contrast highlights: a saturated yellow that reads on light and dark scenes alike, drawn
// over a black edge where the art has one.
inline constexpr engine::Color kHighlight{1.0f, 0.9f, 0.0f, 1.0f};

bool largeText();
bool reducedMotion();
bool highContrast();

// Hands the large-text choice to the UI's text scale.
void applyTextScale();

// Under high contrast, tints every sprite and picture under `root` (the hint's lens, the
// compass) with kHighlight and shows their contrast pictures (HighContrastPicture); otherwise
// they show their own pictures in the colours they were made with. Called on objects as they are
// made.
void applyHighlight(engine::GameObject& root);

}  // namespace game::accessibility
