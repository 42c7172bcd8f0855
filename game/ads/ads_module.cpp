#include "engine/scene/component_registry.h"
#include "game/ads/ApplovinController.h"
#include "game/ads/IntersitialAdPlacements.h"
#include "game/modules.h"

namespace game {

const engine::Module adsModule{
    "ads", [] {
        using engine::ComponentRegistry;
        ComponentRegistry::add<ApplovinController>("ApplovinController");
        ComponentRegistry::add<IntersitialAdPlacements>("IntersitialAdPlacements");
    }};

}  // namespace game
