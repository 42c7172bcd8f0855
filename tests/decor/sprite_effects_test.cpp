// The sprite animations and light effects in small scenes of one decoration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/point_light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/decor/DanceAnimationController.h"
#include "game/decor/EyePupilController.h"
#include "game/decor/JellyAnimation.h"
#include "game/decor/Motion.h"
#include "game/decor/PirateWalk.h"
#include "game/decor/StageLightEffect.h"
#include "game/decor/SunGlareAnimation.h"
#include "tests/decor/decor_scene.h"

namespace {

using decortest::decorScene;
using decortest::Marker;
using decortest::referenceList;
using engine::Vec3;
using hogtest::kStep;

// Events are seen only once per step, so each end of a measured interval can fall up to a step
// late, and adding up the steps rounds a little. Two and a half steps cover both ends with some
// room.
constexpr float kEffectFrameSlack = 2.5f * kStep;

// Timed effects are tested by turning a yes-or-no state into the moments it begins (risesOf) and
// then into the intervals between them (gaps), so a test needs no exact frame numbers.
class SpriteEffectsTest : public decortest::DecorTest {
protected:
    // Requires a scene whose Decor has a SpriteRenderer, as the result is dereferenced without a
    // check.
    engine::SpriteRenderer& sprite() const {
        return *decor().getComponent<engine::SpriteRenderer>();
    }
    // Steps until `seconds` have passed; the moments (seconds since the call) at which the
    // predicate turned from false to true.
    template <class Predicate>
    std::vector<float> risesOf(Predicate holds, float seconds) {
        // Sampled once per step: false before the call, then true, true, false, true gives moments
        // at steps 1 and 4, and gaps() makes one interval of 3 steps from them.
        std::vector<float> moments;
        // Read before the first step, so a state that already holds at the call is not a rise; it
        // has to end and begin again to be counted.
        bool before = holds();
        for (float t = kStep; t <= seconds; t += kStep) {
            step();
            const bool now = holds();
            if (now && !before) moments.push_back(t);
            before = now;
        }
        return moments;
    }
    // One interval fewer than moments, and none for zero or one moment. A loop over an empty
    // result checks nothing, so callers also assert how many moments there were.
    static std::vector<float> gaps(const std::vector<float>& moments) {
        std::vector<float> out;
        for (size_t i = 1; i < moments.size(); ++i) out.push_back(moments[i] - moments[i - 1]);
        return out;
    }
};

// The frame names as JSON list text: 3 gives ["f0", "f1", "f2"], and 0 gives an empty list.
std::string danceFrames(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? ", \"f" : "\"f") + std::to_string(i) + "\"";
    return out + "]";
}

TEST_F(SpriteEffectsTest, EightDanceFramesRestartEveryEightTenthsFromTheStartAndCanBeReversed) {
    loadScene(decorScene(R"([{"type": "SpriteRenderer"},
        {"type": "DanceAnimationController", "danceFrames": )" +
                         danceFrames(8) + "}]"));
    step();
    EXPECT_EQ(sprite().sprite, "f0") << "the first dance begins when the component starts";
    std::vector<std::string> shown{"f0"};
    // The steps stay within the first pass. One that reached the next pass would append a second
    // f0 and break the comparison below.
    for (int frame = 0; frame < 47; ++frame) {
        step();
        if (sprite().sprite != shown.back()) shown.push_back(sprite().sprite);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"}));

    // Only the return to f0 is a rise, so each interval spans a whole pass of eight frames, 0.1 s
    // apiece.
    const std::vector<float> starts = risesOf([&] { return sprite().sprite == "f0"; }, 4);
    for (float gap : gaps(starts)) EXPECT_NEAR(gap, 0.8f, kEffectFrameSlack);
    EXPECT_GE(starts.size(), 4u);

    decor().getComponent<game::DanceAnimationController>()->ToggleReverse();
    // f7 ends a forward pass as well as opening a reversed one, so it proves nothing alone. The
    // frame after it decides: forward playing would go on to f0, reversed playing goes to f6.
    ASSERT_GE(secondsUntil([&] { return sprite().sprite == "f7"; }, 1), 0);
    step(7);
    EXPECT_EQ(sprite().sprite, "f6") << "the next dance runs last to first";
}

struct MissingCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // The component expected to switch itself off must come last in the list, because the test
    // looks at the last component of Decor.
    std::string components;
    const char* error;  // part of the logged message
};

