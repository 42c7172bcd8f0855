// Fitting names and texts to the analytics limits.
#include <gtest/gtest.h>

#include <limits>

#include "engine/services/analytics_event.h"

namespace {

// Each row passes fitName a message string that starts empty, so a message left empty means the
// name was already valid. A first character that is not a letter gets an "x" in front, and a bad
// byte becomes an underscore: the two bytes of the accented e turn "caf\xC3\xA9" into "caf__".
TEST(AnalyticsLimits, NamesAreMadeValidAndCut) {
    struct Case {
        const char* name;
        size_t maxChars;
        const char* fitted;
        bool broken;
    };
    const Case cases[] = {
        {"MAP_STARTED", 40, "MAP_STARTED", false},
        {"A", 1, "A", false},
        {"", 40, "x", true},
        {"_private", 40, "x_private", true},
        {"9lives", 40, "x9lives", true},
        {"map id", 40, "map_id", true},
        {"caf\xC3\xA9", 40, "caf__", true},
        {"ABCDEFGHIJ", 4, "ABCD", true},
    };
    for (const Case& c : cases) {
        std::string broken;
        EXPECT_EQ(engine::fitName(c.name, c.maxChars, &broken), c.fitted) << c.name;
        EXPECT_EQ(!broken.empty(), c.broken) << c.name;
    }
}

// The limit counts characters, not bytes. Three accented letters with a limit of 2 keep four
// bytes, and a four-byte emoji after "a" still fits a limit of 2.
TEST(AnalyticsLimits, TextsAreCutAtWholeCharacters) {
    struct Case {
        std::string text;
        size_t maxChars;
        std::string fitted;
        bool cut;
    };
    const Case cases[] = {
        {"abc", 3, "abc", false},
        {"abcd", 3, "abc", true},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", true},
        {"a\xF0\x9F\x98\x80z", 2, "a\xF0\x9F\x98\x80", true},
        {"\xFF\xFE\xFD", 2, "\xFF\xFE", true},   // stray bytes count one each
        {"ab\xE2\x82", 3, "ab\xE2\x82", false},  // a cut-off sequence at the end stays as it was
    };
    for (const Case& c : cases) {
        bool cut = false;
        EXPECT_EQ(engine::fitText(c.text, c.maxChars, &cut), c.fitted);
        EXPECT_EQ(cut, c.cut);
    }
}

TEST(AnalyticsLimits, ParametersKeepTheirKindsAndNonFiniteNumbersBecomeNull) {
    // The stray byte \xFF comes out as the three bytes of U+FFFD, since JSON text must be valid
    // UTF-8. Infinity has no JSON form, so it is written as null.
    const auto fitted = engine::fitEvent("E", {{"T", std::string("\xFF")},
                                               {"I", std::int64_t{-5}},
                                               {"D", 0.25},
                                               {"N", std::numeric_limits<double>::infinity()}});
    ASSERT_EQ(fitted.problems.size(), 1u);
    EXPECT_EQ(engine::paramsJson(fitted.params),
              "[[\"T\",\"\xEF\xBF\xBD\"],[\"I\",-5],[\"D\",0.25],[\"N\",null]]");
}

}  // namespace
