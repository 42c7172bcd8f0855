/*
 * Plays small clips on a loaded scene and checks the transform, colour and clip time they produce.
 * Most of the tests call advance with chosen steps, so each expected value can be computed from
 * the keys; one lets the runtime do the stepping. The fixture writes the controller text to the
 * temporary folder and loads a scene that names it. The last two tests feed in malformed
 * controllers, first straight to the parser and then through a scene, where the reason must reach
 * the log.
 */
#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "tests/render/render_fixture.h"

namespace {

using engine::Animator;

// A key is its time followed by the values. The track named "" moves the object that holds the
// Animator, and other tracks name a child. The clips end in three ways: Idle loops, Pop passes on
// to Idle, and Hold has neither loop nor next.
constexpr const char* kController = R"({
  "default": "Idle",
  "clips": {
    "Idle": {"loop": true, "length": 2.0, "tracks": {
      "": {"position": [[0, 0, 0], [1, 10, -4], [2, 0, 0]]},
      "Child": {"rotation": [[0, 0], [2, 90]], "alpha": [[0, 1], [2, 0]]}}},
    "Pop": {"length": 0.5, "next": "Idle", "tracks": {"": {"scale": [[0, 1, 1], [0.5, 2, 3]]}}},
    "Hold": {"length": 0.5, "tracks": {"": {"scale": [[0, 1, 1], [0.5, 4, 4]]}}}},
  "triggers": {"Open": "Pop"}})";

// The controller file must be written before the scene is loaded, because the scene refers to it
// by name. Child carries a SpriteRenderer because Idle's alpha track changes that component's
// colour.
class AnimatorTest : public hogtest::RenderHarness {
protected:
    void SetUp() override {
        RenderHarness::SetUp();
        writeText("anim.json", kController);
        loadSceneWithAssets(hogtest::sceneWith(R"([{"name": "Holder",
            "components": [{"type": "Animator", "controller": "anim.json"}],
            "children": [{"name": "Child", "components": [{"type": "SpriteRenderer"}]}]}])"));
        holder = find("Holder");
        animator = holder->getComponent<Animator>();
    }
    engine::GameObject* holder = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, DefaultClipInterpolatesLinearlyAndLoops) {
    ASSERT_EQ(animator->currentClip(), "Idle");
    // Halfway between the keys at 0 and 1 s: x is half of 10 and y half of -4.
    animator->advance(0.5f);
    EXPECT_NEAR(holder->localPosition().x, 5, 1e-4);
    EXPECT_NEAR(holder->localPosition().y, -2, 1e-4);
    engine::GameObject* child = holder->findChild("Child");
    // The clip is now at 1 s, halfway through the child's 2 s tracks, so the rotation is 45 of 90
    // degrees and alpha has fallen from 1 to 0.5.
    animator->advance(0.5f);
    EXPECT_NEAR(child->localRotation(), 45, 1e-4);
    EXPECT_NEAR(child->getComponent<engine::SpriteRenderer>()->color.a, 0.5f, 1e-4);
    animator->advance(1.5f);  // 2.5 s: half a second into the second loop
    EXPECT_NEAR(holder->localPosition().x, 5, 1e-3);
}

TEST_F(AnimatorTest, RunsEveryFrameFromTheRuntime) {
    stepSeconds(1.0f);
    // x changes by 10 units a second on both sides of its peak at 1 s, so a tolerance of 0.2
    // allows the frames to end 0.02 s early or late.
    EXPECT_NEAR(holder->localPosition().x, 10, 0.2f);
}