class MissingPartsTest : public SpriteEffectsTest,
                         public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPartsTest, IsReportedAndSwitchesTheComponentOff) {
    loadScene(decorScene(GetParam().components));
    step(3);
    EXPECT_TRUE(decortest::loggedContaining(GetParam().error, engine::LogLevel::Error));
    const auto& components = decor().components();
    // The log line alone is not enough: a component that reported the error and stayed enabled
    // would go on running without its parts.
    EXPECT_FALSE(components.back()->enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Dancers, MissingPartsTest,
    ::testing::Values(
        MissingCase{"DanceWithoutFrames",
                    R"([{"type": "SpriteRenderer"}, {"type": "DanceAnimationController"}])",
                    "needs its dance frames and a sprite renderer"},
        MissingCase{"DanceWithoutSprite",
                    R"([{"type": "DanceAnimationController", "danceFrames": ["a"]}])",
                    "needs its dance frames and a sprite renderer"},
        MissingCase{"FlipperWithoutSprite", R"([{"type": "SpriteScaleFlipper"}])",
                    "has no sprite renderer to mirror"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SpriteEffectsTest, TheFlipperMirrorsEveryIntervalFromOneIntervalAfterItsStart) {
    loadScene(decorScene(R"([{"type": "SpriteRenderer"}, {"type": "SpriteScaleFlipper"}])"));
    step();
    // The flips come at 1, 2, 3, 4 and 5 s, but only those to mirrored are rises: 1, 3 and 5. The
    // extra 0.05 s lets the last one arrive a few frames late.
    const std::vector<float> changes = risesOf([&] { return sprite().flipX; }, 5.05f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.front(), 1, kEffectFrameSlack);
    for (float gap : gaps(changes)) EXPECT_NEAR(gap, 2, kEffectFrameSlack);  // mirrored every other
}

TEST_F(SpriteEffectsTest, TheJellyStretchesAndSwaysOnOneSine) {
    loadScene(decorScene(R"([{"type": "JellyAnimation", "frequency": 3, "amplitude": 0.1,
                              "movementRange": 0.2}])",
                         {}, {1, 2, 0}));
    // Set before the first step, so that the component starts from this scale; the expected
    // stretch below is measured from a height of 3.
    decor().setLocalScale({2, 3});
    step();
    const float offset = decor().getComponent<game::JellyAnimation>()->timeOffset;
    EXPECT_GE(offset, 0);
    // The offset is a phase within one full turn; 2 * 3.1416 is just above two pi, so the largest
    // phase still passes.
    EXPECT_LE(offset, 2 * 3.1416f);
    for (int frame = 0; frame < 90; ++frame) {
        step();
        // The same sine drives both effects: at s = 1 the height is 3.1 and x is 1.2, at s = -1
        // they are 2.9 and 0.8. The time is read after the step, so it is that of the frame just
        // run.
        const float s = std::sin((engine::Time::time() + offset) * 3);
        EXPECT_NEAR(decor().localScale().x, 2, 1e-5f);
        EXPECT_NEAR(decor().localScale().y, 3 + 0.1f * s, 1e-4f);
        EXPECT_NEAR(decorPosition().x, 1 + 0.2f * s, 1e-4f);
        EXPECT_FLOAT_EQ(decorPosition().y, 2);
    }
}

