/*
 * Sets the rectangle every frame from the position and size noted in start(), not from its current
 * ones, so the lift cannot add up.
 */
#include "game/ads/BannerClearance.h"

#include "engine/scene/fields.h"
#include "engine/services/ads.h"
#include "engine/ui/rect_transform.h"

namespace game {

void BannerClearance::reflect(engine::Fields& f) {
    f.field("bannerHeight", bannerHeight).field("bottomEdgeOnly", bottomEdgeOnly);
}

void BannerClearance::start() {
    rect_ = gameObject().getComponent<engine::RectTransform>();
    if (!rect_) return;
    restingPosition_ = rect_->anchoredPosition;
    restingSize_ = rect_->sizeDelta;
}

void BannerClearance::update() {
    if (!rect_) return;
    const float lift = engine::ads().bannerVisible() ? bannerHeight : 0;
    if (!bottomEdgeOnly) {
        rect_->anchoredPosition.y = restingPosition_.y + lift;
        return;
    }
    // The top edge, anchoredPosition.y + sizeDelta.y * (1 - pivot.y), stays where it rests.
    rect_->sizeDelta.y = restingSize_.y - lift;
    // With pivot.y 0.5 and lift 100, the position rises 50 and the height loses 100: the top moves
    // 50 - 50 = 0.
    rect_->anchoredPosition.y = restingPosition_.y + lift * (1 - rect_->pivot.y);
}

}  // namespace game
