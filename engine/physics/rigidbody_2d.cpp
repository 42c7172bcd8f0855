/*
 * Joins the current physics world when enabled and leaves it when disabled or destroyed. Leaving
 * goes through the stored world_, not through whichever world is current by then, and is skipped
 * while it is null.
 */
#include "engine/physics/rigidbody_2d.h"

#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->remove(*this);
}

void Rigidbody2D::onEnable() {
    if (PhysicsWorld* world = PhysicsWorld::current()) world->add(*this);
}

void Rigidbody2D::onDisable() {
    if (world_) world_->remove(*this);
}

void Rigidbody2D::reflect(Fields& f) {
    f.field("bodyType", bodyType)
        .field("gravityScale", gravityScale)
        .field("mass", mass)
        .field("drag", drag)
        .field("angularDrag", angularDrag)
        .field("freezeRotation", freezeRotation)
        .field("velocity", velocity)
        .field("angularVelocity", angularVelocity);
}

}  // namespace engine
