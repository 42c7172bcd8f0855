#pragma once
// The vertical slide the settings, rating and feedback panels share: the panel comes up from its
// closed height to its open height and goes back down, its anchored height moving at a fixed
// speed and never past the target.
#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace game {

// Where a panel is in its slide; the panel's component steps it once a frame.
class PanelSlide {
public:
    // Puts the panel (when there is one) at its closed height and starts it up.
    void open(engine::RectTransform* panel, float closedY) {
        if (panel) panel->anchoredPosition.y = closedY;
        phase_ = Phase::Opening;
    }
    void close() { phase_ = Phase::Closing; }
    void stop() { phase_ = Phase::None; }

    // One frame of the slide; true on the frame the panel is back down at closedY.
    bool step(engine::RectTransform* panel, float openY, float closedY, float speed, float dt) {
        if (phase_ == Phase::None || !panel) return false;
        const bool opening = phase_ == Phase::Opening;
        if (!slideToward(*panel, opening ? openY : closedY, speed, dt)) return false;
        phase_ = Phase::None;
        return !opening;
    }

private:
    // Moves the height by speed * dt toward `target`; true once it is there.
    static bool slideToward(engine::RectTransform& panel, float target, float speed, float dt) {
        float& y = panel.anchoredPosition.y;
        y = engine::moveTowards(y, target, std::max(0.0f, speed * dt));
        return y == target;
    }

    enum class Phase { None, Opening, Closing };
    Phase phase_ = Phase::None;
};

}  // namespace game
