/*
 * Walks the active objects of each canvas, parents before children, and hands each one's screen
 * rectangle, clip and scale to a visitor. Placement and clip are passed down the recursion, so a
 * scroll view narrows what lies below it without touching its siblings. Drawing and hit tests can
 * share this walk, which keeps what is seen and what is hit in step.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {
namespace {

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not overlap give a zero size, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// No clip means unlimited, so the first limit is taken whole.
std::optional<Rect> narrowed(const std::optional<Rect>& clip, const Rect& by) {
    return clip ? intersect(*clip, by) : by;
}

class Walker {
public:
    Walker(const std::function<void(const UiNode&)>& visit, float scale)
        : visit_(visit), scale_(scale) {}

    void visitObject(GameObject& go, const UiPlacement& parent, std::optional<Rect> clip) {
        if (!go.activeSelf()) return;
        auto* rt = go.getComponent<RectTransform>();
        // An object without a RectTransform passes its parent's placement on. One with a Canvas
        // keeps the placement it was given, which for the root is the canvas's screen rectangle.
        UiPlacement placement =
            rt && !go.getComponent<Canvas>() ? rt->placeIn(parent, scale_) : parent;
        Rect rect = placement.screenRect();
        // Visited before the clip is narrowed, so a viewport is not clipped by its own rectangle,
        // only its children are.
        visit_(UiNode{&go, rect, clip, scale_, placement.toScreen.scale});
        if (std::find(viewports_.begin(), viewports_.end(), &go) != viewports_.end())
            clip = narrowed(clip, rect);
        if (auto* scroll = go.getComponent<ScrollRect>(); scroll && scroll->enabled()) {
            if (scroll->viewport)
                viewports_.push_back(&scroll->viewport->gameObject());
            else
                clip = narrowed(clip, rect);
        }
        for (const auto& child : go.children()) visitObject(*child, placement, clip);
    }

private:
    const std::function<void(const UiNode&)>& visit_;
    float scale_;
    std::vector<const GameObject*> viewports_;
};

}  // namespace

bool nodeContains(const UiNode& node, Vec2 p) {
    return node.rect.contains(p) && (!node.clip || node.clip->contains(p));
}

std::vector<Canvas*> rootCanvases(Runtime& rt) {
    std::vector<Canvas*> out;
    auto walk = [&](auto& self, GameObject& go) -> void {
        if (!go.activeSelf()) return;
        if (auto* canvas = go.getComponent<Canvas>(); canvas && canvas->enabled()) {
            out.push_back(canvas);
            // Stops at the outermost enabled canvas, because nested ones are walked as part of it
            // and would otherwise appear twice.
            return;
        }
        for (const auto& child : go.children()) self(self, *child);
    };
    for (Scene* scene : rt.scenes().loadedScenes())
        for (const auto& root : scene->roots) walk(walk, *root);
    // A stable sort keeps canvases of equal sortingOrder in scene and hierarchy order.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void walkCanvas(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
    Walker walker(visit, canvas.scaleFactor());
    walker.visitObject(canvas.gameObject(), UiPlacement{canvas.screenRect(), {}}, std::nullopt);
}

void walkUi(Runtime& rt, const std::function<void(const UiNode&)>& visit) {
    for (Canvas* canvas : rootCanvases(rt)) walkCanvas(*canvas, visit);
}

}  // namespace engine
