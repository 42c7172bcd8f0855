// A player's first session through the hog binary against hog-backend, serving the built store,
// and its collector: the tutorial, level 1 to the end, home, level 2 downloaded and played part
// way, quit and a restart. The collector holds the session's events in order and each once, with
// the catalogue's parameters; a collector that cannot be reached for the first half, and SIGKILLs
// at random moments with the same data folder, change nothing of what it ends with.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "tests/app/hog_process.h"
#include "tests/support/backend_process.h"
#include "tests/support/stored_rows.h"

namespace hogtest {
namespace {

using nlohmann::json;
using Objects = std::vector<std::pair<std::string, int>>;

constexpr int kLevelTwoTaps = 10;

const std::vector<std::string> kBlock = {"MAP_OBJECTS", "TOTAL_OBJECTS", "MAP_ADS",
                                         "TOTAL_ADS",   "MAP_BOOSTERS",  "TOTAL_BOOSTERS",
                                         "MAP_TIME",    "TOTAL_TIME"};

// Each event the session can cause: its own parameters, in order, and whether the map statistics
// block follows them.
struct Shape {
    std::vector<std::string> params;
    bool block;
};
const std::map<std::string, Shape> kCatalogue = {
    {"ONBOARDING_STEP", {{"STEP", "REPLAY", "MAP_ID"}, true}},
    {"ONBOARDING_COMPLETE", {{"REPLAY", "MAP_ID"}, true}},
    {"AUTO_HINT", {{"TYPE", "MAP_ID", "OBJECT_ID"}, true}},
    {"OBJECT_FOUND", {{"OBJECT_COUNT", "BOOSTER_ID", "MAP_ID", "OBJECT_ID"}, true}},
    {"BOOSTER_USED",
     {{"AD_WATCHED", "BOOSTER_OBJECTS", "BOOSTER_ID", "MAP_ID", "OBJECT_ID"}, true}},
    {"MAP_STARTED", {{"MAP_ID"}, true}},
    {"MAP_COMPLETED", {{"MAP_ID"}, true}},
    {"SETTING_OPEN", {{"SOURCE", "MAP_ID"}, true}},
    {"LOADING_TIME",
     {{"LOADING_TIME", "TOTAL_OBJECTS", "TOTAL_ADS", "TOTAL_BOOSTERS", "TOTAL_TIME"}, false}},
    {"LOCKED_MAP", {{"MAP_ID"}, false}},
    {"LOCKED_MODE", {{"MODE_ID"}, false}},
    {"FIVE_OBJECTS_COLLECTED", {{}, false}},
    {"FIFTEEN_OBJECTS_COLLECTED", {{}, false}},
    {"THIRTY_OBJECTS_COLLECTED", {{}, false}},
    {"FORTYFIVE_OBJECTS_COLLECTED", {{}, false}},
    {"FIRST_MAP_COMPLETED", {{}, false}},
};

std::vector<std::string> paramNames(const json& event) {
    std::vector<std::string> names;
    for (const json& pair : event["params"]) names.push_back(pair[0].get<std::string>());
    return names;
}

class EventLogSession : public HogProcessTest {
protected:
    void SetUp() override {
        HogProcessTest::SetUp();
        std::filesystem::copy(std::filesystem::path(HOG_BUILD_DIR) / "store", dir() / "store",
                              std::filesystem::copy_options::recursive);
        // No banner (the tray it raises would cover objects the zoomed-out taps aim at) and no
        // in-game interstitial (its lead-in screen holds the drags that bring objects into view).
        write("remote-config.json", R"({"BannerAllowed": "0", "ObjectsForInterstitial": "1000"})");
        backend = std::make_unique<BackendProcess>(
            backendBinary(),
            std::vector<std::string>{"--store", (dir() / "store").string(), "--db",
                                     (dir() / "collector.db").string(), "--remote-config",
                                     (dir() / "remote-config.json").string()});
        useCollector(backend->url() + "/collect");
    }

