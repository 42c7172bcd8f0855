#include "engine/ui/rect_transform.h"

#include <optional>

#include "engine/ui/canvas.h"

namespace engine {

std::optional<Rect> layoutRectOf(const GameObject& object) {
    Canvas* canvas = Canvas::of(object);
    if (!canvas) return std::nullopt;
    if (&canvas->gameObject() == &object) return canvas->screenRect();
    std::optional<Rect> parent = layoutRectOf(*object.parent());
    if (!parent) return std::nullopt;
    if (auto* rt = object.getComponent<RectTransform>())
        return rt->placeIn(*parent, canvas->scaleFactor());
    return parent;
}

Rect RectTransform::placeIn(const Rect& parent, float scaleFactor) const {
    Vec2 lo{parent.x + anchorMin.x * parent.w, parent.y + anchorMin.y * parent.h};
    Vec2 hi{parent.x + anchorMax.x * parent.w, parent.y + anchorMax.y * parent.h};
    Vec2 size = hi - lo + sizeDelta * scaleFactor;
    Vec2 reference{lerp(lo.x, hi.x, pivot.x), lerp(lo.y, hi.y, pivot.y)};
    Vec2 pivotPoint = reference + anchoredPosition * scaleFactor;
    Vec2 scale = gameObject().localScale;
    size = {size.x * scale.x, size.y * scale.y};
    return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
    return layoutRectOf(gameObject()).value_or(Rect{});
}

Vec2 RectTransform::size() const {
    Canvas* canvas = Canvas::of(gameObject());
    float scale = canvas ? canvas->scaleFactor() : 1;
    Rect r = screenRect();
    return {r.w / scale, r.h / scale};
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
