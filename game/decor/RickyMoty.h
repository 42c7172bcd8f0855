#pragma once
// The back-and-forth path follower of a rider, facing by a scale of 0.92.
#include "game/decor/BackAndForthPathFollow.h"

namespace game {

class RickyMoty : public BackAndForthPathFollow {
public:
    RickyMoty() : BackAndForthPathFollow(0.92f) {}
};

}  // namespace game
