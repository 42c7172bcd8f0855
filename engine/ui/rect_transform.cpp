/*
 * Works out where a UI object lies by going from its canvas down to it. placementOf() finds the
 * canvas and its scale, placeUnder() recurses to the parent first, and placeIn() sets a rectangle
 * inside its parent's. Rectangles stay unscaled on the way while each localScale is gathered in a
 * separate map, which screenRect() applies at the end. Results are not stored, so a query sees the
 * fields as they are now.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/canvas.h"

namespace engine {

Rect UiTransform::apply(const Rect& r) const {
    Vec2 a = apply(Vec2{r.x, r.y});
    Vec2 b = apply(Vec2{r.x + r.w, r.y + r.h});
    // A scale of -1 maps x 10 and 30 to -10 and -30: the smaller becomes x, and the width is 20.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

namespace {

// Places the objects from the canvas's down to this one, parent first. The canvas is looked up
// once by the caller: looking it up at every level made a query quadratic in the depth.
UiPlacement placeUnder(const Canvas& canvas, const GameObject& object, float scaleFactor) {
    if (&canvas.gameObject() == &object) return UiPlacement{canvas.screenRect(), {}};
    // The canvas must be on this object or an ancestor, as Canvas::of() ensures; the recursion
    // stops there before parent() can be null.
    UiPlacement parent = placeUnder(canvas, *object.parent(), scaleFactor);
    if (auto* rt = object.getComponent<RectTransform>()) return rt->placeIn(parent, scaleFactor);
    return parent;
}

}  // namespace

std::optional<UiPlacement> placementOf(const GameObject& object) {
    Canvas* canvas = Canvas::of(object);
    if (!canvas) return std::nullopt;
    return placeUnder(*canvas, object, canvas->scaleFactor());
}

std::optional<Rect> layoutRectOf(const GameObject& object) {
    std::optional<UiPlacement> placement = placementOf(object);
    if (!placement) return std::nullopt;
    return placement->screenRect();
}

UiPlacement RectTransform::placeIn(const UiPlacement& parent, float scaleFactor) const {
    const Rect& area = parent.rect;
    Vec2 lo{area.x + anchorMin.x * area.w, area.y + anchorMin.y * area.h};
    Vec2 hi{area.x + anchorMax.x * area.w, area.y + anchorMax.y * area.h};
    // In a parent 800 wide from x 0, anchors 0.25 and 0.75 span 200 to 600. A sizeDelta of -20 at
    // scale factor 1.5 takes 30 off, leaving 370.
    Vec2 size = hi - lo + sizeDelta * scaleFactor;
    Vec2 reference{lerp(lo.x, hi.x, pivot.x), lerp(lo.y, hi.y, pivot.y)};
    // Continuing with pivot 0.5 and an anchoredPosition of 10, the reference 400 becomes 415, and
    // the rectangle runs from 230 to 600.
    Vec2 pivotPoint = reference + anchoredPosition * scaleFactor;
    Rect rect{pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
    // Scaling about the pivot, then the parent's map: p -> parent(pivot + scale * (p - pivot)).
    Vec2 own = gameObject().localScale();
    const UiTransform& up = parent.toScreen;
    // This keeps the pivot in place: at 100 with scale 0.5 the shift is 50, so 100 maps to 50 + 50
    // = 100 and 120 to 110.
    Vec2 shift{pivotPoint.x * (1 - own.x), pivotPoint.y * (1 - own.y)};
    UiTransform toScreen{up.apply(shift), {up.scale.x * own.x, up.scale.y * own.y}};
    return {rect, toScreen};
}

Rect RectTransform::screenRect() const {
    return layoutRectOf(gameObject()).value_or(Rect{});
}

Vec2 RectTransform::size() const {
    Canvas* canvas = Canvas::of(gameObject());
    std::optional<UiPlacement> placement = placementOf(gameObject());
    if (!canvas || !placement) return {};
    float scale = canvas->scaleFactor();
    // The placement is in screen pixels before localScale, so 150 at scale factor 1.5 is 100
    // reference pixels.
    return {placement->rect.w / scale, placement->rect.h / scale};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::reflect(Fields& f) {
    f.field("anchorMin", anchorMin)
        .field("anchorMax", anchorMax)
        .field("pivot", pivot)
        .field("anchoredPosition", anchoredPosition)
        .field("sizeDelta", sizeDelta);
}

}  // namespace engine
