// The path followers, swings and turners in small scenes of one decoration and its markers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "game/decor/BackAndForthPathFollow.h"
#include "game/decor/CarPathFollow.h"
#include "game/decor/LineMovementCode.h"
#include "game/decor/PathFollow.h"
#include "game/decor/RandomMovement.h"
#include "tests/decor/decor_scene.h"

namespace {

using decortest::decorScene;
using decortest::Marker;
using decortest::referenceList;
using engine::Vec3;
using hogtest::kStep;

// Changes are seen only at whole steps, so the start and the end of a measured time can each be
// off by about one; the remaining half step absorbs rounding.
constexpr float kFrameSlack = 2.5f * kStep;  // seconds a timed change may be off by

const std::vector<Marker> kTwoMarkers{{"a", {0, 0, 0}}, {"b", {1, 0, 0}}};
const std::vector<Marker> kThreeMarkers{{"a", {0, 0, 0}}, {"b", {1, 0, 0}}, {"c", {2, 0, 0}}};

// Strict enough to tell landing on a point from coming near it. The depth counts too, so an object
// at the right x and y but another z is not there.
bool at(const engine::GameObject& object, Vec3 point) {
    return Vec3::distance(object.position(), point) < 1e-4f;
}

// The back-and-forth followers turn within 0.01 of a marker, short of it when a step ends there.
bool nearMarker(const engine::GameObject& object, Vec3 point) {
    return Vec3::distance(object.position(), point) < 0.01f;
}

// --- Back and forth, pausing at every marker: one component with four facing scales.

struct FacingCase {
    // Goes into the scene as the component's type and also becomes the test's name, so it may hold
    // only letters, digits and underscores.
    const char* type;
    // Expected size of both scale axes; x takes the negative of it on the way back.
    float scale;
};

class BackAndForthTest : public decortest::DecorTest,
                         public ::testing::WithParamInterface<FacingCase> {
protected:
    // The decoration starts at (5, 5, 3), away from both markers and out of their plane, so the
    // jump to the first marker shows in all three coordinates.
    void SetUp() override {
        DecorTest::SetUp();
        loadScene(decorScene(std::string(R"([{"type": ")") + GetParam().type +
                                 R"(", "moveSpeed": 2, "delayTime": 0.5, "points": )" +
                                 referenceList(kTwoMarkers) + "}]",
                             kTwoMarkers, {5, 5, 3}));
    }
    float facingX() const { return decor().localScale().x; }
};

TEST_P(BackAndForthTest, PausesAtEveryMarkerFromTheFirstAndFacesItsWayByTheXScale) {
    const float scale = GetParam().scale;
    step();
    EXPECT_TRUE(at(decor(), {0, 0, 0})) << "jumps to the first marker, in the plane z = 0";
    EXPECT_EQ(decor().localScale(), (engine::Vec2{scale, scale}));

    // The first pause starts at once; the leg of 1 unit at speed 2 takes half a second.
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().x > 0.01f; }, 2), 0.5f, kFrameSlack);
    // The leg is timed from x above 0.01 to within 0.01 of b, so about 0.98 units at speed 2, or
    // 0.49 seconds.
    EXPECT_NEAR(secondsUntil([&] { return nearMarker(decor(), {1, 0, 0}); }, 2), 0.5f, kFrameSlack);
    // Read on arrival, before the pause at b is over: reaching the marker does not yet mirror the
    // object.
    EXPECT_FLOAT_EQ(facingX(), scale);
    // Within 0.01 of b, x is above 0.99, so x below 0.99 can only mean the way back has begun, and
    // the half second measured here is the pause.
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().x < 0.99f; }, 2), 0.5f, kFrameSlack);
    EXPECT_FLOAT_EQ(facingX(), -scale) << "mirrored on the way back";
    EXPECT_FLOAT_EQ(decor().localScale().y, scale);

    // The way back and the pause at the first marker are timed like the way out, which closes one
    // full round.
    EXPECT_NEAR(secondsUntil([&] { return nearMarker(decor(), {0, 0, 0}); }, 2), 0.5f, kFrameSlack);
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().x > 0.01f; }, 2), 0.5f, kFrameSlack);
    EXPECT_FLOAT_EQ(facingX(), scale) << "forward again after the pause at the first marker";
}

