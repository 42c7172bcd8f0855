/*
 * Converts positions between the main camera's world, screen pixels and the canvas's reference
 * pixels. Screen distances are divided by the canvas's scale factor to become reference pixels.
 * The camera and canvas are looked up on every call, so results follow the current view, and a
 * caller has to ask again after the camera moves or zooms.
 */
#include "game/core/ScreenSpace.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

engine::Vec2 scaled(engine::Vec2 a, engine::Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The parent's size in reference pixels and its pivot; a parent without a rectangle of its own
// (the canvas) counts as centred.
void parentFrame(const engine::RectTransform& rect, engine::Vec2& size, engine::Vec2& pivot) {
    // These defaults stand when no parent frame can be found; the zero size then reduces
    // localPositionOf to the anchored position alone.
    size = {};
    pivot = {0.5f, 0.5f};
    const engine::GameObject* parent = rect.gameObject().parent();
    if (!parent) return;
    if (const auto* parentRect = parent->getComponent<engine::RectTransform>()) {
        size = parentRect->size();
        pivot = parentRect->pivot;
        return;
    }
    const engine::Canvas* canvas = engine::Canvas::of(*parent);
    const std::optional<engine::Rect> area = engine::layoutRectOf(*parent);
    if (!canvas || !area) return;
    size = engine::Vec2{area->w, area->h} / canvas->scaleFactor();
}

}  // namespace

std::optional<engine::Vec2> worldPointOf(const engine::RectTransform& rect) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !engine::Canvas::of(rect.gameObject())) return std::nullopt;
    return camera->screenToWorldPoint(rect.screenRect().center());
}

bool placeOverWorldPoint(engine::RectTransform& rect, engine::Vec2 world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera && placeAtScreenPoint(rect, camera->worldToScreenPoint(world));
}

bool placeAtScreenPoint(engine::RectTransform& rect, engine::Vec2 screen) {
    const engine::GameObject* parent = rect.gameObject().parent();
    const engine::Canvas* canvas = engine::Canvas::of(rect.gameObject());
    if (!parent || !canvas) return false;
    const std::optional<engine::Rect> area = engine::layoutRectOf(*parent);
    if (!area) return false;
    // With both anchors on the parent's lower-left corner, anchoredPosition is simply the offset
    // from that corner. For a parent starting at x = 100 and a scale factor of 2, screen x = 300
    // gives (300 - 100) / 2 = 100.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = (screen - engine::Vec2{area->x, area->y}) / canvas->scaleFactor();
    return true;
}

float referencePixelsPerWorldUnit(const engine::RectTransform& within) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Canvas* canvas = engine::Canvas::of(within.gameObject());
    if (!camera || !canvas) return 0;
    return camera->pixelsPerWorldUnit() / canvas->scaleFactor();
}

engine::Vec2 localPositionOf(const engine::RectTransform& rect) {
    engine::Vec2 parentSize, parentPivot;
    parentFrame(rect, parentSize, parentPivot);
    // Stretched anchors place the pivot between them.
    const engine::Vec2 anchor =
        rect.anchorMin + scaled(rect.anchorMax - rect.anchorMin, rect.pivot);
    // For a parent 200 wide with its pivot at 0.5, an anchor at 0 and an anchored x of 30 give (0
    // - 0.5) * 200 + 30 = -70.
    return scaled(anchor - parentPivot, parentSize) + rect.anchoredPosition;
}

}  // namespace game
