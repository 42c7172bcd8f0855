// The event logger's catalogue as it reaches the durable outbox: names, parameters in order with
// their kinds, the map statistics block, the milestones once, the user properties; and the
// install-referrer and social SDK start-up components.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "engine/services/analytics_outbox.h"
#include "engine/services/device.h"
#include "engine/services/settable_device.h"
#include "engine/services/settings.h"
#include "engine/services/social_sdk.h"
#include "game/analytics/EventLogger.h"
#include "game/analytics/FacebookSDK.h"
#include "game/analytics/InstallReferrer.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "tests/support/game_scene_harness.h"

namespace {

using engine::Prefs;
using nlohmann::json;
namespace keys = game::keys;

// An event as the outbox holds it, with its parameters parsed but still a list of pairs, so a test
// can check their order as well as their values.
struct LoggedEvent {
    std::string name;
    json params;  // [[name, value], ...]

    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const json& pair : params) list.push_back(pair[0].get<std::string>());
        return list;
    }
    // Returns the first value under the name, or a JSON null when there is none, so a missing
    // parameter fails a comparison with a real value instead of throwing.
    json value(const std::string& param) const {
        for (const json& pair : params)
            if (pair[0] == param) return pair[1];
        return json();
    }
};

// The statistics that many events carry after their own parameters: objects, ads, boosters and
// time, each first for the level and then in total.
const std::vector<std::string> kBlock = {"MAP_OBJECTS", "TOTAL_OBJECTS", "MAP_ADS",
                                         "TOTAL_ADS",   "MAP_BOOSTERS",  "TOTAL_BOOSTERS",
                                         "MAP_TIME",    "TOTAL_TIME"};

// Takes the event's own names by value and appends the block, which gives the full list in the
// expected order.
std::vector<std::string> withBlock(std::vector<std::string> names) {
    names.insert(names.end(), kBlock.begin(), kBlock.end());
    return names;
}

