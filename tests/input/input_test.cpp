/*
 * Drives the input state with queued mouse, touch, wheel and key events and checks what a frame
 * reads from it. Queued events stay invisible until beginFrame() applies them, so each test
 * queues, begins a frame and then reads. Press and release edges last for that one frame, while
 * held states carry over. Touches and the mouse share one primary pointer, and positions come in
 * from the top left but are read from the bottom left. The last test leaves beginFrame() to the
 * runtime and checks that a component's update() sees the press in the right frame.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/screen.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

class InputTest : public ::testing::Test {
protected:
    // The height of 600 is what the expected positions below rest on: a queued y of 100 reads back
    // as 500.
    void SetUp() override { engine::Screen::set(800, 600); }
    engine::Context context_;  // fresh input state and screen per test
};

struct PointerState {
    bool down, held, up;
};

// Reads button 0, which a finger drives as well as the mouse, so the same check serves the mouse
// and the touch tests.
PointerState primary() {
    return {Input::getMouseButtonDown(0), Input::getMouseButton(0), Input::getMouseButtonUp(0)};
}

// Compares the three states one by one, so a failure names the state that differs as well as the
// moment given in "when".
void expectPrimary(PointerState want, const char* when) {
    PointerState got = primary();
    EXPECT_EQ(got.down, want.down) << when;
    EXPECT_EQ(got.held, want.held) << when;
    EXPECT_EQ(got.up, want.up) << when;
}

TEST_F(InputTest, MousePressHoldReleaseAcrossFrames) {
    Input::queueMouseDown({100, 100});
    expectPrimary({false, false, false}, "queued events wait for the frame");
    Input::beginFrame();
    expectPrimary({true, true, false}, "press frame");
    Input::beginFrame();
    expectPrimary({false, true, false}, "hold frame");
    Input::queueMouseUp({100, 100});
    Input::beginFrame();
    expectPrimary({false, false, true}, "release frame");
    Input::beginFrame();
    expectPrimary({false, false, false}, "after release");
}

// The button is already up when the frame is read, so held is false although both edges are set.
// Code that looks only at the held state would miss such a quick click.
TEST_F(InputTest, PressAndReleaseInOneFrameShowBothEdges) {
    Input::queueMouseDown({5, 5});
    Input::queueMouseUp({5, 5});
    Input::beginFrame();
    expectPrimary({true, false, true}, "same frame");
}

TEST_F(InputTest, OnlyButtonZeroIsThePointer) {
    Input::queueMouseDown({5, 5});
    Input::beginFrame();
    EXPECT_FALSE(Input::getMouseButtonDown(1));
    EXPECT_FALSE(Input::getMouseButton(1));
}

// The y axis is flipped on the screen height: 600 - 50 = 550. A touch at the bottom edge, 600 from
// the top, becomes 0.
TEST_F(InputTest, TopLeftPixelsBecomeBottomLeft) {
    Input::queueMouseMove({10, 50});
    Input::beginFrame();
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 550));
    Input::queueTouchDown(3, {0, 600});
    Input::beginFrame();
    EXPECT_EQ(Input::getTouch(0).position, Vec2(0, 0));
}

TEST_F(InputTest, FirstTouchActsAsThePrimaryPointer) {
    Input::queueTouchDown(7, {100, 100});
    Input::beginFrame();
    expectPrimary({true, true, false}, "finger down");
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 500));

    // Two moves in one frame go from (100, 100) to (120, 80) in top-left pixels. With y flipped
    // that is 500 to 520, so the delta is (20, 20), positive for an upward move.
    Input::queueTouchMove(7, {110, 90});
    Input::queueTouchMove(7, {120, 80});
    Input::beginFrame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(20, 20)) << "moves of one frame add up";
    EXPECT_EQ(Input::mousePosition(), Vec2(120, 520));

    // A frame without events for the finger turns it to Stationary and clears the delta. Otherwise
    // the last movement would be applied again each frame.
    Input::beginFrame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(0, 0));

    Input::queueTouchUp(7, {120, 80});
    Input::beginFrame();
    expectPrimary({false, false, true}, "finger up");
    ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is listed for its last frame";
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    Input::beginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Lifting one finger of a pinch keeps the pointer held on the other, so a drag goes on.
TEST_F(InputTest, PointerStaysHeldWhileAnyFingerIsDown) {
    Input::queueTouchDown(0, {100, 100});
    Input::queueTouchDown(1, {300, 100});
    Input::beginFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    // The second finger adds no press of its own; the pointer goes down once for the pair.
    expectPrimary({true, true, false}, "two fingers down: one press");

    Input::queueTouchUp(0, {100, 100});
    Input::beginFrame();
    expectPrimary({false, true, false}, "first finger lifted");
    EXPECT_EQ(Input::mousePosition(), Vec2(300, 500)) << "the pointer follows the other finger";
    // The lifted finger is still listed in the frame of its release, so it takes one more frame
    // before the other finger is alone in the list. That finger keeps its id 1 but is now read at
    // position 0.
    Input::beginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);

    Input::queueTouchUp(1, {300, 100});
    Input::beginFrame();
    expectPrimary({false, false, true}, "last finger lifted");
}

// The wheel has no held state: 1 + 0.5 gives 1.5 for one frame, and a frame without wheel events
// reads 0.
TEST_F(InputTest, WheelAddsUpWithinAFrameAndResetsAfter) {
    Input::queueWheel(1);
    Input::queueWheel(0.5f);
    Input::beginFrame();
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 1.5f);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().x, 0);
    Input::beginFrame();
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0);
}

TEST_F(InputTest, KeyDownHeldUp) {
    Input::queueKeyDown("space");
    Input::beginFrame();
    EXPECT_TRUE(Input::getKeyDown("space"));
    EXPECT_TRUE(Input::getKey("space"));
    EXPECT_FALSE(Input::getKeyDown("a"));
    Input::queueKeyDown("space");  // a repeat while held is no new press
    Input::beginFrame();
    EXPECT_FALSE(Input::getKeyDown("space"));
    EXPECT_TRUE(Input::getKey("space"));
    // The repeat above must not demand a second release: one key up ends the hold.
    Input::queueKeyUp("space");
    Input::beginFrame();
    EXPECT_TRUE(Input::getKeyUp("space"));
    EXPECT_FALSE(Input::getKey("space"));
}

// The runtime applies queued input at the start of its frame, before any update() reads it.
class PointerProbe : public engine::Component {
public:
    std::vector<bool> downs;
    void update() override { downs.push_back(Input::getMouseButtonDown(0)); }
};

using InputInFrameTest = hogtest::SceneHarness;

// The three frames are one before the press, the one that applies it and one after, which gives
// false, true, false. A second true would mean that the edge outlived its frame.
TEST_F(InputInFrameTest, QueuedPressIsSeenByUpdateInTheNextFrameOnly) {
    loadScene(hogtest::sceneWith("[]"));
    auto& probe = rt->createObject("Probe").addComponent<PointerProbe>();
    step();
    Input::queueMouseDown({1, 1});
    step(2);
    EXPECT_EQ(probe.downs, (std::vector<bool>{false, true, false}));
}

}  // namespace
