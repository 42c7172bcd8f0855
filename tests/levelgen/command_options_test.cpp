/*
 * Checks how command line arguments become options. The constructor takes the arguments and the
 * set of known flags, and throws UsageError at once when the list is malformed. A well-formed list
 * is then read with get, where a flag that is absent gives the caller's fallback, or a UsageError
 * if no fallback was passed.
 */
#include "tools/levelgen/command_options.h"

#include <gtest/gtest.h>

using namespace levelgen;

namespace {

const std::set<std::string> kKnown{"--level", "--out", "--font"};

}  // namespace

TEST(CommandOptions, ReadsPairsAndFallsBackForAbsentOptionalFlags) {
    const CommandOptions options({"--level", "a.txt", "--out", "b.zip"}, kKnown);
    EXPECT_EQ(options.get("--level"), "a.txt");
    EXPECT_EQ(options.get("--out"), "b.zip");
    EXPECT_EQ(options.get("--font", "default.ttf"), "default.ttf");
}

TEST(CommandOptions, RefusesABadCommandLineWithTheReason) {
    // In the third case the known flag --out stands where a value belongs, so --level counts as
    // having none.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--level"}, "option --level needs a value"},
        {{"--level", "a.txt", "--out"}, "option --out needs a value"},
        {{"--level", "--out", "b.zip"}, "option --level needs a value"},
        {{"--levle", "a.txt"}, "unknown option --levle"},
        {{"a.txt", "--level"}, "expected an option, found 'a.txt'"},
        {{"--out", "b.zip", "--out", "c.zip"}, "option --out is given twice"},
    };
    for (const auto& c : cases) {
        try {
            CommandOptions(c.args, kKnown);
            ADD_FAILURE() << "accepted, expected: " << c.reason;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
    }
}

TEST(CommandOptions, AMissingRequiredFlagIsAUsageError) {
    // Construction succeeds without --level; only the get without a fallback makes the flag
    // required.
    const CommandOptions options({"--out", "b.zip"}, kKnown);
    EXPECT_THROW(options.get("--level"), UsageError);
}
