/*
 * Forwards static overlap queries to the current physics world. The single-result forms ask the
 * world to cut its sorted list to one entry and unwrap that. Without a current world nothing is
 * hit, which callers see as nullptr or an empty list.
 */
#include "engine/physics/physics_2d.h"

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

std::vector<Collider2D*> query(PhysicsWorld::Probe probe, Vec2 center, float radius,
                               uint32_t layerMask, bool firstOnly) {
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) return {};
    return world->overlap(probe, center, radius, layerMask, firstOnly);
}

Collider2D* first(std::vector<Collider2D*> hits) {
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace

Collider2D* Physics2D::overlapCircle(Vec2 center, float radius, uint32_t layerMask) {
    return first(query(PhysicsWorld::Probe::Circle, center, radius, layerMask, true));
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius,
                                                     uint32_t layerMask) {
    return query(PhysicsWorld::Probe::Circle, center, radius, layerMask, false);
}

Collider2D* Physics2D::overlapPoint(Vec2 point, uint32_t layerMask) {
    // The radius takes no part in a point probe, so 0 is just a filler.
    return first(query(PhysicsWorld::Probe::Point, point, 0, layerMask, true));
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 point, uint32_t layerMask) {
    return query(PhysicsWorld::Probe::Point, point, 0, layerMask, false);
}

}  // namespace engine
