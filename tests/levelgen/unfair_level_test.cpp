// A small crafted level, planned fair by the generator, then one object made unfair in each way
// the rules know: the build's fairness check refuses it, naming the level, the object and why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/levelgen/levelgen_fixtures.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/level_builder.h"

using namespace levelgen;

namespace {

// Twelve groups, Odd and G1 to G11, the least a description may have. Odd comes first and so
// becomes group 0, which oddObject() depends on.
std::string craftedDescription() {
    std::string text = "level 1\nseed 11\ntheme meadow\ndecoyCount 40\ndecoys 1F33C 1F33F\n";
    text += "group Odd 1F511\n";
    for (int g = 1; g < 12; ++g) {
        char line[32];
        std::snprintf(line, sizeof line, "group G%d %X\n", g, 0x1F400 + g);
        text += line;
    }
    return text;
}

// Plans the level once for the whole suite, as both tests start from the same plan. That plan must
// stay as planned: a test that alters it works on a copy, or results would depend on the order of
// the tests.
class UnfairLevelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Needed only while planning; the plan is used after the font is gone.
        const EmojiFont font(levelgen_test::kEmojiFont);
        level_ = new LevelDescription(parseLevelDescription(craftedDescription(), "crafted.txt"));
        plan_ = new LevelPlan(planLevel(*level_, font));
    }
    static void TearDownTestSuite() {
        delete plan_;
        delete level_;
    }

    // The first object of group "Odd" in the layout.
    static size_t oddObject(const LevelPlan& plan) {
        for (size_t i = 0; i < plan.layout.size(); ++i)
            if (plan.layout[i].group == 0) return i;
        // Also the result when group 0 has no object, so callers rely on the crafted level having
        // one.
        return 0;
    }

    // Only the odd object on a grey backdrop, drawn in one flat colour.
    static void flatColourOnGrey(LevelPlan& plan, uint8_t r, uint8_t g, uint8_t b) {
        // Copied by value, since the next line throws the old layout away.
        const SpriteInstance odd = plan.layout[oddObject(plan)];
        plan.layout = {odd};
        plan.layout[0].tint = {1, 1, 1, 1};
        plan.decorations.clear();
        plan.art.background = levelgen_test::solidImage(plan.art.background.width,
                                                        plan.art.background.height, 128, 128, 128);
        // Relies on Odd's object being drawn with sprite 0: the picture is swapped, while the
        // index in the instance stays.
        plan.art.sprites[0] = levelgen_test::solidImage(128, 128, r, g, b);
    }

    // Turns the check's exception into its text, and gives an empty string for a plan that passes.
    // Other exception types go through to the test.
    static std::string refusal(const LevelPlan& plan) {
        try {
            checkFairness(*level_, plan);
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }

    static LevelDescription* level_;
    static LevelPlan* plan_;
};

LevelDescription* UnfairLevelTest::level_ = nullptr;
LevelPlan* UnfairLevelTest::plan_ = nullptr;

}  // namespace

TEST_F(UnfairLevelTest, PlannedAsWrittenItIsFairInEveryView) {
    // Shows that a refusal in the next test comes from the change made there and not from the
    // plan.
    EXPECT_EQ(refusal(*plan_), "");
    EXPECT_NE(checkFairness(*level_, *plan_).summary().find(" | tritan dE min "),
              std::string::npos);
}

TEST_F(UnfairLevelTest, AnObjectMadeUnfairIsRefusedWithTheRuleItBreaks) {
    // The lambdas capture nothing, so they fit a plain function pointer. Scaling by 0.6 brings the
    // object under 48 px as long as it was planned below 48 / 0.6 = 80 px.
    const struct {
        const char* name;
        void (*spoil)(LevelPlan&);
        const char* reason;
    } cases[] = {
        {"too small", [](LevelPlan& p) { p.layout[oddObject(p)].scale *= 0.6f; }, "px < 48 px"},
        {"buried under a foreground piece",
         [](LevelPlan& p) {
             // Starts as a copy of the object, so it sits in the same place; order 99 then lifts
             // it above, and the larger scale makes it reach past the object.
             SpriteInstance cover = p.layout[oddObject(p)];
             cover.group = -1;
             cover.sprite = p.art.foregroundFirst;
             cover.scale *= 1.6f;
             cover.sortingOrder = 99;
             // An opaque picture, so the covered share does not depend on how much of the planned
             // foreground piece is transparent.
             p.art.sprites[static_cast<size_t>(p.art.foregroundFirst)] =
                 levelgen_test::solidImage(128, 128, 0, 90, 0);
             p.layout.push_back(cover);
         },
         "% covered > 50%"},
        {"only its hue apart for a deutan eye",
         [](LevelPlan& p) { flatColourOnGrey(p, 220, 40, 140); }, "deutan contrast dE"},
        {"only its hue apart for a protan eye",
         [](LevelPlan& p) { flatColourOnGrey(p, 240, 100, 120); }, "protan contrast dE"},
        {"only its hue apart for a tritan eye",
         [](LevelPlan& p) { flatColourOnGrey(p, 120, 140, 80); }, "tritan contrast dE"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one change from mixing with the next.
        LevelPlan spoiled = *plan_;
        c.spoil(spoiled);
        const std::string why = refusal(spoiled);
        EXPECT_NE(why.find("Level 1 is not fair ("), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find("\n  Odd at ("), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}
