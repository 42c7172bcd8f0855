#include "engine/render/render_components.h"

#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component_registry.h"

namespace engine {

void registerRenderComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::add<Camera>("Camera");
    ComponentRegistry::add<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::add<Animator>("Animator");
    ComponentRegistry::add<ParticleSystem>("ParticleSystem");
    ComponentRegistry::add<PointLight2D>("PointLight2D");
    ComponentRegistry::add<LineRenderer>("LineRenderer");
    installAnimatorSystem();
}

}  // namespace engine
