#pragma once
// Keeps a control at the bottom of the HUD clear of the banner: while the banner is shown the
// control's rectangle rests bannerHeight reference pixels higher, and it comes back down when the
// banner goes.
#include "engine/scene/component.h"

namespace engine {
class RectTransform;
}

namespace game {

class BannerClearance : public engine::Component {
public:
    float bannerHeight = 100;  // reference pixels of the 1280 x 720 canvas

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::RectTransform> rect_;
    float restingY_ = 0;
};

}  // namespace game
