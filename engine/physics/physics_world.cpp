/*
 * Simulates one runtime's colliders and bodies with Box2D and answers overlap queries on them.
 * Scene objects hold the authoritative transforms: each step and each query first syncs them into
 * Box2D, and after a step the results are written back to the objects of non-static bodies.
 * Fixtures carry a pointer to their collider and rigidbody-owned b2Bodies one to their
 * Rigidbody2D, which is how results lead back to components. Fixtures are rebuilt lazily, so the
 * cached versions, fields, shapes and written transforms must be updated along with what they
 * describe. An appliedMass_ of -1 marks a body whose mass must be set again.
 */
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/shape_builder.h"
#include "engine/physics/trigger_handler_2d.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

// A type of its own, so that the context can hold the pointer under it.
struct CurrentWorld {
    PhysicsWorld* world = nullptr;
};
// Returns a reference so that the constructor and destructor can assign the slot; the world
// belongs to the current Context and is not one global for the process.
PhysicsWorld*& currentWorld() {
    return Context::current().get<CurrentWorld>().world;
}

// Box2D's own defaults for a game of this scale.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kFriction = 0.4f;
// Shapes that moved less than this (world units) keep their fixtures, so spinning bodies do
// not lose their contacts to rounding.
constexpr float kShapeTolerance = 1e-5f;

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Maps the component's body type to Box2D's; a value outside the enum falls through to dynamic.
b2BodyType toB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

// The range test must come before the shift, because shifting a 32-bit value by 32 or more, or by
// a negative count, is undefined. Layer 3 passes when the mask has bit 8 set; a layer outside 0 to
// 31 matches no mask, not even kAllLayers.
bool inMask(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Relies on syncCollider storing the collider's address in every fixture it creates.
Collider2D* colliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}
// Null for a collider's own static body, whose definition leaves the user data at zero;
// detachFixtures uses this to tell the two kinds of body apart.
Rigidbody2D* rigidbodyOf(b2Body* body) {
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

bool near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) <= kShapeTolerance && std::fabs(a.y - b.y) <= kShapeTolerance;
}

// Compares in order, so equal shapes listed in another order count as different. That costs only a
// rebuild of the fixtures.
bool sameShapes(const std::vector<ColliderShape>& a, const std::vector<ColliderShape>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].points.size() != b[i].points.size()) return false;
        if (!near(a[i].center, b[i].center) ||
            std::fabs(a[i].radius - b[i].radius) > kShapeTolerance)
            return false;
        for (size_t k = 0; k < a[i].points.size(); ++k)
            if (!near(a[i].points[k], b[i].points[k])) return false;
    }
    return true;
}

// Fills the polygon directly: the points are already a clean convex hull, and Box2D's own hull
// step would replace a tiny one with a unit box.
void fillPolygon(b2PolygonShape& polygon, const std::vector<Vec2>& points) {
    // Needs 3 to 8 counter-clockwise corners, since m_vertices is a fixed array, and an area above
    // zero, since the centroid is divided by it.
    const int count = static_cast<int>(points.size());
    polygon.m_count = count;
    b2Vec2 centroid(0, 0);
    float area = 0;
    for (int i = 0; i < count; ++i) {
        b2Vec2 a = toB2(points[static_cast<size_t>(i)]);
        b2Vec2 b = toB2(points[static_cast<size_t>((i + 1) % count)]);
        polygon.m_vertices[i] = a;
        b2Vec2 edge = b - a;
        // Crossing an edge with 1 turns it clockwise, which points outward for counter-clockwise
        // corners: the bottom edge (1, 0) gives (0, -1).
        polygon.m_normals[i] = b2Cross(edge, 1.0f);
        polygon.m_normals[i].Normalize();
        // Signed triangle from the origin to this edge; its centroid is (a + b) / 3, weighted by
        // its area. For the square (0,0), (1,0), (1,1), (0,1) the areas are 0, 0.5, 0.5 and 0, and
        // the weighted sum gives (0.5, 0.5).
        float triangle = 0.5f * b2Cross(a, b);
        area += triangle;
        centroid += (triangle / 3.0f) * (a + b);
    }
    polygon.m_centroid = (1.0f / area) * centroid;
}

// Gathers every fixture whose broad-phase box touches the queried one. These are candidates only:
// callers must still test the exact shapes.
class FixtureCollector final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        // Returning false would end the query at the first fixture.
        return true;
    }
    std::vector<b2Fixture*> found;
};

