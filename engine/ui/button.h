#pragma once
// A control that runs its calls when pressed and released on it.
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/persistent_call.h"
#include "engine/ui/pointer_target.h"

namespace engine {

class Button : public Component, public PointerTarget {
public:
    bool interactable = true;
    std::vector<PersistentCall> onClick;  // from the scene file, run before the listeners

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // As a completed press: runs onClick then the listeners, when interactable.
    void click();
    bool pressed() const { return pressed_; }

    bool interactableNow() const override { return interactable && isActiveAndEnabled(); }
    void pointerDown(Vec2) override { pressed_ = true; }
    void pointerUp(Vec2, bool overSelf) override;
    void pointerCancel() override { pressed_ = false; }

    void reflect(Fields& f) override;

private:
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
