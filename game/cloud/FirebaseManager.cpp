#include "game/cloud/FirebaseManager.h"

#include "engine/prefs/prefs.h"
#include "engine/services/app_pause.h"
#include "engine/services/device.h"
#include "game/cloud/CloudTexts.h"
#include "game/core/Keys.h"

namespace FirebaseMgr {

using engine::Prefs;
namespace keys = game::keys;

namespace {

// The interstitial defaults the ad controller reads until the remote configuration arrives.
void writeAdDefaults() {
    for (auto key : {keys::BannerAllowed, keys::InterstitialAllowed, keys::AppOpenAllowed,
                     keys::MapForBanner, keys::MapForInterstitial, keys::MapForAppOpen,
                     keys::BannerOnHomeScreen, keys::BannerOnGameScreen})
        Prefs::setInt(key, 1);
    Prefs::setFloat(keys::InterstitialInterval, 120.0f);
    Prefs::setInt(keys::ObjectsForInterstitial, 20);
    Prefs::setInt(keys::ObjectsForAppOpen, 5);
    Prefs::setInt(keys::BannerRefreshRate, 30);
}

// The initialisation waits this long after reachability is seen, seconds.
constexpr float kInitialiseDelay = 0.1f;
// The longest a new player's loading screen waits for level 1's variant, seconds.
constexpr float kFirstLevelVariantWait = 90;

}  // namespace

// None of the tables is ever absent: they start from their built-in texts.
FirebaseManager::FirebaseManager() {
    resetTablesToBuiltIn();
}

void FirebaseManager::reflect(engine::Fields& f) {
    f.field("downloadOverlay", downloadOverlay)
        .method("InitialiseFirebase", &FirebaseManager::InitialiseFirebase)
        .method("enableGame", &FirebaseManager::enableGame);
}

void FirebaseManager::awake() {
    initialDayTime = Prefs::getFloat(keys::dayLength(Prefs::getInt(keys::DayCount, 0)), 0);
    // A trip to the background records twice: the pause and the resume alike.
    pauseListener_ =
        engine::AppPause::addListener([manager = engine::Ref<FirebaseManager>(this)](bool) {
            if (manager) manager->UpdateSessionUserProperties();
        });
}

void FirebaseManager::start() {
    InterstitialIntervalByCountry_str = kBuiltInCountryIntervals;
    InterstitialIntervalByCountry = JsonToCountryIntervals(InterstitialIntervalByCountry_str);
    UserCountry = "US";
    startCoroutine(FetchCountry());
    Prefs::deleteKey(keys::FirebaseInit);
    Prefs::save();
    writeAdDefaults();
}

void FirebaseManager::update() {
    followConnectivity();
    if (isOnboardingOver) {
        isOnboardingOver = false;
        startContentRoutines();
    }
    applyCountryInterval();
}

// Leaving the network returns the chain to idle, so coming back runs it again. A device offline
// at launch, or one whose backend is down, still opens the levels it has cached.
void FirebaseManager::followConnectivity() {
    if (!engine::device().networkReachable()) {
        if (callOnce) ++initialiseRound_;
        IsEventLoggingAvailable = false;
        callOnce = false;
        dependencyFailures_ = 0;
        isDataLoaded = true;
        resetTablesToBuiltIn();
        OfflineLoadLevels();
        return;
    }
    if (!IsEventLoggingAvailable && !callOnce) {
        callOnce = true;
        invoke([this] { InitialiseFirebase(); }, kInitialiseDelay);
    }
}

void FirebaseManager::startContentRoutines() {
    if (!Prefs::hasKey(keys::StandardModeOnBoarding)) {
        startCoroutine(fetchFirstLevelVariant());
        return;
    }
    startCoroutine(DeleteOldPrefabs());
    startCoroutine(IterateThroughPrefabs());
    startCoroutine(DeleteOldLevelFiles());
    startCoroutine(IterateThroughLevels());
}

// A new player goes from the loading screen into level 1's tutorial. When level 1 is a variant,
// that is a downloaded level: the loading screen waits for its archive, and is released as well
// when the request ends without it (the menu then opens the built-in level 1) or, at the latest,
// after the wait the template iteration also allows.
engine::Routine FirebaseManager::fetchFirstLevelVariant() {
    const std::string name = levelArchiveName(1);
    if (name.empty() || name == levelEntry(1)) {
        isDataLoaded = true;
        co_return;
    }
    enableIsDataLoaded(kFirstLevelVariantWait);
    co_await loadServerLevel(1);
    isDataLoaded = true;
}

// "IN2*" applies to level 2 and, once level 2 has been played in this run, to every later level
// of that country without an entry of its own.
void FirebaseManager::applyCountryInterval() {
    if (!Prefs::hasKey(keys::CURRENT_MAP_ID)) return;
    const std::string key = UserCountry + std::to_string(Prefs::getInt(keys::CURRENT_MAP_ID, 0));
    if (auto exact = InterstitialIntervalByCountry.find(key);
        exact != InterstitialIntervalByCountry.end()) {
        Prefs::setFloat(keys::InterstitialInterval, exact->second);
    } else if (auto starred = InterstitialIntervalByCountry.find(key + "*");
               starred != InterstitialIntervalByCountry.end()) {
        Prefs::setFloat(keys::InterstitialInterval, starred->second);
        defaultIslInterval = starred->second;
    } else {
        Prefs::setFloat(keys::InterstitialInterval, defaultIslInterval);
    }
    Prefs::save();
}

void FirebaseManager::onDestroy() {
    if (instance != this) return;
    engine::AppPause::removeListener(pauseListener_);
    if (configListener_ != 0)
        engine::backend().remoteConfig().removeUpdateListener(configListener_);
    engine::backend().messaging().stop();
    UpdateSessionUserProperties();  // the application quits
}

}  // namespace FirebaseMgr
