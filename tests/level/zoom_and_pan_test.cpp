// The camera controller through a small scene: a 1280x720 view, a camera that follows at once
// (smoothness 60 at 60 frames per second) and the pan limits of a 32x18 picture.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/component_registry.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/game_scene_harness.h"

namespace {

using engine::Input;
using engine::Vec2;
using engine::Vec3;
using game::ZoomAndPan;

// Records, in the frame a press ends, whether the drag flag was still up. It updates after
// the camera controller, as the tap handler does in the level scenes.
class ReleaseProbe : public engine::Component {
public:
    static inline bool movingAtRelease = false;
    void update() override {
        if (Input::getMouseButtonUp(0)) movingAtRelease = ZoomAndPan::instance->moving;
    }
};

constexpr float kPixelsPerUnit = 72;  // at orthographic size 5 on a 720 px high view
const Vec2 kCentre{640, 360};

class ZoomAndPanTest : public hogtest::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        engine::ComponentRegistry::add<engine::Camera>("Camera");
        engine::ComponentRegistry::add<ZoomAndPan>("ZoomAndPan");
        engine::ComponentRegistry::add<ReleaseProbe>("ReleaseProbe");
        loadScene(hogtest::sceneWith(R"([
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [
             {"type": "Camera", "orthographicSize": 5},
             {"type": "ZoomAndPan", "smoothness": 60, "zoomOutMin": 5, "zoomOutMax": 7.2}]},
          {"name": "Probe", "components": [{"type": "ReleaseProbe"}]}])"));
        zoom().backgroundMinX = -16;
        zoom().backgroundMaxX = 16;
        zoom().backgroundMinY = -9;
        zoom().backgroundMaxY = 9;
        step();
    }

    ZoomAndPan& zoom() { return *ZoomAndPan::instance; }
    engine::Camera& camera() { return *zoom().cam; }
    Vec3 cameraPosition() { return camera().gameObject().position(); }
    float size() { return camera().orthographicSize; }

    // Pointer offsets in world units at size 5 from the view's centre, y up.
    static Vec2 at(Vec2 units) { return kCentre + Vec2{units.x, -units.y} * kPixelsPerUnit; }
    void press(Vec2 units = {}) {
        Input::queueMouseDown(at(units));
        step();
    }
    void drag(Vec2 units) {
        Input::queueMouseMove(at(units));
        step();
    }
    void release(Vec2 units) {
        Input::queueMouseUp(at(units));
        step();
    }
};

TEST_F(ZoomAndPanTest, DragFlagAtReleaseDependsOnTheFurthestOffsetReached) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // pointer positions after a press at the centre
        bool movingAtRelease;
    };
    const Case cases[] = {
        {"stays within 0.25 units", {{0.1f, 0}, {0.2f, 0.1f}}, false},
        {"goes 0.3 out and comes back", {{0.3f, 0}, {0, 0}}, true},
        {"a long drag", {{1, 0}, {2, 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        press();
        for (Vec2 p : c.path) drag(p);
        release(c.path.back());
        EXPECT_EQ(ReleaseProbe::movingAtRelease, c.movingAtRelease);
        EXPECT_FALSE(zoom().moving);
    }
}

TEST_F(ZoomAndPanTest, GrabbedPointFollowsThePointer) {
    press();
    drag({-2, -1});
    drag({-2, -1});
    EXPECT_NEAR(cameraPosition().x, 2, 1e-3);
    EXPECT_NEAR(cameraPosition().y, 1, 1e-3);
    EXPECT_FLOAT_EQ(cameraPosition().z, -10);
}

TEST_F(ZoomAndPanTest, DragIsIgnoredWhenPanningIsOffOrTouchIsDisabled) {
    for (auto off : {&ZoomAndPan::canMove, &ZoomAndPan::touchEnabled}) {
        zoom().*off = false;
        press();
        drag({-3, 0});
        release({-3, 0});
        EXPECT_NEAR(cameraPosition().x, 0, 1e-4);
        EXPECT_FALSE(ReleaseProbe::movingAtRelease);
        zoom().*off = true;
    }
}

TEST_F(ZoomAndPanTest, WheelZoomsWithinLimitsEvenWithTouchDisabled) {
    zoom().touchEnabled = false;
    Input::queueWheel(4);  // forward zooms out
    step();
    EXPECT_FLOAT_EQ(size(), 6);
    Input::queueWheel(40);
    step();
    EXPECT_FLOAT_EQ(size(), 7.2f);
    Input::queueWheel(-80);
    step();
    EXPECT_FLOAT_EQ(size(), 5);
    camera().orthographicSize = 9;  // set from elsewhere
    step();
    EXPECT_FLOAT_EQ(size(), 7.2f);
}

TEST_F(ZoomAndPanTest, PinchZoomsByFingerDistanceAndTheNextDragDoesNotJump) {
    Input::queueTouchDown(0, {540, 360});
    Input::queueTouchDown(1, {740, 360});
    step();
    // Fingers closing by 100 px make the size 1 larger.
    Input::queueTouchMove(0, {590, 360});
    Input::queueTouchMove(1, {690, 360});
    step();
    EXPECT_NEAR(size(), 6, 1e-4);
    EXPECT_TRUE(zoom().isZoomActive);
    EXPECT_TRUE(zoom().zoomState);
    const Vec3 before = cameraPosition();
    Input::queueTouchUp(1, {690, 360});
    step();
    Input::queueTouchMove(0, {400, 200});
    step();
    EXPECT_FALSE(zoom().zoomState);
    EXPECT_NEAR(cameraPosition().x, before.x, 1e-4);
    EXPECT_NEAR(cameraPosition().y, before.y, 1e-4);
    EXPECT_FALSE(zoom().moving);
}

TEST_F(ZoomAndPanTest, ClampKeepsTheViewInsideThePictureWithRoomBelow) {
    struct Case {
        float size;
        Vec3 asked, limited;
    };
    // Size 5 on 16:9: half width 8.89; x within +-7.11, y within -10 .. 4.
    const Case cases[] = {
        {5, {0, 0, -10}, {0, 0, -10}},
        {5, {20, 20, -10}, {16 - 5 * 16.f / 9, 4, -10}},
        {5, {-20, -20, -10}, {-16 + 5 * 16.f / 9, -10, -10}},
        // Wider than the picture: the x limits cross; every value takes the picture's middle.
        {10, {0, 0, 0}, {0, -1, 0}},
        {10, {-20, -20, 0}, {0, -5, 0}},
        {10, {20, 0, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        camera().orthographicSize = c.size;
        const Vec3 got = zoom().ClampCamera(c.asked);
        EXPECT_NEAR(got.x, c.limited.x, 1e-4) << c.size << " " << c.asked.x;
        EXPECT_NEAR(got.y, c.limited.y, 1e-4) << c.size << " " << c.asked.y;
        EXPECT_FLOAT_EQ(got.z, c.limited.z);
    }
}

TEST_F(ZoomAndPanTest, FlightInApproachesTheClosestZoomAndNeverPassesIt) {
    camera().orthographicSize = 7.2f;
    zoom().targetPos = {3, 2, -10};
    zoom().firstPhaseOfMagnification = true;
    float previous = size();
    for (int i = 0; i < 120; ++i) {
        step();
        EXPECT_LE(size(), previous);
        EXPECT_GE(size(), 5);
        previous = size();
    }
    EXPECT_NEAR(size(), 5, 1e-3);
    EXPECT_NEAR(cameraPosition().x, 3, 1e-2);
    EXPECT_NEAR(cameraPosition().y, 2, 1e-2);
}

}  // namespace
