#pragma once
// Controls that take the primary pointer once a press lands on them (the topmost raycast target
// or one of its ancestors). Positions are screen pixels, bottom-left origin.
#include "engine/core/math.h"

namespace engine {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual bool interactableNow() const = 0;
    virtual void pointerDown(Vec2) {}
    virtual void pointerDrag(Vec2) {}
    // overSelf: the release lies on this control (its topmost raycast target).
    virtual void pointerUp(Vec2, bool /*overSelf*/) {}
    // The press became a scroll view's drag.
    virtual void pointerCancel() {}
};

}  // namespace engine
