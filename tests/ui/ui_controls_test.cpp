/*
 * Drives buttons, a slider, a toggle and a scroll view through the input queue and checks what
 * they call and how they move. The fixture loads one JSON scene whose controls are bound by method
 * name to a UiProbe, which records each call it receives. Tests give points with the origin at the
 * bottom left; the pointer helpers flip y and queue the event, and a step() then lets the controls
 * handle it. Presses, moves and releases are stepped one at a time, so a drag is seen frame by
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Input;
using engine::Vec2;

// Records the calls bound to it by name.
class UiProbe : public engine::Component {
public:
    // Kept in call order with the argument in the text, so one comparison checks which methods
    // ran, in what order and with what values.
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void Pick(int n) { calls.push_back("Pick " + std::to_string(n)); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(static_cast<int>(v))); }
    // The strings given here are what the scene's method entries are matched against; a name not
    // listed, such as Close, cannot be called.
    void reflect(engine::Fields& f) override {
        f.method("Open", &UiProbe::Open)
            .method("Pick", &UiProbe::Pick)
            .method("Volume", &UiProbe::Volume);
    }
};

// Looks through all entries the log holds, so a match does not tell when or how often the error
// was logged.
bool errorMentions(std::string_view part) {
    for (const auto& e : engine::Log::entries())
        if (e.level == engine::LogLevel::Error && e.message.find(part) != std::string::npos)
            return true;
    return false;
}

// Screen 1280x720; a press at a bottom-left point goes through the input queue (top-left).
void pressAt(Vec2 p) {
    // The point (74, 10) is queued as (74, 710). The event is only queued, so a step() has to
    // follow.
    Input::queueMouseDown({p.x, 720 - p.y});
}
void moveTo(Vec2 p) {
    Input::queueMouseMove({p.x, 720 - p.y});
}
void releaseAt(Vec2 p) {
    Input::queueMouseUp({p.x, 720 - p.y});
}

class UiControlsTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Has to come before loadScene, because the JSON refers to the type by this name.
        engine::ComponentRegistry::add<UiProbe>("UiProbe");
        // A button at the centre (200x100), a slider along the bottom-left (0..10), a toggle at
        // the top-left, and a scroll view on the right whose content is 1000 wide in a 400-wide
        // viewport with a button inside.
        loadScene(hogtest::sceneWith(R"([
          {"name": "Probe", "id": "probe", "components": [{"type": "UiProbe"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
              {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
              {"type": "Button", "onClick": [{"target": "#probe", "method": "Open"},
                                             {"target": "#probe", "method": "Pick", "argument": 3}]}],
             "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Play"}]}]},
            {"name": "Volume", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 20]},
              {"type": "Image"},
              {"type": "Slider", "maxValue": 10, "wholeNumbers": true, "fillRect": "#fill",
               "onValueChanged": [{"target": "#probe", "method": "Volume"}]}],
             "children": [{"name": "Fill", "id": "fill", "components": [{"type": "RectTransform"}]}]},
            {"name": "Music", "components": [
              {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [50, 50]},
              {"type": "Image"}, {"type": "Toggle", "graphic": "#check"}],
             "children": [{"name": "Check", "id": "check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
            {"name": "Scroll", "components": [
              {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [400, 200]},
              {"type": "Image"}, {"type": "ScrollRect", "content": "#content", "vertical": false}],
             "children": [{"name": "Content", "id": "content", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [1000, 0]}],
               "children": [{"name": "Card", "components": [
                  {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [100, 0], "sizeDelta": [150, 150]},
                  {"type": "Image"}, {"type": "Button"}]}]}]}]}])"));
        probe = findComponent<UiProbe>("Probe");
    }
    // The step between the two halves gives press and release a frame each.
    void tap(Vec2 p) {
        pressAt(p);
        step();
        releaseAt(p);
        step();
    }
    UiProbe* probe = nullptr;
};

TEST_F(UiControlsTest, ButtonRunsItsBoundMethodsByNameThenListeners) {
    auto* button = findComponent<engine::Button>("Play");
    button->addListener([&] { probe->calls.push_back("listener"); });
    tap({640, 360});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Open", "Pick 3", "listener"}));
    probe->calls.clear();
    // This has to close both routes, a tap through the input queue and a direct click().
    button->interactable = false;
    tap({640, 360});
    button->click();
    EXPECT_TRUE(probe->calls.empty()) << "a button that is not interactable does nothing";
}

TEST_F(UiControlsTest, ReleaseOffTheButtonIsNoClick) {
    // The button covers x 540 to 740 and y 310 to 410; the release at (100, 600) is over no
    // control.
    pressAt({640, 360});
    step();
    releaseAt({100, 600});
    step();
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(UiControlsTest, BoundMethodThatDoesNotExistIsLoggedAndTheRestRun) {
    auto* button = findComponent<engine::Button>("Play");
    // Goes in first, so the two calls counted below come from entries that run after the failed
    // one.
    button->onClick.insert(button->onClick.begin(), {probe, "Close", {}});
    button->click();
    EXPECT_TRUE(errorMentions("no method 'Close'"));
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(UiControlsTest, BoundArgumentThatDoesNotFitTheMethodIsLoggedAndTheRestRun) {
    auto* button = findComponent<engine::Button>("Play");
    // 1e10 is out of range for an int, 2.5 is not whole and "x" is not a number. Each is inserted
    // at the front, so all three are tried before Open and Pick 3.
    for (const engine::Json& argument : {engine::Json(1e10), engine::Json(2.5), engine::Json("x")})
        button->onClick.insert(button->onClick.begin(), {probe, "Pick", {argument}});
    button->click();
    EXPECT_TRUE(errorMentions("the argument of 'Pick' does not fit"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Open", "Pick 3"}));
}

TEST_F(UiControlsTest, PressGoesToTheControlUnderTheTopmostTarget) {
    EXPECT_EQ(engine::UI::pressTarget({640, 360}), findComponent<engine::Button>("Play"))
        << "the label inside lets the press reach its button";
    // This point is inside the view but right of the card, which spans x 905 to 1055.
    EXPECT_EQ(engine::UI::pressTarget({1270, 360}), findComponent<engine::ScrollRect>("Scroll"));
    EXPECT_EQ(engine::UI::pressTarget({640, 600}), nullptr);
}

TEST_F(UiControlsTest, SliderFollowsThePointerAndMovesItsFill) {
    auto* slider = findComponent<engine::Slider>("Volume");
    // The slider is 100 pixels wide from x 0, so x 74 is 7.4 of 10 and rounds to 7. The drag goes
    // on past the control's edge at x 500, and the release there adds no third call because the
    // value stays 10.
    pressAt({74, 10});
    step();
    EXPECT_EQ(slider->value, 7) << "whole numbers round";
    moveTo({500, 10});
    step();
    EXPECT_EQ(slider->value, 10) << "clamped to maxValue";
    releaseAt({500, 10});
    step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Volume 7", "Volume 10"}));
    EXPECT_FLOAT_EQ(findComponent<engine::RectTransform>("Fill")->anchorMax.x, 1);
}

TEST_F(UiControlsTest, ToggleFlipsAndShowsItsGraphic) {
    auto* toggle = findComponent<engine::Toggle>("Music");
    std::vector<bool> seen;
    toggle->addListener([&](bool on) { seen.push_back(on); });
    // The toggle starts on although the scene does not set it, so the first tap turns it off and
    // hides the check.
    tap({20, 700});
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(findComponent<engine::Image>("Check")->enabled());
    tap({20, 700});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UiControlsTest, DragInAScrollViewMovesContentWithinLimitsAndCancelsTheButton) {
    auto* content = findComponent<engine::RectTransform>("Content");
    auto* card = findComponent<engine::Button>("Card");
    int clicks = 0;
    card->addListener([&] { ++clicks; });
    // The card's centre: viewport left 880 + 100.
    pressAt({980, 360});
    step();
    moveTo({930, 380});
    step();
    EXPECT_NEAR(content->anchoredPosition.x, -50, 1e-3) << "horizontal only";
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    // Content 1000 wide in a 400-wide viewport can shift by 600 at most, so x stays between -600
    // and 0 however far the pointer goes.
    moveTo({-2000, 380});
    step();
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-3)
        << "the content's right edge stops at the viewport's";
    moveTo({3000, 380});
    step();
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3) << "and its left edge at the viewport's";
    releaseAt({3000, 380});
    step();
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    // The content is back at 0, so the card is under (980, 360) again, and a plain tap must still
    // click it after the cancelled one.
    tap({980, 360});
    EXPECT_EQ(clicks, 1);
}

// This view scrolls sideways only: a wheel step toward the player shows what lies to the right,
// within the same limits as a drag; the wheel elsewhere leaves it.
TEST_F(UiControlsTest, WheelOverAScrollViewMovesItsContentWithinLimits) {
    auto* content = findComponent<engine::RectTransform>("Content");
    const auto wheelAt = [&](Vec2 p, float steps) {
        // queueWheel takes no position, so the pointer is moved first to choose what the wheel
        // acts on.
        moveTo(p);
        Input::queueWheel(steps);
        step();
    };
    // A wheel step moves the content by 60, so -2 gives -120, while -100 and 100 run into the
    // limits of -600 and 0.
    wheelAt({980, 360}, -2);
    EXPECT_NEAR(content->anchoredPosition.x, -120, 1e-3);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    wheelAt({640, 600}, -2);
    EXPECT_NEAR(content->anchoredPosition.x, -120, 1e-3) << "not over the view";
    wheelAt({980, 360}, -100);
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-3);
    wheelAt({980, 360}, 100);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3);
}

TEST_F(UiControlsTest, ContentOfAHalvedScrollViewFollowsThePointer) {
    find("Scroll")->setLocalScale({0.5f, 0.5f});  // about its right edge's middle, (1280, 360)
    auto* content = findComponent<engine::RectTransform>("Content");
    pressAt({1130, 360});  // the card's centre, halfway from 980 to 1280
    step();
    // The 50 pixels moved are divided by the scale of 0.5 to give 100. The card's unscaled centre
    // goes to x 880, which is drawn at 1280 - 400 · 0.5 = 1080, right under the pointer.
    moveTo({1080, 360});
    step();
    EXPECT_NEAR(content->anchoredPosition.x, -100, 1e-3) << "50 screen pixels are 100 inside";
    EXPECT_NEAR(findComponent<engine::RectTransform>("Card")->screenRect().center().x, 1080, 1e-3);
    moveTo({-2000, 360});
    step();
    EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-3) << "the limits stay those unscaled";
    releaseAt({-2000, 360});
    step();
}

TEST_F(UiControlsTest, ContentOutsideTheViewportTakesNoHits) {
    // Left of the viewport (which starts at x 880): on the screen, but clipped away.
    findComponent<engine::RectTransform>("Card")->anchoredPosition.x = -100;
    // The card's centre is now at 880 - 100 = 780 and its right edge at 855, so the point is
    // inside the card's rectangle but outside the viewport, and no other control lies there.
    EXPECT_EQ(engine::UI::pressTarget({780, 360}), nullptr);
    EXPECT_EQ(engine::UI::pressTarget({1270, 360}), findComponent<engine::ScrollRect>("Scroll"));
}

}  // namespace