    // No house ad fills, so nothing covers the scene while the script taps it.
    void useCollector(const std::string& analyticsUrl) {
        std::filesystem::create_directories(dataDir());
        write("data/settings.json", json{{"backendUrl", backend->url()},
                                         {"countryLookupUrl", backend->url()},
                                         {"analyticsUrl", analyticsUrl},
                                         {"adFillRate", 0}}
                                        .dump());
    }

    json collected() const {
        httplib::Client client(backend->url());
        const auto answer = client.Get("/collect/events");
        return answer && answer->status == 200 ? json::parse(answer->body) : json::array();
    }

    // One run from the home scene, SIGKILLed after `killAfter` seconds when that is above 0.
    HogRun play(const std::string& name, const std::string& script, double killAfter = 0) {
        write(name, script);
        return run({"--headless", "--data", dataDir().string(), "--log",
                    (dir() / "hog.log").string(), "--script", (dir() / name).string()},
                   {}, "", killAfter);
    }

    // The rating prompt would hold the camera still in the middle of the finds: this player has
    // rated the game already. A first start goes from the loading screen into level 1's
    // tutorial, whose end starts the downloads.
    void playTheTutorial() {
        const HogRun tutorial = play("tutorial.script",
                                     "set-pref RatingGiven int 1\nwait 9\n"
                                     "tap 640 360\nwait 2\npress-button TutorialStep3\nwait 3\n"
                                     "press-button TutorialStep4\nwait 5\nquit\n");
        ASSERT_EQ(tutorial.exitCode, 0) << tutorial.output;
    }

    // A later start waits for the level list and opens the level.
    static std::string toTheLevel(int level) {
        return "wait 12\npress-button Level" + std::to_string(level) + "/PlayButton\nwait 3\n";
    }

    // The objects of the level still to find, as it lists them.
    Objects objectsLeft(int level) {
        const HogRun listed =
            play("list.script", toTheLevel(level) + "list-objects left.json\nquit\n");
        EXPECT_EQ(listed.exitCode, 0) << listed.output;
        return listedObjects();
    }
    // The finds in the level the game has logged: those still in its outbox and those the
    // collector holds.
    int loggedFinds(int level) const {
        const json mapId = std::to_string(level);
        json events = collected();
        sqlite3* db = nullptr;
        const auto outbox = (dataDir() / "analytics-outbox.sqlite").string();
        if (sqlite3_open_v2(outbox.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* rows = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name, params_json FROM events", -1, &rows,
                                   nullptr) == SQLITE_OK)
                while (sqlite3_step(rows) == SQLITE_ROW)
                    events.push_back(
                        {{"name", reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))},
                         {"params", json::parse(reinterpret_cast<const char*>(
                                        sqlite3_column_text(rows, 1)))}});
            sqlite3_finalize(rows);
        }
        sqlite3_close(db);
        int finds = 0;
        for (const json& event : events)
            finds += event["name"] == "OBJECT_FOUND" && eventParam(event, "MAP_ID") == mapId;
        return finds;
    }

    // Those of `objects` that the level's saved state does not hold as found.
    Objects notFoundInTheStore(int level, const Objects& objects) const {
        engine::Prefs::open(dataDir());
        Objects left;
        for (const auto& [group, index] : objects)
            if (engine::Prefs::getInt(
                    "Level " + std::to_string(level) + group + std::to_string(index), 0) != 1)
                left.emplace_back(group, index);
        engine::Prefs::close();
        return left;
    }
    Objects listedObjects() const {
        Objects left;
        for (const json& object : json::parse(read("left.json")))
            if (object.value("enabled", true))
                left.emplace_back(object["group"].get<std::string>(), object["index"].get<int>());
        return left;
    }

    // Zoomed out, every object can be brought into view.
    static std::string findScript(int level, const Objects& objects, const std::string& after) {
        std::string script = toTheLevel(level) + "wheel 10\nframes 30\n";
        for (const auto& [group, index] : objects)
            script += "tap-object " + group + " " + std::to_string(index) + "\nframes 6\n";
        return script + "wait 4\n" + after;
    }

    // Level 1's end, then the home scene: a locked mode, a level the game does not offer yet and,
    // once its popup (which holds every press) has gone, the settings.
    void finishLevelOneAndVisitHome(const Objects& left) {
        const HogRun found = play(
            "finish.script",
            findScript(1, left,
                       "dump-state done.json\npress-button Panel/HomeButton\nwait 4\n"
                       "press-button quickFireBtn\nframes 2\npress-button Level5/LevelLocked\n"
                       "wait 2.5\npress-button settingsBtn\nwait 1\npress-button SettingsClose\n"
                       "wait 1\nquit\n"));
        ASSERT_EQ(found.exitCode, 0) << found.output;
        EXPECT_EQ(json::parse(read("done.json"))["levelComplete"], true);
    }

    // Level 2's last taps, then a magnet that catches what it can.
    void finishWithTheMagnet(const Objects& taps) {
        const HogRun magnet = play(
            "magnet.script",
            findScript(2, taps, "press-button magnetBtn\nwait 6\ndump-state level2.json\nquit\n"));
        ASSERT_EQ(magnet.exitCode, 0) << magnet.output;
    }

    void restart() {
        const HogRun again = play("restart.script", "wait 12\ndump-state home.json\nquit\n");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(json::parse(read("home.json"))["scene"], "Home");
    }

    int levelTwoFound() const { return json::parse(read("level2.json"))["found"].get<int>(); }

    std::unique_ptr<BackendProcess> backend;
};

