#pragma once
// A physics body. Dynamic bodies fall with gravity (9.81 units/s² down, times gravityScale),
// collide with the non-trigger colliders around them and move their object after each step;
// kinematic bodies move by their velocity only; static ones stay put. Moving the object by
// hand teleports the body at the next step and keeps its velocity. The fields are read before
// every step, and velocity is written back after it.
#include "engine/scene/component.h"

class b2Body;

namespace engine {

class PhysicsWorld;

// Scene files give the number: 0 dynamic, 1 kinematic, 2 static.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D final : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    float mass = 1;             // whatever the colliders' sizes
    float drag = 0;             // linear damping, 1/s
    float angularDrag = 0.05f;  // 1/s
    bool freezeRotation = false;
    Vec2 velocity;              // world units per second
    float angularVelocity = 0;  // degrees per second, counter-clockwise

    // Adds a force (mass × units/s²) for the next step only.
    void addForce(Vec2 force) { pendingForce_ += force; }

    void onEnable() override;
    void onDisable() override;
    void reflect(Fields& f) override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    Vec2 pendingForce_;
    Vec2 writtenPosition_;  // the object's transform as the last step left it
    float writtenDegrees_ = 0;
    float appliedMass_ = -1;  // mass given to the body; < 0 after its shapes changed
};

}  // namespace engine
