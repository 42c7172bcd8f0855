/*
 * Converts between screen pixels and world units from the object's position and orthographicSize,
 * and finds the main camera. Both point conversions share pixelsPerWorldUnit and the screen
 * centre, so they must change together to stay inverses.
 */
#include "engine/render/camera.h"

#include "engine/core/screen.h"
#include "engine/scene/runtime.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().tag == "MainCamera") return c;
    return nullptr;
}

float Camera::aspect() const {
    // The casts keep the fraction: 1280 by 720 gives about 1.78.
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vec2 Camera::viewSize() const {
    return {2 * orthographicSize * aspect(), 2 * orthographicSize};
}

float Camera::pixelsPerWorldUnit() const {
    return static_cast<float>(Screen::height()) / (2 * orthographicSize);
}

Vec2 Camera::screenToWorldPoint(Vec2 screen) const {
    Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};
    // At height 720 and size 5 a unit is 72 pixels, so 144 pixels right of centre is 2 units right
    // of the camera.
    return gameObject().position().xy() + (screen - centre) / pixelsPerWorldUnit();
}

Vec2 Camera::worldToScreenPoint(Vec2 world) const {
    Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};
    return centre + (world - gameObject().position().xy()) * pixelsPerWorldUnit();
}

void Camera::reflect(Fields& f) {
    f.field("orthographicSize", orthographicSize).field("backgroundColor", backgroundColor);
}

}  // namespace engine