TEST_F(AnimatorTest, TriggerPlaysItsClipThenNextReturnsToDefault) {
    animator->setTrigger("Open");
    animator->advance(0.25f);  // the trigger starts Pop from 0 this step
    EXPECT_EQ(animator->currentClip(), "Pop");
    // The step that started Pop did not count towards its time, so Pop is now at 0.25 s of 0.5 and
    // x scale is halfway from 1 to 2.
    animator->advance(0.25f);
    EXPECT_NEAR(holder->localScale().x, 1.5f, 1e-4);
    // Pop would reach 0.55 s but is 0.5 s long; the 0.05 s left over is carried into Idle.
    animator->advance(0.3f);
    EXPECT_EQ(animator->currentClip(), "Idle");
    EXPECT_NEAR(animator->clipTime(), 0.05f, 1e-4);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAndAClipWithoutNextHoldsItsLastFrame) {
    animator->setTrigger("Open");
    // A trigger waits for the next advance, so a reset before that leaves nothing to start.
    animator->resetTrigger("Open");
    animator->advance(0.1f);
    EXPECT_EQ(animator->currentClip(), "Idle");
    // No trigger leads to Hold, so it is started by name.
    animator->play("Hold");
    animator->advance(3);
    EXPECT_EQ(animator->currentClip(), "Hold");
    EXPECT_NEAR(holder->localScale().x, 4, 1e-4);
}

TEST(AnimatorControllerTest, MalformedFilesAreRefusedWithTheReason) {
    // Each text is paired with a part of the message it must cause. The large numbers fail at
    // different stages: 1e39 and 1e300 are valid doubles but exceed the largest float, about
    // 3.4e38, and are refused by field, while 1e999999 overflows a double too and is refused as a
    // number.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "parse"},
        {R"({"clips": {"A": {"length": 0}}})", "positive length"},
        {R"({"clips": {"A": {"length": 1, "tracks": {"": {"colour": []}}}}})", "unknown property"},
        {R"({"clips": {"A": {"length": 1, "tracks": {"": {"position": [[0, 1]]}}}}})",
         "[time, x, y]"},
        {R"({"clips": {"A": {"length": 1}}, "triggers": {"T": "B"}})", "names no clip"},
        {R"({"default": "B", "clips": {"A": {"length": 1}}})", "default clip"},
        {R"({"default": 3, "clips": {}})", "the file: 'default' must be a text"},
        {R"({"clips": [1]})", "the file needs an object 'clips'"},
        {R"({"clips": {"A": {"length": 1, "loop": "yes"}}})", "clip 'A': 'loop' must be true"},
        {R"({"clips": {"A": {"length": "long"}}})", "clip 'A': 'length' must be a number"},
        {R"({"clips": {"A": {"length": 1e39}}})", "clip 'A': 'length' must be a number"},
        {R"({"clips": {"A": {"length": 1, "next": 5}}})", "clip 'A': 'next' must be a text"},
        {R"({"clips": {"A": {"length": 1, "tracks": {"": {"alpha": [[1e300, 1]]}}}}})",
         "track '' property 'alpha': a key's time must be a number that fits a float"},
        {R"({"clips": {"A": {"length": 1}}, "triggers": ["A"]})", "'triggers' must be an object"},
        {R"({"clips": {"A": {"length": 1e999999}}})", "number overflow"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]]]]]]]]",
         "nest deeper"},
    };
    for (const auto& [text, why] : cases) {
        std::string error;
        EXPECT_FALSE(engine::AnimatorController::parse(text, &error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
    }
}

TEST_F(AnimatorTest, AMalformedControllerIsLoggedWithTheObjectTheFileAndTheField) {
    // The helper expects the load to succeed, so a malformed controller costs a logged error and
    // not the whole scene. The value 1 is refused because loop takes only true or false.
    writeText("bad.json", R"({"clips": {"A": {"length": 1, "loop": 1}}})");
    loadSceneWithAssets(hogtest::sceneWith(
        R"([{"name": "Card", "components": [{"type": "Animator", "controller": "bad.json"}]}])"));
    EXPECT_TRUE(hogtest::errorMentions(
        "Animator on 'Card': controller 'bad.json' is malformed: clip 'A': 'loop' must be true"));
}

}  // namespace
