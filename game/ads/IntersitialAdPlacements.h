#pragma once
// A scene panel's interstitial: a control bound to the method "onEnable" in the scene file asks
// the ad controller for an interstitial under this placement. Despite that name, enabling the
// component does not ask.
#include <string>

#include "engine/scene/component.h"

namespace game {

class IntersitialAdPlacements : public engine::Component {
public:
    std::string placementName;  // set in the scene file

    void reflect(engine::Fields& f) override;
    void requestInterstitial();
};

}  // namespace game
