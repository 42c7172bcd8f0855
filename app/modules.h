#pragma once
// The app's module table: every module of the engine, the game and the app, in install order.
// A new module is one line here.
#include <span>

#include "engine/core/context.h"
#include "engine/scene/module.h"

namespace app {

extern const engine::Module stepLoggerModule;           // the sample StepLogger component
extern const engine::Module scriptCommandsModule;       // wait, tap, dump-prefs, screenshot, ...
extern const engine::Module levelScriptCommandsModule;  // tap-object, list-objects
extern const engine::Module hudScriptCommandsModule;    // press-button, dump-state
extern const engine::Module cloudScriptCommandsModule;  // network, clock

std::span<const engine::Module* const> allModules();
void installAllModules(engine::Context& context);

// A context with every module installed: what a run of the game, or a bench, works in.
class GameContext : public engine::Context {
public:
    GameContext() { installAllModules(*this); }
};

}  // namespace app
