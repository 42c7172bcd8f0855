// The content cache through the hog binary and the reference backend on loopback: what a first
// run after the tutorial caches and records, the completion panel's next level from its archive,
// the offline runs that follow, and the variant levels.
#include <zip.h>

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/nginx_process.h"

namespace cloudtest {
namespace {

class ContentCache : public CloudRun {
protected:
    // Level 1 with every hidden object but the last one already found, as a saved game has it;
    // returns the script line that finds the last one.
    std::string levelOneButOneFound() {
        const hogtest::HogRun listing =
            runScript("frames 2\nlist-objects objects.json\n", {"--scene", "1"});
        EXPECT_EQ(listing.exitCode, 0) << listing.output;
        const json objects = state("objects.json");
        engine::Prefs::open(dataDir());
        for (size_t i = 0; i + 1 < objects.size(); ++i)
            engine::Prefs::setInt("Level 1" + objects[i]["group"].get<std::string>() +
                                      std::to_string(objects[i]["index"].get<int>()),
                                  1);
        engine::Prefs::save();
        engine::Prefs::close();
        const json& last = objects.back();
        return "tap-object " + last["group"].get<std::string>() + " " +
               std::to_string(last["index"].get<int>()) + "\n";
    }

    // Rated before: the rating prompt of a level 1 past its 15th find would hold the view. Level 1
    // opens with every object but the last found, and the script finds that one.
    std::string completeLevelOne() {
        const std::string findLast = levelOneButOneFound();
        return "set-pref RatingGiven int 1\n"
               "set-pref CURRENT_MAP_ID int 1\nset-pref CurrentLevel int 1\nload-scene 1\n"
               "frames 3\n" +
               findLast + "wait 3\n";
    }

