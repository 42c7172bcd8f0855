#include "engine/ui/scroll_rect.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The shift (screen pixels) that brings [lo, hi] back to cover [viewLo, viewHi]; content no
// larger than the view keeps its start edge (left, or top when start is the high end) on the
// view's.
float correction(float lo, float hi, float viewLo, float viewHi, bool startIsHigh) {
    if (hi - lo <= viewHi - viewLo) return startIsHigh ? viewHi - hi : viewLo - lo;
    if (lo > viewLo) return viewLo - lo;
    if (hi < viewHi) return viewHi - hi;
    return 0;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    return gameObject().getComponent<RectTransform>();
}

void ScrollRect::beginDrag(Vec2 screen) {
    dragging_ = true;
    last_ = screen;
}

void ScrollRect::drag(Vec2 screen) {
    if (!dragging_ || !content) return;
    Canvas* canvas = Canvas::of(gameObject());
    float scale = canvas ? canvas->scaleFactor() : 1;
    Vec2 delta = (screen - last_) / scale;
    last_ = screen;
    if (horizontal) content->anchoredPosition.x += delta.x;
    if (vertical) content->anchoredPosition.y += delta.y;
    clampContent();
}

void ScrollRect::clampContent() {
    RectTransform* view = viewRect();
    if (!content || !view) return;
    Canvas* canvas = Canvas::of(gameObject());
    float scale = canvas ? canvas->scaleFactor() : 1;
    Rect c = content->screenRect();
    Rect v = view->screenRect();
    if (horizontal)
        content->anchoredPosition.x += correction(c.x, c.x + c.w, v.x, v.x + v.w, false) / scale;
    if (vertical)
        content->anchoredPosition.y += correction(c.y, c.y + c.h, v.y, v.y + v.h, true) / scale;
}

void ScrollRect::reflect(Fields& f) {
    f.field("content", content)
        .field("viewport", viewport)
        .field("horizontal", horizontal)
        .field("vertical", vertical);
}

}  // namespace engine
