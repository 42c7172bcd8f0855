#pragma once
// The back-and-forth path follower of a fish, facing by a scale of 0.7.
#include "game/decor/BackAndForthPathFollow.h"

namespace game {

class FishPathFollow : public BackAndForthPathFollow {
public:
    FishPathFollow() : BackAndForthPathFollow(0.7f) {}
};

}  // namespace game
