/*
 * Replaces the engine-only modules with the app's full set.
 */
#include "tests/support/game_scene_harness.h"

#include "app/modules.h"

namespace hogtest {

void GameSceneHarness::installModules(engine::Context& c) {
    app::installAllModules(c);
}

}  // namespace hogtest
