#pragma once
// On the item tray's 2D collider: the camera does not pan while a press that began on the tray
// is held.
//
// The HUD is a screen-space canvas and colliders live in the world, so the collider's object is
// a child of the tray's rectangle without a rectangle of its own, and this keeps it over the
// tray as the camera pans and zooms (a 1 x 1 box collider, scaled to the tray). On a layer of
// the tap handler's ignored layers it also keeps presses on the tray from reaching the scene
// behind it. The same guard serves any HUD panel that must not let presses through.
#include "engine/physics/pointer_handler_2d.h"
#include "engine/scene/component.h"

namespace game {

class TrayMover : public engine::Component, public engine::PointerHandler2D {
public:
    void lateUpdate() override;
    void onMouseDown() override;
    void onMouseUp() override;
};

}  // namespace game
