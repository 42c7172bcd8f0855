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

// Tints every sprite and picture under `root` (the hint's lens, the compass) with kHighlight
// when high contrast is on, and back to their own colours (white tints) when it is off.
void applyHighlight(engine::GameObject& root);

}  // namespace game::accessibility
