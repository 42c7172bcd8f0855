#pragma once
// The vertical slide the settings, rating and feedback panels share: the panel's anchored height
// moves toward a target at a fixed speed, never past it.
#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace game {

// Moves the height by speed * dt toward `target`; true once it is there.
inline bool slidePanelToward(engine::RectTransform& panel, float target, float speed, float dt) {
    float& y = panel.anchoredPosition.y;
    y = engine::moveTowards(y, target, std::max(0.0f, speed * dt));
    return y == target;
}

}  // namespace game