// Also removes repeats: a collider made of several fixtures is listed once per fixture hit.
// Sorting puts the repeats side by side, which std::unique needs.
void sortByCreation(std::vector<Collider2D*>& list) {
    std::sort(list.begin(), list.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->creationOrder() < b->creationOrder();
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Finds handlers by dynamic_cast over the object's components, so any component that also derives
// from Handler is called, but only while it is active and enabled.
template <class Handler, class Call>
void notify(GameObject& object, Call&& call) {
    for (const auto& component : object.components())
        if (auto* handler = dynamic_cast<Handler*>(component.get());
            handler && component->isActiveAndEnabled())
            call(*handler);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, kGravity))) {
    currentWorld() = this;
}

// Colliders and bodies can outlive the world, so their pointers into it are cleared here, before
// world_ frees the Box2D objects. With world_ null, a later remove() on them returns at once.
PhysicsWorld::~PhysicsWorld() {
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->ownBody_ = c->body_ = nullptr;
        c->fixtures_.clear();
    }
    for (Rigidbody2D* b : bodies_) {
        b->world_ = nullptr;
        b->body_ = nullptr;
    }
    // A world created later may have taken the slot; it must stay current.
    if (currentWorld() == this) currentWorld() = nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
    return currentWorld();
}

// Only registers the collider; its fixtures are built at the next sync. A collider already in a
// world is left alone.
void PhysicsWorld::add(Collider2D& collider) {
    if (collider.world_) return;
    collider.world_ = this;
    // bodyChanges_ starts at 1, so 0 never matches it and carrierOf must look the carrier up again
    // instead of using one from an earlier registration.
    collider.carrierBodyChanges_ = 0;
    colliders_.push_back(&collider);
}

void PhysicsWorld::remove(Collider2D& collider) {
    if (collider.world_ != this) return;
    // Fixtures go first, while the body that holds them still exists; that may be ownBody_ or a
    // Rigidbody2D's body.
    detachFixtures(collider);
    if (collider.ownBody_) world_->DestroyBody(collider.ownBody_);
    collider.ownBody_ = nullptr;
    collider.world_ = nullptr;
    std::erase(colliders_, &collider);
}

// The b2Body is created by syncBody at the next sync. Raising bodyChanges_ makes every collider
// look up its carrier again, since this body may now be the nearest one.
void PhysicsWorld::add(Rigidbody2D& body) {
    if (body.world_) return;
    body.world_ = this;
    bodies_.push_back(&body);
    ++bodyChanges_;
}

void PhysicsWorld::remove(Rigidbody2D& body) {
    if (body.world_ != this) return;
    if (body.body_) {
        // DestroyBody frees the body's fixtures, so colliders must drop their pointers to them
        // first. The colliders stay registered, and the next sync puts them on another carrier or
        // on a static body of their own.
        for (Collider2D* c : colliders_)
            if (c->body_ == body.body_) detachFixtures(*c);
        world_->DestroyBody(body.body_);
    }
    body.body_ = nullptr;
    body.world_ = nullptr;
    std::erase(bodies_, &body);
    ++bodyChanges_;
}