    // A first run after the tutorial against the server the settings name: it caches the
    // templates and level 2 byte for byte, and the completion panel of level 1 opens level 2.
    void expectFirstRunCachesAndOpensLevelTwo() {
        const hogtest::HogRun run =
            play("wait 5\ndump-state home.json\n" + completeLevelOne() +
                 "dump-state complete.json\n"
                 "press-button NextLevelButton\nwait 2\ndump-state next.json\n"
                 "load-scene 0\nframes 3\ndump-state back.json\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;

        for (const char* path :
             {"Prefabs/Android/prefab1", "Prefabs/Android/prefab2", "Levels/Android/level2"}) {
            const fs::path cached = dataDir() / fs::path(path).filename();
            ASSERT_TRUE(fs::exists(cached)) << cached;
            EXPECT_EQ(fileBytes(cached), fileBytes(storeFile(path))) << path;
        }
        // Level 2's HUD fetches the level after it.
        EXPECT_EQ(cachedFiles(),
                  (std::vector<std::string>{"level2", "level3", "prefab1", "prefab2"}));
        const json home = cloud("home.json");
        EXPECT_TRUE(home["isDataLoaded"].get<bool>());
        EXPECT_TRUE(home["IsEventLoggingAvailable"].get<bool>());
        EXPECT_EQ(home["loadedPrefabs"], json({"prefab1", "prefab2"}));
        EXPECT_EQ(home["loadedLevels"], json({"level2"}));

        EXPECT_TRUE(state("complete.json")["levelComplete"].get<bool>());
        EXPECT_EQ(state("next.json")["scene"], "Level 2");
        // Scene 0's second copies destroy themselves: the first manager, with its lists, stays.
        EXPECT_EQ(cloud("back.json")["loadedPrefabs"], json({"prefab1", "prefab2"}));
    }
};

// A new player's first run: nothing is fetched during the tutorial, and its end starts the
// downloads.
TEST_F(ContentCache, TheFirstLevelTutorialsEndStartsTheDownloads) {
    startBackend();
    const hogtest::HogRun run = play(
        "wait 10\ndump-state tutorial.json\n"
        "tap 640 360\nwait 2\npress-button TutorialStep3\nwait 3\nwheel -1\nframes 2\n"
        "wait 5\ndump-state after.json\n",
        /*tutorialDone=*/false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json tutorial = state("tutorial.json");
    EXPECT_EQ(tutorial["scene"], "Level 1");
    EXPECT_EQ(tutorial["tutorialStep"], 1);
    EXPECT_TRUE(tutorial["cloud"]["loadedPrefabs"].empty()) << "nothing before the tutorial's end";
    const json after = state("after.json");
    EXPECT_EQ(after["tutorialStep"], 4);
    EXPECT_EQ(after["cloud"]["loadedPrefabs"], json({"prefab1", "prefab2"}));
    EXPECT_EQ(after["cloud"]["loadedLevels"], json({"level2"}));
}

TEST_F(ContentCache, AFirstRunCachesTheTemplatesAndLevelTwoAndThePanelOpensLevelTwo) {
    startBackend();
    expectFirstRunCachesAndOpensLevelTwo();
}

// The panel that replaces the HUD's own once the templates are cached keeps its doubled reward.
TEST_F(ContentCache, TheDownloadedCompletionPanelOffersTheDoubledReward) {
    startBackend();
    const hogtest::HogRun run =
        play("wait 5\nset-pref Magnet int 0\nset-pref Compass int 0\nset-pref Magnifier int 0\n" +
             completeLevelOne() +
             "press-button Claim2xButton\nwait 1\ndump-state ad.json\nwait 16\n"
             "press-button AdCloseButton\nframes 2\ndump-prefs prefs.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(state("ad.json")["ads"]["showing"], "rewarded");
    for (const char* kind : {"Magnet", "Compass", "Magnifier"})
        EXPECT_EQ(pref("prefs.json", kind), 3) << kind;
}

// The read side is plain static files: the same run against a web server we did not write.
TEST_F(ContentCache, TheSameFirstRunWorksAgainstNginxServingTheStoreFolder) {
    if (!fs::exists(hogtest::kNginx)) GTEST_SKIP() << hogtest::kNginx << " is missing";
    hogtest::NginxProcess nginx(
        dir(), store(),
        "    location = /remote-config.json { default_type application/json; return 200 '{}'; }\n"
        "    location = /json { default_type application/json; return 200 '{\"country\":\"US\"}'; "
        "}\n");
    ASSERT_TRUE(nginx.running()) << fileBytes(dir() / "error.log");
    pointAt(nginx.url());
    expectFirstRunCachesAndOpensLevelTwo();
}

TEST_F(ContentCache, WithTheBackendGoneOrTheNetworkOffTheNextRunLoadsTheCacheAndLevelTwoOpens) {
    startBackend();
    ASSERT_EQ(play("wait 5\n").exitCode, 0);
    ASSERT_EQ(cachedFiles(), (std::vector<std::string>{"level2", "prefab1", "prefab2"}));
    stopBackend();
    pointAt("http://127.0.0.1:9");  // nothing listens there

    struct Case {
        const char* name;
        std::string firstLines;
        bool eventLogging;
    };
    for (const Case& c :
         {Case{"backend stopped", "", false}, Case{"network off", "network off\n", false}}) {
        SCOPED_TRACE(c.name);
        const hogtest::HogRun run =
            play(c.firstLines +
                 "wait 1\ndump-state offline.json\nload-scene Levels/Level 2\n"
                 "frames 3\ndump-state level.json\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json offline = cloud("offline.json");
        EXPECT_TRUE(offline["isDataLoaded"].get<bool>());
        EXPECT_EQ(offline["IsEventLoggingAvailable"].get<bool>(), c.eventLogging);
        EXPECT_EQ(offline["loadedPrefabs"], json({"prefab1", "prefab2"}));
        EXPECT_EQ(offline["loadedLevels"], json({"level2"}));
        EXPECT_EQ(state("level.json")["scene"], "Level 2");
    }
}

// A variant level is fetched under its variant's name in the first phase and verified again in
// the second, so its entry is recorded twice; the file level1 goes as the fallback deletion list
// names it, and only plain level files load offline.
TEST_F(ContentCache, AVariantLevelIsRecordedTwiceAndTheFallbackDeletionListRemovesLevelOne) {
    std::ofstream(dataDir() / "level1") << "an old level 1";
    startBackendWithConfig({{"LevelVariant", R"({"levelVariant":[0,3,0,0,0,0,0,0,0,0]})"},
                            {"SpecialVariantLevels", "2"}});
    ASSERT_EQ(play("wait 5\ndump-state variant.json\ndump-prefs prefs.json\n").exitCode, 0);
    EXPECT_EQ(cloud("variant.json")["loadedLevels"], json({"level2", "level2"}));
    EXPECT_EQ(cachedFiles(), (std::vector<std::string>{"level2.3", "prefab1", "prefab2"}));
    EXPECT_EQ(fileBytes(dataDir() / "level2.3"), fileBytes(storeFile("Levels/Android/level2.3")));
    EXPECT_EQ(pref("prefs.json", "loadedLevels"), "level2,level2");

    stopBackend();
    pointAt("http://127.0.0.1:9");
    ASSERT_EQ(play("wait 1\ndump-state offline.json\n").exitCode, 0);
    EXPECT_EQ(cloud("offline.json")["loadedPrefabs"], json({"prefab1", "prefab2"}));
    EXPECT_EQ(cloud("offline.json")["loadedLevels"], json::array()) << "level2.3 is not plain";
}

TEST_F(ContentCache, ACachedFileOfTheWrongSizeIsDeletedAndFetchedAgain) {
    std::ofstream(dataDir() / "level2") << "stale";
    std::ofstream(dataDir() / "prefab1") << "stale too";
    startBackend();
    ASSERT_EQ(play("wait 5\ndump-state fresh.json\n").exitCode, 0);
    EXPECT_EQ(fileBytes(dataDir() / "level2"), fileBytes(storeFile("Levels/Android/level2")));
    EXPECT_EQ(fileBytes(dataDir() / "prefab1"), fileBytes(storeFile("Prefabs/Android/prefab1")));
    EXPECT_EQ(cloud("fresh.json")["loadedLevels"], json({"level2"}));
}

// A store file of the right size that is no archive is refused by the archive checks: deleted,
// logged and never recorded, and the game goes on.
TEST_F(ContentCache, ARefusedArchiveIsDeletedLoggedAndNeverRecorded) {
    const auto size = fs::file_size(storeFile("Levels/Android/level2"));
    std::ofstream(storeFile("Levels/Android/level2"), std::ios::trunc) << std::string(size, 'x');
    startBackend();
    const hogtest::HogRun run = play("wait 5\ndump-state refused.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(cloud("refused.json")["loadedLevels"], json::array());
    EXPECT_EQ(cloud("refused.json")["loadedPrefabs"], json({"prefab1", "prefab2"}));
    EXPECT_FALSE(fs::exists(dataDir() / "level2"));
    EXPECT_NE(run.log.find("refused and deleted"), std::string::npos) << run.log;
}

// Level 2's archive without its pictures: sound as a zip and in its manifest, but its scene names
// pictures it lacks. The check before recording refuses it; it is deleted, not opened.
TEST_F(ContentCache, AnArchiveWhoseSceneNamesPicturesItLacksIsDeletedAfterDownload) {
    int error = 0;
    zip_t* archive = zip_open(storeFile("Levels/Android/level2").c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        if (std::string(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
                .starts_with("pictures/"))
            zip_delete(archive, static_cast<zip_uint64_t>(i));
    ASSERT_EQ(zip_close(archive), 0);
    startBackend();
    const hogtest::HogRun run = play("wait 5\ndump-state refused.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(cloud("refused.json")["loadedLevels"], json::array());
    EXPECT_FALSE(fs::exists(dataDir() / "level2"));
    EXPECT_NE(run.log.find("refused and deleted: level2:"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("the archive has no picture"), std::string::npos) << run.log;
}

}  // namespace
}  // namespace cloudtest
