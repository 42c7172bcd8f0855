#include "engine/ui/canvas.h"

#include "engine/core/screen.h"

namespace engine {

float Canvas::scaleFactor() const {
    return referenceResolution.y > 0 ? static_cast<float>(Screen::height()) / referenceResolution.y
                                     : 1.0f;
}

Rect Canvas::screenRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Canvas* Canvas::of(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* go = &object; go; go = go->parent())
        if (auto* c = go->getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine
