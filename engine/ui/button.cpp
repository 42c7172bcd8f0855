#include "engine/ui/button.h"

namespace engine {

void Button::click() {
    if (!interactableNow()) return;
    invokeCalls(onClick, nullptr, *this);
    // A listener may add listeners; run the ones present now.
    auto listeners = listeners_;
    for (auto& listener : listeners) listener();
}

void Button::pointerUp(Vec2, bool overSelf) {
    pressed_ = false;
    if (overSelf) click();
}

void Button::reflect(Fields& f) {
    f.field("interactable", interactable).field("onClick", onClick);
    f.method("Click", &Button::click);
}

}  // namespace engine
