#pragma once
namespace engine {
// Registers Camera, SpriteRenderer, Animator, ParticleSystem, PointLight2D and LineRenderer for
// scene files and installs the animators' per-frame step. Safe to call repeatedly.
void registerRenderComponents();
}  // namespace engine