// The scenes differ in the type name alone, so each expected scale has to come from the component
// and not from the JSON.
INSTANTIATE_TEST_SUITE_P(FacingScales, BackAndForthTest,
                         ::testing::Values(FacingCase{"BusPathFollow", 1.5f},
                                           FacingCase{"FishPathFollow", 0.7f},
                                           FacingCase{"Koi_Pathfollow", 1},
                                           FacingCase{"RickyMoty", 0.92f}),
                         [](const auto& testCase) { return std::string(testCase.param.type); });

using PathFollowersTest = decortest::DecorTest;

// The follower must read its markers while it runs. Had it kept the positions from the start, it
// would go to (1, 0, 0) and the wait for (0, 3, 0) would end in -1.
TEST_F(PathFollowersTest, MovingAMarkerMovesThePath) {
    loadScene(decorScene(R"([{"type": "BusPathFollow", "moveSpeed": 2, "points": )" +
                             referenceList(kTwoMarkers) + "}]",
                         kTwoMarkers));
    step(3);
    find("b")->setPosition(Vec3{0, 3, 0});
    // Three units at speed 2 take 1.5 seconds, which leaves as much again for the pause before the
    // leg.
    EXPECT_GE(secondsUntil([&] { return nearMarker(decor(), {0, 3, 0}); }, 3), 0);
}

TEST_F(PathFollowersTest, APathWithoutMarkersIsReportedOnceAndTheFollowerStays) {
    loadScene(
        decorScene(R"([{"type": "FishPathFollow", "moveSpeed": 2, "points": []}])", {}, {4, 4}));
    step(5);
    EXPECT_TRUE(at(decor(), {4, 4, 0}));
    // Exact matches are counted, since a report in each of the five steps would also satisfy a
    // plain search of the log.
    int reports = 0;
    for (const auto& entry : engine::Log::entries())
        reports += entry.message == "No points assigned to the path." &&
                   entry.level == engine::LogLevel::Error;
    EXPECT_EQ(reports, 1);
}

// --- Back and forth, resting at the far end only.

TEST_F(PathFollowersTest, RestsOnlyAtTheFarEndWithItsAnimationStopped) {
    // Equal minimum and maximum delays pin the rest to one second.
    loadScene(decorScene(R"([{"type": "Animator"},
        {"type": "pathfollow", "moveSpeed": 2, "MinDelayTime": 1, "MaxDelayTime": 1,
         "Points": )" + referenceList(kThreeMarkers) +
                             "}]",
                         kThreeMarkers));
    auto* animator = decor().getComponent<engine::Animator>();
    // An x scale other than 1 shows that turning changes the sign and keeps the size: 0.5 becomes
    // -0.5 and then 0.5 again.
    decor().setLocalScale({0.5f, 1});
    // Two legs of half a second each to the far end.
    EXPECT_NEAR(secondsUntil([&] { return at(decor(), {2, 0, 0}); }, 3), 1, kFrameSlack);
    // One step past the arrival, by which time the rest must have begun and switched the animator
    // off.
    step();
    EXPECT_FALSE(animator->enabled()) << "resting";
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().x < 2; }, 3), 1, kFrameSlack);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FLOAT_EQ(decor().localScale().x, -0.5f);

    // No rest at the first marker: it turns at once.
    ASSERT_GE(secondsUntil([&] { return at(decor(), {0, 0, 0}); }, 3), 0);
    // Turning at once means that x leaves 0 after about one step, so the expected time is a step
    // and not a pause; a rest of one second would miss it by far.
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().x > 0.01f; }, 1), kStep, kFrameSlack);
    EXPECT_FLOAT_EQ(decor().localScale().x, 0.5f);
}

