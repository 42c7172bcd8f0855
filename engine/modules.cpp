/*
 * Keeps the engine's modules in one fixed array and installs them into a context from first to
 * last.
 */
#include "engine/modules.h"

#include "engine/core/context.h"

namespace engine {

std::span<const Module* const> engineModules() {
    static const Module* const list[] = {&inputModule,  &physicsModule, &tweenModule,
                                         &renderModule, &uiModule,      &audioModule,
                                         &netModule,    &backendModule};
    // The span outlives the call because the array is static.
    return list;
}

void installEngineModules(Context& context) {
    for (const Module* module : engineModules()) context.install(*module);
}

}  // namespace engine
