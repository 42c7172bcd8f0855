// The home scene through the hog binary against hog-backend, where the remote configuration, the
// first start's downloads and the settings panel meet it: the home screen's banner setting, the
// download overlays of the first loading screen, the rating and feedback panels, a refused
// interstitial interval and the push notifications switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/net/http.h"
#include "tests/cloud/cloud_fixture.h"

namespace hogtest {
namespace {

using nlohmann::json;

bool contains(const json& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

class HomeSettingsRun : public cloudtest::CloudRun {};

// The level's banner goes when the player comes home, where the configuration wants none.
TEST_F(HomeSettingsRun, ABannerThatTheHomeScreenDoesNotWantIsHiddenOnTheWayHome) {
    startBackendWithConfig({{"BannerOnHomeScreen", "0"}, {"MapForBanner", "1"}});
    const HogRun run = play(
        "wait 12\npress-button Level1/PlayButton\nwait 3\ndump-state level.json\n"
        "press-button Canvas/HomeButton\nwait 3\ndump-state home.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(state("level.json")["ads"]["banner"], "shown");
    EXPECT_EQ(state("home.json")["scene"], "Home");
    EXPECT_EQ(state("home.json")["ads"]["banner"], "hidden");
}

// Level 2's archive is missing from the store: its download starts during the first loading
// screen and cannot finish, so its overlay shows on the list that follows.
TEST_F(HomeSettingsRun, TheFirstLoadingScreensDownloadsShowTheirOverlays) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(store()))
        if (entry.path().filename() == "level2") std::filesystem::remove(entry.path());
    startBackend();
    const HogRun run = play("wait 15\ndump-state list.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json list = state("list.json");
    ASSERT_EQ(list["loading"]["shown"], false);
    EXPECT_TRUE(contains(list["cloud"]["loadedPrefabs"], "prefab1")) << "the list was replaced";
    EXPECT_EQ(list["levels"][1]["overlay"], "Downloading...");
    EXPECT_EQ(list["levels"][2]["overlay"], nullptr) << "level 3's archive came in";
}

TEST_F(HomeSettingsRun, RateUsAndFeedbackOpenFromTheHomeScenesSettings) {
    pointAt("http://127.0.0.1:9");
    const HogRun run = play(
        "wait 12\npress-button settingsBtn\nwait 1\npress-button RateUsButton\nwait 1\n"
        "dump-state rate.json\npress-button RateClose\nwait 1\npress-button FeedbackButton\n"
        "wait 1\ndump-state feedback.json\npress-button "
        "FeedbackPanel(Clone)/Slide/Sheet/Form/FeedbackField\ntype Lovely bells\n"
        "press-button FeedbackPanel(Clone)/Slide/Sheet/Form/SendFeedback\nwait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(state("rate.json")["panels"], "RateUsPanel(Clone)"));
    EXPECT_TRUE(contains(state("feedback.json")["panels"], "FeedbackPanel(Clone)"));
    EXPECT_NE(run.output.find("Feedback sent: \"Lovely bells\""), std::string::npos);
}

// An interval of 0 or less would let interstitials follow each other at once.
TEST_F(HomeSettingsRun, AnInterstitialIntervalThatIsNotAboveZeroTakesTheFallback) {
    struct Case {
        std::string remote;
        float stored;
        bool refused;
    };
    for (const Case& c : {Case{"0", 120, true}, Case{"-5", 120, true}, Case{"30", 30, false}}) {
        SCOPED_TRACE(c.remote);
        startBackendWithConfig({{"InterstitialInterval", c.remote}});
        const HogRun run = play("wait 12\ndump-state home.json\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(cloud("home.json")["InterstitialInterval"].get<float>(), c.stored);
        const std::string line = "Remote value InterstitialInterval '" + c.remote +
                                 "' is not above 0 seconds; 120 is used";
        EXPECT_EQ(run.output.find(line) != std::string::npos, c.refused) << run.output;
        stopBackend();
    }
}

// Off on a fresh install. Turned on while the backend is initialised, it listens at once;
// turned on offline, at the initialisation that coming back online runs.
TEST_F(HomeSettingsRun, TheNotificationsSwitchSubscribesToPushMessages) {
    startBackend();
    bool posted = false;
    engine::Http::post(backend->url() + "/messages", R"({"from": "team", "body": "New levels"})",
                       "application/json", [&](const engine::HttpResponse& r) { posted = r.ok(); });
    engine::pollHttp(true);
    ASSERT_TRUE(posted);
    const std::string toggle =
        "press-button settingsBtn\nwait 1\npress-button NotificationsToggle\n";
    const HogRun online = play("wait 12\ndump-state before.json\n" + toggle +
                               "wait 3\ndump-state after.json\ndump-prefs prefs.json\nquit\n");
    ASSERT_EQ(online.exitCode, 0) << online.output;
    EXPECT_EQ(state("before.json")["settings"]["notifications"], false);
    EXPECT_EQ(state("after.json")["settings"]["notifications"], true);
    EXPECT_EQ(pref("prefs.json", "PNs"), 1);
    EXPECT_NE(online.output.find("Received a new message from: team"), std::string::npos);

    const HogRun offline = play("delete-pref PNs\nnetwork off\nwait 12\n" + toggle +
                                "wait 3\nnetwork on\nwait 3\nquit\n");
    ASSERT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_NE(offline.output.find("Received a new message from: team"), std::string::npos)
        << offline.output;
}

}  // namespace
}  // namespace hogtest
