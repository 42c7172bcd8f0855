/*
 * Steps small scenes through the physics engine and compares where bodies end up with values
 * worked out by hand. Each test loads a scene from JSON, may change it through the components,
 * advances time in fixed steps and then reads positions, velocities, overlap queries or recorded
 * trigger entries. Changes are made between steps, so the tests also pin down how the simulation
 * picks up what game code does to objects and components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/trigger_handler_2d.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Rigidbody2D;
using engine::Vec2;

class BodiesTest : public hogtest::SceneHarness {};

TEST_F(BodiesTest, DynamicBodiesFallByTheirGravityScaleAtTheFixedStep) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Heavy", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]},
      {"name": "Floating", "position": [5, 0], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}]},
      {"name": "Pinned", "position": [10, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": 2}]}
    ])"));
    stepSeconds(1);
    // 50 semi-implicit Euler steps of 1/50 s: y = -g dt² n(n+1)/2.
    const float expected = -9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    EXPECT_NEAR(find("Heavy")->position().y, expected, 0.01f);
    EXPECT_NEAR(findComponent<Rigidbody2D>("Heavy")->velocity.y, -9.81f, 0.01f);
    // Compared exactly: a body without gravity and one of body type 2 must not drift at all.
    EXPECT_EQ(find("Floating")->position().xy(), (Vec2{5, 0}));
    EXPECT_EQ(find("Pinned")->position().xy(), (Vec2{10, 0}));
}

TEST_F(BodiesTest, VelocitySetByHandMovesABodyAndMovingItsObjectTeleportsIt) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Puck", "components": [{"type": "Rigidbody2D", "gravityScale": 0}]}
    ])"));
    auto* body = findComponent<Rigidbody2D>("Puck");
    body->velocity = {2, 0};
    stepSeconds(0.5f);
    // 2 units/s for half a second gives 1. The tolerance of 0.05 leaves room for one step of
    // travel, 0.04.
    EXPECT_NEAR(find("Puck")->position().x, 1.0f, 0.05f);
    find("Puck")->setPosition(Vec2{-3, 1});
    stepSeconds(0.5f);
    // The velocity survives the teleport: -3 plus another 2 × 0.5 gives -2. The height stays at 1
    // since nothing pulls on the body.
    EXPECT_NEAR(find("Puck")->position().x, -2.0f, 0.05f);
    EXPECT_NEAR(find("Puck")->position().y, 1.0f, 1e-4f);
}

// A collider whose body goes away stays where it is, as a static collider.
TEST_F(BodiesTest, ColliderOfABodyThatLeavesStaysFoundWhereItStands) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* how;
        void (*leave)(Rigidbody2D&);
    } cases[] = {
        {"disabled", [](Rigidbody2D& body) { body.setEnabled(false); }},
        {"destroyed", [](Rigidbody2D& body) { engine::destroy(body); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        loadScene(hogtest::sceneWith(R"([
          {"name": "Crate", "position": [3, 0], "components": [
            {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D"}]}
        ])"));
        step();
        // Establishes that the collider is found while its body still exists; otherwise the check
        // after the body leaves would prove little.
        ASSERT_NE(engine::Physics2D::overlapPoint({3, 0}), nullptr);
        c.leave(*findComponent<Rigidbody2D>("Crate"));
        step();
        EXPECT_NE(engine::Physics2D::overlapPoint({3, 0}), nullptr);
        EXPECT_EQ(find("Crate")->position().xy(), (Vec2{3, 0}));
    }
}

// The magnet's way: a body with gravity scale 0 added at run time to a hidden object, pulled in
// by a point effector on a large trigger; an object outside the trigger stays where it is.
TEST_F(BodiesTest, PointEffectorPullsBodiesInsideItsTriggerToTheCentre) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Magnet", "position": [1, 1], "layer": 8, "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 6},
        {"type": "PointEffector2D", "forceMagnitude": -40, "drag": 3}]},
      {"name": "Near", "position": [5, 1], "components": [{"type": "CircleCollider2D", "radius": 0.3}]},
      {"name": "Outside", "position": [9, 1], "components": [
        {"type": "CircleCollider2D", "radius": 0.3}, {"type": "Rigidbody2D", "gravityScale": 0}]}
    ])"));
    // The scale is set before the next step, so the new body never gets to fall.
    for (const char* name : {"Near"}) find(name)->addComponent<Rigidbody2D>().gravityScale = 0;
    stepSeconds(3);
    // Near starts 4 units from the centre, within the radius of 6. Outside stands 8 away and, with
    // its own radius of 0.3, comes no closer than 7.7, so it must not move at all.
    EXPECT_LT(Vec2::distance(find("Near")->position().xy(), {1, 1}), 0.5f);
    EXPECT_EQ(find("Outside")->position().xy(), (Vec2{9, 1}));
}

TEST_F(BodiesTest, PushingEffectorDrivesBodiesAway) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Fan", "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 3},
        {"type": "PointEffector2D", "forceMagnitude": 20}]},
      {"name": "Leaf", "position": [-1, 0], "components": [
        {"type": "CircleCollider2D", "radius": 0.2}, {"type": "Rigidbody2D", "gravityScale": 0}]}
    ])"));
    stepSeconds(1);
    // The leaf starts at -1, so passing -3 means it was driven beyond the radius of the trigger.
    // It starts level with the fan, so the push has no vertical part.
    EXPECT_LT(find("Leaf")->position().x, -3.0f);
    EXPECT_NEAR(find("Leaf")->position().y, 0.0f, 1e-3f);
}

// Writes down each entry as "name:tag" of the other object. Keeping a list and not a flag lets the
// test notice a repeated report.
class TriggerProbe final : public engine::Component, public engine::TriggerHandler2D {
public:
    void onTriggerEnter2D(engine::Collider2D& other) override {
        entries.push_back(other.gameObject().name() + ":" + other.gameObject().tag);
    }
    std::vector<std::string> entries;
};

TEST_F(BodiesTest, TriggerEnterIsReportedOnceToBothSidesWithTheOthersTag) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Zone", "position": [0, -2], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1]}]},
      {"name": "Ball", "tag": "Player", "components": [
        {"type": "CircleCollider2D", "radius": 0.2}, {"type": "Rigidbody2D"}]},
      {"name": "Wall", "position": [0, -2], "components": [{"type": "BoxCollider2D"}]}
    ])"));
    // Both sides get a probe before the first step, so no entry can go by unrecorded.
    auto& zone = find("Zone")->addComponent<TriggerProbe>();
    auto& ball = find("Ball")->addComponent<TriggerProbe>();
    // After 15 steps the ball has fallen about 0.47, which puts its lower edge near -0.67, still
    // above the zone's top at -1.5.
    stepSeconds(0.3f);
    EXPECT_TRUE(zone.entries.empty());  // the static wall inside the zone never counts
    stepSeconds(0.5f);                  // falls about 1.3 units: inside, resting on the wall
    EXPECT_EQ(zone.entries, std::vector<std::string>{"Ball:Player"});
    // Zone has no tag in the scene, so its default shows up here.
    EXPECT_EQ(ball.entries, std::vector<std::string>{"Zone:Untagged"});
    // Half a second more at rest inside the zone must not add a second entry.
    stepSeconds(0.5f);
    EXPECT_EQ(zone.entries.size(), 1u);
}

}  // namespace
