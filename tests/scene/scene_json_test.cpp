// The scene reader's one-pass parse against nlohmann's own parser: the same tree, keys in the
// same order, the same message for a text that does not parse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_json.h"

using engine::Json;
using engine::parseSceneJson;

namespace {

// Object with `count` members "k0".."k<count-1>", then "k<repeat>" again with a new value.
std::string objectRepeatingAKey(int count, int repeat) {
    // Every numbered member ends in a comma because the repeated key comes last: count 2 and
    // repeat 0 give {"k0": 0,"k1": 1,"k0": "again"}. The last key is a true repeat only while
    // repeat is below count.
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    return text + "\"k" + std::to_string(repeat) + "\": \"again\"}";
}

std::string nested(int depth) {
    // Balanced by construction: depth 2 gives [[]], and depth is the number of lists open at the
    // innermost point.
    return std::string(depth, '[') + std::string(depth, ']');
}

struct ParseCase {
    const char* name;
    std::string text;
};

class SceneJsonMatchesTheLibrary : public testing::TestWithParam<ParseCase> {};

TEST_P(SceneJsonMatchesTheLibrary, SameTreeOrSameError) {
    const std::string& text = GetParam().text;
    std::optional<Json> expected;
    std::string expectedError;
    try {
        // The library throws on a bad text, so expected stays empty exactly when expectedError is
        // filled.
        expected = Json::parse(text);
    } catch (const std::exception& e) {
        expectedError = e.what();
    }
    std::string error;
    // The cap of 64 is far above the nesting of the listed texts, so it cannot replace the
    // library's message with its own.
    const auto parsed = parseSceneJson(text, 64, &error);
    // A mismatch has to stop the test here, since both optionals are dereferenced below.
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << error;
    if (expected) {
        EXPECT_EQ(*parsed, *expected);
        EXPECT_EQ(parsed->dump(), expected->dump());  // the members' order as well
    } else {
        EXPECT_EQ(error, expectedError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SceneJsonMatchesTheLibrary,
    testing::Values(
        ParseCase{"Scene",
                  R"({"name": "L", "objects": [{"name": "A", "position": [1, -2.5, 3e2],
                      "components": [{"type": "T", "on": true, "ref": null, "big": 18446744073709551615,
                      "text": "\u00e9\n"}], "children": []}], "empty": {}})"},
        ParseCase{"KeysKeepFileOrder", R"({"z": 1, "a": {"y": [], "b": {}}, "m": "x"})"},
        ParseCase{"RepeatedKeyKeepsFirstPlaceLastValue", R"({"a": 1, "b": 2, "a": {"c": 3}})"},
        ParseCase{"RepeatedKeyInALargeObject", objectRepeatingAKey(40, 3)},
        ParseCase{"RepeatedKeyJustPastTheSmallSize", objectRepeatingAKey(32, 31)},
        ParseCase{"TopLevelScalar", "  -7 "}, ParseCase{"TopLevelText", R"("only")"},
        ParseCase{"NestedLists", "[[1, [2, [3]]], [], [[]]]"}, ParseCase{"Empty", ""},
        ParseCase{"Truncated", R"({"objects": [{"name": "A")"},
        ParseCase{"TrailingText", R"({"a": 1} x)"}, ParseCase{"MissingValue", R"({"a": })"},
        ParseCase{"Comment", "{\"a\": 1 /* no */}"},
        ParseCase{"NumberOutOfRange", R"({"a": 1e999999})"}, ParseCase{"BadEscape", R"(["\x"])"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SceneJson, NestingIsCappedAsValuesOpen) {
    std::string error;
    EXPECT_TRUE(parseSceneJson(nested(64), 64, &error)) << error;
    EXPECT_TRUE(parseSceneJson(R"({"a": )" + nested(63) + "}", 64, &error)) << error;
    // An object counts as a level just as a list does, so the object around nested(64) makes 65.
    // The third text has its wrong bracket at character 101, but the 65th opening bracket comes
    // first, so the cap's message must win over the parse error.
    for (const std::string& deep : {nested(65), R"({"a": )" + nested(64) + "}",
                                    // deeper than the cap before the text goes wrong
                                    std::string(100, '[') + "}"}) {
        // Cleared so that the message left by the previous text cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(parseSceneJson(deep, 64, &error));
        EXPECT_EQ(error, "values nest deeper than 64 levels");
    }
}

}  // namespace
