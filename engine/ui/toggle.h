#pragma once
// An on/off control: a press released on it flips isOn. The graphic (a check mark image) is
// enabled exactly while isOn.
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/persistent_call.h"
#include "engine/ui/pointer_target.h"

namespace engine {

class Toggle : public Component, public PointerTarget {
public:
    bool interactable = true;
    bool isOn = true;
    Ref<Image> graphic;
    std::vector<PersistentCall> onValueChanged;  // a null argument receives the new state

    // Sets the state; calls and listeners run only when it changes and notify is true.
    void setIsOn(bool on, bool notify = true);
    void addListener(std::function<void(bool)> listener) {
        listeners_.push_back(std::move(listener));
    }

    bool interactableNow() const override { return interactable && isActiveAndEnabled(); }
    void pointerUp(Vec2, bool overSelf) override {
        if (overSelf) setIsOn(!isOn);
    }

    void awake() override { showState(); }
    void reflect(Fields& f) override;

private:
    void showState();
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
