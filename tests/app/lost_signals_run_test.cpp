// Signals a player's device must not lose, through the hog binary against hog-backend: the
// events of a run made while the backend is down reach the collector in the next run, each once;
// the backend check is asked again until the backend answers; the last user properties go at
// quit; `network off` cuts every request; a missing install referrer is one info line.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/cloud/cloud_fixture.h"
#include "tests/support/stored_rows.h"

namespace hogtest {
namespace {

using nlohmann::json;

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class LostSignalsRun : public cloudtest::CloudRun {
protected:
    // No house ad fills, so nothing covers the scene while the script taps it.
    void pointAtWithoutAds(const std::string& url) {
        write("settings.json",
              json{{"backendUrl", url}, {"countryLookupUrl", url}, {"adFillRate", 0}}.dump());
    }
    json collected(const std::string& what) const {
        httplib::Client client(backend->url());
        const auto answer = client.Get("/collect/" + what);
        return answer && answer->status == 200 ? json::parse(answer->body) : json();
    }
    // The last value the run's log shows for a user property.
    static std::string lastLoggedProperty(const HogRun& run, const std::string& name) {
        const std::string prefix = "Backend user property " + name + " = ";
        const size_t at = run.output.rfind(prefix);
        if (at == std::string::npos) return "";
        const size_t from = at + prefix.size();
        return run.output.substr(from, run.output.find('\n', from) - from);
    }
};

constexpr const char* kBells =
    "tap-object Bell 0\ntap-object Bell 1\ntap-object Bell 2\ntap-object Bell 3\n"
    "tap-object Bell 4\nwait 2\n";

// A returning player starts with the backend down, plays level 1 a little and quits; the next
// run, with the backend up, sends that run's events with its own: each exactly once, in order.
TEST_F(LostSignalsRun, ARunWithTheBackendDownReachesTheCollectorOnceInTheNextRun) {
    std::filesystem::create_directories(dataDir());
    write("data/install-referrer.json",
          R"({"installReferrer": "utm_source=house", "installVersion": "1.0"})");
    pointAtWithoutAds("http://127.0.0.1:9");
    const HogRun down = play("wait 12\npress-button Level1/PlayButton\nwait 3\n" +
                             std::string(kBells) + "dump-state level.json\nquit\n");
    ASSERT_EQ(down.exitCode, 0) << down.output;
    ASSERT_EQ(state("level.json")["found"], 5);
    EXPECT_EQ(state("level.json")["outbox"].get<int>(), 9) << "queued while the backend is down";

    startBackend();
    pointAtWithoutAds(backend->url());
    const HogRun up = play("wait 12\ndump-state home.json\nquit\n");
    ASSERT_EQ(up.exitCode, 0) << up.output;
    EXPECT_EQ(state("home.json")["outbox"], 0);

    const json events = collected("events");
    std::vector<std::string> names;
    std::set<std::string> ids, finds;
    for (const json& event : events) {
        names.push_back(event["name"]);
        EXPECT_TRUE(ids.insert(event["id"].get<std::string>()).second) << event.dump();
        if (event["name"] == "OBJECT_FOUND") {
            EXPECT_TRUE(finds.insert(eventParam(event, "OBJECT_ID").dump()).second) << event.dump();
        }
    }
    // The first run: its referrer and loading time, level 1 and its five bells; then the second.
    const std::vector<std::string> expected = {
        "APP_INSTALL_REFERRER", "LOADING_TIME",         "MAP_STARTED",  "OBJECT_FOUND",
        "OBJECT_FOUND",         "OBJECT_FOUND",         "OBJECT_FOUND", "FIVE_OBJECTS_COLLECTED",
        "OBJECT_FOUND",         "APP_INSTALL_REFERRER", "LOADING_TIME"};
    EXPECT_EQ(names, expected);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(eventParam(events[0], "REFERRER"), "utm_source=house");
    EXPECT_EQ(eventParam(events[0], "INSTALL_VERSION"), "1.0");
    EXPECT_EQ(eventParam(events[0], "CLICK_TIMESTAMP"), "NULL");
}

// The first three health checks fail: the check is asked again after 1, 2 and 4 s of game time,
// and the fourth finds the backend, which brings the remote configuration and the downloads.
TEST_F(LostSignalsRun, ABackendThatAnswersAgainIsFoundByTheRetriedCheck) {
    startBackendWithConfig({{"InterstitialInterval", "45"}}, {"--health-failures", "3"});
    const HogRun run = play("wait 5\ndump-state early.json\nwait 7\ndump-state later.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "/health failed"), 3u) << run.output;
    EXPECT_NE(run.output.find("The backend check is retried after 1 s, doubling up to 64 s"),
              std::string::npos);
    EXPECT_EQ(cloud("early.json")["IsEventLoggingAvailable"], false) << "the fourth is at 7.1 s";
    const json later = cloud("later.json");
    EXPECT_EQ(later["IsEventLoggingAvailable"], true);
    EXPECT_EQ(later["InterstitialInterval"], 45) << "the remote configuration";
    EXPECT_FALSE(later["loadedPrefabs"].empty()) << "the downloads";
}

// The quit records the session's length: that last value reaches the collector although no
// event waits then.
TEST_F(LostSignalsRun, TheSessionsLastUserPropertiesAreSentAtQuit) {
    startBackend();
    const HogRun run = play("wait 12\ndump-state home.json\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(state("home.json")["outbox"], 0) << "every event was sent before the quit";
    const std::string last = lastLoggedProperty(run, "AVG_SESSION_LENGTH");
    ASSERT_FALSE(last.empty()) << run.output;
    EXPECT_EQ(collected("user-properties")["AVG_SESSION_LENGTH"], last);
}

// Offline, the game makes no request at all: the country stays the built-in one and the collector
// hears nothing, not even at quit. The same run online gets both through.
TEST_F(LostSignalsRun, NetworkOffCutsEveryRequestTheGameMakes) {
    startBackend({"--country", "IN"});
    const HogRun offline = play("network off\nwait 8\ndump-state off.json\nquit\n");
    ASSERT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_EQ(cloud("off.json")["UserCountry"], "US");
    EXPECT_EQ(collected("events"), json::array());
    EXPECT_EQ(collected("user-properties"), json::object());
    EXPECT_NE(offline.output.find("the network is off"), std::string::npos) << offline.output;

    const HogRun online = play("wait 8\ndump-state on.json\nquit\n");
    ASSERT_EQ(online.exitCode, 0) << online.output;
    EXPECT_EQ(cloud("on.json")["UserCountry"], "IN");
    EXPECT_FALSE(collected("events").empty());
    EXPECT_FALSE(collected("user-properties").empty());
}

// A desktop game has no store install: that answer is one info line, not three errors.
TEST_F(LostSignalsRun, AMissingInstallReferrerIsOneInfoLine) {
    pointAt("http://127.0.0.1:9");
    const HogRun run = play("wait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(occurrences(run.output, "[info] Install referrer not available"), 1u) << run.output;
    EXPECT_EQ(run.output.find("Error occurred!"), std::string::npos);
    EXPECT_EQ(run.output.find("Response code"), std::string::npos);
}

}  // namespace
}  // namespace hogtest
