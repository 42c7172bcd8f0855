/*
 * Builds analytics events from the caller's arguments plus counters read from the preferences
 * store, and logs them. The counters are neither passed in nor cached, so whoever changes one has
 * to store it before calling here. Gameplay events add a shared block of per-level and total
 * counters, chosen by CURRENT_MAP_ID, so that key must name the level being reported. Events go
 * through send, which also refreshes the user properties, except for the once-only milestones and
 * the install referrer, which are logged directly. Duplicate loggers mark themselves silent and
 * take no part.
 */
#include "game/analytics/EventLogger.h"

#include <cstdint>
#include <utility>

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/services/analytics.h"
#include "engine/services/backend.h"
#include "engine/services/device.h"
#include "game/analytics/CloudFlags.h"
#include "game/core/Keys.h"
#include "game/core/LevelSums.h"

namespace game {

using engine::AnalyticsParams;
using engine::Prefs;

namespace {

// Widened to 64 bits, the integer type the event parameters are built with; a missing key reads as
// 0.
std::int64_t storedInt(std::string_view key) {
    return Prefs::getInt(key, 0);
}

double storedDouble(std::string_view key) {
    return Prefs::getFloat(key, 0);
}

std::string storedText(std::string_view key) {
    return Prefs::getString(key, "");
}

void logNow(const std::string& name, AnalyticsParams params = {}) {
    engine::analytics().logEvent(name, std::move(params));
}

// The flag is a preference key whose mere presence means the event has been logged; its value is
// not looked at.
struct Milestone {
    int threshold;
    std::string_view flag;
    const char* event;
};

// Thresholds are compared with TOTAL_OBJECTS, not with the current level's count. Ascending order
// makes a jump past several thresholds log them from lowest to highest.
constexpr Milestone kObjectMilestones[] = {
    {5, keys::FiveObjs, "FIVE_OBJECTS_COLLECTED"},
    {15, keys::FifteenObjs, "FIFTEEN_OBJECTS_COLLECTED"},
    {30, keys::ThirtyObjs, "THIRTY_OBJECTS_COLLECTED"},
    {45, keys::FortyFiveObjs, "FORTYFIVE_OBJECTS_COLLECTED"},
};

}  // namespace

void EventLogger::reflect(engine::Fields& f) {
    f.method("ResetData", &EventLogger::ResetData);
}

// The first logger stays for the whole run; a later one (a reloaded start-up scene) removes its
// own object and stays silent until it goes.
void EventLogger::awake() {
    for (EventLogger* other : engine::Runtime::current().findObjectsOfType<EventLogger>(true)) {
        // Loggers already marked silent are ignored, so two copies cannot remove each other: the
        // second to awake sees the first and goes, while the first stays whatever arrives later.
        if (other != this && !other->silentCopy_) {
            // Set as well as destroying the object, because start and onDestroy check it and must
            // do nothing for this copy.
            silentCopy_ = true;
            engine::destroy(&gameObject());
            return;
        }
    }
    engine::Runtime::current().dontDestroyOnLoad(gameObject());
}

void EventLogger::start() {
    if (!silentCopy_) UpdateUserProperties();
}

// The logger lives until the application quits.
void EventLogger::onDestroy() {
    // A duplicate being removed must not delete the loading key while the surviving logger's run
    // goes on.
    if (silentCopy_) return;
    Prefs::deleteKey(keys::loadingEventCalled);
    UpdateUserProperties();
}

// The table is indexed by level - 1. Level 3 with the table {0, 0, 2} gives "3.2"; with {0, 0, 0},
// or a table of only two entries, it gives "3".
std::string EventLogger::mapIdText() {
    std::string text = std::to_string(Prefs::getInt(keys::CURRENT_MAP_ID, 0));
    // Subtracting in 64 bits keeps even the smallest int from overflowing. Level 0 gives -1, which
    // the range check below rejects before the value is cast to size_t.
    const std::int64_t index = std::int64_t{Prefs::getInt(keys::CURRENT_MAP_ID, 1)} - 1;
    const std::vector<std::int32_t> variants = cloudFlags().levelVariant;
    if (index >= 0 && index < static_cast<std::int64_t>(variants.size()) &&
        variants[static_cast<size_t>(index)] != 0)
        text += "." + std::to_string(variants[static_cast<size_t>(index)]);
    return text;
}

// Appended after the event's own parameters. Ads and boosters are stored as text and sent exactly
// as stored; objects go as integers and times as doubles. A counter not yet written is sent as 0
// or empty text, so the block has the same eight entries each time.
void EventLogger::appendMapBlock(AnalyticsParams& params) {
    const int level = Prefs::getInt(keys::CURRENT_MAP_ID, 0);
    params.push_back({"MAP_OBJECTS", storedInt(keys::mapObjects(level))});
    params.push_back({"TOTAL_OBJECTS", storedInt(keys::TOTAL_OBJECTS)});
    params.push_back({"MAP_ADS", storedText(keys::mapAds(level))});
    params.push_back({"TOTAL_ADS", storedText(keys::TOTAL_ADS)});
    params.push_back({"MAP_BOOSTERS", storedText(keys::mapBoosters(level))});
    params.push_back({"TOTAL_BOOSTERS", storedText(keys::TOTAL_BOOSTERS)});
    params.push_back({"MAP_TIME", storedDouble(keys::mapTime(level))});
    params.push_back({"TOTAL_TIME", storedDouble(keys::TOTAL_TIME)});
}

void EventLogger::send(const std::string& name, AnalyticsParams params) {
    logNow(name, std::move(params));
    UpdateUserProperties();
}

void EventLogger::OnBoardingStepEvent(int Step) {
    AnalyticsParams params{{"STEP", std::int64_t{Step}},
                           {"REPLAY", storedInt(keys::ONBOARD_REPLAY)},
                           {"MAP_ID", mapIdText()}};
    appendMapBlock(params);
    send("ONBOARDING_STEP", std::move(params));
}

void EventLogger::OnBoardingCompletedEvent() {
    AnalyticsParams params{{"REPLAY", storedInt(keys::ONBOARD_REPLAY)}, {"MAP_ID", mapIdText()}};
    appendMapBlock(params);
    send("ONBOARDING_COMPLETE", std::move(params));
}

void EventLogger::AutoHintEvent(int Type, const std::string& objectID) {
    AnalyticsParams params{
        {"TYPE", std::int64_t{Type}}, {"MAP_ID", mapIdText()}, {"OBJECT_ID", objectID}};
    appendMapBlock(params);
    send("AUTO_HINT", std::move(params));
}

void EventLogger::sendObjectMilestones() {
    const std::int64_t total = storedInt(keys::TOTAL_OBJECTS);
    for (const Milestone& milestone : kObjectMilestones) {
        // With a total of 16 and no flags set, one call logs the 5 and 15 events; the next call
        // finds both flags and logs neither. ResetData leaves the flags, so counting up again from
        // 0 does not repeat them.
        if (total < milestone.threshold || Prefs::hasKey(milestone.flag)) continue;
        Prefs::setInt(milestone.flag, 1);
        Prefs::save();
        logNow(milestone.event);
    }
}

void EventLogger::ObjectFoundEvent(int ObjectFoundCount, int BoosterID,
                                   const std::string& objectID) {
    // Relies on TOTAL_OBJECTS already including this find; if the caller stored it afterwards, the
    // fifth object's milestone would go out only with the sixth.
    sendObjectMilestones();
    AnalyticsParams params{{"OBJECT_COUNT", std::int64_t{ObjectFoundCount}},
                           {"BOOSTER_ID", std::int64_t{BoosterID}},
                           {"MAP_ID", mapIdText()},
                           {"OBJECT_ID", objectID}};
    appendMapBlock(params);
    send("OBJECT_FOUND", std::move(params));
}

void EventLogger::BoosterUsedEvent(bool AdWatched, int BoosterObjectCount, int BoosterID,
                                   const std::string& objectIDs) {
    // Sent as the text "True" or "False", not as a number or boolean, so anything reading the
    // event has to match these spellings.
    AnalyticsParams params{{"AD_WATCHED", std::string(AdWatched ? "True" : "False")},
                           {"BOOSTER_OBJECTS", std::int64_t{BoosterObjectCount}},
                           {"BOOSTER_ID", std::int64_t{BoosterID}},
                           {"MAP_ID", mapIdText()},
                           {"OBJECT_ID", objectIDs}};
    appendMapBlock(params);
    send("BOOSTER_USED", std::move(params));
}

// Revenue arrives as finished decimal text and is forwarded unchanged. There is no MAP_ID
// parameter here.
void EventLogger::AdWatchedEvent(const std::string& Revenue, const std::string& adType,
                                 const std::string& placementName, const std::string& adNetwork,
                                 const std::string& adSource) {
    AnalyticsParams params{{"REVENUE", Revenue},
                           {"AD_TYPE", adType},
                           {"AD_PLACEMENT", placementName},
                           {"AD_NETWORK", adNetwork},
                           {"AD_SOURCE", adSource}};
    appendMapBlock(params);
    send("AD_WATCHED", std::move(params));
}

void EventLogger::MapStartedEvent() {
    AnalyticsParams params{{"MAP_ID", mapIdText()}};
    appendMapBlock(params);
    send("MAP_STARTED", std::move(params));
}

// MAP_ID is here the caller's index as an integer, not the current level's text from mapIdText,
// and no map block is added.
void EventLogger::LockedMapEvent(int index) {
    send("LOCKED_MAP", {{"MAP_ID", std::int64_t{index}}});
}

void EventLogger::LockedModeEvent(int index) {
    send("LOCKED_MODE", {{"MODE_ID", std::int64_t{index}}});
}

void EventLogger::MapCompletedEvent() {
    // Replaying level 1 finds the key present and sends only MAP_COMPLETED. On the first
    // completion FIRST_MAP_COMPLETED is logged ahead of it.
    if (Prefs::getInt(keys::CURRENT_MAP_ID, 0) == 1 && !Prefs::hasKey(keys::FirstMapCompleted)) {
        Prefs::setInt(keys::FirstMapCompleted, 1);
        logNow("FIRST_MAP_COMPLETED");
    }
    AnalyticsParams params{{"MAP_ID", mapIdText()}};
    appendMapBlock(params);
    send("MAP_COMPLETED", std::move(params));
}

void EventLogger::WinRewardCollectedEvent(const std::string& Reward) {
    AnalyticsParams params{{"REWARD", Reward}, {"MAP_ID", mapIdText()}};
    appendMapBlock(params);
    send("WIN_REWARD_COLLECTED", std::move(params));
}

void EventLogger::SettingOpenEvent(const std::string& Source) {
    AnalyticsParams params{{"SOURCE", Source}, {"MAP_ID", mapIdText()}};
    appendMapBlock(params);
    send("SETTING_OPEN", std::move(params));
}

// Carries the running totals without the per-level counters or a MAP_ID, so it does not depend on
// CURRENT_MAP_ID.
void EventLogger::LoadingTimeEvent(float loadingTime) {
    send("LOADING_TIME", {{"LOADING_TIME", double{loadingTime}},
                          {"TOTAL_OBJECTS", storedInt(keys::TOTAL_OBJECTS)},
                          {"TOTAL_ADS", storedText(keys::TOTAL_ADS)},
                          {"TOTAL_BOOSTERS", storedText(keys::TOTAL_BOOSTERS)},
                          {"TOTAL_TIME", storedDouble(keys::TOTAL_TIME)}});
}

// Takes text throughout: InstallReferrer passes "NULL" for a detail the store did not give. Logged
// directly, so the user properties are not refreshed.
void EventLogger::AppInstallReferrer(const std::string& referrer,
                                     const std::string& click_timestamp,
                                     const std::string& install_timestamp,
                                     const std::string& click_server_timestamp,
                                     const std::string& install_server_timestamp,
                                     const std::string& install_version) {
    logNow("APP_INSTALL_REFERRER", {{"REFERRER", referrer},
                                    {"CLICK_TIMESTAMP", click_timestamp},
                                    {"INSTALL_TIMESTAMP", install_timestamp},
                                    {"CLICK_SERVER_TIMESTAMP", click_server_timestamp},
                                    {"INSTALL_SERVER_TIMESTAMP", install_server_timestamp},
                                    {"INSTALL_VERSION", install_version}});
}

void EventLogger::RateUsEvent(int stars, const std::string& feedback) {
    send("RATE_US",
         {{"MAP_ID", mapIdText()}, {"STARS_GIVEN", std::int64_t{stars}}, {"FEEDBACK", feedback}});
}

void EventLogger::FeedbackEvent(const std::string& feedback) {
    send("FEEDBACK", {{"MAP_ID", mapIdText()}, {"FEEDBACK", feedback}});
}

// Rewrites all six properties from the store on each call, which is why every send can end with
// it. Numbers are turned into text; std::to_string writes a double with six decimals, so a time of
// 12.5 becomes "12.500000".
void EventLogger::UpdateUserProperties() {
    engine::Backend& backend = engine::backend();
    backend.setUserProperty("DEVICE_ID", engine::device().uniqueId());
    backend.setUserProperty("ADS_REVENUE", storedText(keys::ADS_REVENUE));
    backend.setUserProperty("TOTAL_ADS", storedText(keys::TOTAL_ADS));
    backend.setUserProperty("TOTAL_BOOSTERS", storedText(keys::TOTAL_BOOSTERS));
    backend.setUserProperty("TOTAL_OBJECTS", std::to_string(storedInt(keys::TOTAL_OBJECTS)));
    backend.setUserProperty("TOTAL_TIME", std::to_string(storedDouble(keys::TOTAL_TIME)));
}

// Levels count from 1, up to activeLevels but never beyond kMaxLevels. With activeLevels missing
// the loop does not run, yet the totals below are still deleted.
void EventLogger::ResetData() {
    const int levels = std::min(Prefs::getInt(keys::activeLevels, 0), kMaxLevels);
    for (int level = 1; level <= levels; ++level) {
        Prefs::deleteKey(keys::mapBoosters(level));
        Prefs::deleteKey(keys::mapAds(level));
        Prefs::deleteKey(keys::mapObjects(level));
        Prefs::deleteKey(keys::mapTime(level));
    }
    for (std::string_view total :
         {keys::TOTAL_BOOSTERS, keys::TOTAL_ADS, keys::TOTAL_OBJECTS, keys::TOTAL_TIME})
        Prefs::deleteKey(total);
    // One save after all the deletions, instead of one per key.
    Prefs::save();
}

}  // namespace game