TEST_F(SpriteEffectsTest, TheSunGlareStaysWithinItsOpacitiesAndTakesANewTargetEveryTwoSeconds) {
    loadScene(decorScene(R"([{"type": "SpriteRenderer"}, {"type": "SunGlareAnimation"}])"));
    step();
    auto* glare = decor().getComponent<game::SunGlareAnimation>();
    // Taken after the first step, so the target chosen at the start is not counted as a change.
    float target = glare->targetOpacity;
    std::vector<float> changes;
    for (float t = kStep; t < 20; t += kStep) {
        step();
        const engine::Color c = sprite().color;
        ASSERT_GE(c.a, 0.2f - 1e-5f);
        ASSERT_LE(c.a, 0.8f + 1e-5f);
        EXPECT_EQ(c.r, 1);
        if (glare->targetOpacity != target) changes.push_back(t);
        target = glare->targetOpacity;
    }
    // Changes near 2, 4, up to 18 s make nine; the one due at 20 s may fall outside the loop.
    ASSERT_GE(changes.size(), 9u);
    for (float gap : gaps(changes)) EXPECT_NEAR(gap, 2, kEffectFrameSlack);
}

TEST_F(SpriteEffectsTest, TheTreeTopRisesItsDistanceAndSinksBack) {
    loadScene(
        decorScene(R"([{"type": "Tree2DA", "moveSpeed": 1, "moveDistance": 0.5}])", {}, {3, 1, 0}));
    // A timeout returns -1, which is far from 0.5, so the same check also catches a tree that
    // never gets there.
    EXPECT_NEAR(secondsUntil([&] { return decorPosition().y >= 1.5f - 1e-5f; }, 2), 0.5f,
                kEffectFrameSlack);
    float highest = 0;
    // The predicate runs before each step, the first included, so it also records the height on
    // the way down. That shows an overshoot past 1.5 that the arrival time would miss.
    const float back = secondsUntil(
        [&] {
            highest = std::max(highest, decorPosition().y);
            return decorPosition().y <= 1 + 1e-5f;
        },
        2);
    EXPECT_NEAR(back, 0.5f, kEffectFrameSlack);
    EXPECT_NEAR(highest, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(decorPosition().x, 3);
}

TEST_F(SpriteEffectsTest, ThePupilsTargetsLieOnItsCircle) {
    loadScene(decorScene(R"([{"type": "EyePupilController", "moveRadius": 0.3, "moveSpeed": 3}])",
                         {}, {2, 2, 0}));
    step();
    auto* pupil = decor().getComponent<game::EyePupilController>();
    std::vector<Vec3> targets{pupil->targetPosition};
    for (int frame = 0; frame < 120; ++frame) {
        step();
        if (!(pupil->targetPosition == targets.back())) targets.push_back(pupil->targetPosition);
        // Targets lie on the circle and the pupil starts at its centre, so straight moves between
        // them never leave the disc.
        EXPECT_LE(Vec3::distance(decorPosition(), {2, 2, 0}), 0.3f + 1e-4f);
    }
    EXPECT_GE(targets.size(), 5u);
    for (const Vec3& target : targets) EXPECT_NEAR(Vec3::distance(target, {2, 2, 0}), 0.3f, 1e-4f);
}

TEST_F(SpriteEffectsTest, TheNeonSignBlinksEveryHalfSecondWithItsLightWhileGlowingOverTwoSeconds) {
    loadScene(decorScene(R"([{"type": "SpriteRenderer", "color": [1, 0.5, 1, 1]},
        {"type": "NeonGlowEffect", "lightIntensity": 3}])"));
    step();
    // The scene has no such child: the component makes it when it starts, hence the step before
    // the lookup.
    engine::GameObject* holder = decor().findChild("NeonLight");
    ASSERT_TRUE(holder);
    auto* light = holder->getComponent<engine::PointLight2D>();
    ASSERT_TRUE(light);
    EXPECT_EQ(light->intensity, 3);
    EXPECT_EQ(light->radius, 2);
    EXPECT_EQ(holder->localPosition(), (Vec3{0, 0, 0}));

    std::vector<float> darkenings, lightings;
    bool shown = sprite().enabled();
    for (float t = kStep; t < 4; t += kStep) {
        step();
        ASSERT_EQ(light->enabled(), sprite().enabled()) << "at " << t << " s";
        // Glow and blink are separate: the glow scales the sprite's given green of 0.5 and alpha
        // of 1 by p, and goes on while the sprite is switched off.
        const float p = game::motion::pingPong(engine::Time::time());
        EXPECT_NEAR(sprite().color.g, 0.5f * p, 1e-4f);
        EXPECT_NEAR(sprite().color.a, p, 1e-4f);
        // `shown` still holds the previous frame's state here, so true means the sign has just
        // gone dark.
        if (sprite().enabled() != shown) (shown ? darkenings : lightings).push_back(t);
        shown = sprite().enabled();
    }
    ASSERT_GE(darkenings.size(), 3u);
    ASSERT_GE(lightings.size(), 3u);
    // The pairing relies on the sign starting lit: dark at 0.5, lit at 1, dark at 1.5. This loop
    // measures the dark spells and the next one the lit spells between them.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(lightings[i] - darkenings[i], 0.5f, kEffectFrameSlack);
    for (size_t i = 1; i < 3; ++i) EXPECT_NEAR(darkenings[i] - lightings[i - 1], 0.5f, kEffectFrameSlack);
}

TEST_F(SpriteEffectsTest, PingPongRisesToOneAndFallsBackWithPeriodTwo) {
    struct Case {
        float x, expected;
    };
    // Past 1 the value runs back, so 1.5 gives 2 - 1.5 = 0.5. Whole periods of 2 drop out: 2.75
    // acts as 0.75, and 7 as 1, the peak.
    for (const Case& c : std::vector<Case>{
             {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {2.75f, 0.75f}, {7, 1}})
        EXPECT_NEAR(game::motion::pingPong(c.x), c.expected, 1e-5f) << "x = " << c.x;
}

TEST_F(SpriteEffectsTest, TheStageLightsSwingIsSmallByTheDrawsAndItsKind) {
    struct Case {
        float r, r2;
        bool rotateOnZ, small;
    };
    loadScene(decorScene(R"([{"type": "StageLightEffect"}])"));
    auto* light = decor().getComponent<game::StageLightEffect>();
    // The draws are passed in, so no chance is involved. A low r gives a small swing whatever the
    // rest. At r 0.5 a light with rotateOnZ swings wide, while one without it goes by r2: 0.9 is
    // small, 0.01 is wide.
    for (const Case& c : std::vector<Case>{{0.05f, 0.9f, true, true},
                                           {0.05f, 0.0f, false, true},
                                           {0.5f, 0.9f, true, false},
                                           {0.5f, 0.9f, false, true},
                                           {0.5f, 0.01f, false, false},
                                           {0.1f, 0.05f, false, true}}) {
        light->rotateOnZ = c.rotateOnZ;
        EXPECT_EQ(light->isSmallSwing(c.r, c.r2), c.small)
            << "r " << c.r << ", r2 " << c.r2 << ", rotateOnZ " << c.rotateOnZ;
    }
}

TEST_F(SpriteEffectsTest, AStageLightOfSmallSwingsJittersWithinTenDegreesOfItsStart) {
    loadScene(decorScene(R"([{"type": "StageLightEffect", "smallRotationProbability": 1,
                              "rotationSpeed": 100}])"));
    // Turned before the first step, so that the light takes 40 as its start and the bounds become
    // 30 and 50.
    decor().setRotation(40);
    float lowest = 40, highest = 40;
    for (int frame = 0; frame < 600; ++frame) {
        step();
        lowest = std::min(lowest, decor().rotation());
        highest = std::max(highest, decor().rotation());
    }
    EXPECT_GE(lowest, 30 - 1e-3f);
    EXPECT_LE(highest, 50 + 1e-3f);
    // A light that stood still would meet both bounds, so some spread is required too.
    EXPECT_GT(highest - lowest, 2) << "it does swing";
}

TEST_F(SpriteEffectsTest, TheUniqueStageLightPulsesItsSpriteBetweenItsColours) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Beam", "id": "beam", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Decor", "components": [{"type": "UniqueStageLightEffect",
        "stageLightSprite": "#beam", "minColor": [0, 0.2, 1, 0.5], "maxColor": [1, 0.2, 1, 1],
        "speed": 2}]}])"));
    auto* beam = find("Beam")->getComponent<engine::SpriteRenderer>();
    for (int frame = 0; frame < 90; ++frame) {
        step();
        // Speed 2 halves the period to 1 s. At 0.25 s p is 0.5, giving red 0.5 and alpha 0.75;
        // green is 0.2 in both colours and must not move.
        const float p = game::motion::pingPong(engine::Time::time() * 2);
        EXPECT_NEAR(beam->color.r, p, 1e-4f);
        EXPECT_NEAR(beam->color.a, 0.5f + 0.5f * p, 1e-4f);
        EXPECT_NEAR(beam->color.g, 0.2f, 1e-6f);
    }
}

