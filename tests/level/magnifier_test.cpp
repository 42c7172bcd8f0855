// The magnifier through a small level scene: the target and the lens, the flight in, the end
// after a collection, and the needle that turns toward the lens.
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/ZoomEffectScript.h"
#include "tests/level/level_scene.h"

namespace hogtest {
namespace {

using engine::Vec2;
using game::ZoomAndPan;
using nlohmann::json;

// The needle test's expected angle is worked out from this point, so moving it changes that
// number.
constexpr Vec2 kTarget{3, 1};
constexpr Vec2 kOther{-5, -2};

// The camera controller reaches this template through "#lens". It stays inactive, so lenses()
// counts only the copies in use.
json lensTemplate() {
    return {
        {"name", "Lens"},
        {"id", "lens"},
        {"active", false},
        {"components",
         {{{"type", "SpriteRenderer"}, {"sprite", "object.png"}}, {{"type", "ZoomEffectScript"}}}}};
}

// The needle is active in the scene data, so the script has to hide it while there is no lens. The
// script sits on the holder, which stays active when the needle is hidden.
json needle() {
    return {{"name", "NeedleHolder"},
            {"components", {{{"type", "HintArrowFollow"}, {"needle", "#needle"}}}},
            {"children", {{{"name", "Needle"}, {"id", "needle"}, {"position", {0, -3}}}}}};
}

class MagnifierTest : public LevelTest {
protected:
    // The first object is the one the radius query reports first.
    void load(std::vector<PlacedObject> objects = {{"A", kTarget}, {"B", kOther}}) {
        std::vector<std::string> groups;
        for (const auto& o : objects) groups.push_back(o.group);
        LevelScene scene(groups, std::move(objects));
        // cameraFields matter only together with tapHandler(), which adds the controller they
        // configure.
        scene.tapHandler()
            .cameraFields({{"magnifyEffect", "#lens"}, {"whatIsObject", 1 << kObjectLayer}})
            .with(lensTemplate())
            .with(needle());
        loadLevel(scene);
        step(2);
    }
    ZoomAndPan& zoom() const { return *ZoomAndPan::instance; }
    engine::Camera& camera() const { return *engine::Camera::main(); }
    // As the HUD uses one: all boosters blocked until the stop frees them.
    bool useMagnifier() {
        hud().isMagnifierActive = hud().isMagnifierUsed = true;
        zoom().isMagnifierActive = true;
        // True means a target was found and the flight has begun.
        return zoom().Manified();
    }
    // What a tap on the object does.
    void collect(const std::string& name) {
        engine::GameObject* object = find(name);
        // A disabled collider also takes the object out of the magnifier's search, so a later use
        // cannot pick it again.
        object->getComponent<engine::Collider2D>()->setEnabled(false);
        game::CrossPosition::instance->CollectObject(*object);
    }
    size_t lenses() const { return rt->findObjectsOfType<game::ZoomEffectScript>().size(); }
};

TEST_F(MagnifierTest, TheLensSitsOnAnUnfoundObjectAndTheCameraFliesInToTheClosestZoom) {
    load();
    ASSERT_TRUE(useMagnifier());
    step();
    ASSERT_EQ(lenses(), 1u);
    EXPECT_EQ(zoom().target.get(), find("A"));
    EXPECT_EQ(zoom().PS->position().xy(), kTarget);
    // The smallest size over the whole flight is kept because a final value alone would not show
    // the zoom dipping below zoomOutMin on the way.
    float smallest = camera().orthographicSize;
    for (int i = 0; i < 120; ++i) {
        step();
        smallest = std::min(smallest, camera().orthographicSize);
    }
    EXPECT_GE(smallest, zoom().zoomOutMin);
    EXPECT_NEAR(camera().orthographicSize, zoom().zoomOutMin, 0.01f);
    const Vec2 view = camera().gameObject().position().xy();
    // Compared with the clamped target, because the camera may not centre on a point too near the
    // background's edge.
    EXPECT_LT(Vec2::distance(view, zoom().ClampCamera({kTarget, 0}).xy()), 0.05f);
}

TEST_F(MagnifierTest, CollectingTheLensObjectRemovesTheLensAndFreesTheBoosters1_75sLater) {
    load();
    ASSERT_TRUE(useMagnifier());
    stepSeconds(1);
    collect("A");
    step();
    EXPECT_EQ(lenses(), 0u);
    EXPECT_FALSE(zoom().isMagnifierActive);
    EXPECT_FALSE(zoom().firstPhaseOfMagnification);
    const float size = camera().orthographicSize;
    // The boosters must still be blocked one frame and 1.65 seconds after the collection, and free
    // 0.15 seconds later, which brackets the 1.75-second delay from both sides.
    stepSeconds(1.65f);
    EXPECT_TRUE(hud().isMagnifierActive) << "still blocked before 1.75 s";
    stepSeconds(0.15f);
    EXPECT_FALSE(hud().isMagnifierActive);
    EXPECT_NEAR(camera().orthographicSize, size, 1e-4f) << "the camera stays where it got to";
}

// Collecting B ends the flight and, after 1.75 seconds, frees the HUD's boosters. The lens and the
// controller's own flag last until A, the object under the lens, is collected.
TEST_F(MagnifierTest, CollectingAnotherObjectStopsTheFlightButKeepsTheLens) {
    load();
    ASSERT_TRUE(useMagnifier());
    stepSeconds(0.5f);
    collect("B");
    stepSeconds(1.8f);
    EXPECT_EQ(lenses(), 1u);
    EXPECT_TRUE(zoom().isMagnifierActive);
    EXPECT_FALSE(zoom().firstPhaseOfMagnification);
    EXPECT_FALSE(hud().isMagnifierActive);
    collect("A");
    step();
    EXPECT_EQ(lenses(), 0u);
}

TEST_F(MagnifierTest, ALaterUseReplacesTheLensAndNothingInReachChangesNothing) {
    load();
    ASSERT_TRUE(useMagnifier());
    step();
    // Called on the controller directly, with the first lens still in place. The step after it
    // lets the replaced lens go before the count.
    ASSERT_TRUE(zoom().Manified());
    step();
    EXPECT_EQ(lenses(), 1u);

    // With both colliders off the search finds no target.
    for (const char* name : {"A", "B"})
        find(name)->getComponent<engine::Collider2D>()->setEnabled(false);
    engine::Ref<engine::GameObject> lens = zoom().PS;
    // Cleared by hand, since the earlier uses set it, so that a failed call that set it again
    // would show.
    zoom().firstPhaseOfMagnification = false;
    EXPECT_FALSE(zoom().Manified());
    EXPECT_FALSE(zoom().Manified1());
    EXPECT_EQ(zoom().PS.get(), lens.get());
    EXPECT_FALSE(zoom().firstPhaseOfMagnification);
}

TEST_F(MagnifierTest, TheStopClosesTheFirstHintStageOnce) {
    load();
    game::GameManager& manager = *game::GameManager::instance;
    ASSERT_TRUE(useMagnifier());
    collect("A");
    // Just past the 1.75-second stop, which is when the manager's flags and the saved key are
    // expected.
    stepSeconds(1.8f);
    EXPECT_TRUE(manager.isSecondObjectFound);
    EXPECT_TRUE(manager.isThirdObjectTimerActive);
    EXPECT_TRUE(manager.isUpdate);
    EXPECT_TRUE(engine::Prefs::hasKey(game::keys::ObjectFindOnBoard));
}

TEST_F(MagnifierTest, TheNeedleTurnsTowardTheLensAndShowsOnlyWithOne) {
    load();
    // The step(2) in load() has given the script time to hide the needle.
    EXPECT_EQ(find("Needle"), nullptr);
    ASSERT_TRUE(useMagnifier());
    // find() returns the needle only once it is active, so this also shows that the lens made it
    // appear.
    step(2);
    engine::GameObject* needleObject = find("Needle");
    ASSERT_NE(needleObject, nullptr);
    // From (0, -3) to the lens at (3, 1): atan2(4, 3) = 53.13 degrees, plus 90.
    EXPECT_NEAR(needleObject->rotation(), 143.13f, 0.01f);
}

}  // namespace
}  // namespace hogtest
