// Fitting names and texts to the analytics limits.
#include <gtest/gtest.h>

#include <limits>

#include "engine/services/analytics_event.h"

namespace {

TEST(AnalyticsLimits, NamesAreMadeValidAndCut) {
    struct Case {
        const char* name;
        size_t maxChars;
        const char* fitted;
        // True when fitName had to change the name, which it reports by writing to the string
        // passed as its third argument.
        bool broken;
    };
    // An empty name, a leading underscore and a leading digit each get an x in front. Other
    // characters that are not allowed become underscores byte by byte, so the two bytes of é give
    // two.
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

TEST(AnalyticsLimits, TextsAreCutAtWholeCharacters) {
    struct Case {
        std::string text;
        size_t maxChars;
        std::string fitted;
        bool cut;
    };
    // Limits count characters, not bytes: the emoji takes four bytes but counts as one, so two
    // characters of that text are five bytes.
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
    const auto fitted = engine::fitEvent("E", {{"T", std::string("\xFF")},
                                               {"I", std::int64_t{-5}},
                                               {"D", 0.25},
                                               {"N", std::numeric_limits<double>::infinity()}});
    ASSERT_EQ(fitted.problems.size(), 1u);
    // The byte FF is not valid UTF-8 and comes out as U+FFFD, the bytes EF BF BD. JSON has no
    // infinity, so that value is written as null.
    EXPECT_EQ(engine::paramsJson(fitted.params),
              "[[\"T\",\"\xEF\xBF\xBD\"],[\"I\",-5],[\"D\",0.25],[\"N\",null]]");
}

// A later event's id sorts after an earlier one's whatever the random bits, up to the last
// millisecond 48 bits hold; a clock before 1970 counts as 1970.
TEST(AnalyticsEventIds, SortByTheTimeOfLoggingAndHold32HexDigits) {
    // Neighbours pair the highest random bits with the lowest, so ids ordered by anything but time
    // would come out the wrong way round.
    const std::string ids[] = {
        engine::timeOrderedEventId(-5, ~0ull, 0xFFFF),
        engine::timeOrderedEventId(1, 0, 0),
        engine::timeOrderedEventId(1'767'225'600'000, ~0ull, 0xFFFF),
        engine::timeOrderedEventId(1'767'225'600'001, 0, 0),
        engine::timeOrderedEventId(0xFFFF'FFFF'FFFF, 0, 1),
    };
    // The first 12 digits hold the 48 bits of time, here 0 for the clock of -5, and the other 20
    // hold the 64 + 16 random bits.
    EXPECT_EQ(ids[0], std::string(12, '0') + std::string(20, 'f'));
    for (size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_EQ(ids[i].size(), 32u);
        EXPECT_EQ(ids[i].find_first_not_of("0123456789abcdef"), std::string::npos) << ids[i];
        if (i > 0) {
            // Plain text comparison gives the order of time because the ids have equal length and,
            // in ASCII, digits sort before lower-case letters.
            EXPECT_LT(ids[i - 1], ids[i]);
        }
    }
}

}  // namespace
