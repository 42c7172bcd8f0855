// Through the hog binary against hog-backend: where a player could be left stuck or lose
// progress. A new player whose level 1 is a variant reaches its tutorial; a level whose finds
// were all saved before its completion ran completes on the next visit, once; a completed level
// finished again leads on without a second reward; the completion's doubled reward is claimed
// once; a replay that does not open keeps the level's progress; the next level stays within what
// is offered; a variant keeps its own finds.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/desktop_device.h"
#include "tests/app/stored_state.h"
#include "tests/cloud/cloud_fixture.h"

namespace hogtest {
namespace {

using nlohmann::json;

constexpr int kLevelObjects = 60;

class ProgressRun : public cloudtest::CloudRun {
protected:
    // The hidden objects of a scene, listed in its first frames; archive scenes are opened from
    // the home scene once the content is in, which needs the running backend.
    json objectsOf(const std::string& scene, const std::string& prefs = "") {
        const std::string list = "frames 3\nlist-objects objects.json\nquit\n";
        const HogRun run =
            scene == "1"
                ? runScript("set-pref StandardModeOnBoarding int 1\n" + list, {"--scene", "1"})
                : play(prefs + "wait 8\nload-scene " + scene + "\n" + list);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // A fresh store for the run that follows; the downloaded archives stay cached.
        for (const char* file : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"})
            std::filesystem::remove(dataDir() / file);
        return json::parse(read("objects.json"));
    }

    // Every object found but the last `left`.
    void storeFinds(const std::string& scene, const json& objects, size_t left = 0) {
        const json kept(objects.end() - static_cast<std::ptrdiff_t>(left), objects.end());
        hogtest::storeFinds(dataDir(), scene, objects, [&](const json& object) {
            return std::find(kept.begin(), kept.end(), object) != kept.end();
        });
    }

    // How often the event was logged: what the collector took and what the outbox still holds.
    int eventCount(const std::string& name) {
        int count = 0;
        httplib::Client client(backend->url());
        if (auto answer = client.Get("/collect/events"))
            for (const json& event : json::parse(answer->body))
                count += event["name"] == name ? 1 : 0;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((dataDir() / "analytics-outbox.sqlite").c_str(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "select count(*) from events where name = ?", -1, &st,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) count += sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return count;
    }

    bool adsStart() const {
        return engine::DesktopDevice(dir() / "device-id", 1, nullptr).networkReachable();
    }
};

// The level-1 variant comes in before the loading screen ends and its scene carries the
// tutorial; without the variant's archive in the store the built-in level 1 opens instead.
TEST_F(ProgressRun, ANewPlayerWhoseLevelOneIsAVariantReachesItsTutorial) {
    struct Case {
        const char* name;
        bool variantInStore;
        const char* scene;
        json loadedLevels;
    };
    for (const Case& c : {Case{"variant served", true, "Level 1.2", json{"level1"}},
                          Case{"variant missing", false, "Level 1", json::array()}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        if (!c.variantInStore) std::filesystem::remove(storeFile("Levels/Android/level1.2"));
        startBackendWithConfig({{"LevelVariant", R"({"levelVariant":[2,0,0,0,0,0,0,0,0,0]})"}});
        const HogRun run = play(
            "wait 12\ndump-state level.json\nwait 2\ntap 640 360\nwait 2\ntap 640 281\nwait 3\n"
            "wheel -1\nframes 2\ndump-prefs prefs.json\nquit\n",
            false);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json level = state("level.json");
        EXPECT_EQ(level["scene"], c.scene);
        EXPECT_EQ(level["tutorialStep"], 1);
        EXPECT_EQ(level["cloud"]["loadedLevels"], c.loadedLevels);
        EXPECT_TRUE(state("prefs.json").contains("StandardModeOnBoarding")) << run.log;
        stopBackend();
    }
}

// The app closed while the last object flew to its card: every find is saved, the completion
// never ran. The next visit shows the downloaded completion panel with its reward, counts the
// completion once, and leads on; the doubled reward is claimed once; a later visit shows no
// panel.
TEST_F(ProgressRun, ARestoredLevelWithEveryObjectFoundCompletesOnce) {
    if (!adsStart()) GTEST_SKIP() << "no network interface is up: the ad controller does not start";
    const json objects = objectsOf("1");
    ASSERT_EQ(objects.size(), static_cast<size_t>(kLevelObjects));
    storeFinds("Level 1", objects);
    startBackend();
    const HogRun run = play(
        "set-pref RatingGiven int 1\nset-pref Magnet int 1\nset-pref Compass int 2\nset-pref "
        "Magnifier int 0\nwait 12\n"
        "press-button Level1/PlayButton\nwait 2\ndump-state restored.json\n"
        "dump-scene restored-scene.json\npress-button Claim2xButton\nwait 16\n"
        "press-button AdCloseButton\nframes 2\ndump-state claimed.json\n"
        "dump-scene claimed-scene.json\nload-scene 1\nframes 3\ndump-state again.json\n"
        "dump-prefs prefs.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json restored = state("restored.json");
    EXPECT_EQ(restored["found"], kLevelObjects);
    EXPECT_EQ(restored["levelComplete"], true) << "the downloaded panel took over the completion";
    EXPECT_EQ(dumpedObject(state("restored-scene.json"), "Claim2xButton")["active"], true);
    const json claimed = state("claimed.json");
    EXPECT_EQ(claimed["boosters"]["Magnet"]["count"], 4);
    EXPECT_EQ(claimed["boosters"]["Compass"]["count"], 5);
    EXPECT_EQ(claimed["boosters"]["Magnifier"]["count"], 3);
    EXPECT_EQ(dumpedObject(state("claimed-scene.json"), "Claim2xButton")["active"], false)
        << "one claim per completion";
    EXPECT_EQ(state("again.json")["levelComplete"], false) << "a completion shows once";
    EXPECT_EQ(pref("prefs.json", "Level 1Rewarded"), 1);
    EXPECT_EQ(eventCount("MAP_COMPLETED"), 1);
}

// A completed level whose last object is found again: the panel shows, without its doubled
// reward, and the completion is not counted again.
TEST_F(ProgressRun, FinishingACompletedLevelAgainShowsThePanelWithoutItsReward) {
    const json objects = objectsOf("1");
    ASSERT_EQ(objects.size(), static_cast<size_t>(kLevelObjects));
    storeFinds("Level 1", objects, 1);
    storeInts(dataDir(), {{"Level 1Rewarded", 1}});
    const json& last = objects.back();
    startBackend();
    const HogRun run = play(
        "set-pref RatingGiven int 1\nwait 12\npress-button Level1/PlayButton\nwait 2\n"
        "dump-state before.json\ntap-object " +
        last["group"].get<std::string>() + " " + std::to_string(last["index"].get<int>()) +
        "\nwait 3\ndump-state done.json\ndump-scene done-scene.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(state("before.json")["levelComplete"], false);
    const json done = state("done.json");
    EXPECT_EQ(done["found"], kLevelObjects);
    EXPECT_EQ(done["levelComplete"], true);
    const json scene = state("done-scene.json");
    EXPECT_EQ(dumpedObject(scene, "Claim2xButton")["active"], false);
    EXPECT_EQ(dumpedObject(scene, "NextLevelButton")["active"], true);
    EXPECT_EQ(eventCount("MAP_COMPLETED"), 0) << "the catalogue counts first completions";
}

// Level 2 is complete and its replay button still shows when the offer shrinks to level 1: the
// replay is refused with the locked popup. Offline, a replay of a level whose archive is not
// cached waits for a network. Neither resets the level or leaves ToReplay behind.
TEST_F(ProgressRun, AReplayThatDoesNotOpenKeepsTheLevelsProgress) {
    startBackend();
    struct Case {
        const char* name;
        std::string lines;
        bool lockedPopup;
    };
    for (const Case& c :
         {Case{"no longer offered", "wait 12\nset-pref currentActiveLevels int 1\n", true},
          Case{"not downloaded, offline", "network off\nwait 12\n", false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir());
        const HogRun run = play(
            "set-pref activeLevels int 3\nset-pref CurrentLevel int 3\n"
            "set-pref Lvl2HiddenObjectsFoundCount int 60\n" +
            c.lines + "press-button Level2/ReplayButton\nwait 1\ndump-state home.json\n" +
            "dump-prefs prefs.json\nquit\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json home = state("home.json");
        EXPECT_EQ(home["scene"], "Home");
        EXPECT_EQ(home["lockedPopup"], c.lockedPopup);
        const json prefs = state("prefs.json");
        EXPECT_EQ(pref("prefs.json", "Lvl2HiddenObjectsFoundCount"), 60);
        EXPECT_FALSE(prefs.contains("ToReplay"));
    }
}

// Level 3 of 3 offered, completed: the panel's next level goes home and the level numbers stay.
TEST_F(ProgressRun, TheNextLevelAfterTheLastOneOfferedIsHome) {
    startBackend();
    const std::string atLevelThree =
        "set-pref activeLevels int 3\nset-pref CurrentLevel int 3\nset-pref RatingGiven int 1\n";
    const json objects = objectsOf("Levels/Level 3", atLevelThree);
    ASSERT_EQ(objects.size(), static_cast<size_t>(kLevelObjects));
    storeFinds("Level 3", objects);
    const HogRun run = play(atLevelThree +
                            "wait 12\npress-button Level3/PlayButton\nwait 2\n"
                            "dump-state complete.json\npress-button NextLevelButton\nwait 2\n"
                            "dump-state next.json\ndump-prefs prefs.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(state("complete.json")["levelComplete"], true);
    EXPECT_EQ(state("next.json")["scene"], "Home");
    EXPECT_EQ(pref("prefs.json", "CurrentLevel"), 3);
    EXPECT_EQ(pref("prefs.json", "activeLevels"), 3);
}

// Level 2 played as its variant 3: the finds of the plain layout leave the variant's objects in
// place, its animated-object tutorial runs as level 2's does, and its own finds are kept under
// its own name.
TEST_F(ProgressRun, AVariantSceneKeepsItsOwnFinds) {
    startBackendWithConfig({{"LevelVariant", R"({"levelVariant":[0,3,0,0,0,0,0,0,0,0]})"},
                            {"SpecialVariantLevels", "2"}});
    const std::string atLevelTwo = "set-pref activeLevels int 2\nset-pref CurrentLevel int 2\n";
    const json variant = objectsOf("Levels/Level 2.3", atLevelTwo);
    ASSERT_EQ(variant.size(), static_cast<size_t>(kLevelObjects));
    storeFinds("Level 2", variant);  // the same groups and indexes, found in the plain layout
    const std::string open = "wait 12\npress-button Level2/PlayButton\nwait 2\n";
    const HogRun first = play(atLevelTwo + open + "dump-state variant.json\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json level = state("variant.json");
    EXPECT_EQ(level["scene"], "Level 2.3");
    EXPECT_EQ(level["found"], 0) << "no find of the plain layout removes a variant's object";
    EXPECT_EQ(level["overlays"], json{"AnimatedOnBoard"});

    const std::string group = variant[0]["group"];
    const int index = variant[0]["index"];
    const HogRun second =
        play(atLevelTwo + "set-pref AnimatedOnboard int 1\n" + open + "tap-object " + group + " " +
             std::to_string(index) + "\nwait 4\ndump-state found.json\ndump-prefs prefs.json\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(state("found.json")["found"], 1);
    EXPECT_EQ(pref("prefs.json", "Level 2.3" + group + std::to_string(index)), 1);
    EXPECT_EQ(pref("prefs.json", "Lvl2HiddenObjectsFoundCount"), 1);
}

}  // namespace
}  // namespace hogtest