// Time short of a full step is carried to the next call: from an empty accumulator, 0.05 s runs
// two steps of 0.02 s and keeps 0.01 s.
void PhysicsWorld::advance(float dt) {
    accumulator_ += dt;
    int steps = 0;
    while (accumulator_ >= Physics2D::kFixedStep) {
        accumulator_ -= Physics2D::kFixedStep;
        // The sixth step owed in one call is not run, and all time left is dropped. From empty,
        // 0.2 s owes ten steps: five run and the rest is lost, so a slow frame cannot pile up more
        // work for the next one.
        if (++steps > kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        step();
    }
}

// The order matters. Velocities are pushed before the effectors, whose drag reads them; forces
// must be in place before Step uses them; and objects get their new transforms before trigger
// handlers run.
void PhysicsWorld::step() {
    syncTransforms();
    for (Rigidbody2D* b : bodies_) pushBodyFields(*b);
    applyEffectors();
    world_->Step(Physics2D::kFixedStep, kVelocityIterations, kPositionIterations);
    for (Rigidbody2D* b : bodies_) pullBodyState(*b);
    reportTriggerEntries();
}

// Bodies come first, because syncCollider needs their b2Body and written transform. Mass comes
// last, because adding or removing fixtures makes Box2D compute it anew from density.
void PhysicsWorld::syncTransforms() {
    for (Rigidbody2D* b : bodies_) syncBody(*b);
    for (Collider2D* c : colliders_) syncCollider(*c);
    for (Rigidbody2D* b : bodies_) applyMass(*b);
}

void PhysicsWorld::syncBody(Rigidbody2D& body) {
    GameObject& object = body.gameObject();
    Vec2 position = object.position().xy();
    float degrees = object.rotation();
    if (!body.body_) {
        b2BodyDef def;
        def.position = toB2(position);
        def.angle = degrees * kDegToRad;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&body);
        body.body_ = world_->CreateBody(&def);
        // The new body takes the default static type here; the type check below then switches it
        // to the component's type.
        body.appliedMass_ = -1;
    } else if (position != body.writtenPosition_ || degrees != body.writtenDegrees_) {
        body.body_->SetTransform(toB2(position), degrees * kDegToRad);
    }
    body.writtenPosition_ = position;
    body.writtenDegrees_ = degrees;
    b2BodyType type = toB2(body.bodyType);
    if (body.body_->GetType() != type) {
        // SetType makes Box2D recompute the mass from the fixtures, so the component's mass has to
        // be applied again.
        body.body_->SetType(type);
        body.appliedMass_ = -1;
    }
}

void PhysicsWorld::syncCollider(Collider2D& collider) {
    GameObject& object = collider.gameObject();
    Rigidbody2D* rigidbody = carrierOf(collider);
    b2Body* target = nullptr;
    Vec2 bodyPosition;
    float bodyDegrees = 0;
    if (rigidbody) {
        // The collider has gained a carrier, so its static body is no longer needed. The opposite
        // change needs no step here: the target then differs from body_, and the rebuild below
        // detaches the old fixtures.
        if (collider.ownBody_) {
            detachFixtures(collider);
            world_->DestroyBody(collider.ownBody_);
            collider.ownBody_ = nullptr;
        }
        target = rigidbody->body_;
        bodyPosition = rigidbody->writtenPosition_;
        bodyDegrees = rigidbody->writtenDegrees_;
    } else {
        bodyPosition = object.position().xy();
        bodyDegrees = object.rotation();
        if (!collider.ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = toB2(bodyPosition);
            def.angle = bodyDegrees * kDegToRad;
            collider.ownBody_ = world_->CreateBody(&def);
        } else if (fromB2(collider.ownBody_->GetPosition()) != bodyPosition ||
                   collider.ownBody_->GetAngle() != bodyDegrees * kDegToRad) {
            // A static collider that only moves takes its body along, so its shapes in the body's
            // frame stay the same and its fixtures survive.
            collider.ownBody_->SetTransform(toB2(bodyPosition), bodyDegrees * kDegToRad);
        }
        target = collider.ownBody_;
    }

    // The shapes in the body's frame follow from the object's transform (the body's object is
    // the same or an ancestor) and the collider's fields: when neither changed, nor did the body,
    // they are what was built.
    const bool sameFixtures =
        target == collider.body_ && collider.isTrigger == collider.builtAsTrigger_;
    const uint64_t version = object.transformVersion();
    fieldScratch_.clear();
    collider.shapeFields(fieldScratch_);
    if (sameFixtures && version == collider.checkedTransformVersion_ &&
        fieldScratch_ == collider.checkedFields_)
        return;
    collider.checkedTransformVersion_ = version;
    // Swapping instead of copying leaves the old buffer in fieldScratch_ for the next collider to
    // reuse.
    std::swap(collider.checkedFields_, fieldScratch_);

    ShapeBuilder builder(object, bodyPosition, bodyDegrees);
    collider.buildShapes(builder);
    std::vector<ColliderShape> shapes = builder.take();
    // shapes_ still holds the shapes as built, so small changes add up against them rather than
    // against the last check. Moves of 0.000004 are ignored twice; the third is 0.000012 away,
    // past the tolerance, and rebuilds.
    if (sameFixtures && sameShapes(shapes, collider.shapes_)) return;

    detachFixtures(collider);
    collider.body_ = target;
    collider.shapes_ = std::move(shapes);
    collider.builtAsTrigger_ = collider.isTrigger;
    // CreateFixture copies the shape it is given, so these locals may end with each pass.
    for (const ColliderShape& shape : collider.shapes_) {
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2FixtureDef def;
        if (shape.kind == ColliderShape::Kind::Circle) {
            circle.m_p = toB2(shape.center);
            circle.m_radius = shape.radius;
            def.shape = &circle;
        } else {
            fillPolygon(polygon, shape.points);
            def.shape = &polygon;
        }
        def.isSensor = collider.isTrigger;
        def.density = 1;
        def.friction = kFriction;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
        collider.fixtures_.push_back(target->CreateFixture(&def));
    }
    // The new fixtures changed the body's mass; applyMass restores the component's value at the
    // end of the sync.
    if (rigidbody) rigidbody->appliedMass_ = -1;
}

