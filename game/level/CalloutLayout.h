#pragma once
// Where a hint's card and its arrow go on screen so that the arrow points at the target from
// the card's side without crossing the card: the card stands on one side of the target, the
// arrow in the gap between them, both clear of the target's ring. Screen pixels, bottom-left
// origin. A card of size zero lays out the arrow alone.
#include <vector>

#include "engine/core/math.h"

namespace game::callout {

enum class Side { Above, Below, Right, Left };

struct Request {
    engine::Rect area;    // where the card and the arrow may lie
    engine::Rect wider;   // the same, used when `area` has no room (e.g. over the tray)
    engine::Rect screen;  // where the arrow alone may go when neither has room (the top bar)
    engine::Vec2 target;  // the centre of what the arrow points at
    float targetRadius = 0;
    engine::Vec2 cardSize;
    engine::Vec2 arrowSize;  // x across the arrow, y along the way it points
    float gap = 8;           // between the ring and the arrow, and the arrow and the card
    Side preferred = Side::Above;
    std::vector<engine::Rect> keepClear;  // other cards on screen the two must not cross
};

struct Layout {
    engine::Rect card;
    engine::Rect arrow;  // axis-aligned: along its side's direction
    Side side = Side::Above;
};

// The preferred side when it fits inside `area` clear of `keepClear`, else the first that does
// of above, below, right, left; then the same inside `wider`; then with the arrow anywhere on
// `screen` (the card still inside `wider`); failing all, the side that overflows and crosses the
// others the least there, its card pushed back inside `wider`. A target beyond a room is laid out
// from the nearest point of it, so the arrow stays on screen, pointing out towards it.
Layout layOut(const Request& request);

}  // namespace game::callout
