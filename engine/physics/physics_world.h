#pragma once
// The Box2D world behind one runtime: keeps the registered colliders, bodies and effectors,
// re-reads their objects' transforms, steps at Physics2D::kFixedStep with an accumulator
// (at most kMaxStepsPerFrame steps a frame), applies effectors and reports trigger entries.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/math.h"

class b2World;

namespace engine {

class Collider2D;
class PointEffector2D;
class Rigidbody2D;
class Runtime;

class PhysicsWorld {
public:
    static constexpr int kMaxStepsPerFrame = 5;  // a long frame loses time rather than stalls
    static constexpr float kGravity = -9.81f;    // units/s², along y

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current runtime, or nullptr when physics is not installed.
    static PhysicsWorld* current();

    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    void add(Rigidbody2D& body);
    void remove(Rigidbody2D& body);

    // Runs the fixed steps that dt seconds of game time owe.
    void advance(float dt);
    // Brings every body and collider up to its object's current transform.
    void syncTransforms();

    enum class Probe { Point, Circle };
    std::vector<Collider2D*> overlap(Probe probe, Vec2 center, float radius, uint32_t layerMask,
                                     bool firstOnly);

private:
    void step();
    void syncBody(Rigidbody2D& body);
    void syncCollider(Collider2D& collider);
    Rigidbody2D* carrierOf(Collider2D& collider);
    void detachFixtures(Collider2D& collider);
    void applyMass(Rigidbody2D& body);
    void pushBodyFields(Rigidbody2D& body);
    void pullBodyState(Rigidbody2D& body);
    void applyEffectors();
    void applyEffector(const PointEffector2D& effector, const Collider2D& trigger);
    void reportTriggerEntries();
    std::vector<Collider2D*> overlapping(const Collider2D& collider);
    static void sortNearestFirst(std::vector<Collider2D*>& list, Vec2 point);

    std::unique_ptr<b2World> world_;
    std::vector<Collider2D*> colliders_;  // registration order
    std::vector<Rigidbody2D*> bodies_;
    std::set<std::pair<uint64_t, uint64_t>> triggerPairs_;  // creation orders, smaller first
    std::vector<float> fieldScratch_;                       // reused by syncCollider
    uint64_t bodyChanges_ = 1;                              // bodies joining and leaving
    float accumulator_ = 0;
};

}  // namespace engine