// Marker ids count from 0 and equal their x, so the seventh marker is m6 at x = 6.
std::vector<Marker> markersInARow(int count) {
    std::vector<Marker> out;
    for (int i = 0; i < count; ++i)
        out.push_back({"m" + std::to_string(i), {static_cast<float>(i), 0, 0}});
    return out;
}

TEST_F(SpriteEffectsTest, ThePirateRestsForGoodAtTheSeventhMarker) {
    // Two markers lie beyond the seventh, so stopping there cannot be mistaken for reaching the
    // end of the row.
    const std::vector<Marker> row = markersInARow(9);
    loadScene(decorScene(R"([{"type": "SpriteRenderer"}, {"type": "Animator"},
        {"type": "PirateWalk", "moveSpeed": 4, "animator": "#decor", "Points": )" +
                             referenceList(row) + "}]",
                         row));
    auto* pirate = decor().getComponent<game::PirateWalk>();
    ASSERT_GE(secondsUntil([&] { return pirate->isIdle; }, 5), 0);
    const Vec3 restingAt = decorPosition();
    EXPECT_LE(std::fabs(restingAt.x - 6), 0.5f) << "within reach of the seventh marker";
    stepSeconds(3);
    // Compared exactly: a pirate at rest may not drift at all.
    EXPECT_EQ(decorPosition(), restingAt);
}