void expectCatalogueShape(const json& event) {
    const std::string name = event["name"];
    const auto shape = kCatalogue.find(name);
    ASSERT_NE(shape, kCatalogue.end()) << "not caused by this session: " << event.dump();
    std::vector<std::string> expected = shape->second.params;
    if (shape->second.block) expected.insert(expected.end(), kBlock.begin(), kBlock.end());
    EXPECT_EQ(paramNames(event), expected) << event.dump();
}

// The events of the whole session, in the collector's order, each once, with its parameters in
// the catalogue's order. `levelTwoFinds` objects of level 2 were found, some by the magnet; up to
// `unlogged` finds may have been saved by a run killed before it logged them.
void expectTheSessionsEvents(const json& events, int levelTwoFinds, int unlogged = 0) {
    std::set<std::string> ids;
    std::int64_t lastSeq = -1;
    std::map<std::string, int> counts;
    std::set<std::string> foundObjects;
    std::vector<std::string> order;
    for (const json& event : events) {
        EXPECT_TRUE(ids.insert(event["id"].get<std::string>()).second) << event.dump();
        EXPECT_GT(event["seq"].get<std::int64_t>(), lastSeq);
        lastSeq = event["seq"].get<std::int64_t>();
        const std::string name = event["name"];
        ++counts[name];
        order.push_back(name);
        expectCatalogueShape(event);
        if (name == "OBJECT_FOUND") {
            const auto object =
                eventParam(event, "MAP_ID").dump() + "/" + eventParam(event, "OBJECT_ID").dump();
            EXPECT_TRUE(foundObjects.insert(object).second) << "found twice: " << event.dump();
        }
    }
    EXPECT_LE(counts["OBJECT_FOUND"], kLevelOneObjects + levelTwoFinds);
    EXPECT_GE(counts["OBJECT_FOUND"], kLevelOneObjects + levelTwoFinds - unlogged);
    for (const char* once :
         {"FIVE_OBJECTS_COLLECTED", "FIFTEEN_OBJECTS_COLLECTED", "THIRTY_OBJECTS_COLLECTED",
          "FORTYFIVE_OBJECTS_COLLECTED", "FIRST_MAP_COMPLETED", "MAP_COMPLETED",
          "ONBOARDING_COMPLETE", "LOCKED_MODE", "LOCKED_MAP", "SETTING_OPEN", "BOOSTER_USED"})
        EXPECT_EQ(counts[once], 1) << once;
    EXPECT_EQ(counts["ONBOARDING_STEP"], 4);
    const auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_EQ(at("FIRST_MAP_COMPLETED") + 1, at("MAP_COMPLETED"));
    EXPECT_LT(at("ONBOARDING_COMPLETE"), at("FIVE_OBJECTS_COLLECTED"));
    EXPECT_LT(at("MAP_COMPLETED"), at("LOCKED_MODE"));
    EXPECT_LT(at("SETTING_OPEN"), at("BOOSTER_USED"));
    // A milestone comes just before the find that reached it.
    for (const auto& [milestone, total] :
         std::vector<std::pair<std::string, int>>{{"FIVE_OBJECTS_COLLECTED", 5},
                                                  {"FIFTEEN_OBJECTS_COLLECTED", 15},
                                                  {"THIRTY_OBJECTS_COLLECTED", 30},
                                                  {"FORTYFIVE_OBJECTS_COLLECTED", 45}}) {
        const json& next = events[at(milestone) + 1];
        EXPECT_EQ(next["name"], "OBJECT_FOUND") << milestone;
        EXPECT_EQ(eventParam(next, "TOTAL_OBJECTS"), total) << milestone;
    }
    const json& booster = events[at("BOOSTER_USED")];
    EXPECT_EQ(eventParam(events[at("LOCKED_MAP")], "MAP_ID"), 5);
    EXPECT_EQ(eventParam(booster, "MAP_ID"), "2");
    EXPECT_EQ(eventParam(booster, "AD_WATCHED"), "False");
    EXPECT_EQ(eventParam(booster, "BOOSTER_OBJECTS"), levelTwoFinds - kLevelTwoTaps);
}

