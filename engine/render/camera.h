#pragma once
// An orthographic camera looking down -z at its object's x, y. Screen points are pixels of the
// game view (engine::Screen) with the origin at the bottom-left, y up.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The first enabled camera on an active object tagged "MainCamera"; nullptr when none.
    static Camera* main();

    float aspect() const;   // view width over height
    Vec2 viewSize() const;  // world units
    Vec2 screenToWorldPoint(Vec2 screen) const;
    Vec2 screenToWorldPoint(Vec3 screen) const { return screenToWorldPoint(screen.xy()); }
    Vec2 worldToScreenPoint(Vec2 world) const;
    Vec2 worldToScreenPoint(Vec3 world) const { return worldToScreenPoint(world.xy()); }
    // Screen pixels per world unit at the current size.
    float pixelsPerWorldUnit() const;

    void reflect(Fields& f) override;
};

}  // namespace engine
