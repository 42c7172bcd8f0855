/*
 * Ties a collider's life to a physics world: enabling registers it, disabling or destroying takes
 * it out. Registering makes no fixtures; the world builds them at its next sync, and the geometry
 * calls here work on the fixtures that exist when they run.
 */
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/context.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {
namespace {
struct CreationCounter {
    uint64_t next = 1;
};
}  // namespace

Collider2D::Collider2D() : creationOrder_(Context::current().get<CreationCounter>().next++) {}

Collider2D::~Collider2D() {
    // The world keeps raw pointers to its colliders, so one that dies while registered has to
    // leave its list first.
    if (world_) world_->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The search starts at the collider's own object and passes over a disabled body, so the next
    // enabled one further up carries the collider instead.
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (auto* body = g->getComponent<Rigidbody2D>(); body && body->isActiveAndEnabled())
            return body;
    return nullptr;
}

Rect Collider2D::bounds() const {
    if (fixtures_.empty()) return {};
    b2AABB box;
    bool first = true;
    for (const b2Fixture* f : fixtures_) {
        b2AABB piece;
        f->GetShape()->ComputeAABB(&piece, f->GetBody()->GetTransform(), 0);
        if (first)
            box = piece;
        else
            box.Combine(piece);
        first = false;
    }
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

bool Collider2D::overlapPoint(Vec2 worldPoint) const {
    if (world_) world_->syncTransforms();
    return std::any_of(fixtures_.begin(), fixtures_.end(), [&](const b2Fixture* f) {
        return f->TestPoint(b2Vec2(worldPoint.x, worldPoint.y));
    });
}

void Collider2D::shapeFields(std::vector<float>& out) const {
    out.push_back(offset.x);
    out.push_back(offset.y);
    appendShapeFields(out);
}

void Collider2D::onEnable() {
    if (PhysicsWorld* world = PhysicsWorld::current()) world->add(*this);
}

void Collider2D::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider2D::reflect(Fields& f) {
    f.field("isTrigger", isTrigger).field("offset", offset);
}

}  // namespace engine
