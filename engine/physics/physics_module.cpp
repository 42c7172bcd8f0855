#include "engine/physics/physics_module.h"

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/pointer_events_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/component_registry.h"

namespace engine {

void registerPhysics() {
    ComponentRegistry::add<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::add<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::add<PolygonCollider2D>("PolygonCollider2D");
    ComponentRegistry::add<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::add<PointEffector2D>("PointEffector2D");
    PhysicsWorld::installFrameSystem();
    PointerEvents2D::installFrameSystem();
}

}  // namespace engine
