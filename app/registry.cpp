/*
 * Registers component types and installs frame systems in one fixed sequence: the engine's, then
 * the app's own logger, then the game's. A static flag lets only the first call in the process do
 * the work; later calls return at once.
 */
#include "app/registry.h"

#include "app/step_logger.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_components.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_components.h"
#include "game/home/PlaceholderHome.h"
#include "game/level/register.h"

namespace app {

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so even a call made from within one of the registrations would
    // return early.
    done = true;
    // Each module adds its line here: engine modules first, then the game.
    engine::Input::installFrameSystem();
    engine::registerPhysics();
    engine::Tweens::installFrameSystem();
    engine::registerRenderComponents();
    engine::registerUiComponents();
    engine::ComponentRegistry::add<engine::AudioSource>("AudioSource");
    engine::ComponentRegistry::add<StepLogger>("StepLogger");
    game::registerLevelComponents();
    game::registerHomeComponents();
}

}  // namespace app
