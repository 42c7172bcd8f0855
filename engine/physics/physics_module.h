#pragma once
namespace engine {
// Registers the physics components for scene files and makes every runtime created afterwards
// step a physics world after update() and send pointer events to colliders.
void registerPhysics();
}  // namespace engine
