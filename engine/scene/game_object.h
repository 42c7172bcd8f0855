#pragma once
// Scene objects: a name, an active flag, a place in a hierarchy, a 2D transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

class Component;
class Scene;
class AssetSource;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::string tag = "Untagged";
    int layer = 0;  // 0 to 31; physics queries filter by (1 << layer)

    // Activation. activeInHierarchy is true when this object and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Hierarchy. Children are owned; their order is the drawing and listing order.
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return children_.at(index).get(); }
    int siblingIndex() const;
    void setSiblingIndex(int index);  // clamped to the sibling range; -1 means last
    // Moves under newParent (nullptr: a root of its scene). Keeps the world position when asked.
    void setParent(GameObject* newParent, bool keepWorldPosition = false);
    GameObject* findChild(std::string_view nameOrPath) const;  // "A/B" walks down
    Scene* scene() const { return scene_; }

    // Transform, local to the parent: position in world units (z orders cameras only),
    // rotation in degrees counter-clockwise, scale factors. Setting the value an object already
    // has changes nothing, its transformVersion() included.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 local);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    const Vec2& localScale() const { return localScale_; }
    void setLocalScale(Vec2 scale);

    // Moves on whenever the world transform may have changed: a change of this object's local
    // transform, of an ancestor's, or of its parent. A reader that keeps the value it last saw
    // knows whether to look again.
    uint64_t transformVersion() const;

    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    void setPosition(Vec2 world) { setPosition(Vec3{world, position().z}); }
    float rotation() const;  // world
    void setRotation(float worldDegrees);
    Vec2 lossyScale() const;
    Vec2 transformPoint(Vec2 local) const;         // local point to world
    Vec2 inverseTransformPoint(Vec2 world) const;  // world point to local

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Pictures and texts of the file this object came from (a built-in folder or an archive).
    const std::shared_ptr<AssetSource>& assets() const { return assets_; }
    void setAssets(std::shared_ptr<AssetSource> assets) { assets_ = std::move(assets); }

    // Internal to the runtime.
    void setActiveForLoad(bool active) { activeSelf_ = active; }
    void attachComponent(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> detachChild(GameObject* child);
    void adoptChild(std::unique_ptr<GameObject> child, int index = -1);
    void setSceneRecursive(Scene* scene);
    std::unique_ptr<Component> detachComponent(Component* component);

private:
    friend class Runtime;

    // Computed on first read after a change; a valid one implies valid ones up the parent chain,
    // an invalid one invalid ones down the subtree.
    struct WorldTransform {
        Affine2D matrix;
        float degrees = 0;
        Vec2 scale{1, 1};
    };
    const WorldTransform& worldTransform() const;
    // Marks this object's world transform and its subtree's as changed. Stops at an object that
    // is already marked: everything below it is too, and nobody has read it since.
    void invalidateWorld();

    std::string name_;
    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    mutable WorldTransform world_;
    mutable bool worldValid_ = false;
    uint64_t transformVersion_ = 0;
    bool activeSelf_ = true;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<AssetSource> assets_;
};

}  // namespace engine
