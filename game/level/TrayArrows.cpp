/*
 * Pages the tray by shifting its content and sets the arrows from where the content lies on
 * screen, so they also follow scrolls made by other means.
 */
#include "game/level/TrayArrows.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/level/TrayLayout.h"

namespace game {

void TrayArrows::reflect(engine::Fields& f) {
    f.field("scrollRect", scrollRect)
        .field("leftArrow", leftArrow)
        .field("rightArrow", rightArrow)
        .method("PageLeft", &TrayArrows::PageLeft)
        .method("PageRight", &TrayArrows::PageRight);
}

void TrayArrows::page(int cards) {
    if (!scrollRect || !scrollRect->content) return;
    // One card is 160 units: +1 moves the content right and -1 left, and the clamp then pulls back
    // any overshoot.
    scrollRect->content->anchoredPosition.x += static_cast<float>(cards * tray::kCardPitch);
    scrollRect->clampContent();
}

// After the tray's scrolls of the frame, so the arrows match what is drawn.
void TrayArrows::lateUpdate() {
    if (!scrollRect || !scrollRect->content || !scrollRect->viewport) return;
    const engine::Rect content = scrollRect->content->screenRect();
    const engine::Rect view = scrollRect->viewport->screenRect();
    // With the view's left edge at 100, content at 99.5 leaves the arrow hidden and content at 98
    // shows it.
    if (leftArrow) leftArrow->setActive(content.x < view.x - kSlackPixels);
    if (rightArrow) rightArrow->setActive(content.x + content.w > view.x + view.w + kSlackPixels);
}

}  // namespace game
