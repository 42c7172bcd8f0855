// FirebaseManager: the initialisation chain (dependency check, remote configuration defaults,
// fetch, activation) and the country lookup.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"
#include "game/cloud/CloudTexts.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/RemoteTables.h"
#include "game/core/Keys.h"

namespace FirebaseMgr {

using engine::Log;
using engine::Prefs;
using engine::TaskStatus;

namespace {

// Seconds: a float above 0 (an interval of 0 or less would let ads follow each other at once).
enum class Stored { Int, Seconds, Text };

// A remote value read as text, its destination key and the text that replaces it when empty
// (or, for a number, when it does not parse).
struct RemoteValue {
    std::string_view key;
    Stored stored;
    // Must itself parse for an Int or Seconds row, because storeValue() dereferences the parsed
    // fallback without a check.
    std::string_view fallback;
};

// Each key names both the remote value and the preference it is stored under. The fallback only
// covers an answer that is empty or unusable. A key listed in kServiceDefaults is answered from
// there first, so a MapForBanner the remote configuration lacks reads "1", while an empty or
// unparsable one becomes 3. maxLevel has no service default and falls back to 10 here.
constexpr std::array kRemoteValues = {
    RemoteValue{"BannerAllowed", Stored::Int, "1"},
    RemoteValue{"InterstitialAllowed", Stored::Int, "1"},
    RemoteValue{"AppOpenAllowed", Stored::Int, "1"},
    RemoteValue{"InterstitialInterval", Stored::Seconds, "120"},
    RemoteValue{"MapForBanner", Stored::Int, "3"},
    RemoteValue{"MapForInterstitial", Stored::Int, "5"},
    RemoteValue{"MapForAppOpen", Stored::Int, "3"},
    RemoteValue{"ObjectsForInterstitial", Stored::Int, "20"},
    RemoteValue{"ObjectsForAppOpen", Stored::Int, "3"},
    RemoteValue{"BannerOnHomeScreen", Stored::Int, "1"},
    RemoteValue{"BannerOnGameScreen", Stored::Int, "1"},
    RemoteValue{"BannerRefreshRate", Stored::Text, "30"},
    RemoteValue{"AdaptiveBanner", Stored::Text, "true"},
    RemoteValue{"maxLevel", Stored::Int, "10"},
    RemoteValue{"isFasterLoad", Stored::Int, "1"},
    RemoteValue{"currentActiveLevels", Stored::Int, "3"},
    RemoteValue{"AutoHintSecondTimer", Stored::Int, "20"},
    RemoteValue{"AutoHintThirdTimer", Stored::Int, "30"},
    RemoteValue{"SpecialVariantLevels", Stored::Int, "1"},
};

// What the service answers for a key the remote configuration does not carry.
const std::map<std::string, std::string> kServiceDefaults = {
    {"BannerAllowed", "1"},     {"InterstitialAllowed", "1"},
    {"AppOpenAllowed", "1"},    {"InterstitialInterval", "120"},
    {"MapForBanner", "1"},      {"MapForInterstitial", "1"},
    {"MapForAppOpen", "1"},     {"ObjectsForInterstitial", "20"},
    {"ObjectsForAppOpen", "5"},
};

// Replaces only a truly empty text. A text that is present but malformed passes through and is
// left to the parsers.
std::string orFallback(std::string text, std::string_view fallback) {
    return text.empty() ? std::string(fallback) : text;
}

// Quotes at most the first 40 characters of the refused text, so a long remote value cannot fill
// the log line.
void logRefused(const RemoteValue& value, const std::string& text, const char* problem) {
    Log::errorOnce("Remote value " + std::string(value.key) + " '" + text.substr(0, 40) + "' " +
                   problem + "; " + std::string(value.fallback) + " is used");
}

void logNotANumber(const RemoteValue& value, const std::string& text) {
    logRefused(value, text, "is not a number");
}

// Writes one remote value under its own key in the type the row names. The text has already been
// through orFallback(), so a Text row needs no check of its own. For example "abc" for
// MapForBanner is logged and stored as 3.
void storeValue(const RemoteValue& value, const std::string& text) {
    switch (value.stored) {
        case Stored::Int: {
            auto number = parseIntValue(text);
            if (!number) logNotANumber(value, text);
            // The argument of value_or is evaluated even when the number parsed, so an Int row
            // with an unparsable fallback would break on good input too.
            Prefs::setInt(value.key, number.value_or(*parseIntValue(value.fallback)));
            break;
        }
        case Stored::Seconds: {
            const auto number = parseFloatValue(text);
            // Written as a test for above 0, so 0 and negative numbers are refused, and a NaN as
            // well, since it compares false.
            const bool positive = number && *number > 0;
            if (!number)
                logNotANumber(value, text);
            else if (!positive)
                logRefused(value, text, "is not above 0 seconds");
            // "45.5" is stored as 45.5, while "0", "-5" and "abc" all store the row's fallback,
            // 120 for InterstitialInterval.
            Prefs::setFloat(value.key, positive ? *number : *parseFloatValue(value.fallback));
            break;
        }
        case Stored::Text:
            Prefs::setString(value.key, text);
            break;
    }
}

// Seconds an HTTP request for the country waits for its answer.
constexpr double kCountryTimeout = 10;

}  // namespace

// Entered from followConnectivity() and from the retry timer. Once a check has succeeded, a late
// call returns here instead of running the chain a second time.
void FirebaseManager::InitialiseFirebase() {
    if (IsEventLoggingAvailable) return;
    engine::Ref<FirebaseManager> self(this);
    // The answer may arrive after the component is gone, so the callbacks of this chain hold a Ref
    // and test it before touching any member.
    engine::backend().checkDependencies(
        [self](engine::DependencyStatus status, std::string detail) {
            if (!self) return;
            FirebaseManager& m = *self;
            if (status != engine::DependencyStatus::Available) {
                // callOnce stays true after a failure, so update() does not schedule a second
                // chain beside the retry timer.
                m.IsEventLoggingAvailable = false;
                m.isDataLoaded = true;
                // While app is still null this only sets the service defaults: FetchRemoteConfig()
                // returns at its first line.
                m.SetRemoteConfigDefaults();
                Log::error("Could not resolve all Firebase dependencies: " + detail);
                // Levels already downloaded still open while the backend is down.
                m.OfflineLoadLevels();
                m.retryDependencyCheck();
                return;
            }
            m.dependencyFailures_ = 0;
            m.IsEventLoggingAvailable = true;
            // Has to be set before SetRemoteConfigDefaults(), because the fetch that follows the
            // defaults is skipped while app is null.
            m.app = &engine::backend();
            m.app->setCrashReportsFatal(true);
            m.SetRemoteConfigDefaults();
            m.OnFirebaseInitialised();
        });
}

// A backend that is down for a moment must not switch off the remote configuration, the
// downloads and the analytics for the whole run: the check is asked again after 1 s, doubling to
// 64 s, on game time (a headless run retries on its virtual clock). Going offline ends the round;
// coming back starts a fresh one.
void FirebaseManager::retryDependencyCheck() {
    // With 0 earlier failures the wait is 1 s, with 3 it is 8 s, and from 6 on it stays at 64 s.
    // Limiting the exponent to 16 keeps the power finite however long the backend is down.
    const float delay =
        std::min(kLongestDependencyRetry,
                 kFirstDependencyRetry * std::ldexp(1.0f, std::min(dependencyFailures_, 16)));
    // Counted after the delay is computed, so the first retry waits 1 s and not 2 s. A successful
    // check or a trip offline sets the count back to 0.
    ++dependencyFailures_;
    if (dependencyFailures_ == 1)
        Log::info("The backend check is retried after " + std::to_string(static_cast<int>(delay)) +
                  " s, doubling up to " +
                  std::to_string(static_cast<int>(kLongestDependencyRetry)) + " s");
    // The round is copied when the timer is set. If the device goes offline meanwhile,
    // followConnectivity() raises initialiseRound_, say from 0 to 1, and the old timer finds 0 and
    // does nothing, leaving the new round to its own call.
    invoke(
        [this, round = initialiseRound_] {
            if (round == initialiseRound_ && engine::device().networkReachable())
                InitialiseFirebase();
        },
        delay);
}

// First link of the remote configuration chain: defaults, fetch, activation, storing, then the
// update listener. Each link starts from the callback of the one before it. Without a network
// interface the chain ends here and the loading screen is released.
void FirebaseManager::SetRemoteConfigDefaults() {
    if (!engine::device().anyNetworkInterface()) {
        isDataLoaded = true;
        return;
    }
    engine::Ref<FirebaseManager> self(this);
    engine::backend().remoteConfig().setDefaults(kServiceDefaults, [self] {
        if (self)
            self->FetchRemoteConfig([self] {
                if (self) self->InitializeCommonDataAndStartGame();
            });
    });
}

// The callback is handed on to the activation and runs only if that stores its values. It may be
// null, as it is when a remote update starts the fetch.
void FirebaseManager::FetchRemoteConfig(std::function<void()> onFetchAndActivateSuccessful) {
    if (!app) return;
    Log::info("Fetching data...");
    if (!engine::device().anyNetworkInterface()) {
        isDataLoaded = true;
        return;
    }
    engine::Ref<FirebaseManager> self(this);
    app->remoteConfig().fetch(
        0, [self, done = std::move(onFetchAndActivateSuccessful)](TaskStatus) mutable {
            // Every end of the fetch task counts as completed, faulted and cancelled included.
            if (self) self->ActivateRetrievedRemoteConfigValues(std::move(done));
        });
}

// Judges the fetch by the status the configuration reports, not by how the task ended. After
// anything but success the preferences and tables keep what they hold, and the cached levels are
// loaded instead.
void FirebaseManager::ActivateRetrievedRemoteConfigValues(
    std::function<void()> onFetchAndActivateSuccessful) {
    engine::RemoteConfig& config = engine::backend().remoteConfig();
    if (config.lastFetchStatus() != engine::FetchStatus::Success) {
        OfflineLoadLevels();
        return;
    }
    engine::Ref<FirebaseManager> self(this);
    // Both results of the activation are ignored, so the values are stored again even when nothing
    // new was activated.
    config.activate([self, done = std::move(onFetchAndActivateSuccessful)](TaskStatus, bool) {
        if (!self) return;
        FirebaseManager& m = *self;
        Log::info("Remote data loaded and ready (last fetch time " +
                  std::to_string(engine::backend().remoteConfig().lastFetchTimeUtc()) + ").");
        // Checked again because the connection may have been lost while the activation ran.
        if (!engine::device().anyNetworkInterface()) {
            m.OfflineLoadLevels();
            return;
        }
        m.storeRemoteValues();
        m.storeRemoteTables();
        Prefs::save();
        // Set after the tables are stored: the next update() starts the content routines, which
        // work from them. A remote update passes here as well and starts those routines again.
        m.isOnboardingOver = true;
        // Subscribed once, after the first activation, so that a remote update reruns the chain.
        if (m.configListener_ == 0 && done) done();
    });
}

void FirebaseManager::storeRemoteValues() {
    const engine::RemoteConfig& config = engine::backend().remoteConfig();
    for (const RemoteValue& value : kRemoteValues)
        storeValue(value, orFallback(config.getString(std::string(value.key)), value.fallback));
    // Kept in a member because applyCountryInterval() overwrites the preference on every frame
    // once a current map is stored. This is the interval it returns to for a country and level
    // without an entry, and it replaces a starred one adopted earlier.
    defaultIslInterval = Prefs::getFloat(game::keys::InterstitialInterval, defaultIslInterval);
}

// Keeps each table as text and in parsed form. An empty text is replaced here, before parsing; a
// text that does not parse is handled by the JsonTo functions.
void FirebaseManager::storeRemoteTables() {
    const engine::RemoteConfig& config = engine::backend().remoteConfig();
    LevelVariant_str = orFallback(config.getString("LevelVariant"), kBuiltInLevelVariant);
    levelVariant = JsonToLevelVariantArr(LevelVariant_str);
    DeleteLevelFile_str = orFallback(config.getString("DeleteLevelFile"), kFallbackDeleteLevelFile);
    deleteLevelFile = JsonToDeleteLevelArr(DeleteLevelFile_str);
    DeletePrefabs_str = orFallback(config.getString("DeletePrefabs"), kBuiltInDeletePrefabs);
    deletePrefabs = JsonToDeletePrefabsArr(DeletePrefabs_str);
    MaxHiddenObjects_str =
        orFallback(config.getString("MaxHiddenObjects"), kBuiltInMaxHiddenObjects);
    maxHiddenObjects = JsonToMaxHiddenObjsArr(MaxHiddenObjects_str);
    // Keys are a country code followed by a level number, with an optional star. For "US" on level
    // 1, applyCountryInterval() looks for "US1" and then "US1*", which the built-in text sets to
    // 120.
    InterstitialIntervalByCountry_str =
        orFallback(config.getString("InterstitialIntervalByCountry"), kBuiltInCountryIntervals);
    InterstitialIntervalByCountry = JsonToCountryIntervals(InterstitialIntervalByCountry_str);
}

void FirebaseManager::InitializeCommonDataAndStartGame() {
    if (configListener_ != 0) return;
    engine::Ref<FirebaseManager> self(this);
    // The id is kept so that onDestroy() can remove the listener, and a value other than 0
    // prevents a second subscription.
    configListener_ = engine::backend().remoteConfig().addUpdateListener([self](int errorCode) {
        if (self) self->ActivateValuesOnConfigUpdate(errorCode);
    });
}

void FirebaseManager::ActivateValuesOnConfigUpdate(int errorCode) {
    if (errorCode != 0) {
        Log::error("Error occurred while listening: " + std::to_string(errorCode));
        return;
    }
    engine::Ref<FirebaseManager> self(this);
    engine::backend().remoteConfig().activate([self](TaskStatus, bool) {
        // Fetches again so that ActivateRetrievedRemoteConfigValues() stores the values and
        // tables. No callback is passed, since the listener is already subscribed.
        if (self) self->FetchRemoteConfig(nullptr);
    });
}

// Runs once from start(), which sets UserCountry to "US" beforehand, so a failed lookup leaves
// that value in place.
engine::Routine FirebaseManager::FetchCountry() {
    struct Answer {
        bool done = false;
        engine::HttpResponse response;
    };
    // Shared between the routine and the request's callback, so an answer that comes after the
    // routine has ended still writes to live memory.
    auto answer = std::make_shared<Answer>();
    engine::Http::get(
        engine::Settings::get("countryLookupUrl") + "/json",
        [answer](const engine::HttpResponse& r) {
            answer->response = r;
            // Set last, so the wait below cannot end before the response is in place.
            answer->done = true;
        },
        kCountryTimeout);
    // The raw pointer stays valid because the routine's own shared pointer outlives the wait.
    co_await engine::until([waited = answer.get()] { return waited->done; });
    const engine::HttpResponse& r = answer->response;
    // A transport error keeps its own text. An answer with a failing status and no text becomes,
    // for example, "HTTP status 503".
    std::string error =
        r.error.empty() && !r.ok() ? "HTTP status " + std::to_string(r.status) : r.error;
    if (r.ok()) {
        // A body without a usable country puts its reason into error and falls through to the log
        // line below.
        if (auto country = parseCountry(r.body, &error)) {
            UserCountry = *country;
            co_return;
        }
    }
    Log::error("Error fetching country: " + error);
}

}  // namespace FirebaseMgr
