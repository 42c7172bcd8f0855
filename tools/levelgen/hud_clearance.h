#pragma once
// The parts of the scene that the HUD covers at the level's starting view (orthographic size
// 7.2, centred: 25.6 x 14.4 units on the 1280 x 720 canvas, 50 canvas px per unit). A hidden
// object there could not be seen before the player pans.
#include <array>

#include "game/level/TrayLayout.h"
#include "tools/levelgen/sprite_compositor.h"

namespace levelgen {

inline constexpr float kStartViewHalfHeight = 7.2f;               // units
inline constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;  // px
inline constexpr float kTrayMargin = 5;  // px kept clear right of the tray's viewport

// Canvas rectangles, origin bottom-left, in px.
struct CanvasRect {
    float x, y, w, h;
};

// The tray (bottom-left), the progress panel (bottom-right) and the top bar.
inline constexpr std::array<CanvasRect, 3> kHudRects{{
    {0, 0, game::tray::viewportRight() + kTrayMargin, game::tray::kHeight},
    {kCanvasWidth - 300, 0, 300, 130},
    {0, kCanvasHeight - 70, kCanvasWidth, 70},
}};

WorldBox startViewBox(const CanvasRect& rect);

// True when `box` reaches under any HUD rectangle at the starting view.
bool underStartHud(const WorldBox& box);

}  // namespace levelgen