// Runs the real logger in a scene, with its events going to an outbox file in the test's folder.
// The tests set counters in Prefs, call the logger, and then read the file back through logged()
// or properties().
class EventLoggerTest : public hogtest::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        // The device, settings and prefs are all in place before analytics opens and the scene
        // starts, so the logger begins with this test's id, address and counters.
        auto device = std::make_unique<engine::SettableDevice>();
        device->facts.uniqueId = "device-7";
        engine::setDevice(std::move(device));
        // A closed port keeps every event in the outbox, where the test reads it.
        const auto settings = tempDir() / "settings.json";
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before it is loaded.
        std::ofstream(settings) << R"({"analyticsUrl": "http://127.0.0.1:9/collect"})";
        std::string error;
        ASSERT_TRUE(engine::Settings::load(settings, &error)) << error;
        Prefs::open(tempDir());
        engine::openAnalytics(tempDir());
        loadScene(hogtest::sceneWith(
            R"([{"name": "Cloud", "components": [{"type": "FirebaseManager"}]},
                {"name": "Analytics", "components": [{"type": "EventLogger"}]}])"));
        // Lets the components start; setLoggingAvailable() needs the FirebaseManager instance to
        // exist.
        step();
        setLoggingAvailable(true);  // as the cloud component finds its backend
        logger = findComponent<game::EventLogger>("Analytics");
        ASSERT_NE(logger, nullptr);
    }
    void TearDown() override {
        Prefs::close();
        engine::setDevice(nullptr);
        GameSceneHarness::TearDown();
    }

    // Everything the outbox holds, oldest first, read through a second connection to its file.
    std::vector<LoggedEvent> logged() {
        engine::AnalyticsOutbox reader(tempDir() / engine::AnalyticsOutbox::kFileName, {});
        std::vector<LoggedEvent> events;
        // The two limits, 100,000 events and 1 GiB, are far above what a test logs, so the
        // outbox's batch limits do not cut the list short.
        for (const auto& event : reader.oldest(100'000, size_t{1} << 30))
            events.push_back({event.name, json::parse(event.paramsJson)});
        return events;
    }
    std::vector<std::string> loggedNames() {
        std::vector<std::string> names;
        for (const auto& event : logged()) names.push_back(event.name);
        return names;
    }
    // The user properties still waiting to be sent, by name. A name that is not pending is absent,
    // so at() throws and fails the test.
    std::map<std::string, std::string> properties() {
        engine::AnalyticsOutbox reader(tempDir() / engine::AnalyticsOutbox::kFileName, {});
        std::map<std::string, std::string> all;
        for (const auto& property : reader.pendingProperties()) all[property.name] = property.value;
        return all;
    }
    // Sets the logging switch and the variant table on the live cloud component. Entry level - 1
    // belongs to a level, and 0 means no variant; by default ten levels have none.
    void setLoggingAvailable(bool available,
                             std::vector<int32_t> variants = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) {
        auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
        ASSERT_NE(cloud, nullptr);
        cloud->IsEventLoggingAvailable = available;
        cloud->levelVariant = std::move(variants);
    }

    // The scene owns the logger, so the pointer must not be used once its object is destroyed.
    game::EventLogger* logger = nullptr;
};

// Every operation, called in a level with its counters set, logs its event with the parameters
// in the catalogue's order.
TEST_F(EventLoggerTest, EachEventCarriesItsParametersInTheCataloguesOrder) {
    // Level 4 with no total of objects keeps the milestones out of the list, which would otherwise
    // hold more events than there are cases.
    Prefs::setInt(keys::CURRENT_MAP_ID, 4);
    struct Case {
        std::function<void(game::EventLogger&)> call;
        std::string name;
        std::vector<std::string> params;
    };
    // The order of the cases matters, as the checks at the end pick events by index. LOADING_TIME
    // carries just the four totals after its own value, and the events from LOCKED_MAP on have no
    // statistics at all.
    const std::vector<Case> cases = {
        {[](auto& l) { l.OnBoardingStepEvent(2); }, "ONBOARDING_STEP",
         withBlock({"STEP", "REPLAY", "MAP_ID"})},
        {[](auto& l) { l.OnBoardingCompletedEvent(); }, "ONBOARDING_COMPLETE",
         withBlock({"REPLAY", "MAP_ID"})},
        {[](auto& l) { l.AutoHintEvent(2, "17"); }, "AUTO_HINT",
         withBlock({"TYPE", "MAP_ID", "OBJECT_ID"})},
        {[](auto& l) { l.ObjectFoundEvent(3, 1, "17"); }, "OBJECT_FOUND",
         withBlock({"OBJECT_COUNT", "BOOSTER_ID", "MAP_ID", "OBJECT_ID"})},
        {[](auto& l) { l.BoosterUsedEvent(true, 2, 1, R"({"id1":4,"id2":9})"); }, "BOOSTER_USED",
         withBlock({"AD_WATCHED", "BOOSTER_OBJECTS", "BOOSTER_ID", "MAP_ID", "OBJECT_ID"})},
        {[](auto& l) { l.AdWatchedEvent("0.0015", "INTER", "Level", "House", "Waterfall"); },
         "AD_WATCHED",
         withBlock({"REVENUE", "AD_TYPE", "AD_PLACEMENT", "AD_NETWORK", "AD_SOURCE"})},
        {[](auto& l) { l.MapStartedEvent(); }, "MAP_STARTED", withBlock({"MAP_ID"})},
        {[](auto& l) { l.MapCompletedEvent(); }, "MAP_COMPLETED", withBlock({"MAP_ID"})},
        {[](auto& l) { l.WinRewardCollectedEvent("WinReward2x"); }, "WIN_REWARD_COLLECTED",
         withBlock({"REWARD", "MAP_ID"})},
        {[](auto& l) { l.SettingOpenEvent("map"); }, "SETTING_OPEN",
         withBlock({"SOURCE", "MAP_ID"})},
        {[](auto& l) { l.LoadingTimeEvent(2.5f); },
         "LOADING_TIME",
         {"LOADING_TIME", "TOTAL_OBJECTS", "TOTAL_ADS", "TOTAL_BOOSTERS", "TOTAL_TIME"}},
        {[](auto& l) { l.LockedMapEvent(6); }, "LOCKED_MAP", {"MAP_ID"}},
        {[](auto& l) { l.LockedModeEvent(2); }, "LOCKED_MODE", {"MODE_ID"}},
        {[](auto& l) { l.AppInstallReferrer("utm", "1", "2", "3", "4", "1.0"); },
         "APP_INSTALL_REFERRER",
         {"REFERRER", "CLICK_TIMESTAMP", "INSTALL_TIMESTAMP", "CLICK_SERVER_TIMESTAMP",
          "INSTALL_SERVER_TIMESTAMP", "INSTALL_VERSION"}},
        {[](auto& l) { l.RateUsEvent(4, "fine"); },
         "RATE_US",
         {"MAP_ID", "STARS_GIVEN", "FEEDBACK"}},
        {[](auto& l) { l.FeedbackEvent("fine"); }, "FEEDBACK", {"MAP_ID", "FEEDBACK"}},
    };
    for (const Case& c : cases) c.call(*logger);
    const auto events = logged();
    // Checked before the loop, which indexes both lists by the same number.
    ASSERT_EQ(events.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(events[i].name, cases[i].name);
        EXPECT_EQ(events[i].names(), cases[i].params) << cases[i].name;
    }
    // BOOSTER_USED was called with a bool, which is sent as the text "True" and not as a JSON
    // boolean.
    EXPECT_EQ(events[4].value("AD_WATCHED"), "True");
    EXPECT_EQ(events[11].value("MAP_ID"), 6) << "LOCKED_MAP's level is an integer";
    EXPECT_TRUE(events[10].value("LOADING_TIME").is_number_float());
}

// Fills some counters and leaves MAP_ADS unset, then compares the whole list of pairs, so a wrong
// order, kind or default shows up as well as a wrong value.
TEST_F(EventLoggerTest, TheMapBlockReadsTheCurrentLevelsCountersAtTheMomentOfTheEvent) {
    // The fourth entry is level 4's variant, 2, which makes the map id the text "4.2".
    setLoggingAvailable(true, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0});
    Prefs::setInt(keys::CURRENT_MAP_ID, 4);
    Prefs::setInt(keys::mapObjects(4), 7);
    Prefs::setInt(keys::TOTAL_OBJECTS, 3);
    Prefs::setString(keys::TOTAL_ADS, R"({"b":2})");
    Prefs::setString(keys::mapBoosters(4), R"({"1":1})");
    Prefs::setString(keys::TOTAL_BOOSTERS, R"({"1":3})");
    // 1.5 and 6.25 have exact binary forms, so the floats compare equal to the parsed JSON numbers
    // below.
    Prefs::setFloat(keys::mapTime(4), 1.5f);
    Prefs::setFloat(keys::TOTAL_TIME, 6.25f);
    logger->MapStartedEvent();
    // Changed between two events: the first must keep 7 and the second must show 8, so the block
    // is neither cached nor filled in on reading.
    Prefs::setInt(keys::mapObjects(4), 8);
    logger->ObjectFoundEvent(1, 0, "3");

    const auto events = logged();
    ASSERT_EQ(events.size(), 2u);
    // The ads and boosters travel as JSON text inside a string, not as nested objects, and an
    // unset one is an empty string.
    const json expected = json::parse(R"([["MAP_ID", "4.2"], ["MAP_OBJECTS", 7],
        ["TOTAL_OBJECTS", 3], ["MAP_ADS", ""], ["TOTAL_ADS", "{\"b\":2}"],
        ["MAP_BOOSTERS", "{\"1\":1}"], ["TOTAL_BOOSTERS", "{\"1\":3}"], ["MAP_TIME", 1.5],
        ["TOTAL_TIME", 6.25]])");
    EXPECT_EQ(events[0].params, expected);
    EXPECT_TRUE(events[0].value("MAP_TIME").is_number_float());
    EXPECT_EQ(events[1].value("MAP_OBJECTS"), 8);
}

