#pragma once
// The build's own built-in scenes and templates at the game's view size, with a store in the
// test's folder.
#include "tests/support/game_scene_harness.h"

namespace hogtest {

class BuiltLevelHarness : public GameSceneHarness {
protected:
    static constexpr int kLevelOneBuildIndex = 1;

    void SetUp() override;
    // Loads the built-in scene and runs the two frames that give objects their indexes.
    void openLevel(int buildIndex = kLevelOneBuildIndex);
};

}  // namespace hogtest
