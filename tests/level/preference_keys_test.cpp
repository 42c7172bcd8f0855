/*
 * Checks how saved texts are formed: keys put together from parts, tallies written as compact JSON
 * and read back, and floats printed with no more digits than they need. The tests share no
 * fixture. The tally test alone uses global state, the engine log, which it clears before each
 * damaged text so that the entries of a single parse can be counted.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core/Keys.h"
#include "game/core/NumberText.h"
#include "game/core/Tally.h"

namespace {

using namespace game;

TEST(KeySchemes, JoinTheirPartsWithNothingBetween) {
    struct Case {
        std::string key, expected;
    };
    const Case cases[] = {
        {keys::foundState("Level 2", "Bell", "7"), "Level 2Bell7"},
        {keys::levelFoundCount(10), "Lvl10HiddenObjectsFoundCount"},
        {keys::mapObjects(1), "MAP_OBJECTS_IN_MAP1"},
        {keys::mapTime(3), "MAP_TIME_IN_MAP3"},
        {keys::rewarded("Level 1"), "Level 1Rewarded"},
        {keys::ratePopup(2), "RatePopup2"},
        {keys::mapBoosters(8), "MAP_BOOSTERS_IN_MAP8"},
        {keys::mapAds(1), "MAP_ADS1"},
        {keys::sessionLength(0), "SessionLength0"},
        {keys::dayLength(2), "DayLength2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(Tally, RoundTripsCompactlyAndReadsDamagedTextsAsEmpty) {
    const Tally tally = {{"id1", 4}, {"id2", 17}};
    EXPECT_EQ(tallyText(tally), R"({"id1":4,"id2":17})");
    EXPECT_EQ(parseTally(tallyText(tally), "objsByCompass"), tally);
    // The smallest 32-bit int is spelled as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    const Tally extremes = {{"1", 2147483647}, {"2", -2147483647 - 1}};
    EXPECT_EQ(parseTally(tallyText(extremes), "objsByCompass"), extremes);
    EXPECT_TRUE(parseTally("", "objsByCompass").empty());

    // Members stay in first-counted order, not sorted: "3" before "1", "id10" after "id9".
    for (const char* ordered : {R"({"3":1,"1":2})", R"({"id9":1,"id10":2})"})
        EXPECT_EQ(tallyText(parseTally(ordered, "TOTAL_BOOSTERS")), ordered);
    Tally counted;
    // Indexing adds a missing member with a count of zero, so the two increments of "1" give 2 and
    // leave it behind "3".
    ++counted["3"];
    ++counted["1"];
    ++counted["1"];
    EXPECT_EQ(tallyText(counted), R"({"3":1,"1":2})");

    engine::Log::setStderr(false);
    // Counts beyond a 32-bit integer would otherwise wrap to other counts.
    // A member nested 200,000 deep once crashed the reader.
    const std::string deep =
        "{\"a\":" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    // Wrapped to 32 bits, 4294967297 would read as 1, -2147483649 as 2147483647 and
    // 18446744073709551615 as -1, all of them believable counts.
    for (const std::string& damaged : std::vector<std::string>{
             "{\"id1\":", "[1,2]", "{\"id1\":\"x\"}", "{\"id1\":4294967297}",
             "{\"id1\":-2147483649}", "{\"id1\":18446744073709551615}", "{\"id1\":[1]}", deep}) {
        // Without this the size below would add up the entries of earlier texts.
        engine::Log::clear();
        EXPECT_TRUE(parseTally(damaged, "objsByCompass").empty()) << damaged.substr(0, 40);
        EXPECT_EQ(engine::Log::entries().size(), 1u) << damaged.substr(0, 40);
    }
}

TEST(NumberText, IsTheShortestDecimalForm) {
    EXPECT_EQ(shortestText(5.0f), "5");
    EXPECT_EQ(shortestText(20.0f), "20");
    EXPECT_EQ(shortestText(2.5f), "2.5");
    EXPECT_EQ(shortestText(0.1f), "0.1");
}

}  // namespace
