#pragma once
// Between the world seen by the main camera and the screen-space HUD. The HUD's cards and
// bubbles are UI rectangles, while found objects live in the world; these carry a point from one
// to the other. Reference pixels are the canvas's units.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class RectTransform;
}

namespace game {

// The world point under the centre of the rectangle; nothing without a main camera or when the
// rectangle is under no canvas.
std::optional<engine::Vec2> worldPointOf(const engine::RectTransform& rect);

// Moves the rectangle so that its pivot lies over the world point: its anchors go to the
// parent's lower-left corner. False (nothing moved) without a main camera or a canvas.
bool placeOverWorldPoint(engine::RectTransform& rect, engine::Vec2 world);

// Moves the rectangle so that its pivot lies over the screen point (pixels, bottom-left origin):
// its anchors go to the parent's lower-left corner. False (nothing moved) without a canvas.
bool placeAtScreenPoint(engine::RectTransform& rect, engine::Vec2 screen);

// Reference pixels per world unit at the main camera's current size; 0 without one.
float referencePixelsPerWorldUnit(const engine::RectTransform& within);

// The rectangle's pivot relative to its parent's pivot, in reference pixels: the local position
// the tray's scroll offsets are measured in.
engine::Vec2 localPositionOf(const engine::RectTransform& rect);

}  // namespace game
