// tap-world goes through the main camera: world point to screen point and back into Input.
#include <gtest/gtest.h>

#include "app/script.h"
#include "app/script_context.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "tests/support/game_scene_harness.h"

namespace {

using engine::Input;
using engine::Vec2;

class TapWorldTest : public hogtest::GameSceneHarness {
protected:
    // The base set-up comes first because it prepares the harness that loadScene() uses. The scene
    // holds no objects, so each test decides for itself whether a camera exists.
    void SetUp() override {
        GameSceneHarness::SetUp();
        engine::Screen::set(800, 600);
        loadScene(hogtest::sceneWith("[]"));
    }
    app::ScriptOutcome run(const std::string& text) {
        auto parsed = app::parseScript(text, "s");
        EXPECT_TRUE(parsed.script) << parsed.error;
        app::ScriptContext context(
            [this](int frames) {
                for (int i = 0; i < frames; ++i) {
                    step();
                    // Only frames in which the button goes down are recorded, so one tap yields
                    // one entry even though its release takes a further frame.
                    if (Input::getMouseButtonDown(0)) pressedAt.push_back(Input::mousePosition());
                }
            },
            [](const std::string&, std::string*) { return false; });
        return app::runScript(*parsed.script, context);
    }
    std::vector<Vec2> pressedAt;
};

TEST_F(TapWorldTest, PressesAtTheWorldPointsScreenPosition) {
    auto& cameraObject = rt->createObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.setLocalPosition({10, 0, -10});
    cameraObject.addComponent<engine::Camera>().orthographicSize = 5;  // 60 pixels a unit
    ASSERT_TRUE(run("tap-world 11 2\n").ok);
    ASSERT_EQ(pressedAt.size(), 1u);
    // The view is 10 units high on 600 pixels, hence 60 a unit. The point lies 1 unit right of and
    // 2 above the camera, so from the centre (400, 300) it lands at (400 + 60, 300 + 120).
    EXPECT_EQ(pressedAt[0], Vec2(460, 420));
}

TEST_F(TapWorldTest, WithoutAMainCameraIsAnError) {
    // A camera component alone is not enough: the main camera is found by its tag, which this
    // object lacks.
    rt->createObject("Untagged camera").addComponent<engine::Camera>();
    auto outcome = run("tap-world 0 0\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("s:1: tap-world: no main camera"), std::string::npos);
}

}  // namespace
