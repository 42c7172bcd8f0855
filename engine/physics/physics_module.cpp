/*
 * Plugs physics into a runtime in two parts: component types registered under their scene names,
 * and two per-frame systems, one advancing a physics world by the frame's delta time and one
 * running pointer events.
 */
#include "engine/modules.h"

#include "engine/modules.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/pointer_events_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime.h"

namespace engine {

namespace {
void addPhysicsTypes() {
    ComponentRegistry::add<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::add<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::add<PolygonCollider2D>("PolygonCollider2D");
    ComponentRegistry::add<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::add<PointEffector2D>("PointEffector2D");
}

void installPhysicsSystems(Runtime& rt) {
    // Constructing the world also makes it the current one, which colliders look up when enabled.
    // The callback's captured shared pointer keeps it alive once this function returns.
    auto world = std::make_shared<PhysicsWorld>();
    rt.installSystem(FrameStep::Physics,
                     [world](Runtime& r) { world->advance(r.clock().deltaTime); });
    auto events = std::make_shared<PointerEvents2D>();
    rt.installSystem(FrameStep::PointerEvents, [events](Runtime&) { events->frame(); });
}
}  // namespace

const Module physicsModule{"physics", addPhysicsTypes, installPhysicsSystems};

}  // namespace engine
