#pragma once
// The volleyball player's path follower: PathFollow on an object that must carry an animation
// controller, which is stopped while the player rests at the far end.
#include "game/decor/PathFollow.h"

namespace game {

class PathFollowVollyBall : public PathFollow {
public:
    PathFollowVollyBall() : PathFollow(true) {}
};

}  // namespace game
