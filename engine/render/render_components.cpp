/*
 * Ties the render components to the engine: addRenderTypes registers them by name, and
 * renderModule bundles it with installAnimatorSystem under the name "render".
 */
#include "engine/modules.h"

#include "engine/modules.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"

namespace engine {

namespace {
// Each name equals its class name. A new render component needs its own line here to be registered
// with the others.
void addRenderTypes() {
    ComponentRegistry::add<Camera>("Camera");
    ComponentRegistry::add<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::add<Animator>("Animator");
    ComponentRegistry::add<ParticleSystem>("ParticleSystem");
    ComponentRegistry::add<PointLight2D>("PointLight2D");
    ComponentRegistry::add<LineRenderer>("LineRenderer");
}
}  // namespace

const Module renderModule{"render", addRenderTypes, installAnimatorSystem};

}  // namespace engine