// In the home scene no level is current: "0", or "0.v" when level 1 has a variant.
TEST_F(EventLoggerTest, AtHomeTheMapIdIsZeroWithLevelOnesVariant) {
    logger->SettingOpenEvent("homepage");
    // The first entry is level 1's variant, and with no current level it is joined to 0, giving
    // "0.3".
    setLoggingAvailable(true, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    logger->SettingOpenEvent("homepage");
    // With an empty table level 2 has no entry to read, so its id must come out as plain "2"
    // rather than from beyond the end.
    setLoggingAvailable(true, {});
    Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    logger->SettingOpenEvent("map");

    const auto events = logged();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].value("MAP_ID"), "0");
    EXPECT_EQ(events[0].value("MAP_OBJECTS"), 0);
    EXPECT_EQ(events[0].value("MAP_ADS"), "");
    EXPECT_EQ(events[1].value("MAP_ID"), "0.3");
    EXPECT_EQ(events[2].value("MAP_ID"), "2") << "a level beyond the variant table has none";
}

// The milestones follow the stored total, not the count passed to the call. At 5 the first one is
// sent, at 6 none, at 31 both the fifteenth and the thirtieth, and at 32 none again: 2 + 1 + 3 + 1
// = 7 events, with a milestone ahead of the find that reached it.
TEST_F(EventLoggerTest, ObjectMilestonesAreSentOnceEachBeforeTheFind) {
    Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    Prefs::setInt(keys::TOTAL_OBJECTS, 5);
    logger->ObjectFoundEvent(1, 0, "1");
    Prefs::setInt(keys::TOTAL_OBJECTS, 6);
    logger->ObjectFoundEvent(2, 0, "2");
    Prefs::setInt(keys::TOTAL_OBJECTS, 31);  // past two thresholds at once
    logger->ObjectFoundEvent(3, 0, "3");
    Prefs::setInt(keys::TOTAL_OBJECTS, 32);
    logger->ObjectFoundEvent(4, 0, "4");

    EXPECT_EQ(loggedNames(),
              (std::vector<std::string>{"FIVE_OBJECTS_COLLECTED", "OBJECT_FOUND", "OBJECT_FOUND",
                                        "FIFTEEN_OBJECTS_COLLECTED", "THIRTY_OBJECTS_COLLECTED",
                                        "OBJECT_FOUND", "OBJECT_FOUND"}));
    // A milestone carries no parameters, not even the map block.
    EXPECT_TRUE(logged()[0].params.empty());
    // The flag is kept in Prefs, where it can outlast the run.
    EXPECT_EQ(Prefs::getInt(keys::ThirtyObjs, 0), 1);
}