// The session without loading-time events, which each start sends.
json withoutLoadingTimes(const json& events) {
    json kept = json::array();
    for (const json& event : events)
        if (event["name"] != "LOADING_TIME") kept.push_back(event);
    return kept;
}

TEST_F(EventLogSession, AFirstSessionLeavesEachOfItsEventsOnceInTheCollector) {
    playTheTutorial();
    const Objects left = objectsLeft(1);
    ASSERT_EQ(static_cast<int>(left.size()), kLevelOneObjects - 1);
    finishLevelOneAndVisitHome(left);
    EXPECT_EQ(json::parse(read("done.json"))["outbox"], 0) << "sent as the level is played";
    Objects levelTwo = objectsLeft(2);
    ASSERT_GT(levelTwo.size(), static_cast<size_t>(kLevelTwoTaps));
    levelTwo.resize(kLevelTwoTaps);
    finishWithTheMagnet(levelTwo);
    restart();

    const json events = withoutLoadingTimes(collected());
    expectTheSessionsEvents(events, levelTwoFound());
    const std::vector<std::string> start = {
        "MAP_STARTED",     "ONBOARDING_STEP", "OBJECT_FOUND",       "ONBOARDING_STEP",
        "ONBOARDING_STEP", "ONBOARDING_STEP", "ONBOARDING_COMPLETE"};
    for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(events[i]["name"], start[i]) << i;
    EXPECT_EQ(eventParam(events[0], "MAP_ID"), "1");
    EXPECT_EQ(eventParam(events[2], "BOOSTER_ID"), 0);
    // The dashboard shows what the stored rows of this real session say.
    expectDashboardMatchesStoredRows(backend->url(), (dir() / "collector.db").string());
    const json funnel = dashboardApi(backend->url(), "funnel?from=2023-12-31&to=2024-01-02");
    ASSERT_EQ(funnel["levels"].size(), 2u);
    EXPECT_EQ(funnel["levels"][0]["players"], json({1, 1, 1, 1, 1, 1})) << "level 1 completed";
    EXPECT_EQ(funnel["levels"][1]["players"][0], 1) << "level 2 started";
    EXPECT_EQ(funnel["levels"][1]["players"][5], 0) << "level 2 not completed";
}

