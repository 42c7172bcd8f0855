// press-button and dump-state through the real binary and the built level scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/hog_process.h"

namespace {

using nlohmann::json;

using hogtest::HogRun;

// Each play() starts a new process, but the data folder outlives it within a test. A test that
// plays more than once therefore sees the earlier run's preferences unless it removes dataDir() in
// between.
class HudScript : public hogtest::HogProcessTest {
protected:
    // The script after a finished tutorial, in the level of that build index and number.
    HogRun play(const std::string& script, int buildIndex = 1, int level = 1) {
        // The tutorial flag and the level number are written before the first two frames run, so
        // the caller's script starts with both in force. The build index picks the scene to load,
        // while CURRENT_MAP_ID separately says which level it is played as.
        last = runScript("set-pref StandardModeOnBoarding int 1\nset-pref CURRENT_MAP_ID int " +
                             std::to_string(level) + "\nframes 2\n" + script,
                         {"--scene", std::to_string(buildIndex)});
        return last;
    }
    json state(const std::string& name) { return json::parse(read(name)); }
    HogRun last;
};

TEST_F(HudScript, ACompassPressSpendsOnePointsAtAnObjectAndTheEmptyOfferSpendsNothing) {
    const HogRun run = play(
        "dump-state fresh.json\n"
        "press-button compassBtn\n"
        "dump-state used.json\n"
        "wait 16\n"
        "set-pref Compass int 0\n"
        "frames 1\n"
        "press-button compassBtn\n"
        "dump-state offer.json\n"
        "press-button CloseAdPannel\n"
        "dump-state closed.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const json fresh = state("fresh.json");
    EXPECT_EQ(fresh["scene"], "Level 1");
    EXPECT_EQ(fresh["total"], 60);
    EXPECT_EQ(
        fresh["boosters"]["Compass"],
        json::parse(
            R"({"count": 5, "label": "5", "active": false, "offerOpen": false, "flying": 0})"));
    EXPECT_TRUE(fresh["compassTarget"].is_null());
    for (const char* none : {"lens", "tutorialTarget"}) EXPECT_TRUE(fresh[none].is_null());
    EXPECT_EQ(fresh["overlays"], json::array());
    EXPECT_NEAR(fresh["camera"]["size"].get<double>(), 7.2, 1e-4);

    const json used = state("used.json");
    EXPECT_EQ(used["boosters"]["Compass"]["count"], 4);
    EXPECT_EQ(used["boosters"]["Compass"]["label"], "4");
    EXPECT_TRUE(used["boosters"]["Compass"]["active"].get<bool>());
    ASSERT_TRUE(used["compassTarget"].is_object());
    EXPECT_TRUE(used["compassTarget"]["group"].is_string());

    const json offer = state("offer.json");
    EXPECT_EQ(offer["boosters"]["Compass"]["label"], "+");
    EXPECT_TRUE(offer["boosters"]["Compass"]["offerOpen"].get<bool>());
    EXPECT_FALSE(offer["boosters"]["Compass"]["active"].get<bool>());
    EXPECT_FALSE(state("closed.json")["boosters"]["Compass"]["offerOpen"].get<bool>());
}

// An open offer is modal: a tap on the settings button behind its backdrop opens nothing, and
// the same tap works once the offer is closed. 218, 44 is the settings button's centre.
TEST_F(HudScript, APressBehindAnOpenOfferDoesNothing) {
    const HogRun run = play(
        "set-pref Compass int 0\n"
        "frames 1\n"
        "press-button compassBtn\n"
        "tap 218 44\n"
        "frames 30\n"
        "dump-state behind.json\n"
        "press-button CloseAdPannel\n"
        "tap 218 44\n"
        "frames 30\n"
        "dump-state closed.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json behind = state("behind.json");
    EXPECT_TRUE(behind["boosters"]["Compass"]["offerOpen"].get<bool>());
    EXPECT_FALSE(behind["settings"]["open"].get<bool>());
    EXPECT_TRUE(state("closed.json")["settings"]["open"].get<bool>());
}

// Escape closes the top panel first: the settings panel, then an offer; with nothing open it asks
// whether to go home, which its cancel closes and its confirm does.
TEST_F(HudScript, EscapeClosesTheTopPanelAndOtherwiseAsksWhetherToGoHome) {
    const HogRun run = play(
        "press-button settingsBtn\n"
        "wait 1\n"
        "key escape\n"
        "wait 1\n"
        "dump-state settings.json\n"
        "set-pref Compass int 0\n"
        "frames 1\n"
        "press-button compassBtn\n"
        "key escape\n"
        "dump-state offer.json\n"
        "key escape\n"
        "dump-state asked.json\n"
        "press-button GoHomeCancel\n"
        "dump-state cancelled.json\n"
        "key escape\n"
        "press-button GoHomeConfirm\n"
        "wait 2\n"
        "dump-state home.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json settings = state("settings.json");
    EXPECT_FALSE(settings["settings"]["open"].get<bool>());
    EXPECT_EQ(settings["panels"], json::array()) << "the settings panel goes first, on its own";
    const json offer = state("offer.json");
    EXPECT_FALSE(offer["boosters"]["Compass"]["offerOpen"].get<bool>());
    EXPECT_EQ(offer["panels"], json::array());
    EXPECT_EQ(state("asked.json")["panels"], json::array({"GoHomeDialog"}));
    const json cancelled = state("cancelled.json");
    EXPECT_EQ(cancelled["panels"], json::array());
    EXPECT_EQ(cancelled["scene"], "Level 1");
    EXPECT_NE(state("home.json")["scene"], "Level 1");
}

// The built-in level scene played as level 2 and as level 9: the tally follows the level being
// played (CURRENT_MAP_ID), as the level list sets it.
// Each magnet catches three objects and is gone within 5 s; five of them use up the five.
TEST_F(HudScript, FiveMagnetsLeaveAPlusAndTheSixthPressOpensTheOfferWithoutSpending) {
    // Rated before, so the rating prompt of the 15th find does not cover the boosters.
    std::string script = "set-pref ForceMagnifier int 1\nset-pref RatingGiven int 1\n";
    // Five rounds of press and wait take 25 s of game time, and at three finds each they account
    // for the 15 found objects checked below.
    for (int use = 0; use < 5; ++use) script += "press-button magnetBtn\nwait 5\n";
    // The last magnet's finds land within 3 s more.
    script += "wait 3\ndump-state spent.json\npress-button magnetBtn\ndump-state offer.json\n";
    script += "dump-prefs prefs.json\n";
    const HogRun run = play(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json spent = state("spent.json");
    EXPECT_EQ(spent["boosters"]["Magnet"]["label"], "+");
    EXPECT_EQ(spent["found"], 15) << "three finds a magnet";
    EXPECT_FALSE(spent["magnetOnScene"]);
    const json offer = state("offer.json");
    EXPECT_TRUE(offer["boosters"]["Magnet"]["offerOpen"]);
    // With no magnet in the scene after the sixth press, the press opened the offer and did not
    // start another use.
    EXPECT_FALSE(offer["magnetOnScene"]);
    // The stored count has to stop at 0; a sixth use that was still charged would leave another
    // value.
    EXPECT_EQ(json::parse(read("prefs.json"))["Magnet"]["value"], 0) << read("prefs.json");
}

TEST_F(HudScript, UsesInLevelTwoAreTalliedUnderItsKeyAndInLevelNineOnlyInTheTotal) {
    // Two compass uses and one magnifier use match the expected tally {"2":2,"3":1}. The waits let
    // each compass use finish before the next press.
    const std::string uses =
        "press-button compassBtn\nwait 16\npress-button compassBtn\nwait 16\n"
        "press-button magnifierBtn\ndump-prefs prefs.json\n";
    struct Case {
        int buildIndex, level;
        const char* levelKey;
        const char* levelTally;  // nullptr: absent
    };
    // Both rows load the same scene, build index 1, so the differing tallies can come only from
    // the level number in CURRENT_MAP_ID.
    const Case cases[] = {{1, 2, "MAP_BOOSTERS_IN_MAP2", R"({"2":2,"3":1})"},
                          {1, 9, "MAP_BOOSTERS_IN_MAP9", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Without an empty data folder the second case would add to the first one's store: the
        // total would reach {"2":4,"3":2} and the magnifier count would drop once more.
        std::filesystem::remove_all(dataDir());
        const HogRun run = play(uses, c.buildIndex, c.level);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json prefs = state("prefs.json");
        // The tally is stored as text and compared character by character, so key order and
        // spacing count too.
        EXPECT_EQ(prefs["TOTAL_BOOSTERS"]["value"], R"({"2":2,"3":1})");
        // A null tally means the key must not exist at all, which is stricter than an empty value.
        if (c.levelTally)
            EXPECT_EQ(prefs[c.levelKey]["value"], c.levelTally);
        else
            EXPECT_FALSE(prefs.contains(c.levelKey));
        EXPECT_EQ(prefs["Magnifier"]["value"], 4);
    }
}

TEST_F(HudScript, PressButtonRefusesWhatAPlayerCouldNotPress) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each row pairs a script with a fragment of its error, since the full message may carry more,
    // such as the number of objects sharing a name. In the last row the empty compass opens its
    // offer, and that offer is what covers the magnet button.
    const Case cases[] = {
        {"press-button NoSuchButton", "no object named 'NoSuchButton'"},
        {"press-button MagnetRewarded", "button 'MagnetRewarded' is hidden"},
        {"press-button Label", "objects named 'Label'; name it by a path of names"},
        {"press-button magnetBtn/Count", "'magnetBtn/Count' is no button"},
        {"set-pref Compass int 0\nframes 1\npress-button compassBtn\npress-button magnetBtn",
         "button 'magnetBtn' is covered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const HogRun run = play(std::string(c.script) + "\n");
        // A refused press ends the run with exit code 1, so a script cannot carry on past a button
        // that did not react.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
    }
}

TEST_F(HudScript, APathNamesAButtonInsideItsParent) {
    const HogRun run = play(
        "set-pref Magnifier int 0\nframes 1\npress-button magnifierBtn\n"
        "press-button magnifierAdDialog/MagnifierRewarded\ndump-state after.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Until rewarded ads exist the watch button changes nothing: the offer stays open.
    EXPECT_TRUE(state("after.json")["boosters"]["Magnifier"]["offerOpen"].get<bool>());
}

TEST_F(HudScript, DumpStateOutsideALevelLeavesTheLevelFieldsNull) {
    // This calls runScript directly, without play() and its --scene argument, so the game is still
    // in its startup scene when the state is dumped.
    const HogRun run = runScript("dump-state home.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json home = state("home.json");
    EXPECT_EQ(home["scene"], "Lifecycle");
    for (const char* field : {"found", "boosters", "compassTarget", "camera", "levelComplete"})
        EXPECT_TRUE(home[field].is_null()) << field;
}

}  // namespace
