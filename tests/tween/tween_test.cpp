/*
 * Runs tweens, eases, animation curves and coroutine waits against known values. The fixture tests
 * start a tween on a scene object, advance time with step(), 60 frames to the second, and then
 * compare the object's state, so nothing moves unless a test steps. The ease and curve tests call
 * the evaluators directly and need no scene. Flyer supplies coroutines that wait on a tween and
 * note when or whether they resumed.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/tween/tweens.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::Tweens;
using engine::Vec2;
using engine::Vec3;

class TweenTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        loadScene(hogtest::sceneWith(R"([{"name": "Box", "position": [1, 2]}])"));
        box = find("Box");
    }
    // Borrowed from the loaded scene, so it must not be used once a test has destroyed the object.
    engine::GameObject* box = nullptr;
};

TEST_F(TweenTest, EndsExactlyAtItsDurationAtTheFixedStep) {
    for (float seconds : {0.25f, 0.5f, 1.0f, 0.1f}) {
        SCOPED_TRACE(seconds);
        box->setPosition(Vec3{0, 0, 0});
        // Adding 0.5 before the cast rounds to the nearest frame: 0.1 s is about 6 steps, and a
        // quotient just under 6 would otherwise be cut to 5.
        const int frames = static_cast<int>(seconds / hogtest::kStep + 0.5f);
        int completions = 0;
        Tween tween = Tweens::move(*box, {3, -1, 0}, seconds).onComplete([&] { ++completions; });
        step(frames - 1);
        EXPECT_FALSE(tween.isDone());
        EXPECT_NE(box->position(), (Vec3{3, -1, 0}));
        step();
        EXPECT_TRUE(tween.isDone());
        EXPECT_TRUE(tween.isComplete());
        EXPECT_EQ(box->position(), (Vec3{3, -1, 0}));
        step(2);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EaseShapesProgressBetweenStartAndEnd) {
    box->setLocalScale({1, 1});
    // Each axis covers its own distance: x is 1 + 0.25 · 2 = 1.5 and y is 1 + 0.25 · 4 = 2.
    Tweens::scale(*box, {3, 5}, 1).setEase(Ease::InQuad);
    step(30);  // half way: InQuad gives a quarter of the change
    EXPECT_NEAR(box->localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(box->localScale().y, 2.0f, 1e-4f);
}

TEST(EaseTest, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutElastic, 0.075f, 1.0f},  // first crossing of the end value
        {Ease::Linear, 1.5f, 1.0f},        // clamped
    };
    // The Back eases overshoot, so results outside 0..1 are right for them; it is the time that
    // gets clamped.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(engine::evaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // The casts walk the enum from 0 up to InOutBounce, so an ease declared after that one would
    // not be checked here.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(engine::evaluateEase(static_cast<Ease>(e), 0), 0, 1e-6f);
        EXPECT_NEAR(engine::evaluateEase(static_cast<Ease>(e), 1), 1, 1e-6f);
    }
}

TEST_F(TweenTest, JumpArcsJumpPowerAboveTheStraightLine) {
    struct Case {
        Vec3 to;
        float power;
        int jumps;
        int frames;  // of 60 in the 1 s flight
        Vec3 expected;
    } cases[] = {
        {{4, 0, 0}, 2, 1, 30, {2, 2, 0}},     // apex at the midpoint
        {{4, 2, 0}, 2, 1, 30, {2, 3, 0}},     // on top of the line's own rise
        {{4, 0, 0}, 2, 2, 15, {1, 2, 0}},     // first of two jumps at its apex
        {{4, 0, 0}, 2, 2, 30, {2, 0, 0}},     // between the two jumps
        {{4, 0, 6}, 1, 1, 60, {4, 0, 6}},     // lands exactly
        {{4, 0, 0}, 2, 1, 15, {1, 1.5f, 0}},  // 4h·s(1 − s) at s = 1/4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jumps << " jumps, " << c.frames << " frames");
        box->setPosition(Vec3{0, 0, 0});
        // Height is the line's own y plus 4h·s(1 − s), with s running from 0 to 1 within each
        // jump. With two jumps, frame 15 of 60 is s = 0.5 of the first, giving y 2, and frame 30
        // ends it at y 0. The expected x values rely on the Linear ease.
        Tween tween = Tweens::jump(*box, c.to, c.power, c.jumps, 1).setEase(Ease::Linear);
        step(c.frames);
        EXPECT_NEAR(box->position().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(box->position().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(box->position().z, c.expected.z, 1e-4f);
        // A case stopped in mid-flight leaves a live tween that would go on moving the box during
        // the next case.
        tween.kill();
    }
}

TEST_F(TweenTest, CurveEaseIsEvaluatedAtTheNormalisedTime) {
    // Flat tangents: a smooth step, 0.15625 of the way at a quarter of the time.
    engine::AnimationCurve curve{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    box->setPosition(Vec3{0, 0, 0});
    Tweens::move(*box, {8, 0, 0}, 2).setEase(curve);
    // 30 frames are 0.5 s of the 2 s move, so the curve is read at 0.25 and x is 1.25; reading it
    // at 0.5 would give 4.
    step(30);
    EXPECT_NEAR(box->position().x, 8 * 0.15625f, 1e-3f);
}

TEST(AnimationCurveTest, HermiteSegmentsBetweenKeysAndHeldValuesOutside) {
    // A key is time, value, in tangent, out tangent. The last key's out tangent of -2 must have no
    // effect, because times past the end hold its value, 0.
    engine::AnimationCurve curve{{{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 1, -2}}};
    struct Case {
        float t, expected;
    } cases[] = {
        {-1, 0},
        {0, 0},
        {0.5f, 0.5f},
        {0.25f, 0.15625f},
        {1, 1},
        // second segment, span 2, at s = 0.5: h00·1 + h11·(inTangent 1)·2 = 0.5 − 0.25
        {2, 0.25f},
        {3, 0},
        {4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(curve.evaluate(c.t), c.expected, 1e-5f);
    }
    EXPECT_EQ(engine::AnimationCurve{}.evaluate(0.5f), 0);
}

TEST(AnimationCurveTest, LoadsFromCompactKeyArraysAndRefusesShortOnes) {
    engine::LoadContext ctx("curve.json");
    engine::AnimationCurve curve;
    engine::readRecord(engine::Json::parse(R"({"keys": [[0, 0, 1, 1], [1, 2]]})"), curve, ctx,
                       "bounceCurve1");
    ASSERT_FALSE(ctx.failed()) << ctx.error();
    ASSERT_EQ(curve.keys.size(), 2u);
    EXPECT_EQ(curve.keys[1].value, 2);
    EXPECT_EQ(curve.keys[0].outTangent, 1);

    // One value, five values, a non-number and a non-array must each be refused. Each text gets a
    // fresh context, so an earlier failure cannot stand in for a later one.
    for (const char* text : {R"({"keys": [[0]]})", R"({"keys": [[0, 1, 2, 3, 4]]})",
                             R"({"keys": [[0, "x"]]})", R"({"keys": 3})"}) {
        SCOPED_TRACE(text);
        engine::LoadContext bad("curve.json");
        engine::readRecord(engine::Json::parse(text), curve, bad, "bounceCurve1");
        EXPECT_TRUE(bad.failed());
    }
}

class Flyer final : public engine::Component {
public:
    engine::Routine fly(engine::GameObject& target, float seconds) {
        co_await Tweens::move(target, {5, 5, 0}, seconds);
        landedFrame = engine::Time::frameCount();
        landedAt = target.position();
    }
    // Touches nothing of the target after the wait, so it can resume even when the target has been
    // destroyed.
    engine::Routine flyAndReport(engine::GameObject& target) {
        co_await Tweens::move(target, {5, 5, 0}, 1);
        resumed = true;
    }
    uint64_t landedFrame = 0;
    Vec3 landedAt;
    bool resumed = false;
};

TEST_F(TweenTest, RoutineAwaitingATweenResumesInTheFrameItEnds) {
    auto& flyer = box->addComponent<Flyer>();
    auto& other = rt->createObject("Other");
    const uint64_t startFrame = engine::Time::frameCount();
    flyer.startCoroutine(flyer.fly(other, 0.5f));
    // One step more than 0.5 s needs, so a resume one frame late would still be recorded, as
    // startFrame + 31, and fail the comparison.
    step(31);
    EXPECT_EQ(flyer.landedFrame, startFrame + 30);
    EXPECT_EQ(flyer.landedAt, (Vec3{5, 5, 0}));
}

TEST_F(TweenTest, DestroyingTheObjectEndsItsTweenWithoutCompleting) {
    // The coroutine runs on Holder rather than Box, so destroying Box ends the tween but leaves
    // the routine able to resume.
    auto& holder = rt->createObject("Holder");
    auto& flyer = holder.addComponent<Flyer>();
    flyer.startCoroutine(flyer.flyAndReport(*box));
    bool completed = false;
    Tween tween = Tweens::scale(*box, {2, 2}, 1).onComplete([&] { completed = true; });
    step(10);
    engine::destroy(box);
    step(2);
    EXPECT_TRUE(tween.isDone());
    EXPECT_FALSE(tween.isComplete());
    EXPECT_TRUE(flyer.resumed);
    // This goes past the 60 frames the tween would have needed, so a callback that was merely
    // delayed would show up.
    step(60);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillStopsWhereItIs) {
    box->setPosition(Vec3{0, 0, 0});
    bool completed = false;
    Tween tween = Tweens::move(*box, {6, 0, 0}, 1).setEase(Ease::Linear).onComplete([&] {
        completed = true;
    });
    // Copies refer to the same tween, so killing it through one handle ends it for the other.
    Tween copy = tween;
    step(30);
    copy.kill();
    step(30);
    EXPECT_TRUE(tween.isDone());
    EXPECT_FALSE(completed);
    EXPECT_NEAR(box->position().x, 3, 1e-4f);
}

}  // namespace
