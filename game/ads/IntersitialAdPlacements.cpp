/*
 * Passes a scene control's request on to the ad controller, which decides whether an ad appears;
 * without a controller in the scene, nothing happens.
 */
#include "game/ads/IntersitialAdPlacements.h"

#include "engine/scene/fields.h"
#include "engine/scene/runtime.h"
#include "game/ads/ApplovinController.h"

namespace game {

void IntersitialAdPlacements::reflect(engine::Fields& f) {
    f.field("placementName", placementName)
        .method("onEnable", &IntersitialAdPlacements::requestInterstitial);
}

void IntersitialAdPlacements::requestInterstitial() {
    if (auto* controller = engine::findObjectOfType<ApplovinController>())
        controller->ShowInterstitialAd(placementName);
}

}  // namespace game
