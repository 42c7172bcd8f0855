#pragma once
// The engine's modules, in the order a context installs them. Each is defined beside the code
// it installs; the frame slots they fill are listed in engine/scene/runtime.h.
#include <span>

#include "engine/scene/module.h"

namespace engine {

class Context;

extern const Module inputModule;    // input frame (slot Input)
extern const Module physicsModule;  // colliders and bodies; slots PointerEvents and Physics
extern const Module tweenModule;    // slot Tweens
extern const Module renderModule;   // cameras, sprites, animators (slot Animators), effects
extern const Module uiModule;       // canvases and controls; slot Ui
extern const Module audioModule;    // AudioSource
extern const Module netModule;      // HTTP answers (slot Http)
extern const Module backendModule;  // backend task completions and push polls (slot Backend)

std::span<const Module* const> engineModules();
void installEngineModules(Context& context);

}  // namespace engine
