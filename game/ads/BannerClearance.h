#pragma once
// Keeps a control at the bottom of a screen clear of the banner: while the banner is shown the
// control's rectangle rests bannerHeight reference pixels higher, and it comes back down when the
// banner goes. With bottomEdgeOnly only the lower edge rises, so an area stretched between bars
// (a list's viewport) gives up its lowest band and keeps its top.
#include "engine/scene/component.h"

namespace engine {
class RectTransform;
}

namespace game {

class BannerClearance : public engine::Component {
public:
    float bannerHeight = 100;     // reference pixels of the 1280 x 720 canvas
    bool bottomEdgeOnly = false;  // false: the whole rectangle moves up

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::RectTransform> rect_;
    engine::Vec2 restingPosition_;
    engine::Vec2 restingSize_;
};

}  // namespace game
