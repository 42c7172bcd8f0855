#pragma once
// A UI rectangle placed against its parent's rectangle (or the Canvas's view): anchors are
// fractions of the parent, the pivot a fraction of this rectangle, anchoredPosition the pivot's
// offset from the anchors' reference point and sizeDelta the size beyond the anchors' span, both
// in reference pixels. The object's localScale scales the rectangle and its whole subtree
// (drawing, text size, hits) about its pivot; layout happens before scaling, so children keep
// their anchors and offsets and shrink with their parent. An object under a Canvas without a
// RectTransform takes its parent's rectangle and ignores its own localScale.
#include <optional>

#include "engine/scene/component.h"

namespace engine {

class Canvas;

// How a UI object's layout space maps to the screen: screen = offset + scale * point, per axis.
struct UiTransform {
    Vec2 offset;
    Vec2 scale{1, 1};

    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    // Mirrored (negative) scales give the same rectangle with a positive size.
    Rect apply(const Rect& r) const;
};

// An object's rectangle in its own layout space (what its children lay out against, in screen
// pixels as if nothing were scaled) and that space's map to the screen.
struct UiPlacement {
    Rect rect;
    UiTransform toScreen;

    Rect screenRect() const { return toScreen.apply(rect); }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Screen pixels, bottom-left origin, with every scale above and of this object applied; an
    // empty rectangle when the object is under no Canvas.
    Rect screenRect() const;
    // This object's placement inside its parent's.
    UiPlacement placeIn(const UiPlacement& parent, float scaleFactor) const;
    // Size in reference pixels within the current parent, before any scale.
    Vec2 size() const;
    // This rectangle in reference pixels relative to its pivot: x, y = -pivot * size.
    Rect rect() const;

    void reflect(Fields& f) override;
};

// Where an object and its children lay out: its own RectTransform's placement, else its
// parent's, up to the Canvas's view. Nothing when the object is under no Canvas.
std::optional<UiPlacement> placementOf(const GameObject& object);
// The rectangle an object's children lay out against, as it shows on screen.
std::optional<Rect> layoutRectOf(const GameObject& object);

}  // namespace engine
