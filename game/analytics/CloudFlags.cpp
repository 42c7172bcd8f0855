/*
 * Copies the level variant table out of the cloud component on each call.
 */
#include "game/analytics/CloudFlags.h"

#include "game/cloud/FirebaseManager.h"

namespace game {

CloudFlags cloudFlags() {
    const auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud) return {};
    return {cloud->levelVariant};
}

}  // namespace game
