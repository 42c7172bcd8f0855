/*
 * Moves a scroll view's content by drag or wheel and holds it against the view's edges.
 * beginDrag() has to come first, since drag() works from the movement since the last position and
 * does nothing without it. Both drag() and wheel() then call clampContent(), which compares the
 * rectangles on screen. Offsets are kept in reference pixels, so screen distances are divided by
 * the scale before they are added.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The shift (screen pixels) that brings [lo, hi] back to cover [viewLo, viewHi]; content no
// larger than the view keeps its start edge (left, or top when start is the high end) on the
// view's.
float correction(float lo, float hi, float viewLo, float viewHi, bool startIsHigh) {
    // In a view from 0 to 100, content from 20 to 80 shifts by 20 when the start is high,
    // otherwise by -20.
    if (hi - lo <= viewHi - viewLo) return startIsHigh ? viewHi - hi : viewLo - lo;
    // In the same view, content from 10 to 150 shifts by -10, and content from -80 to 90 by 10.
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

std::optional<Vec2> ScrollRect::screenPixelsPerContentPixel() const {
    // The parent's scale counts, not the content's own: anchoredPosition moves the pivot in the
    // parent's space, before the content's localScale acts.
    const GameObject* parent = content ? content->gameObject().parent() : nullptr;
    Canvas* canvas = Canvas::of(gameObject());
    std::optional<UiPlacement> frame = parent ? placementOf(*parent) : std::nullopt;
    if (!canvas || !frame) return std::nullopt;
    Vec2 scale = frame->toScreen.scale * canvas->scaleFactor();
    // A view scaled to nothing cannot be dragged.
    if (scale.x == 0 || scale.y == 0) return std::nullopt;
    return scale;
}

void ScrollRect::drag(Vec2 screen) {
    if (!dragging_ || !content) return;
    Vec2 moved = screen - last_;
    // Stored even when no scale is found, so the skipped movement does not come back as a jump
    // later.
    last_ = screen;
    std::optional<Vec2> scale = screenPixelsPerContentPixel();
    if (!scale) return;
    if (horizontal) content->anchoredPosition.x += moved.x / scale->x;
    if (vertical) content->anchoredPosition.y += moved.y / scale->y;
    clampContent();
}

void ScrollRect::wheel(float steps) {
    if (!content || dragging_) return;
    // A view that scrolls both ways gives the wheel to the vertical axis. Since y grows upward,
    // positive steps move the content down.
    if (vertical)
        content->anchoredPosition.y -= steps * kWheelStep;
    else if (horizontal)
        content->anchoredPosition.x += steps * kWheelStep;
    clampContent();
}

void ScrollRect::clampContent() {
    RectTransform* view = viewRect();
    std::optional<Vec2> scale = screenPixelsPerContentPixel();
    if (!content || !view || !scale) return;
    // Read after the move, so the correction is measured from the new position.
    Rect c = content->screenRect();
    Rect v = view->screenRect();
    if (horizontal)
        content->anchoredPosition.x += correction(c.x, c.x + c.w, v.x, v.x + v.w, false) / scale->x;
    // The high end is the start here, so content shorter than the view rests at its top.
    if (vertical)
        content->anchoredPosition.y += correction(c.y, c.y + c.h, v.y, v.y + v.h, true) / scale->y;
}

void ScrollRect::reflect(Fields& f) {
    f.field("content", content)
        .field("viewport", viewport)
        .field("horizontal", horizontal)
        .field("vertical", vertical);
}

}  // namespace engine
