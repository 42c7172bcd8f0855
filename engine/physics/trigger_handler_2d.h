#pragma once
// Components that also derive from this hear when another collider starts to overlap a
// trigger collider of their object, or when their collider enters another's trigger. One of
// the two colliders must ride on a Rigidbody2D. Delivered after the physics step.
namespace engine {

class Collider2D;

class TriggerHandler2D {
public:
    virtual ~TriggerHandler2D() = default;
    virtual void onTriggerEnter2D(Collider2D& other) = 0;
};

}  // namespace engine