// Both markers are given and the object has no other component, so the missing controller is the
// only thing left to report.
TEST_F(PathFollowersTest, TheVolleyballPlayerWithoutAnAnimationControllerIsReported) {
    loadScene(decorScene(R"([{"type": "Path_Follow_VollyBall", "moveSpeed": 2, "Points": )" +
                             referenceList(kTwoMarkers) + "}]",
                         kTwoMarkers));
    step();
    EXPECT_TRUE(decortest::loggedContaining("without the animation controller it needs",
                                            engine::LogLevel::Error));
}

// --- Loops.

TEST_F(PathFollowersTest, TheCarWaitsTenSecondsAtItsLastMarkerThenReappearsAtTheFirst) {
    loadScene(decorScene(R"([{"type": "carPathFollow", "moveSpeed": 4, "Points": )" +
                             referenceList(kThreeMarkers) + "}]",
                         kThreeMarkers));
    // Two units at speed 4 take half a second; the rest of the limit is spare.
    ASSERT_GE(secondsUntil([&] { return at(decor(), {2, 0, 0}); }, 2), 0);
    // The JSON sets no delayTime, so the ten seconds come from the component. The limit has to
    // exceed them, or the wait would return -1.
    EXPECT_NEAR(secondsUntil([&] { return !at(decor(), {2, 0, 0}); }, 12), 10, kFrameSlack);
    // Read in the same step in which the car left its last marker. A car driving back would still
    // be just short of x = 2 here.
    EXPECT_TRUE(at(decor(), {0, 0, 0})) << "jumps, without driving back";
    step(2);
    EXPECT_GT(decorPosition().x, 0) << "and drives on";
}

// The looping walkers visit their markers in order and come round to the first again.
struct LoopCase {
    const char* name;
    // It may hold several components separated by commas, such as a sprite renderer ahead of the
    // walker; the test puts the brackets round them.
    std::string component;  // with the markers' list as %POINTS%
};

class LoopTest : public decortest::DecorTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, VisitsItsMarkersInOrderAndComesRound) {
    // Sides of 3 units keep the corners far beyond the 0.5 reach of each other, so a walker is
    // never at two at once. At speed 4 a side takes 0.75 seconds, well within the 4 seconds
    // allowed for each corner.
    const std::vector<Marker> square{
        {"a", {0, 0, 0}}, {"b", {3, 0, 0}}, {"c", {3, 3, 0}}, {"d", {0, 3, 0}}};
    std::string component = GetParam().component;
    // 8 is the length of "%POINTS%". Each case must contain it, because replace throws
    // std::out_of_range when find returns npos.
    component.replace(component.find("%POINTS%"), 8, referenceList(square));
    loadScene(decorScene("[" + component + "]", square, {0, 0, 0}));
    // Each walker comes within its arrival distance (at most 0.5) of each corner in turn.
    for (int lap = 0; lap < 2; ++lap)
        for (const Marker& corner : square)
            ASSERT_GE(
                secondsUntil(
                    [&] { return Vec3::distance(decorPosition(), corner.position) <= 0.5f; }, 4),
                0)
                << "lap " << lap << ", corner " << corner.id;
}

