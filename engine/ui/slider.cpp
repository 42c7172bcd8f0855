/*
 * Turns a press or drag along the rectangle into a value kept between the limits. New values pass
 * through setValue, which stores them, moves the fill and handle anchors, and then notifies calls
 * and listeners.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::awake() {
    // setValue returns early when the loaded value already fits, so showValue must still place the
    // fill and handle.
    setValue(value, false);
    showValue();
}

float Slider::normalizedValue() const {
    return maxValue > minValue ? clamp01((value - minValue) / (maxValue - minValue)) : 0;
}

void Slider::setValue(float v, bool notify) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value) return;
    value = v;
    showValue();
    if (!notify) return;
    invokeCalls(onValueChanged, value, *this);
    // Iterating a copy lets a listener add another one without invalidating this loop.
    auto listeners = listeners_;
    for (auto& listener : listeners) listener(value);
}

void Slider::followPointer(Vec2 screen) {
    auto* rect = gameObject().getComponent<RectTransform>();
    if (!rect) return;
    Rect r = rect->screenRect();
    if (r.w <= 0) return;
    // With limits 0 and 10, a pointer 50 pixels into a 200-pixel width gives 0.25, so 2.5, or 3
    // with wholeNumbers.
    setValue(lerp(minValue, maxValue, clamp01((screen.x - r.x) / r.w)));
}

void Slider::showValue() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = t;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::reflect(Fields& f) {
    f.field("interactable", interactable)
        .field("minValue", minValue)
        .field("maxValue", maxValue)
        .field("value", value)
        .field("wholeNumbers", wholeNumbers)
        .field("fillRect", fillRect)
        .field("handleRect", handleRect)
        .field("onValueChanged", onValueChanged);
}

}  // namespace engine
