#pragma once
// The runtime's operations that only the scene module's own sources call (engine/scene/*.cpp):
// objects and components report what changed, and the scene builder and manager build and free
// objects. Game code changes objects through GameObject and Component, which call these.
#include <memory>

#include "engine/scene/runtime.h"

namespace engine {

class Runtime::Internal {
public:
    explicit Internal(Runtime& rt) : rt_(rt) {}

    // Registers a component just added to an object; awake() and onEnable() run at once where
    // the object is active, unless a scene file is being built.
    void onComponentAdded(Component* c);
    void activateSubtree(GameObject& root);    // awake/onEnable where now active
    void deactivateSubtree(GameObject& root);  // onDisable where no longer active
    void setComponentEnabled(Component& c, bool enabled);
    // Frees objects that left their scene; runLifecycle false for objects no lifecycle step saw.
    void freeSubtree(std::unique_ptr<GameObject> root, bool runLifecycle);

    // While one lives, added components are registered but get no lifecycle step: the scene
    // builder sets every reference field before any awake() runs.
    class LoadGuard {
    public:
        explicit LoadGuard(Runtime& rt) : rt_(rt) { ++rt_.loadingDepth_; }
        ~LoadGuard() { --rt_.loadingDepth_; }
        LoadGuard(const LoadGuard&) = delete;
        LoadGuard& operator=(const LoadGuard&) = delete;

    private:
        Runtime& rt_;
    };

private:
    Runtime& rt_;
};

}  // namespace engine
