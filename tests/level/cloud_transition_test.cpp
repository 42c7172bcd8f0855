// The cover of a level's opening: camera input waits a second under it once the tutorial is done,
// and not at all before, so the tutorial's flight starts at once.
#include <gtest/gtest.h>

#include "game/core/Keys.h"
#include "game/level/ZoomAndPan.h"
#include "tests/level/level_scene.h"

namespace hogtest {
namespace {

using nlohmann::json;

class CloudTransitionTest : public LevelTest {
protected:
    void load() {
        LevelScene scene({"A"}, {{"A", {2, 0}}});
        scene.tapHandler().with(
            {{"name", "Clouds"}, {"components", {{{"type", "CloudTransition"}}}}});
        loadLevel(scene);
        step();
    }
    bool touchEnabled() const { return game::ZoomAndPan::instance->touchEnabled; }
};

TEST_F(CloudTransitionTest, AfterTheTutorialCameraInputWaitsASecondUnderTheClouds) {
    engine::Prefs::setInt(game::keys::StandardModeOnBoarding, 1);
    load();
    EXPECT_FALSE(touchEnabled());
    step(50);
    EXPECT_FALSE(touchEnabled());
    EXPECT_TRUE(find("Clouds"));
    step(15);
    EXPECT_TRUE(touchEnabled());
    EXPECT_FALSE(find("Clouds"));
}

TEST_F(CloudTransitionTest, BeforeTheTutorialTheCloudsGoAtOnce) {
    load();
    step();
    EXPECT_TRUE(touchEnabled());
    EXPECT_FALSE(find("Clouds"));
}

}  // namespace
}  // namespace hogtest
