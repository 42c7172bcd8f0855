#pragma once
// On the item tray's collider: the camera does not pan while a press that began on the tray
// is held.
#include "engine/scene/component.h"

namespace game {

class TrayMover : public engine::Component {
public:
    void onMouseDown();
    void onMouseUp();
};

}  // namespace game
