#pragma once
namespace game {
// Registers the component types of level play with the scene loader.
void registerLevelComponents();
}  // namespace game
