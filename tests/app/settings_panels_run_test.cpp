// The settings and feedback panels through the real binary: the switches outlast the run and
// silence the next one, the feedback is cut to 100 characters, and a link of another scheme is
// refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/app/hog_process.h"

namespace {

using hogtest::HogRun;
using nlohmann::json;

// Runs within one test share a data folder, and nothing here clears it between them, so the store
// one run leaves is what the next starts from.
class SettingsPanelsRun : public hogtest::HogProcessTest {
protected:
    // Wraps the script in two set-pref lines before it and a quit after it. The quit is appended
    // directly, so a script must end with a newline or its last command would merge with it.
    HogRun play(const std::string& script, std::vector<std::string> extra = {}) {
        // Without this, a search for the absence of a line in a second run would still meet the
        // first run's line.
        std::filesystem::remove(dir() / "hog.log");  // the log is appended to
        extra.insert(extra.end(), {"--scene", "1"});
        return runScript(
            "set-pref StandardModeOnBoarding int 1\nset-pref CURRENT_MAP_ID int 1\nframes 2\n" +
                script + "quit\n",
            extra);
    }
    json state(const std::string& name) { return json::parse(read(name)); }
};

TEST_F(SettingsPanelsRun, SwitchesTurnedOffStayOffInTheNextRunAndItDoesNotVibrate) {
    // The bell is tapped before the switches are pressed, so this run's log shows a vibration
    // while the setting is still on. Each switch is pressed once, which flips it: music, sound and
    // vibration go off, the three display options go on.
    HogRun first = play(
        "tap-object Bell 0\nwait 3\npress-button settingsBtn\nwait 1\n"
        "press-button MusicToggle\npress-button SoundToggle\npress-button VibrationToggle\n"
        "press-button LargeTextToggle\npress-button ReducedMotionToggle\n"
        "press-button HighContrastToggle\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.log.find("vibrate 100 ms"), std::string::npos) << "on until switched off";

    // The state is dumped before any press, so its values can only come from the store. A second
    // bell is tapped because the first one's find is already saved there.
    HogRun second = play(
        "dump-state start.json\ntap-object Bell 2\nwait 3\npress-button settingsBtn\nwait 1\n"
        "press-button MusicToggle\ndump-state on.json\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.log.find("vibrate"), std::string::npos) << second.log;
    EXPECT_EQ(state("start.json")["settings"],
              json::parse(R"({"open": false, "music": false, "sound": false, "vibration": false,
                        "notifications": false, "largeText": true, "reducedMotion": true,
                        "highContrast": true})"));
    // Only the switches are kept: the panel left open when the first run quit does not reopen.
    EXPECT_EQ(state("start.json")["panels"], json::array());
    const json on = state("on.json");
    EXPECT_TRUE(on["settings"]["music"].get<bool>()) << "the switch showed off, so a press turns "
                                                        "it on";
    EXPECT_TRUE(on["settings"]["open"].get<bool>());
    EXPECT_EQ(on["panels"], json::array({"SettingsPanel"}));
}

TEST_F(SettingsPanelsRun, FeedbackIsCutToAHundredCharactersAndAForeignLinkIsRefused) {
    // Only the social link is overridden; the contact link keeps its default, so one run shows
    // both a refused and an accepted scheme.
    write("settings.json", R"j({"socialPageUrl": "javascript:alert(1)"})j");
    std::string typed, first100;
    // The characters take 2, 3, 4, 1 and 1 bytes in UTF-8, so 50 rounds give 250 characters in 550
    // bytes. The expected 20 rounds are 100 characters but 220 bytes: a cut at 100 bytes would end
    // inside the tenth round's first character.
    for (int i = 0; i < 50; ++i) typed += "\u00e9\u2605\U0001F600ab";  // five characters
    for (int i = 0; i < 20; ++i) first100 += "\u00e9\u2605\U0001F600ab";
    HogRun run = play(
        "press-button settingsBtn\nwait 1\ndump-state before.json\npress-button SocialLink\n"
        "dump-state refused.json\npress-button ContactLink\n"
        "press-button FeedbackButton\nwait 1\ndump-state feedback.json\n"
        "press-button FeedbackField\ntype " +
            typed +
            "\npress-button SendFeedback\nwait 1\ndump-state sent.json\ndump-prefs prefs.json\n",
        {"--config", (dir() / "settings.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.log.find("[error] Link refused (only http, https, mailto and market links "
                           "open): javascript:alert(1)"),
              std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("Open link mailto:contact@example.invalid"), std::string::npos);
    // No toast before the press, so the one in the next dump comes from the refused link.
    EXPECT_TRUE(state("before.json")["toast"].is_null());
    EXPECT_EQ(state("refused.json")["toast"], "This link cannot be opened.");
    EXPECT_EQ(state("feedback.json")["panels"],
              json::array({"SettingsPanel", "FeedbackPanel(Clone)"}));
    // The closing quote and newline matter: without them a longer, uncut text would match too.
    EXPECT_NE(run.log.find("Feedback sent: \"" + first100 + "\"\n"), std::string::npos) << run.log;
    EXPECT_EQ(state("sent.json")["panels"], json::array({"SettingsPanel"}));
    EXPECT_FALSE(state("prefs.json").contains("RatingGiven")) << "feedback is no rating";
}

}  // namespace

// The magnifier's flight to its object: eased over many frames normally, a cut with reduced
// motion, so the camera is where it ends three frames after the press.
TEST_F(SettingsPanelsRun, ReducedMotionTurnsTheMagnifiersFlightIntoACut) {
    for (const int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        HogRun run = play("set-pref ReducedMotion int " + std::to_string(reduced) +
                          "\npress-button magnifierBtn\nframes 3\ndump-state early.json\n"
                          "frames 120\ndump-state late.json\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The early dump is three frames after the press and the late one 120 frames further on,
        // so the distance between them is what was left of the flight at the early dump.
        const json early = state("early.json")["camera"], late = state("late.json")["camera"];
        const double moved = std::hypot(late["x"].get<double>() - early["x"].get<double>(),
                                        late["y"].get<double>() - early["y"].get<double>());
        if (reduced)
            EXPECT_LT(moved, 0.01) << early << " then " << late;
        else
            EXPECT_GT(moved, 0.1) << early << " then " << late;
        EXPECT_EQ(state("late.json")["settings"]["reducedMotion"], reduced == 1);
    }
}
