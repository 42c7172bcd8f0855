#pragma once
// On the item tray's collider: the camera does not pan while a press that began on the tray
// is held.
#include "engine/physics/pointer_handler_2d.h"
#include "engine/scene/component.h"

namespace game {

class TrayMover : public engine::Component, public engine::PointerHandler2D {
public:
    void onMouseDown() override;
    void onMouseUp() override;
};

}  // namespace game