// The same marker list goes in under "points", "pathPoints" or "Points", and the speed under
// "speed" or "moveSpeed", depending on the type. The case name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Walkers, LoopTest,
    ::testing::Values(
        LoopCase{"SpriteFollow", R"({"type": "SpriteFollow", "speed": 4, "points": %POINTS%})"},
        LoopCase{"HorsePathFollow",
                 R"({"type": "HorsePathFollow", "speed": 4, "pathPoints": %POINTS%})"},
        LoopCase{"pathfollow1",
                 R"({"type": "SpriteRenderer"},
                    {"type": "pathfollow1", "moveSpeed": 4, "Points": %POINTS%})"},
        LoopCase{"PirateWalk", R"({"type": "SpriteRenderer"},
                    {"type": "PirateWalk", "moveSpeed": 4, "Points": %POINTS%})"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The markers lie at depth 0 and the horse at depth 2, so the last check would fail if the walk
// took over the markers' z.
TEST_F(PathFollowersTest, TheHorseWithoutLoopStillStartsOverAndSaysSoEachTime) {
    loadScene(decorScene(R"([{"type": "HorsePathFollow", "speed": 10, "loop": false,
                             "pathPoints": )" +
                             referenceList(kTwoMarkers) + "}]",
                         kTwoMarkers, {0, 0, 2}));
    stepSeconds(1.1f);  // a lap is two legs of a tenth of a second
    int reports = 0;
    for (const auto& entry : engine::Log::entries())
        reports += entry.message == "Reached the end of the path. Resetting...";
    // At most five and a half laps of 0.2 seconds fit into 1.1 seconds; asking for four leaves
    // room for the steps spent on arrivals and on starting over.
    EXPECT_GE(reports, 4);
    EXPECT_FLOAT_EQ(decorPosition().z, 2) << "walks at its own depth";
}

// The presence of the warning is checked here, not how often it was logged.
TEST_F(PathFollowersTest, TheHorseWithoutMarkersWarns) {
    loadScene(decorScene(R"([{"type": "HorsePathFollow", "pathPoints": []}])"));
    step(3);
    EXPECT_TRUE(engine::Log::contains(
        "Path points are not assigned. Please assign path points in the Inspector.",
        engine::LogLevel::Warning));
}

TEST_F(PathFollowersTest, TheLoopingSpriteFacesEachNewMarkerUnmirroredOnlyWhenItIsToTheRight) {
    loadScene(decorScene(R"([{"type": "SpriteRenderer"},
        {"type": "pathfollow1", "moveSpeed": 4, "Points": )" +
                             referenceList(kThreeMarkers) + "}]",
                         kThreeMarkers));
    auto* sprite = decor().getComponent<engine::SpriteRenderer>();
    // Within 0.5 of the first marker at once: heads for b, to the right.
    step();
    EXPECT_FALSE(sprite->flipX);
    // At c (x 2) the next target is a, to the left.
    ASSERT_GE(secondsUntil([&] { return decorPosition().x >= 1.5f; }, 2), 0);
    // At x = 1.5 the sprite has just come within 0.5 of c and is still to the left of it. Being
    // mirrored already shows that it turns when the target changes, not when it first moves left.
    EXPECT_TRUE(sprite->flipX);
}

// --- Between two points.

TEST_F(PathFollowersTest, TheSwimmerTurnsRoundOnExactArrivalAtEachPoint) {
    // The points differ by (1, 1, 0), so a leg is the square root of 2, about 1.41 units, and at
    // speed 1 takes as many seconds.
    loadScene(decorScene(R"([{"type": "Swimming", "point0": "#a", "point1": "#b", "speed": 1}])",
                         {{"a", {0, 0, 1}}, {"b", {1, 1, 1}}}, {0, 0, 1}));
    const float leg = std::sqrt(2.0f);
    EXPECT_NEAR(secondsUntil([&] { return decor().localScale().x < 0; }, 3), leg, kFrameSlack);
    // Read in the step in which the x scale changed sign, so the turn happens with the swimmer
    // still on the point.
    EXPECT_TRUE(at(decor(), {1, 1, 1})) << "the 3D step lands exactly";
    EXPECT_NEAR(secondsUntil([&] { return decor().localScale().x > 0; }, 3), leg, kFrameSlack);
    EXPECT_TRUE(at(decor(), {0, 0, 1}));
}

