/*
 * Ties two cloud components to the names under which the component registry knows them, once the
 * module's function runs.
 */
#include "engine/scene/component_registry.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/FirebaseSceneLoader.h"
#include "game/modules.h"

namespace game {

const engine::Module cloudModule{
    "cloud", [] {
        using engine::ComponentRegistry;
        ComponentRegistry::add<FirebaseMgr::FirebaseManager>("FirebaseManager");
        ComponentRegistry::add<FirebaseMgr::FirebaseSceneLoader>("FirebaseSceneLoader");
    }};

}  // namespace game
