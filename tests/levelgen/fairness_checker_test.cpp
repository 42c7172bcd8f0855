/*
 * Builds tiny scenes out of flat coloured squares and checks what FairnessChecker reports about
 * them. Each test takes fresh art from Fixture, lists sprite instances as a layout, and then reads
 * raw figures with measure(), by index into the layout, or asks check() for a verdict. With plain
 * colours and simple overlaps the expected numbers can be worked out by hand, so a changed size or
 * order in Fixture shifts them.
 */
#include "tools/levelgen/fairness_checker.h"

#include <gtest/gtest.h>

#include "tests/levelgen/levelgen_fixtures.h"

using namespace levelgen;

namespace {

// A grey backdrop, a red 100x100 object sprite (1 unit) and a grey decoy sprite of the same size.
struct Fixture {
    LevelArt art;
    Fixture() {
        art.background = levelgen_test::solidImage(400, 400, 128, 128, 128);
        // The instances below refer to these by index: 0 is the object, 1 the decoy.
        art.sprites = {levelgen_test::solidImage(100, 100, 220, 30, 30),
                       levelgen_test::solidImage(100, 100, 128, 128, 128)};
    }
    SpriteInstance object(float scale = 1) const {
        SpriteInstance s;
        s.sprite = 0;
        s.group = 0;
        s.scale = scale;
        s.sortingOrder = 5;
        return s;
    }
    // Both squares are one unit wide, so dx 0.25 makes the decoy overlap 0.75 of the object. The
    // order counts against the object's 5.
    SpriteInstance decoy(float dx, int order) const {
        SpriteInstance s;
        s.sprite = 1;
        s.position = {dx, 0};
        s.sortingOrder = order;
        return s;
    }
};

}  // namespace

TEST(FairnessChecker, MeasuresSizeCoverageAndContrastOfAPlainObject) {
    Fixture f;
    const SceneLayout layout{f.object()};
    const ObjectFairness m = FairnessChecker(f.art, layout).measure(0);
    EXPECT_NEAR(m.sizePx, 72, 0.5);  // one unit at 72 px per unit
    EXPECT_FLOAT_EQ(m.coverage, 0);
    EXPECT_GT(m.contrast, 40);
    EXPECT_TRUE(FairnessChecker(f.art, layout).check({"Box"}).fair());
}

TEST(FairnessChecker, RefusesEachBrokenRule) {
    Fixture f;
    // At scale 0.6 the object is 0.6 * 72 = 43.2 px, under the 48 px limit. A decoy shifted by
    // 0.25 hides 75%, over the 50% limit, and at the same order 5 the later entry is drawn on top.
    const struct {
        const char* name;
        SceneLayout layout;
        std::string reason;
    } cases[] = {
        {"too small at the closest zoom", {f.object(0.6f)}, "px < 48 px"},
        {"decoy above covers 75%", {f.object(), f.decoy(0.25f, 9)}, "% covered > 50%"},
        {"same order, later in the file, covers 75%", {f.object(), f.decoy(0.25f, 5)}, "covered"},
        {"no contrast with the backdrop",
         {[&] {
             // Still in group 0, so still an object to find, but drawn with the grey sprite that
             // matches the backdrop.
             SpriteInstance s = f.object();
             s.sprite = 1;
             return s;
         }()},
         "contrast dE"},
    };
    for (const auto& c : cases) {
        const FairnessReport report = FairnessChecker(f.art, c.layout).check({"Box"});
        ASSERT_EQ(report.violations.size(), 1u) << c.name;
        EXPECT_NE(report.violations[0].find(c.reason), std::string::npos)
            << c.name << ": " << report.violations[0];
        EXPECT_NE(report.violations[0].find("Box at (0.00, 0.00)"), std::string::npos);
    }
}

// Each object colour stands well apart from the grey backdrop in the plain view and in two of
// the colour-vision views, and nearly vanishes in the third.
TEST(FairnessChecker, RefusesAnObjectThatOneColourVisionViewCannotTellApart) {
    const struct {
        const char* view;
        uint8_t r, g, b;
    } cases[] = {
        {"deutan", 220, 40, 140},
        {"protan", 240, 100, 120},
        {"tritan", 120, 140, 80},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.art.sprites[0] = levelgen_test::solidImage(100, 100, c.r, c.g, c.b);
        const SceneLayout layout{f.object()};
        const FairnessReport report = FairnessChecker(f.art, layout).check({"Box"});
        // The plain view passes, so the refusal has to come from a colour-vision view.
        EXPECT_GT(report.objects.at(0).contrast, 30) << c.view;
        ASSERT_EQ(report.violations.size(), 1u) << c.view;
        const std::string& why = report.violations[0];
        EXPECT_NE(why.find(std::string(c.view) + " contrast dE"), std::string::npos) << why;
        // A reason ends in "; ". The search starts at the first contrast reason, so finding the
        // separator only in the last two characters shows that no second reason follows.
        EXPECT_EQ(why.find("; ", why.find("contrast dE") + 1), why.size() - 2)
            << "only the " << c.view << " view is broken: " << why;
    }
}

TEST(FairnessChecker, SummaryGivesEachColourVisionMinimumBesideThePlainOne) {
    Fixture f;
    const SceneLayout layout{f.object()};
    const std::string summary = FairnessChecker(f.art, layout).check({"Box"}).summary();
    for (const char* view : {" | deutan dE min ", " | protan dE min ", " | tritan dE min "})
        EXPECT_NE(summary.find(view), std::string::npos) << summary;
    // find() gives npos, the largest value, when the plain figure is absent, so that fails here
    // too.
    EXPECT_LT(summary.find("contrast dE min"), summary.find("deutan")) << summary;
}

TEST(FairnessChecker, OnlyWhatIsDrawnAboveCountsAsCover) {
    Fixture f;
    // Against the object's order 5, 4 puts the decoy below and 6 above; the overlap is the same
    // 0.75 both times.
    const struct {
        int decoyOrder;
        float expectedCoverage;
    } cases[] = {{4, 0.0f}, {6, 0.75f}};
    for (const auto& c : cases) {
        const SceneLayout layout{f.object(), f.decoy(0.25f, c.decoyOrder)};
        EXPECT_NEAR(FairnessChecker(f.art, layout).measure(0).coverage, c.expectedCoverage, 0.03)
            << "decoy order " << c.decoyOrder;
    }
}

TEST(FairnessChecker, ContrastIsMeasuredAgainstWhatLiesBehindNotTheBackdropAlone) {
    Fixture f;
    f.art.sprites[1] =
        levelgen_test::solidImage(100, 100, 220, 30, 30);  // a decoy as red as the object, below it
    // Same place, and order 1 under the object's 5: the whole object lies on the decoy, so the
    // contrast drops from over 40 against the grey to almost nothing.
    const SceneLayout layout{f.object(), f.decoy(0, 1)};
    EXPECT_LT(FairnessChecker(f.art, layout).measure(0).contrast, 1);
}
