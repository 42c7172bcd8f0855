#include "game/home/ScrollMoreCue.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/Shown.h"

namespace game {

namespace {

// Less than this much content hidden below is rounding, not a row to scroll to.
constexpr float kHiddenScreenPixels = 2;

}  // namespace

void ScrollMoreCue::reflect(engine::Fields& f) {
    f.field("scroll", scroll).field("cue", cue);
}

void ScrollMoreCue::show() {
    if (!cue) return;
    const bool below = contentBelow();
    if (cue->activeSelf() != below) setShown(cue, below);
}

// Screen rectangles have y up: content whose bottom edge is under the viewport's is cut there.
bool ScrollMoreCue::contentBelow() const {
    if (!scroll || !scroll->content) return false;
    const engine::RectTransform* view =
        scroll->viewport ? scroll->viewport.get()
                         : scroll->gameObject().getComponent<engine::RectTransform>();
    if (!view) return false;
    return scroll->content->screenRect().y < view->screenRect().y - kHiddenScreenPixels;
}

}  // namespace game
