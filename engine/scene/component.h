#pragma once
// Components and their lifecycle.
//
// The contract, in the order the runtime keeps:
// - awake(): once, when the component's object is first active in the hierarchy after the
//   component was added or its scene or template was loaded. Every object of the file exists
//   and every reference field is set; other components' awake() may not have run yet.
// - onEnable(): after awake(), and each time the component becomes enabled and active in the
//   hierarchy. onDisable() is its mirror, also run before destruction.
// - start(): once, at the beginning of the first frame in which the component is enabled and
//   active, before its first update(). Every awake() of the same load has run by then.
// - update(): every frame, for every enabled and active component, in creation order. Only
//   components that override it are visited. Then lateUpdate().
// - Timed routines and delayed calls run after all update() calls of the frame.
// - destroy() marks and queues; onDestroy() runs and memory goes at the end of the frame, after
//   which handles read empty. A second destroy() does nothing.
#include <coroutine>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"

namespace engine {

// The pictures (names as sprite_picture.h reads them) and sounds (names under "sounds/") that a
// component draws or plays from its object's assets.
struct AssetNames {
    std::vector<std::string> pictures;
    std::vector<std::string> sounds;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Type name as registered for scene files ("" for unregistered types).
    const std::string& typeName() const { return *typeName_; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Declares the fields set in scene files and the methods callable by name.
    virtual void reflect(Fields&) {}
    // Adds the pictures and sounds it names, so an archive is checked for them before use.
    virtual void nameAssets(AssetNames&) const {}

    // Timed routines: run at once up to their first wait; end when this component is destroyed.
    RoutineHandle startCoroutine(Routine routine);
    void stopCoroutine(RoutineHandle handle);
    void stopAllCoroutines();

    // Delayed calls of this component's own operations: by function or by declared method name.
    void invoke(std::function<void()> call, float seconds);
    void invoke(const std::string& method, float seconds);
    void invokeRepeating(const std::string& method, float delay, float interval);
    void invokeRepeating(std::function<void()> call, float delay, float interval, std::string name);
    void cancelInvoke();
    void cancelInvoke(const std::string& method);
    bool isInvoking(const std::string& method) const;

    // Calls a declared method by name; false when there is none. Without an argument the
    // method gets null.
    bool callMethod(std::string_view method);
    bool callMethod(std::string_view method, const Json& argument);

    bool& enabledFlagForLoad() { return enabled_; }  // scene loading only

protected:
    // For the singleton helpers (singleton.h): claimed just before awake(), whose call a false
    // skips; given up just after onDestroy().
    virtual bool claimInstance() { return true; }
    virtual void releaseInstance() {}

private:
    friend class Runtime;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    const std::string* typeName_ = nullptr;
    std::type_index type_ = typeid(void);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;    // listed in the runtime's pending starts
    bool refused_ = false;        // a singleton's copy refused at awake: none of its steps run
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool hasUpdate_ = false;
    bool hasLateUpdate_ = false;
    // Where the runtime lists this component, so releasing it costs no scan of the lists.
    size_t updateIndex_ = 0, lateUpdateIndex_ = 0, typeIndex_ = 0;
    int routineCount_ = 0;  // routines it owns that have not ended
};

template <class T>
T* castReference(Object* target) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* go = dynamic_cast<GameObject*>(target)) return go;
        if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
        return nullptr;
    } else if constexpr (std::is_same_v<T, Object>) {
        return target;
    } else {
        if (auto* c = dynamic_cast<T*>(target)) return c;
        if (auto* go = dynamic_cast<GameObject*>(target)) return go->getComponent<T>();
        return nullptr;
    }
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // Only components that override a per-frame step are visited by it.
    owned->type_ = typeid(T);
    owned->hasUpdate_ = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    owned->hasLateUpdate_ = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    attachComponent(std::move(owned));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const GameObject& go) -> void {
        if (!includeInactive && !go.activeInHierarchy()) return;
        for (const auto& c : go.components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
        for (const auto& child : go.children_) self(self, *child);
    };
    walk(walk, *this);
    return out;
}

}  // namespace engine
