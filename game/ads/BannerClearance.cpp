#include "game/ads/BannerClearance.h"

#include "engine/scene/fields.h"
#include "engine/services/ads.h"
#include "engine/ui/rect_transform.h"

namespace game {

void BannerClearance::reflect(engine::Fields& f) {
    f.field("bannerHeight", bannerHeight);
}

void BannerClearance::start() {
    rect_ = gameObject().getComponent<engine::RectTransform>();
    if (rect_) restingY_ = rect_->anchoredPosition.y;
}

void BannerClearance::update() {
    if (!rect_) return;
    rect_->anchoredPosition.y = restingY_ + (engine::ads().bannerVisible() ? bannerHeight : 0);
}

}  // namespace game
