/*
 * Checks where UI rectangles land on screen and which object a point hits, using small scenes
 * written as JSON. The harness loads a scene, then a test compares screenRect() with hand-computed
 * pixels or asks UI::raycast() for the object on top. Coordinates start at the lower left with y
 * growing upward, and unless a test resizes the screen the numbers assume 1280x720, where one
 * reference pixel is one screen pixel. Tests change scale, screen size or active state on the
 * loaded scene and expect the next query to show it without a step(); only the pointer test has to
 * step, because its moves are queued.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Screen;
using engine::UI;
using engine::Vec2;

// Compares field by field with EXPECT, so one bad rectangle reports all of its wrong fields and a
// table loop goes on to its next case; `what` tells which case failed.
void expectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 1e-3) << what;
    EXPECT_NEAR(r.y, y, 1e-3) << what;
    EXPECT_NEAR(r.w, w, 1e-3) << what;
    EXPECT_NEAR(r.h, h, 1e-3) << what;
}

class UiLayoutTest : public hogtest::SceneHarness {
protected:
    // One canvas holding a panel with the given RectTransform fields and a child.
    RectTransform* panelWith(const std::string& fields) {
        // `fields` is spliced in straight after a comma, so it must hold at least one JSON member
        // and no trailing comma. The child stretches over the whole panel and its sizeDelta of -20
        // takes 10 pixels off each side.
        loadScene(hogtest::sceneWith(R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Panel", "components": [{"type": "RectTransform", )" +
                                     fields + R"(}], "children": [{"name": "Child", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]}]}]}])"));
        return findComponent<RectTransform>("Panel");
    }
};

// One row of the placement table: `fields` goes to panelWith() as it stands, and the rectangle is
// given by its lower-left corner and size.
struct AnchorCase {
    const char* what;
    const char* fields;
    float x, y, w, h;  // screen pixels at 1280x720
};

// Position is the anchor point plus anchoredPosition minus pivot times size. With the default
// centre anchors and pivot, a 200x100 panel starts at 640 - 100 = 540 and 360 - 50 = 310. Where
// the anchors differ, sizeDelta is added to the span between them: the margins case gives 1280 -
// 100 = 1180 by 720 - 40 = 680, centred at (50, 20).
TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    const AnchorCase cases[] = {
        {"centred", R"("sizeDelta": [200, 100])", 540, 310, 200, 100},
        {"offset", R"("sizeDelta": [200, 100], "anchoredPosition": [10, -20])", 550, 290, 200, 100},
        {"top-right corner, pivot at its top-right",
         R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50])",
         1180, 670, 100, 50},
        {"stretched along the bottom",
         R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 170])", 0,
         0, 1280, 170},
        {"stretched with margins",
         R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -40])", 50, 20, 1180,
         680},
    };
    // panelWith() loads a new scene for each case, so no field carries over from the case before.
    for (const auto& c : cases)
        expectRect(panelWith(c.fields)->screenRect(), c.x, c.y, c.w, c.h, c.what);
}

// The 200x100 panel sits at the origin, so the child's numbers show the inset alone: 10 pixels in
// and 200 - 20 by 100 - 20. At 1.5 times the scale the inset grows too, to 15, and the size to
// 270x120.
TEST_F(UiLayoutTest, ChildrenLayOutInTheirParentAndTheCanvasScalesByHeight) {
    panelWith(
        R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100])");
    expectRect(findComponent<RectTransform>("Child")->screenRect(), 10, 10, 180, 80, "inset child");
    // The scene is not reloaded after this, so the same objects have to give new pixel rectangles
    // for the new screen size.
    Screen::set(1920, 1080);  // 1.5 times the 720-pixel reference
    expectRect(findComponent<RectTransform>("Panel")->screenRect(), 0, 0, 300, 150, "scaled");
    expectRect(findComponent<RectTransform>("Child")->screenRect(), 15, 15, 270, 120,
               "scaled child");
    // Guards the split between the two calls: screenRect() is now 300 wide, while rect() must not
    // take in the canvas scale.
    EXPECT_NEAR(findComponent<RectTransform>("Panel")->rect().w, 200, 1e-3)
        << "rect() is in reference pixels";
}

// The pivot is the panel's centre at (640, 360), which stays put while the size doubles to
// 400x200, so the corner moves to 640 - 200 = 440 and 360 - 100 = 260.
TEST_F(UiLayoutTest, ObjectScaleGrowsTheRectangleAboutItsPivot) {
    RectTransform* panel = panelWith(R"("sizeDelta": [200, 100])");
    panel->gameObject().setLocalScale({2, 2});
    expectRect(panel->screenRect(), 440, 260, 400, 200, "scaled about the centre");
}

// A 400x200 panel with its pivot at its lower-left corner, placed at (100, 100), holding a
// centred 100x100 child 50 pixels right of the panel's centre; both are raycast targets.
class UiScaleTest : public hogtest::SceneHarness {
protected:
    // Unscaled, the panel spans (100, 100) to (500, 300) with its centre at (300, 200). The
    // child's centre is then (350, 200) and its corner (300, 150), the base for the numbers in the
    // tests below.
    void SetUp() override {
        SceneHarness::SetUp();
        loadScene(hogtest::sceneWith(R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [100, 100], "sizeDelta": [400, 200]}, {"type": "Image"}],
            "children": [{"name": "Child", "components": [
              {"type": "RectTransform", "anchoredPosition": [50, 0], "sizeDelta": [100, 100]},
              {"type": "Image"}]}]}]}])"));
        panel = find("Panel");
        child = find("Child");
    }
    // Turns a miss into an empty string, so hits and misses can be compared the same way.
    std::string hitAt(Vec2 p) const {
        auto* go = UI::raycast(p);
        return go ? go->name() : "";
    }
    engine::GameObject* panel = nullptr;
    engine::GameObject* child = nullptr;
};

struct ScaleCase {
    const char* what;
    Vec2 panelScale, childScale;
    float x, y, w, h;  // the child's screen rectangle
};

// A child corner moves to the parent pivot plus its offset times the parent scale: halved, 100 +
// 200 * 0.5 = 200 and 100 + 50 * 0.5 = 125. Mirrored, the edges at offsets 200 and 300 land on
// -100 and -200, so x must be the smaller one, -200, with the width still 100.
TEST_F(UiScaleTest, ParentScaleCarriesChildrenAboutTheParentPivot) {
    const ScaleCase cases[] = {
        {"unscaled", {1, 1}, {1, 1}, 300, 150, 100, 100},
        {"parent halved: offsets and size halve toward (100, 100)",
         {0.5f, 0.5f},
         {1, 1},
         200,
         125,
         50,
         50},
        {"child doubled inside the halved parent", {0.5f, 0.5f}, {2, 2}, 175, 100, 100, 100},
        {"parent squashed vertically", {1, 0.5f}, {1, 1}, 300, 125, 100, 50},
        {"parent mirrored keeps a positive size", {-1, 1}, {1, 1}, -200, 150, 100, 100},
    };
    // One scene serves all cases, so both scales are set each time; otherwise a case would inherit
    // the child scale of the one before.
    for (const auto& c : cases) {
        panel->setLocalScale(c.panelScale);
        child->setLocalScale(c.childScale);
        expectRect(child->getComponent<RectTransform>()->screenRect(), c.x, c.y, c.w, c.h, c.what);
        EXPECT_NEAR(child->getComponent<RectTransform>()->size().x, 100, 1e-3)
            << c.what << ": size() is the layout size, before scales";
    }
}

// At half scale the panel spans (100, 100) to (300, 200) and the child (200, 125) to (250, 175).
// The last point lies inside both unscaled rectangles but outside both scaled ones.
TEST_F(UiScaleTest, HitsFollowTheScaledChildren) {
    panel->setLocalScale({0.5f, 0.5f});
    EXPECT_EQ(hitAt({225, 150}), "Child") << "inside the child's scaled rectangle";
    EXPECT_EQ(hitAt({120, 110}), "Panel");
    EXPECT_EQ(hitAt({350, 200}), "") << "where the child was before the parent shrank";
}

class UiHitTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Back panel (left half), a label over it that lets presses through, a front panel over
        // the back one's centre, an image that takes no hits, and a second canvas drawn below.
        loadScene(hogtest::sceneWith(R"([
          {"name": "Under", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
            {"name": "UnderPanel", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Image"}]}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Back", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0], "sizeDelta": [0, 0]},
              {"type": "Image"}], "children": [
              {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]},
                                                {"type": "Text", "text": "hello"}]},
              {"name": "Front", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                                {"type": "Image"}]},
              {"name": "Decor", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 100]},
                                                {"type": "Image", "raycastTarget": false}]}]}]}])"));
    }
    std::string hitAt(Vec2 p) const {
        auto* go = UI::raycast(p);
        return go ? go->name() : "";
    }
};

// Back spans x 0 to 640, and Front is the 100x100 square around (320, 360). The label covers (20,
// 60) to (620, 660), so (100, 100) lies under it. Decor is centred on the lower-left corner and
// reaches 50 pixels in, so (10, 10) tests its raycastTarget flag.
TEST_F(UiHitTest, TopmostRaycastTargetWins) {
    EXPECT_EQ(hitAt({320, 360}), "Front") << "the later sibling is on top";
    EXPECT_EQ(hitAt({100, 100}), "Back") << "the label lets presses through";
    EXPECT_EQ(hitAt({10, 10}), "Back") << "an image without raycastTarget takes no hit";
    EXPECT_EQ(hitAt({900, 360}), "UnderPanel")
        << "the lower canvas still takes hits where uncovered";
}

TEST_F(UiHitTest, InactiveCanvasesAndObjectsAreIgnored) {
    // Under covers the whole screen, so it has to go first: otherwise the later isOverUI() checks
    // would find its panel.
    find("Under")->setActive(false);
    EXPECT_FALSE(UI::isOverUI({900, 360}));
    find("Front")->setActive(false);
    EXPECT_EQ(hitAt({320, 360}), "Back");
    engine::GameObject* canvas = find("Canvas");
    canvas->setActive(false);
    EXPECT_FALSE(UI::isOverUI({320, 360}));
    // The object is made active again so that the next check depends on the Canvas component
    // alone.
    canvas->setActive(true);
    canvas->getComponent<engine::Canvas>()->setEnabled(false);
    EXPECT_FALSE(UI::isOverUI({320, 360})) << "a disabled Canvas draws and takes nothing";
}

TEST_F(UiHitTest, PointerOverUiFollowsTheInputPointer) {
    engine::Input::queueMouseMove({320, 360});
    step();
    EXPECT_TRUE(UI::isPointerOverUI());
    find("Under")->setActive(false);
    // The height is written as measured from the opposite edge; at mid-screen both ways give 360.
    // x = 900 is right of Back's edge at 640, so with Under inactive nothing is left there to hit.
    engine::Input::queueMouseMove({900, 720 - 360});
    step();
    EXPECT_FALSE(UI::isPointerOverUI());
}

}  // namespace
