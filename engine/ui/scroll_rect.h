#pragma once
// A scroll view: dragging the pointer over it moves content's anchoredPosition along the enabled
// axes so the content follows the pointer (through any scales above it), without inertia,
// clamped so the content never uncovers the viewport (content smaller than the viewport stays at
// its upper-left). Drawing and hits of the content
// are clipped to the viewport (the scroll view's own rectangle when no viewport is set). The mouse
// wheel over it moves the content too: a step away from the player shows what lies above (or,
// in a view that only scrolls sideways, what lies to the left).
#include <optional>

#include "engine/scene/component.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    bool dragging() const { return dragging_; }
    void beginDrag(Vec2 screen);
    void drag(Vec2 screen);
    void endDrag() { dragging_ = false; }
    void wheel(float steps);
    // Moves content back inside the limits at once.
    void clampContent();
    RectTransform* viewRect() const;

    void reflect(Fields& f) override;

private:
    // How many screen pixels a reference pixel of content's anchoredPosition moves it, with the
    // scales above content; nothing when there is no content or no Canvas.
    std::optional<Vec2> screenPixelsPerContentPixel() const;

    static constexpr float kWheelStep = 60;  // reference pixels of content per wheel step

    Vec2 last_;
    bool dragging_ = false;
};

}  // namespace engine
