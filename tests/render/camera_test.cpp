/*
 * Checks how the main camera is chosen and how points convert between screen and world.
 * Conversions depend on the camera's position, its orthographicSize and the shared Screen size,
 * and the tests change the last two on a live camera and expect the next call to follow. Screen
 * points count from the bottom-left corner, with y up.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Camera;
using engine::Screen;
using engine::Vec2;

// The main camera stands away from the origin, so a conversion that ignored its position would
// give wrong results. Other is active but has no tag.
class CameraTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        loadScene(hogtest::sceneWith(R"([
            {"name": "Main Camera", "tag": "MainCamera", "position": [3, -2, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Other", "position": [100, 100, -10],
             "components": [{"type": "Camera", "orthographicSize": 1}]}])"));
    }
};

TEST_F(CameraTest, MainIsTheTaggedActiveCamera) {
    ASSERT_EQ(Camera::main(), findComponent<Camera>("Main Camera"));
    find("Main Camera")->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera never becomes main";
}

TEST_F(CameraTest, ScreenCentreIsTheCameraPositionAndSizeFollowsAspect) {
    Camera* cam = Camera::main();
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    Vec2 centre = cam->screenToWorldPoint(Vec2{640, 360});
    EXPECT_FLOAT_EQ(centre.x, 3);
    EXPECT_FLOAT_EQ(centre.y, -2);
    // Bottom-left screen corner: half the view (5 tall, 5 * 16/9 wide) from the centre.
    Vec2 corner = cam->screenToWorldPoint(Vec2{0, 0});
    EXPECT_NEAR(corner.x, 3 - 5 * 1280.0f / 720.0f, 1e-4);
    EXPECT_NEAR(corner.y, -2 - 5, 1e-4);
    // In a square window the half width equals the half height of 5, so the left edge moves to 3 -
    // 5 = -2.
    Screen::set(720, 720);
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    EXPECT_NEAR(cam->screenToWorldPoint(Vec2{0, 0}).x, 3 - 5, 1e-4);
}

TEST_F(CameraTest, ConversionsRoundTripAtEveryZoom) {
    Camera* cam = Camera::main();
    const Vec2 points[] = {{0, 0}, {1280, 720}, {17.5f, 700}, {640, 1}};
    for (float size : {0.5f, 5.0f, 42.0f}) {
        cam->orthographicSize = size;
        for (Vec2 p : points) {
            Vec2 back = cam->worldToScreenPoint(cam->screenToWorldPoint(p));
            // The tolerance is in pixels. At size 0.5 one world unit spans 720 pixels, so a small
            // rounding error in world space grows by that factor on the way back.
            EXPECT_NEAR(back.x, p.x, 1e-2) << "size " << size;
            EXPECT_NEAR(back.y, p.y, 1e-2) << "size " << size;
        }
    }
    cam->orthographicSize = 5;
    // y is up: a world point above the camera is above the screen centre.
    EXPECT_GT(cam->worldToScreenPoint(Vec2{3, 0}).y, 360);
    // Five units above the camera is the top edge of the view at size 5.
    EXPECT_FLOAT_EQ(cam->worldToScreenPoint(Vec2{3, -2 + 5}).y, 720);
}

}  // namespace
