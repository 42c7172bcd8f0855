#pragma once
// Hands the level HUD's announcement of an interstitial to the ad controller, which lives across
// scenes: the tap handler shows it before the in-game ad, and the controller closes it once an
// interstitial has loaded. The announcement itself starts hidden, so this sits on a shown parent.
#include "engine/scene/component.h"

namespace game {

class PreInterstitialScreen : public engine::Component {
public:
    engine::Ref<engine::GameObject> screen;  // the announcement panel, hidden at start

    void start() override;
    void reflect(engine::Fields& f) override;
};

}  // namespace game
