#pragma once
// A scene harness whose context has every module of the app, the game's included.
#include "tests/support/scene_harness.h"

namespace hogtest {

class GameSceneHarness : public SceneHarness {
protected:
    void installModules(engine::Context& context) override;
};

}  // namespace hogtest