// Level 1 is completed twice and level 2 once. The milestone goes ahead of the first completion
// alone, so three calls give four events.
TEST_F(EventLoggerTest, TheFirstCompletionOfLevelOneIsAMilestoneOnce) {
    Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    logger->MapCompletedEvent();
    logger->MapCompletedEvent();
    Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    logger->MapCompletedEvent();
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"FIRST_MAP_COMPLETED", "MAP_COMPLETED",
                                                       "MAP_COMPLETED", "MAP_COMPLETED"}));
}

// Before the backend answers (or while it is down) every event still goes into the outbox, so
// a once-only flag is never spent on an event that is lost.
TEST_F(EventLoggerTest, WhileLoggingIsUnavailableEveryEventAndPropertyIsQueued) {
    setLoggingAvailable(false);
    Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    // Reaches the first object threshold, so that a once-only event is among those queued while
    // logging is off.
    Prefs::setInt(keys::TOTAL_OBJECTS, 5);
    logger->LoadingTimeEvent(2.5f);
    logger->ObjectFoundEvent(1, 0, "1");
    logger->MapCompletedEvent();
    logger->AppInstallReferrer("utm", "1", "2", "3", "4", "1.0");
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"LOADING_TIME", "FIVE_OBJECTS_COLLECTED",
                                                       "OBJECT_FOUND", "FIRST_MAP_COMPLETED",
                                                       "MAP_COMPLETED", "APP_INSTALL_REFERRER"}));
    // No call asked for the properties to be updated; logging the events queued them too.
    EXPECT_EQ(properties().at("TOTAL_OBJECTS"), "5");
}