TEST_F(PathFollowersTest, TheGliderPausesAtBothEndsAndFollowsItsMarkers) {
    loadScene(decorScene(R"([{"type": "ForwardReverseMovement", "point0": "#a", "point1": "#b",
                              "speed": 2, "delayTime": 0.5}])",
                         {{"a", {0, 0, 0}}, {"b", {4, 0, 0}}}));
    // Here the speed is a share of the line per second, not units: at speed 2 the whole line takes
    // 1 / 2 = 0.5 seconds, whereas 4 units at 2 units per second would take 2.
    EXPECT_NEAR(secondsUntil([&] { return at(decor(), {4, 0, 0}); }, 2), 0.5f, kFrameSlack);
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().x < 4; }, 2), 0.5f, kFrameSlack);
    step(5);
    find("b")->setPosition(Vec3{4, 4, 0});
    step();
    // Some seven steps of 1/60 second into the half-second way back, about 0.77 of the line is
    // left, so y is near 0.77 * 4 = 3.07. On the line to the old marker y would be 0.
    EXPECT_GT(decorPosition().y, 3) << "on the line to the moved marker";
    // Moving the marker changes the line but not the timing: half a second less the seven steps
    // leaves about 0.38 seconds, although the line is now longer.
    EXPECT_NEAR(secondsUntil([&] { return at(decor(), {0, 0, 0}); }, 2), 0.4f, kFrameSlack);
}

TEST_F(PathFollowersTest, TheLineRemovesItsObjectOnArrivalAtPointOneOnly) {
    loadScene(decorScene(R"([{"type": "LineMovementCode", "point0": "#a", "point1": "#b",
                              "speed": 4}])",
                         {{"a", {0, 0, 0}}, {"b", {2, 0, 0}}}));
    // Lets the component start its own move to point1 first, so that the call below replaces a
    // move under way.
    step();
    auto* line = decor().getComponent<game::LineMovementCode>();
    line->MoveTo({-1, 0, 0});  // in place of the move to point1
    // A unit at speed 4 takes 0.25 seconds; the short way already covered towards point1 falls
    // within the slack.
    EXPECT_NEAR(secondsUntil([&] { return at(decor(), {-1, 0, 0}); }, 2), 0.25f, kFrameSlack);
    step(10);
    // An ASSERT, because line belongs to the object and must not be used again once the object is
    // gone.
    ASSERT_TRUE(find("Decor")) << "arriving elsewhere just ends the move";

    line->MoveTo({2, 0, 0});
    // Three units from x = -1 to x = 2 at speed 4 take 0.75 seconds. The object is looked up by
    // name in every step because decor() would dereference a null pointer after the removal.
    EXPECT_NEAR(secondsUntil([&] { return find("Decor") == nullptr; }, 2), 0.75f, kFrameSlack);
}

// --- Wandering and turning.

TEST_F(PathFollowersTest, TheWandererPicksItsTargetsInsideItsAreaInThePlane) {
    loadScene(decorScene(R"([{"type": "RandomMovement", "moveableAreaWidth": 4,
                              "moveableAreaHeight": 2, "moveSpeed": 20}])",
                         {}, {10, 10, 0}));
    // The component must have run once before its first target can be read.
    step();
    auto* wanderer = decor().getComponent<game::RandomMovement>();
    Vec3 previous = wanderer->targetPosition;
    int targets = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const Vec3 target = wanderer->targetPosition;
        // The area is centred on the start (10, 10), so the target may lie half its size away: 4 /
        // 2 = 2 across and 2 / 2 = 1 up or down.
        EXPECT_LE(std::fabs(target.x - 10), 2);
        EXPECT_LE(std::fabs(target.y - 10), 1);
        EXPECT_EQ(target.z, 0);
        targets += !(target == previous);
        previous = target;
        step();
    }
    // 300 steps are 5 seconds, or 100 units at speed 20. No two targets are farther apart than the
    // area's diagonal, about 4.47, so about 22 arrivals are possible at the least and ten is a low
    // bar.
    EXPECT_GT(targets, 10) << "a new target at each arrival";
}

