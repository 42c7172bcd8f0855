// The launch's day rule from --clock, the session lengths a run records, and push messages,
// through the hog binary (and the reference backend for the messages).
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "tests/cloud/cloud_fixture.h"

namespace cloudtest {
namespace {

class SessionRun : public CloudRun {
protected:
    json launchAt(int64_t utcSeconds) {
        const hogtest::HogRun run =
            play("wait 2\ndump-prefs prefs.json\n", false, {"--clock", std::to_string(utcSeconds)});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return state("prefs.json");
    }
};

// The rule runs before the first scene, so the clock comes from the command line.
TEST_F(SessionRun, TheDayRingFollowsTheClockGivenAtLaunch) {
    pointAt("http://127.0.0.1:9");
    constexpr int64_t kFirst = 1750000000;
    struct Launch {
        int64_t sinceFirst;
        int day;
    };
    for (const Launch& l : {Launch{0, 0}, Launch{86400, 0}, Launch{86401, 1}}) {
        const json prefs = launchAt(kFirst + l.sinceFirst);
        const int day = prefs.contains("DayCount") ? prefs["DayCount"]["value"].get<int>() : 0;
        EXPECT_EQ(day, l.day) << l.sinceFirst;
    }
    // The run recorded its length (the HUD and the quit record it) into the session's slot.
    engine::Prefs::open(dataDir());
    const int slot = engine::Prefs::getInt("SessionCount", -1);
    EXPECT_GT(engine::Prefs::getFloat("SessionLength" + std::to_string(slot), 0), 1.9f);
    engine::Prefs::close();
}

// On the loading screen, where nothing else records after the start, the pause and the resume
// each do.
TEST_F(SessionRun, APauseAndAResumeEachRecordTheSessionsLength) {
    pointAt("http://127.0.0.1:9");
    const hogtest::HogRun run = play(
        "wait 1\ndump-prefs before.json\nwait 1\npause\ndump-prefs paused.json\nwait 2\n"
        "resume\ndump-prefs resumed.json\n",
        false);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string slot = "SessionLength" + pref("before.json", "SessionCount").dump();
    EXPECT_LT(pref("before.json", slot).get<float>(), 0.5) << "recorded as the run starts";
    const float paused = pref("paused.json", slot).get<float>();
    EXPECT_NEAR(paused, 2, 0.1);
    EXPECT_GT(pref("resumed.json", slot).get<float>(), paused + 1);
}

TEST_F(SessionRun, PushMessagesAreLoggedOnlyWhenWantedAndAllowed) {
    startBackend();
    bool posted = false;
    engine::Http::post(backend->url() + "/messages", R"({"from": "team", "body": "New levels"})",
                       "application/json", [&](const engine::HttpResponse& r) { posted = r.ok(); });
    engine::pollHttp(true);
    ASSERT_TRUE(posted);
    for (const bool wanted : {false, true}) {
        SCOPED_TRACE(wanted ? "PNs 1" : "PNs absent");
        fs::remove(dir() / "hog.log");
        const std::string pns = wanted ? "set-pref PNs int 1\n" : "delete-pref PNs\n";
        const hogtest::HogRun run = play(pns + "wait 3\n", false);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const bool received =
            run.output.find("Received a new message from: team") != std::string::npos;
        EXPECT_EQ(received, wanted) << run.output;
        EXPECT_EQ(run.output.find("Received a push registration token") != std::string::npos,
                  wanted);
        EXPECT_EQ(run.output.find("hog-backend-"), std::string::npos) << "the token is not logged";
    }
}

}  // namespace
}  // namespace cloudtest