// First asks for the properties directly, then changes the counters and logs an event, which must
// queue the new values by itself.
TEST_F(EventLoggerTest, UserPropertiesFollowTheCounters) {
    logger->UpdateUserProperties();
    EXPECT_EQ(properties().at("DEVICE_ID"), "device-7");
    // The counter is not set yet: a missing number is sent as "0", while a missing text such as
    // TOTAL_BOOSTERS below is sent empty.
    EXPECT_EQ(properties().at("TOTAL_OBJECTS"), "0");

    Prefs::setInt(keys::TOTAL_OBJECTS, 12);
    Prefs::setString(keys::ADS_REVENUE, "0.25");
    Prefs::setString(keys::TOTAL_ADS, R"({"i":1})");
    logger->MapStartedEvent();
    const auto all = properties();
    EXPECT_EQ(all.at("TOTAL_OBJECTS"), "12");
    EXPECT_EQ(all.at("ADS_REVENUE"), "0.25");
    EXPECT_EQ(all.at("TOTAL_ADS"), R"({"i":1})");
    EXPECT_EQ(all.at("TOTAL_BOOSTERS"), "");
    // Compared as a number, so the test does not depend on how a zero time is written as text.
    EXPECT_EQ(std::stod(all.at("TOTAL_TIME")), 0);
}

// Fills the counters of two levels and the totals, resets, and looks at which keys are left.
TEST_F(EventLoggerTest, ResetDataDeletesTheRunningCountersButNotTheRevenueOrTheFlags) {
    // Matches the two levels filled below, so both are in use when the data is reset.
    Prefs::setInt(keys::activeLevels, 2);
    for (int level : {1, 2}) {
        Prefs::setInt(keys::mapObjects(level), 3);
        Prefs::setString(keys::mapAds(level), R"({"b":1})");
        Prefs::setString(keys::mapBoosters(level), R"({"2":1})");
        Prefs::setFloat(keys::mapTime(level), 1);
    }
    Prefs::setInt(keys::TOTAL_OBJECTS, 6);
    Prefs::setString(keys::TOTAL_ADS, R"({"b":2})");
    Prefs::setString(keys::TOTAL_BOOSTERS, R"({"2":2})");
    Prefs::setFloat(keys::TOTAL_TIME, 2);
    Prefs::setString(keys::ADS_REVENUE, "0.5");
    Prefs::setInt(keys::FiveObjs, 1);
    logger->ResetData();
    for (int level : {1, 2})
        for (const std::string& key : {keys::mapObjects(level), keys::mapAds(level),
                                       keys::mapBoosters(level), keys::mapTime(level)})
            EXPECT_FALSE(Prefs::hasKey(key)) << key;
    for (std::string_view key :
         {keys::TOTAL_OBJECTS, keys::TOTAL_ADS, keys::TOTAL_BOOSTERS, keys::TOTAL_TIME})
        EXPECT_FALSE(Prefs::hasKey(key)) << key;
    // The revenue and the milestone flag are not running counters. With its flag kept, a milestone
    // already sent still counts as sent after a reset.
    EXPECT_TRUE(Prefs::hasKey(keys::ADS_REVENUE));
    EXPECT_TRUE(Prefs::hasKey(keys::FiveObjs));
}

