/*
 * Registers the ad components by name when the module is set up.
 */
#include "engine/scene/component_registry.h"
#include "game/ads/ApplovinController.h"
#include "game/ads/BannerClearance.h"
#include "game/ads/IntersitialAdPlacements.h"
#include "game/ads/PreInterstitialScreen.h"
#include "game/modules.h"

namespace game {

const engine::Module adsModule{
    "ads", [] {
        using engine::ComponentRegistry;
        // The strings identify the component types to the registry, so they must stay the same
        // even if a class is renamed.
        ComponentRegistry::add<ApplovinController>("ApplovinController");
        ComponentRegistry::add<IntersitialAdPlacements>("IntersitialAdPlacements");
        ComponentRegistry::add<PreInterstitialScreen>("PreInterstitialScreen");
        ComponentRegistry::add<BannerClearance>("BannerClearance");
    }};

}  // namespace game
