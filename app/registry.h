#pragma once
namespace app {
// Registers every component type of the engine and the game with the scene loader and installs
// the engine modules' per-frame systems for runtimes made afterwards. Safe to call repeatedly.
void registerAllComponents();
}  // namespace app
