#pragma once
// Base of the 2D colliders. A collider takes part in queries and contacts while it is enabled
// and its object is active; its object's layer (0 to 31) is what layer masks filter. Its shapes
// follow the object's world transform (position, rotation and scale), re-read before every
// physics step and every query. A collider rides on the nearest Rigidbody2D at or above its
// object; without one it is a static collider that moves only when its object is moved.
// Shapes are built again only after the object's transform, the carrying body or one of the
// collider's own fields changed.
#include <cstdint>
#include <vector>

#include "engine/physics/collider_shape.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
class ShapeBuilder;

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger = false;
    Vec2 offset;  // local units, before the object's scale

    // The enabled body this collider rides on, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shapes; empty while the collider takes no part.
    Rect bounds() const;
    bool overlapPoint(Vec2 worldPoint) const;
    // Creation order: queries list colliders in it.
    uint64_t creationOrder() const { return creationOrder_; }

    void onEnable() override;
    void onDisable() override;
    void reflect(Fields& f) override;

protected:
    // Adds the shapes in the object's local units, offset applied.
    virtual void buildShapes(ShapeBuilder& builder) const = 0;
    // Appends every field that buildShapes reads besides offset, so that changing one of them
    // builds the shapes again.
    virtual void appendShapeFields(std::vector<float>& out) const = 0;

private:
    friend class PhysicsWorld;
    void shapeFields(std::vector<float>& out) const;  // offset, then the subclass's
    uint64_t creationOrder_;
    PhysicsWorld* world_ = nullptr;  // set while registered
    b2Body* ownBody_ = nullptr;      // static body when no Rigidbody2D carries the collider
    b2Body* body_ = nullptr;         // the body the fixtures are on
    std::vector<b2Fixture*> fixtures_;
    std::vector<ColliderShape> shapes_;  // as built, in body_'s frame
    bool builtAsTrigger_ = false;
    // What the shapes were last checked against: the object's transformVersion() and
    // shapeFields(). Meaningful while body_ is set.
    uint64_t checkedTransformVersion_ = 0;
    std::vector<float> checkedFields_;
    // attachedRigidbody() among the world's bodies, as of the object's transformVersion() and
    // the world's body count of changes; a zero change count means not looked up yet.
    Rigidbody2D* carrier_ = nullptr;
    uint64_t carrierTransformVersion_ = 0;
    uint64_t carrierBodyChanges_ = 0;
};

}  // namespace engine
