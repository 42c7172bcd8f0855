#pragma once
// A UI rectangle placed against its parent's rectangle (or the Canvas's view): anchors are
// fractions of the parent, the pivot a fraction of this rectangle, anchoredPosition the pivot's
// offset from the anchors' reference point and sizeDelta the size beyond the anchors' span, both
// in reference pixels. The object's localScale scales the rectangle about its pivot, for this
// rectangle and its children.
#include <optional>

#include "engine/scene/component.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Screen pixels, bottom-left origin; an empty rectangle when the object is under no Canvas.
    Rect screenRect() const;
    // The rectangle in a parent rectangle given in screen pixels.
    Rect placeIn(const Rect& parent, float scaleFactor) const;
    // Size in reference pixels within the current parent.
    Vec2 size() const;
    // This rectangle in reference pixels relative to its pivot: x, y = -pivot * size.
    Rect rect() const;

    void reflect(Fields& f) override;
};

// The rectangle an object's children lay out against: its own RectTransform's, else its
// parent's, up to the Canvas's view. Nothing when the object is under no Canvas.
std::optional<Rect> layoutRectOf(const GameObject& object);

}  // namespace engine