Rigidbody2D* PhysicsWorld::carrierOf(Collider2D& collider) {
    // The walk up the hierarchy is most of an idle sync: it is done again only when the object
    // moved (in the hierarchy, perhaps), a body joined or left, or the known one is on its way
    // out. Bodies leave this world before they are freed, so the pointer kept is never stale.
    const uint64_t version = collider.gameObject().transformVersion();
    Rigidbody2D* known = collider.carrier_;
    if (collider.carrierBodyChanges_ == bodyChanges_ &&
        collider.carrierTransformVersion_ == version &&
        (!known || (!known->isDestroying() && known->isActiveAndEnabled())))
        return known;
    Rigidbody2D* found = collider.attachedRigidbody();
    // A body outside this world or without a b2Body cannot hold fixtures, so the collider counts
    // as static. That answer is cached too, until the object's transform or the set of bodies
    // changes.
    collider.carrier_ = found && found->world_ == this && found->body_ ? found : nullptr;
    collider.carrierTransformVersion_ = version;
    collider.carrierBodyChanges_ = bodyChanges_;
    return collider.carrier_;
}

// Must run while body_ is alive. Clearing body_ also makes the next syncCollider rebuild, whatever
// its cached version and fields say.
void PhysicsWorld::detachFixtures(Collider2D& collider) {
    if (collider.body_) {
        for (b2Fixture* f : collider.fixtures_) collider.body_->DestroyFixture(f);
        if (Rigidbody2D* owner = rigidbodyOf(collider.body_)) owner->appliedMass_ = -1;
    }
    collider.fixtures_.clear();
    collider.shapes_.clear();
    collider.body_ = nullptr;
}

void PhysicsWorld::applyMass(Rigidbody2D& body) {
    // Box2D gives mass to dynamic bodies only. For the others appliedMass_ is left as it is.
    if (body.appliedMass_ == body.mass || body.bodyType != RigidbodyType2D::Dynamic) return;
    body.body_->ResetMassData();
    b2MassData data;
    body.body_->GetMassData(&data);
    const float mass = std::max(body.mass, 1e-4f);
    // Rotational inertia grows in proportion to mass: if the fixtures give 4 and the component
    // asks for 2, inertia is halved. The floor of 0.0001 keeps a zero or negative mass out of
    // Box2D.
    if (data.mass > 0) data.I *= mass / data.mass;
    data.mass = mass;
    body.body_->SetMassData(&data);
    // Stores the requested mass, not the clamped one, or the comparison above would fail on every
    // sync for a mass below the floor.
    body.appliedMass_ = body.mass;
}

// The component's fields overwrite Box2D's values before every step, so a velocity set by game
// code takes effect at the next step. Angular velocity is in degrees per second on the component
// and radians in Box2D.
void PhysicsWorld::pushBodyFields(Rigidbody2D& body) {
    b2Body& b = *body.body_;
    b.SetGravityScale(body.gravityScale);
    b.SetLinearDamping(body.drag);
    b.SetAngularDamping(body.angularDrag);
    b.SetFixedRotation(body.freezeRotation);
    b.SetLinearVelocity(toB2(body.velocity));
    b.SetAngularVelocity(body.angularVelocity * kDegToRad);
    if (body.pendingForce_ != Vec2{}) b.ApplyForceToCenter(toB2(body.pendingForce_), true);
    // A pending force acts for one step only, even when a frame runs several.
    body.pendingForce_ = {};
}

