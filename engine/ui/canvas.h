#pragma once
// The root of a screen-space UI. Its descendants' RectTransforms lay out against the whole game
// view; their sizes and offsets are in reference pixels, scaled to the screen by height (a
// 1280x720 reference on a 1920x1080 view scales by 1.5).
#include "engine/scene/component.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;  // canvases draw and take hits in this order, then hierarchy order

    float scaleFactor() const;  // screen pixels per reference pixel
    Rect screenRect() const;    // the whole view, screen pixels, bottom-left origin

    // The Canvas an object lays out in: the topmost Canvas among it and its ancestors.
    static Canvas* of(const GameObject& object);

    void reflect(Fields& f) override {
        f.field("referenceResolution", referenceResolution).field("sortingOrder", sortingOrder);
    }
};

}  // namespace engine
