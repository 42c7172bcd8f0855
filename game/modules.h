#pragma once
// The game's modules; the app's module table (app/modules.cpp) installs them after the engine's.
#include "engine/scene/module.h"

namespace game {

extern const engine::Module levelModule;  // level play components
extern const engine::Module homeModule;   // the home scene's components
extern const engine::Module decorModule;  // moving decorations of the level art
extern const engine::Module adsModule;    // the ad controller and placements
extern const engine::Module cloudModule;  // the cloud services and downloaded levels
extern const engine::Module diagModule;   // frame-rate and memory figures, development helpers
// the event logger, install referrer and social SDK start-up
extern const engine::Module analyticsModule;

}  // namespace game