TEST_F(PathFollowersTest, ThePendulumSwingsOnTheGameClockAboutItsPivot) {
    loadScene(decorScene(R"([{"type": "PendulumMovement", "pivotPoint": "#pivot",
                              "swingSpeed": 2, "swingAngle": 30}])",
                         {{"pivot", {1, 2, 0}}}));
    for (int frame = 0; frame < 60; ++frame) {
        step();
        // The angle is a function of the game clock and not a sum of steps, so it can be worked
        // out afresh after each step.
        const float expected = 30 * std::sin(engine::Time::time() * 2);
        // The remainder folds the difference into -180 to 180 degrees, so a swing to -10 also
        // matches when it is stored as 350.
        EXPECT_NEAR(std::remainder(decor().rotation() - expected, 360.0f), 0, 1e-3f);
    }
    EXPECT_TRUE(at(decor(), {1, 2, 0}));
}

TEST_F(PathFollowersTest, TheWheelTurnsAndItsCabinsStayUpright) {
    // Upright after every frame, whichever of the wheel and its cabins updates first: "Side" is
    // made before the wheel, so it updates before it.
    loadScene(hogtest::sceneWith(R"([
      {"name": "Side", "position": [2, 0], "components": [{"type": "Cabin"}]},
      {"name": "Wheel", "components": [{"type": "FerrisWheel", "rotationSpeed": 90}],
       "children": [
        {"name": "Top", "position": [0, 2], "rotation": 5, "components": [{"type": "Cabin"}]}]}])"));
    engine::GameObject* wheel = find("Wheel");
    engine::GameObject* top = wheel->findChild("Top");
    engine::GameObject* side = find("Side");
    // Attached only after loading, because as a child in the JSON it would be made after the wheel
    // and would no longer update before it.
    side->setParent(wheel, true);
    for (int frame = 0; frame < 60; ++frame) {
        step();
        // Upright means keeping the rotation a cabin started with, 5 degrees for this one, and not
        // being set to 0.
        EXPECT_NEAR(top->rotation(), 5, 1e-3f);
        EXPECT_NEAR(side->rotation(), 0, 1e-3f);
    }
    EXPECT_NEAR(wheel->rotation(), 90, 1e-2f) << "a second at 90 degrees per second";
    // A quarter turn counterclockwise about the wheel's centre at the origin takes (2, 0) to (0,
    // 2).
    EXPECT_NEAR(side->position().x, 0, 1e-3f) << "carried a quarter turn round";
    EXPECT_NEAR(side->position().y, 2, 1e-3f);
}

TEST_F(PathFollowersTest, SpacePressesSlideTheSpritesOutOverASecondAndBackToZero) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Mover", "components": [{"type": "SpriteMovement", "sprites": ["#s"],
                                         "moveDistance": 3}]},
      {"name": "Sprite", "id": "s", "position": [1, 2]}])"));
    engine::GameObject* sprite = find("Sprite");
    engine::Input::queueKeyDown("space");
    step();
    // The key is released once a step has seen it pressed, so that the later key down counts as a
    // second press.
    engine::Input::queueKeyUp("space");
    stepSeconds(0.5f);
    // From x = 1, half of the 3 units gives 2.5. The sprite covers 3 / 60 = 0.05 in a step, so the
    // tolerance allows two steps.
    EXPECT_NEAR(sprite->position().x, 2.5f, 0.1f) << "half way";
    stepSeconds(0.6f);
    EXPECT_TRUE(at(*sprite, {4, 2, 0}));

    engine::Input::queueKeyDown("space");
    step();
    stepSeconds(1.1f);
    // The second press brings x to 0 and not to the 1 it started from, while y keeps its 2.
    EXPECT_TRUE(at(*sprite, {0, 2, 0}));
}

}  // namespace
