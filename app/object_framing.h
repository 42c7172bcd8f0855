#pragma once
// Brings a hidden object where a tap finds it, as a player would: drags the scene and, when the
// pan limits keep the object under the HUD or a shown banner, zooms in with the wheel, a step at
// a time within the camera's limits. What `tap-object` stands on.
#include <string>

#include "app/script_context.h"
#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {
class Camera;
class Collider2D;
}  // namespace engine

namespace game {
class HiddenObjects;
}

namespace app {

// A screen point of the camera's bottom-left pixels as the top-left pixels taps are given in.
engine::Vec2 topLeftOf(engine::Vec2 screen);

// The collider a tap has to reach: on the object, or on its holder when it is animated.
engine::Collider2D* colliderOf(const game::HiddenObjects& object);
// Whether a tap can find the object now (its collider is off once it was found).
bool tappable(const game::HiddenObjects& object);

// Where to tap, once framed: a point of the object inside the view, under no HUD control, banner
// or press guard, at which the tap handler collects this object and no other.
struct TapSpot {
    bool clear = false;
    engine::Vec2 world;
    engine::Vec2 screen;  // bottom-left pixels
    std::string why;      // when not clear: what keeps the tap from the object
};

// Pans (and zooms in when panning alone cannot) until the object has a clear tap spot; the spot
// of its own position, with why it is not clear, when even the closest zoom does not give one.
// Leaves the camera where it got to.
TapSpot frameObject(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera,
                    const engine::Ref<game::HiddenObjects>& object);

// What takes a tap at this point instead of the scene, by name, or "": the UI drawn there (the
// HUD, the banner, an overlay, a full-screen ad), else a press guard on the layers the tap
// handler ignores.
std::string coverAt(engine::Vec2 screen, engine::Vec2 world);

}  // namespace app
