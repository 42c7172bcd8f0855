// The compass booster's panel and the world-space compass, through small scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/prefs.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/core/Keys.h"
#include "game/level/Compass.h"
#include "game/level/CompassUI.h"
#include "game/level/GameManager.h"
#include "game/level/UIManager.h"
#include "tests/support/game_scene_harness.h"

namespace {

using engine::Prefs;
namespace keys = game::keys;

// The camera looks at (0, 0); hidden objects at the given points, one of them (Holder/Inner)
// inside an animated holder.
std::string compassScene() {
    // Seen from the camera, Near is 3 units away, Holder 4 and Far 9, each in a different
    // direction, so the needle's angle tells which was chosen. A "#name" value refers to the
    // object or component with that id. The panel starts inactive, so its countdown waits until a
    // test opens it.
    return hogtest::sceneWith(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 7.2}]},
      {"name": "Systems", "components": [{"type": "GameManager"}]},
      {"name": "Far", "position": [9, 0], "components": [{"type": "HiddenObjects"}]},
      {"name": "Near", "position": [0, -3], "components": [{"type": "HiddenObjects"}]},
      {"name": "Holder", "position": [-4, 0], "components": [],
       "children": [{"name": "Inner", "components": [{"type": "HiddenObjects", "animated": true}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [
        {"name": "HUD", "components": [{"type": "UIManager", "compassUI": "#compass"}]},
        {"name": "CompassUI", "id": "compass", "active": false,
         "components": [{"type": "RectTransform"},
                        {"type": "CompassUI", "needle": "#needle", "timerText": "#timer"}],
         "children": [
          {"name": "Needle", "id": "needle", "components": [{"type": "RectTransform"}]},
          {"name": "Timer", "id": "timer", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
    ])",
                              "Level 1");
}

// Each test starts with the small scene loaded and the compass panel still closed. Calling use()
// opens it the way a booster would, after which the tests read the needle, the label and the flags
// while time is stepped.
class CompassTest : public hogtest::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        // Prefs are opened in the temporary directory before the scene loads, so its components
        // start from this test's own store.
        Prefs::open(tempDir());
        loadScene(compassScene());
        step();
        panel = find("Canvas")->findChild("CompassUI");
        compass = panel->getComponent<game::CompassUI>();
    }
    // The direction the needle's up side faces, in degrees.
    float needleFacing() const {
        // An unrotated needle faces up, which is 90 degrees, and the 720 keeps the sum positive
        // for fmod. Pointing down at rotation -180 gives -180 + 90 + 720 = 630, and 630 mod 360 is
        // 270.
        return std::fmod(panel->findChild("Needle")->rotation() + 90 + 720, 360.0f);
    }
    void use() {
        game::UIManager::instance->isCompassActive = true;
        game::UIManager::instance->isCompassUsed = true;
        // Activated last, so the panel already finds both flags set when it wakes.
        panel->setActive(true);
    }
    // Both pointers belong to the scene loaded in SetUp. The world compass test loads another
    // scene and leaves them alone.
    engine::GameObject* panel = nullptr;
    game::CompassUI* compass = nullptr;
};

TEST_F(CompassTest, PointsAtTheNearestUnfoundObjectThenTheNextOnceItIsGone) {
    use();
    step();
    ASSERT_TRUE(compass->target);
    EXPECT_EQ(compass->target->name(), "Near");
    EXPECT_NEAR(needleFacing(), 270, 0.01);  // straight down

    engine::destroy(*find("Near"));
    step(2);
    ASSERT_TRUE(compass->target);
    EXPECT_EQ(compass->target->name(), "Holder");  // the animated object's holder
    EXPECT_NEAR(needleFacing(), 180, 0.01);

    // The centre follows the camera: moved right, the far object is now the nearest.
    engine::destroy(*find("Holder"));
    find("Main Camera")->setPosition(engine::Vec3{8, 0, -10});
    step(2);
    EXPECT_EQ(compass->target->name(), "Far");
    EXPECT_NEAR(needleFacing(), 0, 0.01);
}

TEST_F(CompassTest, CountsDownFifteenSecondsThenClosesAndFreesTheBoosters) {
    Prefs::setInt(keys::compassBoosterCount, 2);
    Prefs::setString(keys::objsByCompass, R"({"id1":3,"id2":7})");
    // Set to false first, so that the true found after closing can only come from the compass.
    game::GameManager::instance->isUpdate = false;
    use();
    step();
    const auto label = [&] { return findComponent<engine::Text>("Timer")->text; };
    // One frame has already gone from the fifteen seconds and the label drops the fraction, so
    // about 14.98 reads as 14.
    EXPECT_EQ(label(), "14  sec");
    stepSeconds(14.5f);
    EXPECT_EQ(label(), "0  sec");
    // The label has reached 0 but the panel is still open: it closes somewhere between 15.4 and
    // 15.6 seconds, and the flags are freed only then.
    stepSeconds(0.9f);  // 15.4 s: closing
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(game::UIManager::instance->isCompassActive);
    stepSeconds(0.2f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(game::UIManager::instance->isCompassActive);
    EXPECT_FALSE(game::UIManager::instance->isCompassUsed);
    EXPECT_TRUE(game::GameManager::instance->isUpdate);
    EXPECT_FALSE(Prefs::hasKey(keys::compassBoosterCount));
    EXPECT_FALSE(Prefs::hasKey(keys::objsByCompass));

    // A second compass counts the full time again.
    use();
    step();
    // The label reads 14 again, so the count restarts on reopening instead of going on from 0.
    EXPECT_EQ(label(), "14  sec");
    stepSeconds(10);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(CompassTest, WithoutTheHudThePanelStaysAndSaysWhy) {
    // The HUD object is a sibling of the panel under Canvas, so destroying it removes the
    // UIManager and leaves the panel in place.
    engine::destroy(*find("Canvas")->findChild("HUD"));
    step();
    engine::Log::setStderr(false);
    // Cleared after the HUD has gone and before the panel opens, so the single entry checked below
    // comes from the panel's run.
    engine::Log::clear();
    panel->setActive(true);
    stepSeconds(16);
    EXPECT_TRUE(panel->activeSelf());
    // Exactly one entry after 16 seconds: the complaint is made once, not on each frame.
    ASSERT_EQ(engine::Log::entries().size(), 1u);
    EXPECT_NE(engine::Log::entries()[0].message.find("UIManager is null"), std::string::npos);
}

// A world compass at (0, 0) with radii 2 then 5: the first radius that reaches an object
// chooses it.
TEST_F(CompassTest, AWorldCompassPointsAtTheFirstObjectInReachThenFadesAway) {
    // The mask 256 is 1 << 8, so only layer 8 counts: Other is nearer at 1 unit but lies on layer
    // 0. Object's edge is at 4 - 0.5 = 3.5, out of reach for radius 2 and within radius 5.
    loadScene(hogtest::sceneWith(R"([
      {"name": "Object", "layer": 8, "position": [0, 4],
       "components": [{"type": "CircleCollider2D", "radius": 0.5}]},
      {"name": "Other", "layer": 0, "position": [1, 0],
       "components": [{"type": "CircleCollider2D", "radius": 0.5}]},
      {"name": "Compass", "components": [
        {"type": "SpriteRenderer", "id": "sprite"},
        {"type": "Compass", "spriteRenderer": "#sprite", "needle": "#needle", "cluster": "#cluster",
         "line": "#line", "radii": [2, 5], "whatIsObject": 256}],
       "children": [
        {"name": "Needle", "id": "needle", "components": []},
        {"name": "Cluster", "id": "cluster", "components": []},
        {"name": "Line", "components": [{"type": "LineRenderer", "id": "line"}]}]}
    ])"));
    step();
    auto* world = findComponent<game::Compass>("Compass");
    ASSERT_TRUE(world->target);
    EXPECT_EQ(world->target->name(), "Object");
    EXPECT_FALSE(world->once);
    EXPECT_NEAR(find("Cluster")->position().y, 4, 1e-4);
    EXPECT_NEAR(find("Needle")->rotation(), 0, 1e-3);  // straight up
    auto* line = findComponent<engine::LineRenderer>("Line");
    // The line's second point ends on the target, at the same height as the cluster.
    EXPECT_NEAR(line->positions[1].y, 4, 1e-4);

    stepSeconds(6.25f);
    ASSERT_NE(find("Compass"), nullptr);
    // Read in the middle of the fade, so a wide band is accepted; 0.4 seconds later the whole
    // object is gone.
    const float alpha = findComponent<engine::SpriteRenderer>("Compass")->color.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f);
    stepSeconds(0.4f);
    EXPECT_EQ(find("Compass"), nullptr);
}

}  // namespace
