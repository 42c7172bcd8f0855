#pragma once
// The back-and-forth path follower of a koi, facing by a scale of 1.
#include "game/decor/BackAndForthPathFollow.h"

namespace game {

class KoiPathFollow : public BackAndForthPathFollow {
public:
    KoiPathFollow() : BackAndForthPathFollow(1) {}
};

}  // namespace game
