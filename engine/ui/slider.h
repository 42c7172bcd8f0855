#pragma once
// A value between minValue and maxValue, set by pressing and dragging along the slider's
// rectangle (left is minValue). fillRect's anchorMax.x and handleRect's anchors follow the
// normalised value, so the fill and the handle show it.
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/persistent_call.h"
#include "engine/ui/pointer_target.h"

namespace engine {

class RectTransform;

class Slider : public Component, public PointerTarget {
public:
    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<PersistentCall> onValueChanged;  // a null argument receives the new value

    // Clamps (and rounds for wholeNumbers); calls and listeners run when the value changes.
    void setValue(float v, bool notify = true);
    float normalizedValue() const;
    void addListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }

    bool interactableNow() const override { return interactable && isActiveAndEnabled(); }
    void pointerDown(Vec2 screen) override { followPointer(screen); }
    void pointerDrag(Vec2 screen) override { followPointer(screen); }

    void awake() override;
    void reflect(Fields& f) override;

private:
    void followPointer(Vec2 screen);
    void showValue();
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