void PhysicsWorld::pullBodyState(Rigidbody2D& body) {
    const b2Body& b = *body.body_;
    if (b.GetType() == b2_staticBody) return;
    GameObject& object = body.gameObject();
    // The simulation is flat, so the object keeps its own z.
    object.setPosition(Vec3{fromB2(b.GetPosition()), object.position().z});
    if (!body.freezeRotation) object.setRotation(b.GetAngle() / kDegToRad);
    // Read back from the object instead of using Box2D's values: storing a transform may round it,
    // and syncBody compares for exact equality. A mismatch would look like a move made from
    // outside.
    body.writtenPosition_ = object.position().xy();
    body.writtenDegrees_ = object.rotation();
    body.velocity = fromB2(b.GetLinearVelocity());
    body.angularVelocity = b.GetAngularVelocity() / kDegToRad;
}

void PhysicsWorld::applyEffectors() {
    for (Collider2D* trigger : colliders_) {
        if (!trigger->isTrigger || trigger->fixtures_.empty()) continue;
        auto* effector = trigger->gameObject().getComponent<PointEffector2D>();
        if (effector && effector->isActiveAndEnabled()) applyEffector(*effector, *trigger);
    }
}

void PhysicsWorld::applyEffector(const PointEffector2D& effector, const Collider2D& trigger) {
    // The force starts at the trigger's offset taken to world space, not at the object's origin.
    const Vec2 center = trigger.gameObject().transformPoint(trigger.offset);
    std::vector<Rigidbody2D*> pulled;
    for (Collider2D* other : overlapping(trigger)) {
        Rigidbody2D* body = other->attachedRigidbody();
        if (!body || body->bodyType != RigidbodyType2D::Dynamic || body->body_ == trigger.body_ ||
            !inMask(effector.colliderMask, other->gameObject().layer))
            continue;
        // A body with several colliders inside the trigger is listed once, so it gets the force
        // once.
        if (std::find(pulled.begin(), pulled.end(), body) == pulled.end()) pulled.push_back(body);
    }
    for (Rigidbody2D* body : pulled) {
        b2Body& b = *body->body_;
        Vec2 away = fromB2(b.GetWorldCenter()) - center;
        // With magnitude 10, distance 2 and scale 1, InverseLinear gives 5 and InverseSquared 2.5;
        // other modes keep 10. The lower bounds stop the division from blowing up near the centre.
        // A positive magnitude pushes away, a negative one pulls in.
        float distance = away.length() * effector.distanceScale;
        float magnitude = effector.forceMagnitude;
        if (effector.forceMode == EffectorForceMode2D::InverseLinear)
            magnitude /= std::max(distance, 1e-3f);
        else if (effector.forceMode == EffectorForceMode2D::InverseSquared)
            magnitude /= std::max(distance * distance, 1e-6f);
        Vec2 force = away.normalized() * magnitude;
        // Multiplying by the mass makes the slowdown the same for light and heavy bodies.
        force -= fromB2(b.GetLinearVelocity()) * (effector.drag * b.GetMass());
        b.ApplyForceToCenter(toB2(force), true);
    }
}

// Broad-phase boxes give the candidates, then b2TestOverlap checks the real shapes. Child index 0
// is enough, since circles and polygons have a single child. Layers are not filtered here; that is
// left to the callers.
std::vector<Collider2D*> PhysicsWorld::overlapping(const Collider2D& collider) {
    std::vector<Collider2D*> out;
    for (const b2Fixture* mine : collider.fixtures_) {
        FixtureCollector candidates;
        world_->QueryAABB(&candidates, mine->GetAABB(0));
        for (b2Fixture* theirs : candidates.found) {
            Collider2D* other = colliderOf(theirs);
            if (other == &collider) continue;
            if (b2TestOverlap(mine->GetShape(), 0, theirs->GetShape(), 0,
                              mine->GetBody()->GetTransform(), theirs->GetBody()->GetTransform()))
                out.push_back(other);
        }
    }
    sortByCreation(out);
    return out;
}

