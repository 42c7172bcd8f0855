/*
 * Maps the HUD's canvas rectangles into world units at the starting view and tests boxes against
 * them; at 0.02 units per px the progress panel spans x 6.8..12.8 and y -7.2..-4.6.
 */
#include "tools/levelgen/hud_clearance.h"

#include <algorithm>

namespace levelgen {

WorldBox startViewBox(const CanvasRect& rect) {
    const float unitsPerPx = 2 * kStartViewHalfHeight / kCanvasHeight;
    const float left = -kCanvasWidth / 2 * unitsPerPx, bottom = -kStartViewHalfHeight;
    return {left + rect.x * unitsPerPx, bottom + rect.y * unitsPerPx,
            left + (rect.x + rect.w) * unitsPerPx, bottom + (rect.y + rect.h) * unitsPerPx};
}

bool underStartHud(const WorldBox& box) {
    return std::any_of(kHudRects.begin(), kHudRects.end(),
                       [&](const CanvasRect& r) { return startViewBox(r).overlaps(box); });
}

}  // namespace levelgen
