// Remote values, the country intervals and the backend's misbehaviours, through the hog binary
// and the reference backend on loopback.
#include "tests/cloud/cloud_fixture.h"

namespace cloudtest {
namespace {

class RemoteConfig : public CloudRun {};

// Values land in the store as the table says: a configured value as given, a key the backend
// does not carry as the service default, an empty one as its fallback, one that is no number or
// no JSON as its fallback with a log line; the activation still reaches its save.
TEST_F(RemoteConfig, ValuesLandInTheStoreWithTheirDefaultsAndFallbacks) {
    startBackendWithConfig({{"MapForInterstitial", "7"},
                            {"ObjectsForAppOpen", ""},
                            {"BannerRefreshRate", "45"},
                            {"InterstitialInterval", "90.5"},
                            {"maxLevel", "twelve"},
                            {"MaxHiddenObjects", "{\"maxHiddenObjects\": [70, "},
                            {"LevelVariant", R"({"levelVariant":[[[[[[0]]]]]]})"}});
    const hogtest::HogRun run = play("wait 3\ndump-prefs prefs.json\ndump-state state.json\n",
                                     /*tutorialDone=*/false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto prefs = [&](const char* key) { return pref("prefs.json", key); };
    EXPECT_EQ(prefs("MapForInterstitial"), 7);
    EXPECT_EQ(prefs("MapForBanner"), 1) << "the service default, not the fallback 3";
    EXPECT_EQ(prefs("ObjectsForAppOpen"), 3) << "an empty value takes the fallback";
    EXPECT_EQ(prefs("BannerRefreshRate"), "45");
    EXPECT_EQ(prefs("AdaptiveBanner"), "true");
    EXPECT_FLOAT_EQ(prefs("InterstitialInterval").get<float>(), 90.5f);
    EXPECT_EQ(prefs("maxLevel"), 10);
    EXPECT_EQ(prefs("currentActiveLevels"), 3);
    EXPECT_NE(run.log.find("Remote value maxLevel 'twelve' is not a number"), std::string::npos)
        << run.log;
    const json cloudState = cloud("state.json");
    EXPECT_EQ(cloudState["maxHiddenObjects"], json({60, 60, 60, 60, 80, 80}));
    EXPECT_EQ(cloudState["levelVariant"], json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(cloudState["isDataLoaded"].get<bool>()) << "the tutorial is not done";
    EXPECT_EQ(cachedFiles(), std::vector<std::string>{}) << "nothing is downloaded before it";
}

// "IN1" applies to level 1 only; "IN2*" to level 2 and, from then on, to later levels without
// an entry; a country without entries gets the remote default at every level.
TEST_F(RemoteConfig, TheInterstitialIntervalFollowsTheCountryAndTheStarredEntry) {
    struct Case {
        const char* country;
        json remote;
        std::vector<float> levelsOneToThree;
    };
    const Case cases[] = {
        {"IN", json::object(), {120, 60, 60}},
        {"DE", {{"InterstitialInterval", "90"}}, {90, 90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        startBackendWithConfig(c.remote, {"--country", c.country});
        std::string script = "wait 2\n";
        for (int level = 1; level <= 3; ++level)
            script += "set-pref CURRENT_MAP_ID int " + std::to_string(level) +
                      "\nframes 1\ndump-state level" + std::to_string(level) + ".json\n";
        ASSERT_EQ(play(script, false).exitCode, 0);
        for (int level = 1; level <= 3; ++level) {
            const json at = cloud("level" + std::to_string(level) + ".json");
            EXPECT_EQ(at["UserCountry"], c.country);
            EXPECT_FLOAT_EQ(at["InterstitialInterval"].get<float>(),
                            c.levelsOneToThree[static_cast<size_t>(level - 1)])
                << "level " << level;
        }
        stopBackend();
    }
}

// The configuration the reference backend ships (content/remote-config.json, which
// scripts/play.sh serves): a new player meets no interstitial (61 finds, one more than the first
// level holds) and no banner in the first level and its tutorial, and interstitials come at
// least 3 minutes apart wherever the player is, at every level.
TEST_F(RemoteConfig, TheShippedConfigurationKeepsTheFirstLevelFreeOfAdsAndSpacesInterstitials) {
    const json shipped =
        json::parse(fileBytes(fs::path(HOG_SOURCE_DIR) / "content/remote-config.json"));
    for (const char* country : {"US", "IN", "DE"}) {
        SCOPED_TRACE(country);
        startBackendWithConfig(shipped, {"--country", country});
        std::string script = "wait 12\ndump-state tutorial.json\ndump-prefs prefs.json\n";
        for (int level = 1; level <= 3; ++level)
            script += "set-pref CURRENT_MAP_ID int " + std::to_string(level) +
                      "\nframes 1\ndump-state level" + std::to_string(level) + ".json\n";
        ASSERT_EQ(play(script, /*tutorialDone=*/false).exitCode, 0);
        const json tutorial = state("tutorial.json");
        EXPECT_EQ(tutorial["scene"], "Level 1");
        EXPECT_EQ(tutorial["ads"]["banner"], "hidden");
        EXPECT_TRUE(tutorial["ads"]["showing"].is_null());
        EXPECT_EQ(pref("prefs.json", "ObjectsForInterstitial"), 61);
        EXPECT_EQ(pref("prefs.json", "MapForBanner"), 2);
        for (int level = 1; level <= 3; ++level)
            EXPECT_GE(cloud("level" + std::to_string(level) + ".json")["InterstitialInterval"]
                          .get<float>(),
                      180)
                << "level " << level;
        stopBackend();
    }
}

// Every misbehaviour of the server, and one that never answers in time: the loading screen is
// released within 90 s of the template iteration's start, no partial or wrong-size file is left
// and nothing that did not arrive whole is loaded.
TEST_F(RemoteConfig, FaultRunsReleaseTheLoadingScreenAndLeaveNoPartialFile) {
    struct Case {
        const char* fault;
        std::vector<std::string> options;
        const char* logged;
        const char* seconds = "91";  // of game time
    };
    const Case cases[] = {
        {"down", {"--fault", "down"}, "Could not resolve all Firebase dependencies"},
        {"500s", {"--fault", "500s"}, "Could not resolve all Firebase dependencies"},
        {"head-lies", {"--fault", "head-lies"}, ""},
        {"truncated", {"--fault", "truncated"}, ""},
        {"url-fault", {"--fault", "url-fault"}, ""},
        // Each health check, and its retries after 1, 2 and 4 s, waits out its 10 s timeout in
        // real time: a short run.
        {"slow",
         {"--fault", "slow", "--delay", "12"},
         "Could not resolve all Firebase dependencies",
         "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        fs::remove(dir() / "hog.log");
        startBackend(c.options);
        const hogtest::HogRun run = play("wait " + std::string(c.seconds) +
                                         "\ndump-state state.json\ndump-prefs prefs.json\n");
        stopBackend();
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json after = cloud("state.json");
        EXPECT_TRUE(after["isDataLoaded"].get<bool>());
        EXPECT_EQ(after["loadedLevels"], json::array());
        EXPECT_EQ(after["loadedPrefabs"], json::array());
        EXPECT_EQ(cachedFiles(), std::vector<std::string>{});
        EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        if (std::string(c.fault) == "url-fault") {
            EXPECT_EQ(pref("prefs.json", "downloadPrefabURL"), "null");
        }
    }
}

}  // namespace
}  // namespace cloudtest
