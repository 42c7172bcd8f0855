#pragma once
// Sends the primary pointer's press and release to the PointerHandler2D components on the
// collider under it. Of several colliders under the pointer, the one whose object's sprite is
// drawn on top gets the press (sorting layer, then order; the newer collider on a tie, and
// colliders without a sprite below those with one). The release goes to the object that got
// the press, wherever the pointer is then. Runs once a frame after the input is read.
#include "engine/scene/game_object.h"

namespace engine {

class PointerEvents2D {
public:
    void frame();

private:
    Ref<GameObject> pressed_;
};

}  // namespace engine
