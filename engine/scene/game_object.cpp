/*
 * Keeps a tree of scene objects consistent in ownership, activity and world placement. An attached
 * object is owned by its parent's child list or, as a root, by its scene's list, and setParent
 * moves that ownership from one to the other. World transforms are cached: the setters store local
 * values and call invalidateWorld, and the next read through worldTransform recomputes the object
 * and its stale ancestors. Changes in effective activity and added components are passed to the
 * Runtime when one exists.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime_internal.h"

namespace engine {
GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children and components go first so that none outlives its object.
    children_.clear();
    // Handles to this object still resolve while these destructors run, because the base
    // destructor frees its table slot afterwards.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive ancestor the flag is stored, but the effective state stays inactive, so
    // the runtime has nothing to do.
    if (!parentActive || !Runtime::exists()) return;
    if (active)
        Runtime::Internal(Runtime::current()).activateSubtree(*this);
    else
        Runtime::Internal(Runtime::current()).deactivateSubtree(*this);
}

int GameObject::siblingIndex() const {
    if (!parent_) {
        if (!scene_) return 0;
        for (size_t i = 0; i < scene_->roots.size(); ++i)
            if (scene_->roots[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::setSiblingIndex(int index) {
    // An object without a parent must have a scene here.
    auto& list = parent_ ? parent_->children_ : scene_->roots;
    int from = siblingIndex();
    int last = static_cast<int>(list.size()) - 1;
    int to = index < 0 ? last : std::min(index, last);
    if (from == to) return;
    auto moved = std::move(list[from]);
    list.erase(list.begin() + from);
    // The erase has already closed the gap, so `to` is the final index: moving A to 2 in A B C D
    // gives B C D, then B C A D.
    list.insert(list.begin() + to, std::move(moved));
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values and activity are read before detaching, which cuts the parent link they depend
    // on.
    Vec3 world = position();
    float worldRot = rotation();
    Vec2 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        self = parent_->detachChild(this);
    } else if (scene_) {
        auto& roots = scene_->roots;
        auto it =
            std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == this; });
        if (it == roots.end()) return;
        self = std::move(*it);
        roots.erase(it);
    }
    // An object with neither parent nor scene has no owning list to be taken from, so it stays as
    // it was.
    if (!self) return;
    if (newParent) {
        newParent->adoptChild(std::move(self));
    } else {
        parent_ = nullptr;
        // detachChild leaves scene_ set, so a former child still knows which root list to join.
        Scene* target = scene_;
        target->roots.push_back(std::move(self));
    }
    if (keepWorldPosition) {
        setPosition(world);
        setRotation(worldRot);
        Vec2 ps = parent_ ? parent_->lossyScale() : Vec2{1, 1};
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent scale gives 0
        // instead of dividing by zero.
        setLocalScale({ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0});
    }
    bool nowActive = activeInHierarchy();
    if (Runtime::exists() && wasActive != nowActive) {
        if (nowActive)
            Runtime::Internal(Runtime::current()).activateSubtree(*this);
        else
            Runtime::Internal(Runtime::current()).deactivateSubtree(*this);
    }
}

GameObject* GameObject::findChild(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& c : children_) {
        if (c->name_ != head) continue;
        if (slash == std::string_view::npos) return c.get();
        // If the rest of the path fails here, the loop goes on to later siblings with the same
        // name.
        if (auto* found = c->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void GameObject::setLocalPosition(Vec3 local) {
    if (local == localPosition_) return;
    localPosition_ = local;
    invalidateWorld();
}

void GameObject::setLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    invalidateWorld();
}

void GameObject::setLocalScale(Vec2 scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    invalidateWorld();
}

uint64_t GameObject::transformVersion() const {
    // Reading counts as a look: the next change must mark this object again.
    worldTransform();
    return transformVersion_;
}

void GameObject::invalidateWorld() {
    if (!worldValid_) return;
    worldValid_ = false;
    // Several changes between two reads raise the version once, as the first one clears
    // worldValid_.
    ++transformVersion_;
    for (auto& c : children_) c->invalidateWorld();
}

const GameObject::WorldTransform& GameObject::worldTransform() const {
    if (worldValid_) return world_;
    const Affine2D local = Affine2D::place(localPosition_.xy(), localRotation_, localScale_);
    if (parent_) {
        // Recursing upwards makes every ancestor valid first, which invalidateWorld relies on when
        // it stops early.
        const WorldTransform& up = parent_->worldTransform();
        // Angles add and scales multiply per axis: 30 degrees under a parent at 15 gives 45.
        // Rotation does not enter the scale product.
        world_ = {up.matrix * local,
                  up.degrees + localRotation_,
                  {up.scale.x * localScale_.x, up.scale.y * localScale_.y}};
    } else {
        world_ = {local, localRotation_, localScale_};
    }
    worldValid_ = true;
    return world_;
}

Vec3 GameObject::position() const {
    const Affine2D& m = worldTransform().matrix;
    // z is not combined with the parent's; setPosition likewise stores it unchanged.
    return {m.tx, m.ty, localPosition_.z};
}

void GameObject::setPosition(Vec3 world) {
    Vec2 local =
        parent_ ? parent_->worldTransform().matrix.inverse().apply(world.xy()) : world.xy();
    setLocalPosition({local, world.z});
}

float GameObject::rotation() const {
    return worldTransform().degrees;
}

void GameObject::setRotation(float worldDegrees) {
    setLocalRotation(worldDegrees - (parent_ ? parent_->rotation() : 0.0f));
}

Vec2 GameObject::lossyScale() const {
    return worldTransform().scale;
}

Vec2 GameObject::transformPoint(Vec2 local) const {
    return worldTransform().matrix.apply(local);
}

Vec2 GameObject::inverseTransformPoint(Vec2 world) const {
    return worldTransform().matrix.inverse().apply(world);
}

void GameObject::attachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->typeName_ = &ComponentRegistry::nameOf(c->type_);
    // Moving the pointer does not move the component, so `c` stays valid for the runtime call,
    // made once owner and type name are set.
    components_.push_back(std::move(component));
    if (Runtime::exists()) Runtime::Internal(Runtime::current()).onComponentAdded(c);
}

// Passes ownership to the caller, or returns nullptr if the component is not in this object's
// list.
std::unique_ptr<Component> GameObject::detachComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& c) { return c.get() == component; });
    if (it == components_.end()) return nullptr;
    auto owned = std::move(*it);
    components_.erase(it);
    return owned;
}

std::unique_ptr<GameObject> GameObject::detachChild(GameObject* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->invalidateWorld();
    return owned;
}

void GameObject::adoptChild(std::unique_ptr<GameObject> child, int index) {
    child->parent_ = this;
    // A transform cached under a former parent would be wrong here, and if left valid it would
    // stop later invalidations from reaching the subtree.
    child->invalidateWorld();
    child->setSceneRecursive(scene_);
    // With three children, index 1 inserts before the second, while -1 or 3 appends.
    if (index < 0 || index >= static_cast<int>(children_.size()))
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
}

// Updates the scene pointer throughout the subtree; the scene's root list is left to the caller.
void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

}  // namespace engine
