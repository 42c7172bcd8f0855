/*
 * Feeds mouse input into a small scene and checks which object's handler hears the press and which
 * hears the release. The three objects under test each carry a probe that appends the object's
 * name and the event to one global list, so the list shows both receiver and order. That list
 * outlives a test, so it is emptied before the scene is loaded and again before each table case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/pointer_handler_2d.h"
#include "tests/support/scene_harness.h"

namespace {

std::vector<std::string> g_calls;

class PointerProbe final : public engine::Component, public engine::PointerHandler2D {
public:
    void onMouseDown() override { g_calls.push_back(gameObject().name() + " down"); }
    void onMouseUp() override { g_calls.push_back(gameObject().name() + " up"); }
};

// A 1280 x 720 view of 10 world units' height around the origin: 72 pixels a unit, and the
// top-left pixel (640 + 72x, 360 − 72y) is the world point (x, y).
class PointerEventsTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        g_calls.clear();
        loadScene(hogtest::sceneWith(R"([
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "Back", "components": [
            {"type": "SpriteRenderer", "sortingOrder": 1}, {"type": "BoxCollider2D", "size": [4, 4]}]},
          {"name": "Front", "position": [1, 0], "components": [
            {"type": "SpriteRenderer", "sortingOrder": 5}, {"type": "CircleCollider2D"}]},
          {"name": "Bare", "position": [-1, 0], "components": [{"type": "CircleCollider2D"}]}
        ])"));
        for (const char* name : {"Back", "Front", "Bare"}) find(name)->addComponent<PointerProbe>();
    }
    // The y axis flips, since pixels count downwards: (1.8, 1.8) becomes (769.6, 230.4).
    static engine::Vec2 pixel(float x, float y) { return {640 + 72 * x, 360 - 72 * y}; }
    // Press and release fall in separate steps, and the pointer moves before the button goes up,
    // so a release can happen far from its press.
    void tap(engine::Vec2 down, engine::Vec2 up) {
        engine::Input::queueMouseDown(down);
        step();
        engine::Input::queueMouseMove(up);
        engine::Input::queueMouseUp(up);
        step();
    }
};

// Back's box reaches 2 units from the origin, so (1.8, 1.8) lies inside it and (4, 4) outside.
TEST_F(PointerEventsTest, PressGoesToTheTopmostColliderAndReleaseToTheSameObject) {
    struct Case {
        engine::Vec2 down, up;
        std::vector<std::string> expected;
    } cases[] = {
        {{1, 0}, {1, 0}, {"Front down", "Front up"}},      // sorted above Back
        {{-1, 0}, {-1, 0}, {"Back down", "Back up"}},      // a sprite beats a bare collider
        {{1.8f, 1.8f}, {4, 4}, {"Back down", "Back up"}},  // released off the collider
        {{-4, 0}, {1, 0}, {}},                             // pressed on nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.down.x << ", " << c.down.y);
        g_calls.clear();
        tap(pixel(c.down.x, c.down.y), pixel(c.up.x, c.up.y));
        EXPECT_EQ(g_calls, c.expected);
    }
}

// Front lies over Back at (1, 0). With Front's collider off, Back is next in line, but its handler
// is off too.
TEST_F(PointerEventsTest, DisabledCollidersAndHandlersHearNothing) {
    find("Front")->getComponent<engine::Collider2D>()->setEnabled(false);
    find("Back")->getComponent<PointerProbe>()->setEnabled(false);
    tap(pixel(1, 0), pixel(1, 0));
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