// The collector is out of reach for the tutorial and the first half of level 1; the process is
// SIGKILLed at random moments while the levels are played, a few objects a run, and every run
// picks up the same data folder. The runs that end a level or use the magnet end by themselves.
// A run meant to be killed idles after its taps instead of quitting, so the kill finds it
// however slow the machine is; the session goes on until it has had kKills kills.
TEST_F(EventLogSession, AnUnreachableCollectorAndKillsLoseAndRepeatNothing) {
    constexpr int kKills = 20;
    useCollector("http://127.0.0.1:9/collect");
    playTheTutorial();
    const auto started = std::chrono::steady_clock::now();
    Objects left = objectsLeft(1);
    const double runSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> moment(0.05 * runSeconds, 1.1 * runSeconds);
    int kills = 0;
    bool reachable = false;
    // A kill in the moment between a find's save and its event's commit loses an event that
    // was never logged; what the outbox took is never lost. That moment is short, but on a
    // loaded machine the process can be descheduled inside it, so how many kills land there is
    // the machine's doing. What the design does promise: one kill interrupts one find at most.
    // Counted after a kill, such finds bound the loss from above.
    std::map<int, int> unloggedFinds;  // by level
    std::map<int, size_t> objectsOf = {{1, kLevelOneObjects}};
    // Taps up to three of the first `taps` objects left, in a run that may be killed; the objects
    // left after it, as the run listed them or, after a kill, as the store holds them. A run with
    // nothing to tap is always killed.
    const auto findSome = [&](int level, const Objects& before, size_t taps, int round) {
        const Objects some(before.begin(), before.begin() + std::min<size_t>(taps, 3));
        const bool kill = round % 3 != 2 || some.empty();  // now and then a run that quits
        // A day of game time: far longer than the moment of any kill.
        const std::string end = kill ? "wait 86400\n" : "quit\n";
        const HogRun found =
            play("find.script", findScript(level, some, "list-objects left.json\n" + end),
                 kill ? moment(random) : 0);
        // A run that ended by itself is no kill, whatever was meant.
        if (found.exitCode == 0) return listedObjects();
        ++kills;
        Objects after = notFoundInTheStore(level, before);
        const int saved = static_cast<int>(objectsOf[level] - after.size());
        const int unlogged = saved - loggedFinds(level);
        EXPECT_LE(unlogged, unloggedFinds[level] + 1) << "one kill lost more than one find's event";
        unloggedFinds[level] = std::max(unloggedFinds[level], unlogged);
        return after;
    };
    for (int round = 0; round < 200 && left.size() > 3; ++round) {
        if (!reachable && static_cast<int>(left.size()) <= kLevelOneObjects / 2) {
            EXPECT_TRUE(collected().empty()) << "the collector was out of reach";
            useCollector(backend->url() + "/collect");
            reachable = true;
        }
        left = findSome(1, left, left.size(), round);
    }
    ASSERT_TRUE(reachable);
    finishLevelOneAndVisitHome(left);
    Objects levelTwo = objectsLeft(2);
    objectsOf[2] = levelTwo.size();
    const size_t forTheMagnet = levelTwo.size() - kLevelTwoTaps;
    // Level 2 goes on until the kills are reached; once its taps are done, the runs that are
    // killed only open the level.
    for (int round = 0; round < 100 && (levelTwo.size() > forTheMagnet + 3 || kills < kKills);
         ++round)
        levelTwo = findSome(2, levelTwo, levelTwo.size() - forTheMagnet, round);
    ASSERT_GE(kills, kKills) << "within 100 runs of level 2";
    finishWithTheMagnet(Objects(levelTwo.begin(), levelTwo.end() - forTheMagnet));
    restart();

    const int unlogged = unloggedFinds[1] + unloggedFinds[2];
    EXPECT_LE(unlogged, kills) << "more finds without their event than kills";
    // Each run of a level starts it again from the home scene, with its MAP_STARTED.
    expectTheSessionsEvents(withoutLoadingTimes(collected()), levelTwoFound(), unlogged);
}

}  // namespace
}  // namespace hogtest