TEST_F(SpriteEffectsTest, APirateOfFewerThanSevenMarkersWalksForever) {
    const std::vector<Marker> row = markersInARow(6);
    loadScene(decorScene(R"([{"type": "SpriteRenderer"},
        {"type": "PirateWalk", "moveSpeed": 8, "Points": )" +
                             referenceList(row) + "}]",
                         row));
    bool mirroredOnce = false;
    for (int frame = 0; frame < 600; ++frame) {
        step();
        // Collected over the run, because the sprite may face right again by the last frame. A lap
        // of 5 units out and 5 back takes about 1.25 s at speed 8.
        mirroredOnce = mirroredOnce || sprite().flipX;
    }
    EXPECT_FALSE(decor().getComponent<game::PirateWalk>()->isIdle);
    EXPECT_TRUE(mirroredOnce) << "faces left on the way from the last marker to the first";
}

TEST_F(SpriteEffectsTest, TheTicketCollectorWalksToItsEndThenStartsAgainFromTheFirstPoint) {
    loadScene(decorScene(R"([{"type": "TicketCollector", "point1": "#a", "point2": "#b"}])",
                         {{"a", {0, 0, 0}}, {"b", {1, 0, 0}}}, {5, 5, 0}));
    // Decor starts at x = 5, so its first placing on point1 counts as a rise. Exact equality works
    // because a restart puts it on the point itself, and the walk then moves x away from 0.
    const std::vector<float> restarts = risesOf([&] { return decorPosition().x == 0; }, 3);
    ASSERT_GE(restarts.size(), 4u);
    for (float gap : gaps(restarts)) EXPECT_NEAR(gap, 0.5f, kEffectFrameSlack);
}

}  // namespace
