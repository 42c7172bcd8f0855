/*
 * Checks which colliders the 2D overlap queries report, in what order, and whether they keep up
 * with changes to the scene. Each test starts from the small scene that SetUp() loads; some load
 * another or add objects through rt. The tests then query Physics2D and compare the hits by object
 * name, or just against null. Where colliders of the starting scene could get in the way, a layer
 * mask keeps them out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Collider2D;
using engine::Physics2D;
using engine::Vec2;

// Keeps the order of the hits, so a comparison checks the sorting as well as the membership.
std::vector<std::string> names(const std::vector<Collider2D*>& hits) {
    std::vector<std::string> out;
    for (auto* c : hits) out.push_back(c->gameObject().name());
    return out;
}

// A miss becomes "none", which no object here is called, so a failed comparison prints readable
// names on both sides.
std::string nameOf(const Collider2D* c) {
    return c ? c->gameObject().name() : "none";
}

// Two circles and a box around the origin on layers 3 and 5, plus a disabled collider and one
// on an inactive object that both cover the origin too.
class OverlapQueryTest : public hogtest::SceneHarness {
public:
    // Public because the change functions below call it through a plain OverlapQueryTest
    // reference, where protected access would not compile. The name must exist in the loaded
    // scene, as the pointer is dereferenced unchecked.
    engine::GameObject& get(const char* name) { return *find(name); }
    template <class T>
    T& component(const char* objectName) {
        return *findComponent<T>(objectName);
    }

protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Along y = 0, Near covers x from 0 to 1, Trigger from -0.9 to 0.1 and Far from 2.5 to
        // 3.5. The two colliders that must be skipped have radius 5, so they would turn up in
        // nearly every query if they were not.
        loadScene(hogtest::sceneWith(R"([
          {"name": "Disabled", "layer": 3, "components": [
            {"type": "CircleCollider2D", "enabled": false, "radius": 5}]},
          {"name": "Hidden", "layer": 3, "active": false, "components": [
            {"type": "CircleCollider2D", "radius": 5}]},
          {"name": "Near", "layer": 3, "position": [0.5, 0], "components": [
            {"type": "CircleCollider2D", "radius": 0.5}]},
          {"name": "Far", "layer": 5, "position": [3, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]}]},
          {"name": "Trigger", "layer": 5, "position": [-0.4, 0], "components": [
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.5}]}
        ])"));
    }
};

TEST_F(OverlapQueryTest, CircleQueriesFilterByLayerAndSkipDisabledAndInactive) {
    // A mask holds one bit for each layer, so layer 3 is 8 and layer 5 is 32. The case with bit 7
    // asks for a layer that no object is on.
    constexpr uint32_t kLayer3 = 1u << 3, kLayer5 = 1u << 5;
    // At the origin Trigger comes before Near because its centre is 0.4 away against 0.5. For the
    // box edge, a radius of 0.1 at 2.45 reaches 2.55 and hits, while at 2.3 it reaches 2.4 and
    // misses.
    struct Case {
        Vec2 center;
        float radius;
        uint32_t mask;
        std::vector<std::string> expected;
    } cases[] = {
        {{0, 0}, 0.1f, engine::kAllLayers, {"Trigger", "Near"}},  // nearest first
        {{0, 0}, 0.1f, kLayer3, {"Near"}},
        {{0, 0}, 0.1f, kLayer5, {"Trigger"}},
        {{0, 0}, 10, kLayer5, {"Trigger", "Far"}},
        {{3, 0}, 10, kLayer5, {"Far", "Trigger"}},
        {{0, 0}, 10, 1u << 7, {}},
        {{2.45f, 0}, 0.1f, engine::kAllLayers, {"Far"}},  // box edge at 2.5
        {{2.3f, 0}, 0.1f, engine::kAllLayers, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.center.x << " r " << c.radius);
        EXPECT_EQ(names(Physics2D::overlapCircleAll(c.center, c.radius, c.mask)), c.expected);
        // The single query must give the front of the full list, or nothing when that list is
        // empty.
        std::string first = c.expected.empty() ? "none" : c.expected.front();
        EXPECT_EQ(nameOf(Physics2D::overlapCircle(c.center, c.radius, c.mask)), first);
    }
}

TEST_F(OverlapQueryTest, SwitchingCollidersAndObjectsChangesWhatIsFound) {
    auto* near = findComponent<Collider2D>("Near");
    near->setEnabled(false);
    // Trigger ends at x = 0.1, so with Near switched off no enabled collider covers this point.
    EXPECT_EQ(names(Physics2D::overlapPointAll({0.5f, 0})), std::vector<std::string>{});
    near->setEnabled(true);
    // This circle is centred on the origin, 0.5 from the queried point, so it sorts behind Near,
    // whose centre is the point itself.
    find("Disabled")->getComponent<Collider2D>()->setEnabled(true);
    EXPECT_EQ(names(Physics2D::overlapPointAll({0.5f, 0})),
              (std::vector<std::string>{"Near", "Disabled"}));
    // Here the object is switched off while its collider stays enabled; either one is enough to
    // hide it.
    find("Near")->setActive(false);
    EXPECT_EQ(nameOf(Physics2D::overlapPoint({0.5f, 0}, 1u << 3)), "Disabled");
}

TEST_F(OverlapQueryTest, CollidersFollowTheirObjectWhenItMoves) {
    find("Far")->setPosition(Vec2{10, 10});
    // The old centre must be free at once: no physics step has run since the move.
    EXPECT_EQ(nameOf(Physics2D::overlapPoint({3, 0})), "none");
    // The box now spans 9.5 to 10.5 on both axes, so this point lies just inside a corner.
    EXPECT_EQ(nameOf(Physics2D::overlapPoint({10.4f, 9.6f})), "Far");
    step();  // and the same after a physics step
    EXPECT_EQ(nameOf(Physics2D::overlapPoint({10.4f, 9.6f})), "Far");
}

// Holder at (10, 0) holds a unit box; a circle of radius 0.5 stands at (0, 10) and a unit
// triangle at (0, -10). Each case queries first, so that shapes built before the change are
// what a missed change would leave in place.
TEST_F(OverlapQueryTest, ShapesFollowChangesAboveTheirObjectAndOfTheirOwnFields) {
    using Change = std::function<void(OverlapQueryTest&)>;
    // A case without a lost point is one where the shape grows and still covers what it covered.
    // Rotated by 45 degrees, the unit box reaches 0.707 along x, so 10.65 is gained, while its old
    // corner region at (10.45, 0.45) is lost because 0.45 + 0.45 exceeds 0.707. The point for the
    // reparented box is 0.64 from Ring's centre, outside Ring's own circle of 0.5, so only the box
    // can be hit there.
    struct Case {
        const char* change;
        Change apply;
        Vec2 gained;               // found after the change only
        std::optional<Vec2> lost;  // found before the change only
    } cases[] = {
        {"holder moved",
         [](OverlapQueryTest& t) {
             t.get("Holder").setLocalPosition({20, 0});
         },
         {20, 0},
         Vec2{10, 0}},
        {"holder scaled",
         [](OverlapQueryTest& t) {
             // The scale makes the box 4 wide, from 8 to 12, so 11.5 falls inside and the old
             // centre stays covered.
             t.get("Holder").setLocalScale({4, 4});
         },
         {11.5f, 0},
         {}},
        {"holder rotated",
         [](OverlapQueryTest& t) { t.get("Holder").setLocalRotation(45); },
         {10.65f, 0},
         Vec2{10.45f, 0.45f}},
        {"box reparented",
         [](OverlapQueryTest& t) { t.get("Box").setParent(&t.get("Ring")); },
         {0.45f, 10.45f},
         Vec2{10, 0}},
        {"box size",
         [](OverlapQueryTest& t) {
             t.component<engine::BoxCollider2D>("Box").size = {4, 1};
         },
         {11.5f, 0},
         {}},
        {"box offset",
         [](OverlapQueryTest& t) {
             // The box moves to 14.5 to 15.5 while its object stays where it is.
             t.component<engine::BoxCollider2D>("Box").offset = {5, 0};
         },
         {15, 0},
         Vec2{10, 0}},
        {"circle radius",
         [](OverlapQueryTest& t) { t.component<engine::CircleCollider2D>("Ring").radius = 2; },
         {0, 11.5f},
         {}},
        {"polygon points",
         [](OverlapQueryTest& t) {
             // In the triangle's own space the gained point is (1.5, 1). Its sum of 2.5 is outside
             // the old edge x + y = 1 and inside the new one at 3.
             t.component<engine::PolygonCollider2D>("Tri").points = {{0, 0}, {3, 0}, {0, 3}};
         },
         {1.5f, -9},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Loaded again for each case, so that one change cannot carry over into the next.
        loadScene(hogtest::sceneWith(R"([
          {"name": "Holder", "position": [10, 0], "children": [
            {"name": "Box", "components": [{"type": "BoxCollider2D"}]}]},
          {"name": "Ring", "position": [0, 10], "components": [{"type": "CircleCollider2D"}]},
          {"name": "Tri", "position": [0, -10], "components": [
            {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]}
        ])"));
        EXPECT_EQ(Physics2D::overlapPoint(c.gained), nullptr);
        if (c.lost) {
            EXPECT_NE(Physics2D::overlapPoint(*c.lost), nullptr);
        }
        c.apply(*this);
        // Queried straight after the change with no step() between, so the query itself has to
        // notice that the shape is out of date.
        EXPECT_NE(Physics2D::overlapPoint(c.gained), nullptr);
        if (c.lost) {
            EXPECT_EQ(Physics2D::overlapPoint(*c.lost), nullptr);
        }
    }
}

// A triangle with its hypotenuse on x + y = 1: circles near that edge touch it only when the
// edge is within their radius.
TEST_F(OverlapQueryTest, CircleAgainstPolygonMeasuresToTheEdge) {
    auto& go = rt->createObject("Triangle");
    // A layer of its own, so the mask below leaves out the colliders from SetUp().
    go.layer = 9;
    go.addComponent<engine::PolygonCollider2D>().points = {{0, 0}, {1, 0}, {0, 1}};
    const float d = 0.70710678f;  // unit normal of the hypotenuse, each axis
    // At -0.1 the centre is inside the triangle, so even a radius too small to reach the edge
    // hits. At 1.0 with radius 0.9 the circle still overlaps the triangle's bounding box, so a
    // test of boxes alone would wrongly report it.
    struct Case {
        float distanceFromEdge;  // along the outward normal
        float radius;
        bool hit;
    } cases[] = {
        {0.2f, 0.25f, true}, {0.2f, 0.15f, false}, {-0.1f, 0.01f, true}, {1.0f, 0.9f, false}};
    for (const auto& c : cases) {
        // Starts from the middle of the hypotenuse, so the nearest point of the triangle is that
        // middle and the distance is exact.
        Vec2 center = Vec2{0.5f, 0.5f} + Vec2{d, d} * c.distanceFromEdge;
        SCOPED_TRACE(testing::Message() << c.distanceFromEdge << " r " << c.radius);
        EXPECT_EQ(Physics2D::overlapCircle(center, c.radius, 1u << 9) != nullptr, c.hit);
    }
}

// A 2 x 0.5 box, offset by (1, 0), on a child rotated 90° under a parent scaled (2, 1) at (10, 0):
// the rotation lays the box's length along the world's y (0..2) and its 0.5 width along x, where
// the parent's scale doubles it (9.5..10.5).
TEST_F(OverlapQueryTest, PointQueriesFollowRotationAndScale) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Parent", "position": [10, 0], "scale": [2, 1], "children": [
        {"name": "Box", "rotation": 90, "components": [
          {"type": "BoxCollider2D", "size": [2, 0.5], "offset": [1, 0]}]}]}
    ])"));
    // The points sit just inside and just outside each side. Scaling along the box's own axes
    // instead of the parent's would stretch the length to 0..4 and let (10, 2.1) in, while the
    // width would stay 9.75..10.25 and leave (10.45, 1) out.
    struct Case {
        Vec2 point;
        bool hit;
    } cases[] = {{{10, 0.1f}, true},   {{10, 1.9f}, true},  {{10.45f, 1}, true}, {{9.55f, 1}, true},
                 {{10, -0.1f}, false}, {{10, 2.1f}, false}, {{10.6f, 1}, false}, {{11, 1}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(Physics2D::overlapPoint(c.point) != nullptr, c.hit);
    }
}

TEST_F(OverlapQueryTest, OutlinesWithMoreThanEightCornersStillCoverTheirHull) {
    auto& go = rt->createObject("Round");
    std::vector<Vec2> outline;
    for (int i = 0; i < 20; ++i) {
        float a = static_cast<float>(i) * 2 * 3.14159265f / 20;
        outline.push_back({std::cos(a), std::sin(a)});
    }
    outline.push_back({0.2f, 0.1f});  // inside: the hull drops it
    go.addComponent<engine::PolygonCollider2D>().points = outline;
    for (int i = 0; i < 20; ++i) {
        // Half a step on, so each probe looks at the middle of a side, which lies cos(9°) = 0.988
        // from the centre: 0.9 is inside and 1.05 outside. Keeping just eight of the 20 corners
        // would leave a gap of three steps somewhere, with its side at cos(27°) = 0.891, and the
        // probe at 0.9 would fall out.
        float a = (static_cast<float>(i) + 0.5f) * 2 * 3.14159265f / 20;
        SCOPED_TRACE(i);
        EXPECT_NE(Physics2D::overlapPoint(Vec2{std::cos(a), std::sin(a)} * 0.9f), nullptr);
        EXPECT_EQ(Physics2D::overlapPoint(Vec2{std::cos(a), std::sin(a)} * 1.05f), nullptr);
    }
}

TEST_F(OverlapQueryTest, DegenerateOutlinesAndZeroScaleAreNeverHit) {
    auto& flat = rt->createObject("Flat");
    // Three points on one line enclose no area.
    flat.addComponent<engine::PolygonCollider2D>().points = {{-1, 0}, {0, 0}, {1, 0}};
    auto& squashed = rt->createObject("Squashed");
    squashed.setLocalScale({0, 1});
    squashed.addComponent<engine::BoxCollider2D>();
    // The circle lies over both shapes, so only their lack of area can explain a miss. The mask
    // picks layer 0, where objects created without a layer are.
    EXPECT_EQ(nameOf(Physics2D::overlapCircle({0, 0}, 0.05f, 1u)), "none");
    // A scale of zero must not drop the collider for good: with its width back, the box is found
    // again.
    squashed.setLocalScale({1, 1});
    EXPECT_EQ(nameOf(Physics2D::overlapCircle({0, 0}, 0.05f, 1u)), "Squashed");
}

}  // namespace
