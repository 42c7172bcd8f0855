/*
 * Builds the list of modules once and installs them into a context from first to last. allModules
 * hands out a span over a static vector, so the span stays valid after the call and
 * installAllModules walks that same order.
 */
#include "app/modules.h"

#include <vector>

#include "engine/core/context.h"
#include "engine/modules.h"
#include "game/modules.h"

namespace app {

std::span<const engine::Module* const> allModules() {
    static const std::vector<const engine::Module*> list = [] {
        // The engine's modules go in first, so those of the game and the app install after them.
        std::vector<const engine::Module*> all(engine::engineModules().begin(),
                                               engine::engineModules().end());
        all.insert(all.end(), {&game::levelModule, &game::homeModule, &game::cloudModule,
                               &stepLoggerModule, &scriptCommandsModule, &levelScriptCommandsModule,
                               &hudScriptCommandsModule, &cloudScriptCommandsModule,
                               &game::decorModule, &game::adsModule, &game::diagModule});
        all.push_back(&game::analyticsModule);
        return all;
    }();
    return list;
}

void installAllModules(engine::Context& context) {
    for (const engine::Module* module : allModules()) context.install(*module);
}

}  // namespace app
