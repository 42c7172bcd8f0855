#pragma once
// The back-and-forth path follower of the bus, facing by a scale of 1.5.
#include "game/decor/BackAndForthPathFollow.h"

namespace game {

class BusPathFollow : public BackAndForthPathFollow {
public:
    BusPathFollow() : BackAndForthPathFollow(1.5f) {}
};

}  // namespace game
