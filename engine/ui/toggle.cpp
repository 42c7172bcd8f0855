/*
 * Stores an on/off state, shows it through the graphic, then notifies calls and listeners.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::setIsOn(bool on, bool notify) {
    if (on == isOn) return;
    isOn = on;
    showState();
    if (!notify) return;
    invokeCalls(onValueChanged, on, *this);
    // The copy keeps this loop valid if a listener adds another.
    auto listeners = listeners_;
    for (auto& listener : listeners) listener(on);
}

void Toggle::showState() {
    if (graphic) graphic->setEnabled(isOn);
}

void Toggle::reflect(Fields& f) {
    f.field("interactable", interactable)
        .field("isOn", isOn)
        .field("graphic", graphic)
        .field("onValueChanged", onValueChanged);
}

}  // namespace engine