void PhysicsWorld::reportTriggerEntries() {
    std::set<std::pair<uint64_t, uint64_t>> now;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> entered;
    for (Collider2D* trigger : colliders_) {
        if (!trigger->isTrigger || trigger->fixtures_.empty()) continue;
        for (Collider2D* other : overlapping(*trigger)) {
            // Parts of the same body never enter each other, and two colliders without a rigidbody
            // report nothing.
            if (other->body_ == trigger->body_ ||
                (!trigger->attachedRigidbody() && !other->attachedRigidbody()))
                continue;
            const uint64_t a = trigger->creationOrder(), b = other->creationOrder();
            // Smaller order first gives a pair one key from either side: 7 meeting 3 and 3 meeting
            // 7 are both {3, 7}. Two overlapping triggers are therefore reported once.
            const std::pair<uint64_t, uint64_t> key{std::min(a, b), std::max(a, b)};
            if (now.insert(key).second && !triggerPairs_.contains(key))
                entered.emplace_back(trigger, other);
        }
    }
    // Pairs that no longer overlap drop out, so meeting again counts as a new entry. The set is
    // replaced before any handler runs.
    triggerPairs_ = std::move(now);
    // Named references, not a structured binding: clang before 16 cannot capture bindings.
    for (auto& pair : entered) {
        Ref<Collider2D>& a = pair.first;
        Ref<Collider2D>& b = pair.second;
        if (a && b)
            notify<TriggerHandler2D>(a->gameObject(), [&](auto& h) { h.onTriggerEnter2D(*b); });
        // Tested again because the first handler may have destroyed either collider.
        if (a && b)
            notify<TriggerHandler2D>(b->gameObject(), [&](auto& h) { h.onTriggerEnter2D(*a); });
    }
}

// Colliders that hold the point come first, then by the distance from the point to the middle of
// each collider's bounds; equal ones keep their order (creation order).
void PhysicsWorld::sortNearestFirst(std::vector<Collider2D*>& list, Vec2 point) {
    struct Keyed {
        Collider2D* collider;
        bool holdsPoint;
        float distance;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (Collider2D* collider : list) {
        // One fixture holding the point is enough, while the distance uses the middle of the box
        // around all fixtures. A collider that holds the point at distance 2 thus precedes one
        // that does not at distance 1.
        bool holds = false;
        b2AABB bounds;
        for (size_t i = 0; i < collider->fixtures_.size(); ++i) {
            const b2Fixture* fixture = collider->fixtures_[i];
            holds = holds || fixture->TestPoint(toB2(point));
            if (i == 0)
                bounds = fixture->GetAABB(0);
            else
                bounds.Combine(fixture->GetAABB(0));
        }
        const float distance = collider->fixtures_.empty()
                                   ? Vec2::distance(collider->gameObject().position().xy(), point)
                                   : Vec2::distance(fromB2(bounds.GetCenter()), point);
        keyed.push_back({collider, holds, distance});
    }
    // The sort has to be stable for ties to keep the creation order the caller put the list in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.holdsPoint != b.holdsPoint) return a.holdsPoint;
        return a.distance < b.distance;
    });
    for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].collider;
}

std::vector<Collider2D*> PhysicsWorld::overlap(Probe probe, Vec2 center, float radius,
                                               uint32_t layerMask, bool firstOnly) {
    // Objects may have moved since the last step, so the query syncs first and sees them where
    // they are now.
    syncTransforms();
    b2AABB box;
    // A point has no extent, so a tiny box around it gathers the candidates; TestPoint then
    // decides exactly.
    const float reach = probe == Probe::Circle ? radius : 1e-4f;
    box.lowerBound = toB2(center - Vec2{reach, reach});
    box.upperBound = toB2(center + Vec2{reach, reach});
    FixtureCollector candidates;
    world_->QueryAABB(&candidates, box);

    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = toB2(center);
    // The circle's centre is already in world space, so its transform is the identity.
    b2Transform identity;
    identity.SetIdentity();
    std::vector<Collider2D*> out;
    for (b2Fixture* fixture : candidates.found) {
        Collider2D* collider = colliderOf(fixture);
        if (!inMask(layerMask, collider->gameObject().layer) || !collider->isActiveAndEnabled())
            continue;
        bool hit = probe == Probe::Point
                       ? fixture->TestPoint(toB2(center))
                       : b2TestOverlap(&circle, 0, fixture->GetShape(), 0, identity,
                                       fixture->GetBody()->GetTransform());
        if (hit) out.push_back(collider);
    }
    sortByCreation(out);
    sortNearestFirst(out, center);
    // Cut only after sorting, so that the one kept is the nearest and not merely the first found.
    if (firstOnly && out.size() > 1) out.resize(1);
    return out;
}

}  // namespace engine
