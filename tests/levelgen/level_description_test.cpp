/*
 * Parses level descriptions, written as lines of a key and its values, and checks the fields, the
 * derived names and the refusals. kValid is a complete description that tests extend by a line to
 * reach one rule at a time. The last test loads the real files under content/levels instead and
 * holds them to fixed object counts.
 */
#include "tools/levelgen/level_description.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/levelgen/content_error.h"

using namespace levelgen;

namespace {

// Gives lines from "group G0 1F400" to "group G11 1F40B". Twelve is the least number of groups
// accepted, and no name or emoji repeats.
std::string twelveGroupLines() {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "group G%d %X\n", i, 0x1F400 + i);
        text += line;
    }
    return text;
}

const std::string kValid = "level 2\nvariant 3\nseed 7\ntheme meadow\n" + twelveGroupLines() +
                           "decoys 1F33C 1F33B\nanimated G1\n";

}  // namespace

TEST(LevelDescription, ReadsEveryKeyAndNamesArchiveAndScene) {
    const LevelDescription d = parseLevelDescription(kValid + "# a comment\n", "fixture");
    EXPECT_EQ(d.number, 2);
    EXPECT_EQ(d.seed, 7u);
    EXPECT_EQ(d.groups.size(), 12u);
    EXPECT_EQ(d.groups[1].codepoint, 0x1F401u);
    EXPECT_EQ(d.animatedGroups, std::vector<std::string>{"G1"});
    // The variant shows in the scene and archive names but not in the title.
    EXPECT_EQ(d.sceneName(), "Level 2.3");
    EXPECT_EQ(d.title(), "Level 2");
    EXPECT_EQ(d.archiveName(), "level2.3");
    EXPECT_EQ(d.archiveScenePath(), "Levels/Level 2.3");
    EXPECT_EQ(d.objectCount(), 60);
}

TEST(LevelDescription, RefusesMalformedOrUnfairDescriptionsWithTheReason) {
    // The first seven add one line to a valid text, and the clashes among them rely on G0 owning
    // 1F400. The last two are written out, since adding a line cannot take a group or a key away.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {kValid + "colour red\n", "unknown key \"colour\""},
        {kValid + "seed x\n", "not a number"},
        {kValid + "group Extra ZZZZ\n", "not a code point"},
        {kValid + "group G0 1F500\n", "appears twice"},
        {kValid + "group Other 1F400\n", "reuses another group's emoji"},
        {kValid + "decoys 1F400\n", "a decoy uses a group's emoji"},
        {kValid + "animated Nobody\n", "unknown group \"Nobody\""},
        {"level 2\nseed 1\ntheme meadow\ngroup A 1F400\ndecoys 1F33C\n", "at least 12 groups"},
        {"seed 1\ntheme meadow\n" + twelveGroupLines() + "decoys 1F33C\n", "missing \"level\""},
    };
    for (const auto& c : cases) {
        try {
            parseLevelDescription(c.text, "fixture.txt");
            ADD_FAILURE() << "accepted, expected: " << c.reason;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("fixture.txt"), std::string::npos);
        }
    }
}

TEST(LevelDescription, ShippedLevelsHaveTheObjectCountsTheGameExpects) {
    namespace fs = std::filesystem;
    int files = 0;
    // Each entry of the folder is parsed, so whatever lies there must be a level description.
    for (const auto& entry : fs::directory_iterator(fs::path(HOG_SOURCE_DIR) / "content/levels")) {
        const LevelDescription d = loadLevelDescription(entry.path().string());
        ++files;
        const int expected = (d.number == 5 || d.number == 6) ? 80 : 60;
        EXPECT_EQ(d.objectCount(), expected) << entry.path();
        // The number leaves out the variant, so 2.3 is held to this as well.
        if (d.number == 2 || d.number == 3) {
            EXPECT_FALSE(d.animatedGroups.empty()) << entry.path();
        }
    }
    // 10 + 2 = 12; a new level file needs this count raised.
    EXPECT_EQ(files, 12);  // levels 1..10 and the variants 1.2 and 2.3
}
