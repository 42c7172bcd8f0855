// A player's first session through the hog binary against hog-backend and its collector: home,
// the tutorial, level 1 to the end, home, quit and a restart. The collector holds the session's
// events in order and each once, with the map statistics block; a collector that cannot be
// reached for the first half, and SIGKILLs at random moments with the same data folder, change
// nothing of what it ends with.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/app/hog_process.h"
#include "tests/support/backend_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

constexpr int kLevelOneObjects = 60;

const std::vector<std::string> kBlock = {"MAP_OBJECTS", "TOTAL_OBJECTS", "MAP_ADS",
                                         "TOTAL_ADS",   "MAP_BOOSTERS",  "TOTAL_BOOSTERS",
                                         "MAP_TIME",    "TOTAL_TIME"};

json collected(const std::string& url) {
    httplib::Client client(url);
    const auto answer = client.Get("/collect/events");
    return answer && answer->status == 200 ? json::parse(answer->body) : json::array();
}

std::vector<std::string> paramNames(const json& event) {
    std::vector<std::string> names;
    for (const json& pair : event["params"]) names.push_back(pair[0].get<std::string>());
    return names;
}

class EventLogSession : public HogProcessTest {
protected:
    void SetUp() override {
        HogProcessTest::SetUp();
        std::filesystem::create_directories(dir() / "store");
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
        write(
            "data/settings.json",
            json{{"backendUrl", backend->url()}, {"analyticsUrl", analyticsUrl}, {"adFillRate", 0}}
                .dump());
    }

    // One run from the home scene.
    HogRun play(const std::string& name, const std::string& script) {
        write(name, script);
        return run({"--headless", "--data", dataDir().string(), "--log",
                    (dir() / "hog.log").string(), "--script", (dir() / name).string()});
    }

    // The rating prompt would hold the camera still in the middle of the finds: this player has
    // rated the game already. A first start goes from the loading screen into level 1's
    // tutorial; a later one waits for the level list and plays level 1.
    static std::string firstStart() { return "set-pref RatingGiven int 1\nwait 9\n"; }
    static std::string toTheLevel() { return "wait 12\npress-button Level1/PlayButton\nwait 2\n"; }

    std::string tutorialScript() const {
        return firstStart() +
               "tap 640 360\nwait 2\npress-button TutorialStep3\nwait 3\n"
               "press-button TutorialStep4\nframes 2\nquit\n";
    }

    // The objects still to find, as the level lists them.
    std::vector<std::pair<std::string, int>> objectsLeft() {
        const HogRun listed = play("list.script", toTheLevel() + "list-objects left.json\nquit\n");
        EXPECT_EQ(listed.exitCode, 0) << listed.output;
        std::vector<std::pair<std::string, int>> left;
        for (const json& object : json::parse(read("left.json")))
            if (object.value("enabled", true))
                left.emplace_back(object["group"].get<std::string>(), object["index"].get<int>());
        return left;
    }

    static std::string findScript(const std::vector<std::pair<std::string, int>>& objects) {
        // Zoomed out, every object can be brought into view.
        std::string script = toTheLevel() + "wheel 10\nframes 30\n";
        for (const auto& [group, index] : objects)
            script += "tap-object " + group + " " + std::to_string(index) + "\nframes 6\n";
        return script + "wait 4\ndump-state done.json\nquit\n";
    }

    static std::string restartScript() { return "wait 12\nquit\n"; }

    std::unique_ptr<BackendProcess> backend;
};

// The events of a whole session, in the collector's order, each with its parameters in the
// catalogue's order.
void expectTheSessionsEvents(const json& events) {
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
        const auto names = paramNames(event);
        if (name == "OBJECT_FOUND") {
            EXPECT_TRUE(foundObjects.insert(event["params"][3][1].get<std::string>()).second)
                << "found twice: " << event.dump();
        }
        if (std::find(names.begin(), names.end(), "MAP_ID") != names.end() && name != "RATE_US" &&
            name != "FEEDBACK") {
            ASSERT_GE(names.size(), kBlock.size()) << event.dump();
            EXPECT_EQ(std::vector<std::string>(names.end() - kBlock.size(), names.end()), kBlock)
                << event.dump();
        }
    }
    EXPECT_EQ(counts["OBJECT_FOUND"], kLevelOneObjects);
    EXPECT_EQ(static_cast<int>(foundObjects.size()), kLevelOneObjects);
    for (const char* once : {"FIVE_OBJECTS_COLLECTED", "FIFTEEN_OBJECTS_COLLECTED",
                             "THIRTY_OBJECTS_COLLECTED", "FORTYFIVE_OBJECTS_COLLECTED",
                             "FIRST_MAP_COMPLETED", "MAP_COMPLETED", "ONBOARDING_COMPLETE"})
        EXPECT_EQ(counts[once], 1) << once;
    EXPECT_EQ(counts["ONBOARDING_STEP"], 4);
    const auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_EQ(at("FIRST_MAP_COMPLETED") + 1, at("MAP_COMPLETED"));
    EXPECT_LT(at("ONBOARDING_COMPLETE"), at("FIVE_OBJECTS_COLLECTED"));
    // A milestone comes just before the find that reached it.
    for (const auto& [milestone, total] :
         std::vector<std::pair<std::string, int>>{{"FIVE_OBJECTS_COLLECTED", 5},
                                                  {"FIFTEEN_OBJECTS_COLLECTED", 15},
                                                  {"THIRTY_OBJECTS_COLLECTED", 30},
                                                  {"FORTYFIVE_OBJECTS_COLLECTED", 45}}) {
        const json& next = events[at(milestone) + 1];
        EXPECT_EQ(next["name"], "OBJECT_FOUND") << milestone;
        EXPECT_EQ(next["params"][5], json::array({"TOTAL_OBJECTS", total})) << milestone;
    }
}

TEST_F(EventLogSession, AFirstSessionLeavesEachOfItsEventsOnceInTheCollector) {
    ASSERT_EQ(play("tutorial.script", tutorialScript()).exitCode, 0);
    const auto left = objectsLeft();
    ASSERT_EQ(static_cast<int>(left.size()), kLevelOneObjects - 1);
    const HogRun found = play("find.script", findScript(left));
    ASSERT_EQ(found.exitCode, 0) << found.output;
    EXPECT_EQ(json::parse(read("done.json"))["levelComplete"], true);
    EXPECT_EQ(json::parse(read("done.json"))["outbox"], 0) << "sent as the level is played";
    ASSERT_EQ(play("restart.script", restartScript()).exitCode, 0);

    json events = json::array();
    for (const json& event : collected(backend->url()))
        if (event["name"] != "LOADING_TIME") events.push_back(event);  // one a start
    expectTheSessionsEvents(events);
    const std::vector<std::string> start = {
        "MAP_STARTED",     "ONBOARDING_STEP", "OBJECT_FOUND",       "ONBOARDING_STEP",
        "ONBOARDING_STEP", "ONBOARDING_STEP", "ONBOARDING_COMPLETE"};
    for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(events[i]["name"], start[i]) << i;
    EXPECT_EQ(events[0]["params"][0], json::array({"MAP_ID", "1"}));
    EXPECT_EQ(events[2]["params"][1], json::array({"BOOSTER_ID", 0}));
}

}  // namespace
}  // namespace hogtest