// A reloaded start-up scene brings a second logger: it stays silent, and only the first one's
// end (the application quitting) clears the loading-time flag.
TEST_F(EventLoggerTest, ASecondLoggerIsSilentAndTheFirstClearsTheLoadingFlagAtTheEnd) {
    // Set by hand, so that its removal can be seen; which logger removes it is the point of the
    // test.
    Prefs::setInt(keys::loadingEventCalled, 1);
    loadScene(
        hogtest::sceneWith(R"([{"name": "Analytics", "components": [{"type": "EventLogger"}]}])"));
    // Gives the second logger time to start, find the first one and go. The first must have
    // outlived the change of scene, since it is destroyed by hand below.
    step(2);
    EXPECT_TRUE(Prefs::hasKey(keys::loadingEventCalled)) << "the copy's end is not the quit";
    EXPECT_EQ(engine::findObjectsOfType<game::EventLogger>().size(), 1u);
    // The step that follows lets the destruction take effect. `logger` points to nothing usable
    // from then on.
    engine::destroy(logger->gameObject());
    step();
    EXPECT_FALSE(Prefs::hasKey(keys::loadingEventCalled));
}

// Reports one good answer and one with an error. The good one leaves out the click time and the
// version, which must be sent as the text "NULL" so that all six parameters stay in place.
TEST_F(EventLoggerTest, AnInstallReferrerAnswerBecomesTheEventWithNullForWhatIsMissing) {
    engine::InstallReferrerDetails details;
    details.installReferrer = "utm_source=house";
    details.installBeginTimestampSeconds = 1700000100;
    details.referrerClickTimestampServerSeconds = 1700000001;
    details.installBeginTimestampServerSeconds = 1700000101;
    game::InstallReferrer::report(details);

    // The other details are still filled in, so it is the error alone that must keep this answer
    // from becoming an event.
    details.error = engine::InstallReferrerDetails::Error{engine::kReferrerServiceUnavailable,
                                                          std::string("no store")};
    game::InstallReferrer::report(details);

    const auto events = logged();
    // Two reports but one event: the failed one goes to the log, with its message and response
    // code.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params, json::parse(R"([["REFERRER", "utm_source=house"],
        ["CLICK_TIMESTAMP", "NULL"], ["INSTALL_TIMESTAMP", "1700000100"],
        ["CLICK_SERVER_TIMESTAMP", "1700000001"], ["INSTALL_SERVER_TIMESTAMP", "1700000101"],
        ["INSTALL_VERSION", "NULL"]])"));
    EXPECT_TRUE(engine::Log::contains("Error occurred!", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("Exception message: no store", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::contains("Response code: 1", engine::LogLevel::Error));
}

// Loads the same start-up scene twice. The first component starts the SDK and stays as the
// instance; the second finds it there and removes its own object.
TEST_F(EventLoggerTest, TheSocialSdkStartsOnceAndASecondStarterDestroysItsOwnObject) {
    const std::string sdk = R"({"name": "FacebookSDK", "components": [{"type": "FacebookSDK"}]})";
    loadScene(hogtest::sceneWith("[" + sdk + "]"));
    step(2);
    game::FacebookSDK* first = game::FacebookSDK::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(engine::socialSdk().isInitialized());
    EXPECT_EQ(engine::socialSdk().activationCount(), 1);
    EXPECT_TRUE(engine::Log::contains("Facebook SDK initialized"));

    loadScene(hogtest::sceneWith("[" + sdk + "]"));
    step(2);
    // Both checks are needed: the instance is still the first one, and the newcomer is gone rather
    // than just idle.
    EXPECT_EQ(game::FacebookSDK::instance.get(), first);
    EXPECT_EQ(engine::findObjectsOfType<game::FacebookSDK>().size(), 1u);

    first->Initialize();  // already started: an activation only
    // One activation from the first load and one from this call make 2, so the second load in
    // between added none.
    EXPECT_EQ(engine::socialSdk().activationCount(), 2);
}

}  // namespace
