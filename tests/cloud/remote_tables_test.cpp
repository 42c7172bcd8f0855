// The parsers of the remote table texts and values, on well-formed and hostile texts.
#include <gtest/gtest.h>

#include <string>

#include "game/cloud/FirebaseManager.h"
#include "game/cloud/RemoteTables.h"

namespace {

using namespace FirebaseMgr;

TEST(RemoteTables, IntTablesTakeWholeNumbersAndRefuseEverythingElse) {
    // One zero, then kMaxTableEntries more, makes a table exactly one entry over the limit.
    std::string tooMany = R"({"levelVariant":[0)";
    for (size_t i = 0; i < kMaxTableEntries; ++i) tooMany += ",0";
    tooMany += "]}";
    struct Case {
        std::string text;
        // nullopt means the text was refused; an empty vector is an accepted table with no
        // entries.
        std::optional<std::vector<int32_t>> table;
    };
    // 2147483648 is one past the largest int32_t, so it must be refused rather than wrapped. The
    // last case is one byte over the text limit.
    const Case cases[] = {
        {R"({"levelVariant":[0,3,0]})", std::vector<int32_t>{0, 3, 0}},
        {R"({"other":[1]})", std::vector<int32_t>{}},  // a missing member is an empty table
        {R"({"levelVariant":[2147483648]})", std::nullopt},
        {R"({"levelVariant":[1.5]})", std::nullopt},
        {R"({"levelVariant":["1"]})", std::nullopt},
        {R"({"levelVariant":1})", std::nullopt},
        {R"([0,0])", std::nullopt},
        {R"({"levelVariant":[0,)", std::nullopt},
        {R"({"levelVariant":[[[[[0]]]]]})", std::nullopt},
        {tooMany, std::nullopt},
        {std::string(kMaxTableTextBytes + 1, ' '), std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy the check
        // below.
        std::string error;
        EXPECT_EQ(parseIntTable(c.text, "levelVariant", &error), c.table) << c.text.substr(0, 60);
        if (!c.table) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(RemoteTables, ABadTableTextGivesTheBuiltInTable) {
    EXPECT_EQ(FirebaseManager::JsonToMaxHiddenObjsArr("not json"),
              (std::vector<int32_t>{60, 60, 60, 60, 80, 80}));
    // Deletion entries are floats, so 3.1 is kept here, while the int table parser refuses 1.5.
    EXPECT_EQ(FirebaseManager::JsonToDeleteLevelArr(R"({"deleteLevelFile":[1, 3.1]})"),
              (std::vector<float>{1, 3.1f}));
    // 1e300 is valid JSON but too large for a float; the result is an empty list, not one holding
    // infinity.
    EXPECT_EQ(FirebaseManager::JsonToDeleteLevelArr(R"({"deleteLevelFile":[1e300]})"),
              std::vector<float>{});
    // The one bad value discards the whole text: all three built-in intervals come back, not a map
    // with only IN1 missing.
    const auto intervals = FirebaseManager::JsonToCountryIntervals(R"({"IN1":"x"})");
    EXPECT_EQ(intervals.size(), 3u);
    EXPECT_EQ(intervals.at("IN2*"), 60);
}

TEST(RemoteTables, ValuesAndTheCountryAnswer) {
    EXPECT_EQ(parseIntValue(" 12 "), 12);
    // 99999999999 has only digits but does not fit 32 bits; "12x" shows that a leading number is
    // not enough.
    for (const char* bad : {"", "1.5", "12x", "99999999999", "abc"})
        EXPECT_FALSE(parseIntValue(bad)) << bad;
    EXPECT_EQ(parseFloatValue("90.5"), 90.5f);
    // "inf" and "nan" are refused although the standard C conversions accept them; the last text
    // ends in a letter O.
    for (const char* bad : {"", "inf", "nan", "1e40", "9O"})
        EXPECT_FALSE(parseFloatValue(bad)) << bad;

    std::string error;
    EXPECT_EQ(parseCountry(R"({"country":"IN","ip":"1.2.3.4"})", &error), "IN");
    // A country must be a non-empty string, and one with path characters is refused.
    for (const char* bad : {R"({"country":""})", R"({"country":"IN/../x"})", R"({"country":3})",
                            R"({"ip":"1"})", "[]"})
        EXPECT_FALSE(parseCountry(bad, &error)) << bad;
}

}  // namespace
