/*
 * Drives the game's ads from one scene component: it starts the ad service once the network is
 * reachable, decides when an interstitial, rewarded or app-open ad may show, and books impressions
 * and revenue. Per-frame updates watch the network and run a countdown, while the service reports
 * back through events that load the next ad, retry or grant rewards. Two stored keys carry the
 * state between these paths, by being present or absent: CanShowInterstitial permits one
 * interstitial attempt, and AdTriggering holds app-open ads back while another full-screen ad is
 * under way. Unit ids must be filled in awake and counters read in start before the service
 * starts, because its events use both.
 */
#include "game/ads/ApplovinController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/fields.h"
#include "engine/scene/runtime.h"
#include "engine/services/app_pause.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"
#include "game/ads/RevenueText.h"
#include "game/analytics/EventLogger.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/level/hud/HudBoosters.h"
#include "game/level/hud/HudPanels.h"

namespace game {
namespace {

using engine::AdFormat;
using engine::ads;
using engine::Prefs;

// Used when the InterstitialInterval preference is absent.
constexpr float kDefaultInterval = 120;         // seconds
constexpr float kFirstCooldownDelay = 1;        // seconds after start
constexpr float kAppOpenLimitAfterClose = 6;    // seconds after an interstitial closes
constexpr float kAppOpenLimitAfterReward = 10;  // seconds after a rewarded ad grants
constexpr float kAppOpenAfterStart = 5;         // seconds of game time before any app-open ad
constexpr int kMaxRetryExponent = 6;            // retries wait at most 2^6 = 64 s
constexpr int kDefaultObjectsForAppOpen = 5;
constexpr int kHomeSceneIndex = 0;
// A stored counter is a handful of kinds; more entries than this are not ours.
constexpr size_t kMaxCounterEntries = 32;

// Seconds before the retry after `attempt` consecutive failures: 2, 4, ... 64, 64, ...
float retryDelay(int attempt) {
    // ldexp(1, n) is 2^n, so attempt 1 waits 2 s, attempt 3 waits 8 s, and attempt 7 is clamped to
    // 6 and waits 64 s. Callers raise their attempt count before asking, so the first failure
    // already waits 2 s.
    return std::ldexp(1.0f, std::clamp(attempt, 0, kMaxRetryExponent));
}

// A counter from its stored JSON; an absent or damaged one starts empty (damage is logged).
std::map<std::string, int> readCounter(std::string_view key) {
    std::map<std::string, int> counter;
    if (!Prefs::hasKey(key)) return counter;
    std::string reason;
    const auto parsed =
        engine::parseJsonText<nlohmann::json>(Prefs::getString(key, ""), 2, &reason);
    // Text that does not parse, is not an object or has too many entries is dropped whole, unlike
    // a single bad entry below.
    if (!parsed || !parsed->is_object() || parsed->size() > kMaxCounterEntries) {
        engine::Log::error("Ad counter " + std::string(key) + " is damaged; starting from empty");
        return counter;
    }
    // A bad entry is skipped and the others stay: {"b":3,"i":-1} gives only b = 3. The range check
    // is made on 64 bits before the cast to int, so a large number is skipped and not cut down to
    // a wrong count.
    for (const auto& [kind, count] : parsed->items())
        if (count.is_number_integer() && count.get<int64_t>() >= 0 &&
            count.get<int64_t>() <= INT_MAX)
            counter[kind] = static_cast<int>(count.get<int64_t>());
    return counter;
}

std::string counterText(const std::map<std::string, int>& counter) {
    // The output is an object such as {"b":3,"i":1}, the shape readCounter takes back at the next
    // start.
    return nlohmann::json(counter).dump();
}

// "b" banner, "i" interstitial, "r" rewarded, "ao" app-open; a format the game does not know
// counts as a banner.
std::string kindKey(const std::string& formatName) {
    if (formatName == "APPOPEN") return "ao";
    if (formatName == "INTER") return "i";
    if (formatName == "REWARDED") return "r";
    return "b";
}

// A handler for the service that reaches the controller only while it lives.
template <class... Args>
auto handler(ApplovinController& self, void (ApplovinController::*method)(const Args&...)) {
    // The service keeps this closure and nothing here takes it out again, so the reference is
    // tested at each call; a raw pointer would dangle once the controller is destroyed.
    return [controller = engine::Ref<ApplovinController>(&self), method](const Args&... args) {
        if (controller) (controller.get()->*method)(args...);
    };
}

}  // namespace

// The registered names are strings of their own: renaming a member does not change them, and
// whatever looks a field or method up by name depends on the string.
void ApplovinController::reflect(engine::Fields& f) {
    f.field("InterstitialCooldown", InterstitialCooldown)
        .field("IsCooldown", IsCooldown)
        .field("interstitialRetryAttempt", interstitialRetryAttempt)
        .field("preInterstitialScreen", preInterstitialScreen)
        .field("rewardedRetryAttempt", rewardedRetryAttempt)
        .field("isSDKinitialized", isSDKinitialized)
        .field("AppOpenAdUnitId", AppOpenAdUnitId)
        .field("bannerAdUnitId", bannerAdUnitId)
        .field("InterstitialAdUnitId", InterstitialAdUnitId)
        .field("RewardedAdUnitId", RewardedAdUnitId)
        .method("LoadBanner", &ApplovinController::LoadBanner)
        .method("InitializeCooldown", &ApplovinController::InitializeCooldown)
        .method("ShowInterstitialAd", &ApplovinController::ShowInterstitialAd)
        .method("ShowRewardedAd", &ApplovinController::ShowRewardedAd)
        .method("ShowMediationDebug", &ApplovinController::ShowMediationDebug)
        .method("removeAppOpenLimit", &ApplovinController::removeAppOpenLimit);
}

void ApplovinController::awake() {
    // An id that is already set wins; only an empty one takes the service's id for that format.
    auto fill = [](std::string& id, AdFormat format) {
        if (id.empty()) id = engine::AdService::unitId(format);
    };
    fill(AppOpenAdUnitId, AdFormat::AppOpen);
    fill(bannerAdUnitId, AdFormat::Banner);
    fill(InterstitialAdUnitId, AdFormat::Interstitial);
    fill(RewardedAdUnitId, AdFormat::Rewarded);
    pauseListener_ = engine::AppPause::addListener(
        [controller = engine::Ref<ApplovinController>(this)](bool paused) {
            if (controller) controller->onApplicationPause(paused);
        });
}

void ApplovinController::onDestroy() {
    engine::AppPause::removeListener(pauseListener_);
}

void ApplovinController::start() {
    // Permission does not carry over from an earlier run; it has to be earned by the countdown or
    // given by permitFirstInGameInterstitial.
    Prefs::deleteKey(keys::CanShowInterstitial);
    // No ad is on screen at launch, whatever the last run left behind.
    Prefs::deleteKey(keys::AdTriggering);
    // countImpression writes each map back whole, so without this load the first impression of a
    // run would replace the stored counts with a count of one.
    adsCountByMap1 = readCounter(keys::mapAds(1));
    adsCountByMap2 = readCounter(keys::mapAds(2));
    adsCountByMap3 = readCounter(keys::mapAds(3));
    adsCountTotal = readCounter(keys::TOTAL_ADS);
    // With the default interval and nothing restarting the countdown, the first permission comes
    // about 121 s after start: this 1 s delay, then 120 s.
    invoke([this] { InitializeCooldown(); }, kFirstCooldownDelay);
}

void ApplovinController::update() {
    // The flag follows the network, not just the first start: losing the connection clears it, so
    // each return of the network runs startService again. Everything startService calls must
    // therefore stand being repeated.
    if (!Is_Internet_Available()) {
        isSDKinitialized = false;
    } else if (!isSDKinitialized) {
        isSDKinitialized = true;
        startService();
    }
    // The countdown runs offline too, so time without a network still counts towards the next
    // interstitial.
    runCountdown();
}

bool ApplovinController::Is_Internet_Available() {
    return engine::device().networkReachable();
}

// --- starting the service ---

void ApplovinController::startService() {
    // The key is set before initialize. Banner and interstitials each have a preference that turns
    // them off, taken as on when absent; rewarded ads have no such switch. Their handlers are
    // added right here, while those for app-open ads wait for the initialize callback.
    ads().setServiceKey(engine::Settings::get("adServiceKey"));
    ads().initialize([controller = engine::Ref<ApplovinController>(this)] {
        if (controller) controller->registerAppOpenHandlers();
    });
    if (Prefs::getInt(keys::BannerAllowed, 1) == 1) createBanner();
    if (Prefs::getInt(keys::InterstitialAllowed, 1) == 1) setUpInterstitials();
    setUpRewarded();
}

void ApplovinController::registerRevenueHandler(AdFormat format) {
    ads().events(format).revenuePaid.add(handler(*this, &ApplovinController::OnAdRevenuePaidEvent));
}

void ApplovinController::createBanner() {
    // The flag covers only the handler: a reconnect creates and configures the banner again, but a
    // second revenue handler would book each payment twice.
    if (!bannerHandlersAdded_) {
        bannerHandlersAdded_ = true;
        registerRevenueHandler(AdFormat::Banner);
    }
    ads().createBanner(bannerAdUnitId);
    ads().setBannerPlacement(bannerAdUnitId, "Banner");
    ads().setBannerExtraParameter(bannerAdUnitId, "adaptive_banner",
                                  Prefs::getString(keys::AdaptiveBanner, "true"));
    // Written as a whole number by older configurations, as text by newer ones.
    const std::string refresh = Prefs::getString(keys::BannerRefreshRate, "");
    // With neither form stored, the service is given "30".
    ads().setBannerExtraParameter(
        bannerAdUnitId, "ad_refresh_seconds",
        !refresh.empty() ? refresh : std::to_string(Prefs::getInt(keys::BannerRefreshRate, 30)));
}

void ApplovinController::setUpInterstitials() {
    // Handlers go in once and before the load, so its result finds them in place. Added twice,
    // they would answer one failed load with two attempts counted and two retries scheduled, after
    // 2 s and 4 s.
    if (!interstitialHandlersAdded_) {
        interstitialHandlersAdded_ = true;
        auto& events = ads().events(AdFormat::Interstitial);
        events.loaded.add(handler(*this, &ApplovinController::OnInterstitialLoadedEvent));
        events.loadFailed.add(handler(*this, &ApplovinController::OnInterstitialLoadFailedEvent));
        events.displayed.add(handler(*this, &ApplovinController::OnInterstitialDisplayedEvent));
        events.displayFailed.add(
            handler(*this, &ApplovinController::OnInterstitialAdFailedToDisplayEvent));
        events.clicked.add(handler(*this, &ApplovinController::OnInterstitialClickedEvent));
        events.hidden.add(handler(*this, &ApplovinController::OnInterstitialHiddenEvent));
        registerRevenueHandler(AdFormat::Interstitial);
    }
    LoadInterstitial();
}

void ApplovinController::setUpRewarded() {
    // Registering once matters most here: a second rewardReceived handler would grant the same
    // reward twice.
    if (!rewardedHandlersAdded_) {
        rewardedHandlersAdded_ = true;
        auto& events = ads().events(AdFormat::Rewarded);
        events.loaded.add(handler(*this, &ApplovinController::OnRewardedAdLoadedEvent));
        events.loadFailed.add(handler(*this, &ApplovinController::OnRewardedAdLoadFailedEvent));
        events.displayed.add(handler(*this, &ApplovinController::OnRewardedAdDisplayedEvent));
        events.displayFailed.add(
            handler(*this, &ApplovinController::OnRewardedAdFailedToDisplayEvent));
        events.clicked.add(handler(*this, &ApplovinController::OnRewardedAdClickedEvent));
        events.hidden.add(handler(*this, &ApplovinController::OnRewardedAdHiddenEvent));
        events.rewardReceived.add(
            handler(*this, &ApplovinController::OnRewardedAdReceivedRewardEvent));
        registerRevenueHandler(AdFormat::Rewarded);
    }
    LoadRewardedAd();
}

void ApplovinController::registerAppOpenHandlers() {
    // The initialize callback can come again after a reconnect, so repeats end here. No app-open
    // ad is loaded at this point; the first load comes from ShowAppOpenAdIfReady when it finds
    // none ready.
    if (appOpenHandlersAdded_) return;
    appOpenHandlersAdded_ = true;
    ads()
        .events(AdFormat::AppOpen)
        .hidden.add(handler(*this, &ApplovinController::OnAppOpenDismissedEvent));
    registerRevenueHandler(AdFormat::AppOpen);
}

// --- the banner ---

void ApplovinController::LoadBanner() {
    const engine::Scene* scene = engine::Runtime::current().scenes().activeScene();
    // Without an active scene the game-screen preference applies.
    const bool home = scene && scene->buildIndex == kHomeSceneIndex;
    if (Prefs::getInt(home ? keys::BannerOnHomeScreen : keys::BannerOnGameScreen, 1) != 1) {
        DestroyBannerAd();
        return;
    }
    // Below the required level the banner is neither shown nor hidden but stays as it was.
    if (Prefs::getInt(keys::CurrentLevel, 0) >= Prefs::getInt(keys::MapForBanner, 0))
        RequestBannerAd();
}

void ApplovinController::RequestBannerAd() {
    if (Prefs::getInt(keys::BannerAllowed, 1) == 1) ads().showBanner(bannerAdUnitId);
}

void ApplovinController::DestroyBannerAd() {
    // This only hides the banner, so RequestBannerAd can bring it back; DestroyBannerAd1 removes
    // it, and then createBanner has to make it anew.
    ads().hideBanner(bannerAdUnitId);
}

void ApplovinController::DestroyBannerAd1() {
    ads().destroyBanner(bannerAdUnitId);
}

// --- interstitials ---

void ApplovinController::runCountdown() {
    if (!IsCooldown) return;
    // The frame that takes the time to zero or below still returns, so permission follows one
    // frame later: with 0.01 s left and a 0.016 s frame, the value becomes -0.006 and the next
    // update sets the key.
    if (InterstitialCooldown > 0) {
        InterstitialCooldown -= engine::Time::deltaTime();
        return;
    }
    Prefs::setInt(keys::CanShowInterstitial, 1);
    InterstitialCooldown = Prefs::getFloat(keys::InterstitialInterval, kDefaultInterval);
    // Stopping here makes it one grant per countdown; the next needs restartCountdown.
    IsCooldown = false;
}

void ApplovinController::restartCountdown() {
    // Restarting does not withdraw a permission already given; a caller that wants that must
    // delete the key itself, as ShowRewardedAd does. A changed interval preference takes effect
    // from here on.
    IsCooldown = true;
    InterstitialCooldown = Prefs::getFloat(keys::InterstitialInterval, kDefaultInterval);
}

void ApplovinController::InitializeCooldown() {
    restartCountdown();
}

void ApplovinController::ShowInterstitialAd(const std::string& ADType) {
    if (!Prefs::hasKey(keys::CanShowInterstitial)) return;
    // The permission is used up before the remaining checks, so one grant covers one attempt
    // whether or not an ad appears.
    Prefs::deleteKey(keys::CanShowInterstitial);
    if (Prefs::getInt(keys::InterstitialAllowed, 1) != 1) return;
    if (Prefs::getInt(keys::TOTAL_OBJECTS, 0) <
        Prefs::getInt(keys::ObjectsForInterstitial, keys::defaults::objectsForInterstitial))
        return;
    // Both keys are written before show: the hold must be in force when the ad pauses and resumes
    // the app, and the later events read the placement from the preferences.
    Prefs::setInt(keys::AdTriggering, 1);
    Prefs::setString(keys::InstPlacementName, ADType);
    Prefs::save();
    // Once this key exists, permitFirstInGameInterstitial does nothing more.
    if (ADType == "In-game" && !Prefs::hasKey(keys::FirstInterstitial))
        Prefs::setInt(keys::FirstInterstitial, 1);
    if (ads().isReady(AdFormat::Interstitial, InterstitialAdUnitId))
        ads().show(AdFormat::Interstitial, InterstitialAdUnitId, ADType);
    else
        removeAppOpenLimit();  // nothing shows, so nothing holds the app-open ads back
}

void ApplovinController::permitFirstInGameInterstitial() {
    // Lets the first in-game interstitial skip the countdown. This can repeat until an "In-game"
    // attempt sets FirstInterstitial, which nothing in this class deletes.
    if (Prefs::hasKey(keys::FirstInterstitial)) return;
    Prefs::setInt(keys::CanShowInterstitial, 1);
    Prefs::save();
}

bool ApplovinController::interstitialPermitted() {
    return Prefs::hasKey(keys::CanShowInterstitial);
}

void ApplovinController::LoadInterstitial() {
    ads().load(AdFormat::Interstitial, InterstitialAdUnitId);
}

void ApplovinController::applyFirstInterstitialRule() {
    // The placement is the one ShowInterstitialAd last stored, not one taken from the event, so it
    // can also date from an earlier run.
    if (Prefs::getString(keys::InstPlacementName, "") == "In-game" &&
        !Prefs::hasKey(keys::FirstInterstitial))
        Prefs::setInt(keys::FirstInterstitial, 1);
}

void ApplovinController::OnInterstitialLoadedEvent(const std::string&, const engine::AdInfo&) {
    // A success ends the run of failures, so the next failure waits 2 s again.
    interstitialRetryAttempt = 0;
    if (preInterstitialScreen && preInterstitialScreen->activeSelf())
        preInterstitialScreen->setActive(false);
}

void ApplovinController::OnInterstitialLoadFailedEvent(const std::string&, const engine::AdError&) {
    interstitialRetryAttempt = addClamped(interstitialRetryAttempt, 1);
    invoke([this] { LoadInterstitial(); }, retryDelay(interstitialRetryAttempt));
    // Each failure starts the interval over. Since retries wait at most 64 s, repeated quick
    // failures keep a 120 s countdown from running out.
    restartCountdown();
    applyFirstInterstitialRule();
}

void ApplovinController::OnInterstitialAdFailedToDisplayEvent(const std::string&,
                                                              const engine::AdError&,
                                                              const engine::AdInfo&) {
    // Nothing came on screen, so the hold ends at once and not after the delay used for a closed
    // ad.
    removeAppOpenLimit();
    restartCountdown();
    LoadInterstitial();
    applyFirstInterstitialRule();
}

void ApplovinController::OnInterstitialHiddenEvent(const std::string&, const engine::AdInfo&) {
    // The hold outlasts the ad by 6 s so that the app's return from it does not bring up an
    // app-open ad straight away. The new interval is counted from closing, not from showing.
    invoke([this] { removeAppOpenLimit(); }, kAppOpenLimitAfterClose);
    restartCountdown();
    LoadInterstitial();
    applyFirstInterstitialRule();
}

void ApplovinController::OnInterstitialDisplayedEvent(const std::string&, const engine::AdInfo&) {}

void ApplovinController::OnInterstitialClickedEvent(const std::string&, const engine::AdInfo&) {}

// --- app-open ads ---

void ApplovinController::onApplicationPause(bool paused) {
    // A resume in the first 5 s is ignored, which keeps the launch itself from bringing up an ad.
    if (!paused && engine::Time::time() > kAppOpenAfterStart) ShowAppOpenAdIfReady();
}

void ApplovinController::ShowAppOpenAdIfReady() {
    // The hold is tested first, then level and object count. With no preferences stored, level 0
    // passes because the required level is also 0, but 0 objects is under 5 and stops the ad.
    if (Prefs::hasKey(keys::AdTriggering)) return;
    if (Prefs::getInt(keys::CurrentLevel, 0) < Prefs::getInt(keys::MapForAppOpen, 0)) return;
    if (Prefs::getInt(keys::TOTAL_OBJECTS, 0) <
        Prefs::getInt(keys::ObjectsForAppOpen, kDefaultObjectsForAppOpen))
        return;
    // If no ad is ready, this resume only requests one, for a later resume to show.
    if (ads().isReady(AdFormat::AppOpen, AppOpenAdUnitId))
        ads().show(AdFormat::AppOpen, AppOpenAdUnitId);
    else
        LoadAppOpenAd();
}

void ApplovinController::LoadAppOpenAd() {
    ads().load(AdFormat::AppOpen, AppOpenAdUnitId);
}

void ApplovinController::OnAppOpenDismissedEvent(const std::string&, const engine::AdInfo&) {
    if (Prefs::getInt(keys::AppOpenAllowed, 1) == 1) LoadAppOpenAd();
}

void ApplovinController::removeAppOpenLimit() {
    // Delayed calls and direct ones may both arrive for the same ad; with the key already gone,
    // nothing happens.
    if (Prefs::hasKey(keys::AdTriggering)) Prefs::deleteKey(keys::AdTriggering);
}

// --- rewarded ads ---

void ApplovinController::ShowRewardedAd(const std::string& placementName) {
    if (!Is_Internet_Available()) return;
    // grantReward reads this name when the reward arrives, so it must be stored before the ad is
    // shown, and without the "_Rewarded" suffix that the service gets.
    Prefs::setString(keys::RewardedAdType, placementName);
    // No interstitial right after a rewarded ad: a full interval first.
    Prefs::deleteKey(keys::CanShowInterstitial);
    restartCountdown();
    Prefs::setInt(keys::AdTriggering, 1);
    // Cleared for each show; left true from an earlier reward, it would make
    // OnRewardedAdHiddenEvent skip lifting the hold when this ad is closed early.
    rewardGrantedThisShow_ = false;
    if (ads().isReady(AdFormat::Rewarded, RewardedAdUnitId))
        ads().show(AdFormat::Rewarded, RewardedAdUnitId, placementName + "_Rewarded");
    else
        removeAppOpenLimit();
}

void ApplovinController::LoadRewardedAd() {
    ads().load(AdFormat::Rewarded, RewardedAdUnitId);
}

void ApplovinController::OnRewardedAdLoadedEvent(const std::string&, const engine::AdInfo&) {
    rewardedRetryAttempt = 0;
}

void ApplovinController::OnRewardedAdLoadFailedEvent(const std::string&, const engine::AdError&) {
    rewardedRetryAttempt = addClamped(rewardedRetryAttempt, 1);
    // Same waits as for interstitials, but the interstitial countdown is left alone.
    invoke([this] { LoadRewardedAd(); }, retryDelay(rewardedRetryAttempt));
}

void ApplovinController::OnRewardedAdDisplayedEvent(const std::string&, const engine::AdInfo&) {
    // Counts ads displayed, including those closed before their reward.
    Prefs::setInt(keys::RwdAdSeen, addClamped(Prefs::getInt(keys::RwdAdSeen, 0), 1));
}

void ApplovinController::OnRewardedAdFailedToDisplayEvent(const std::string&,
                                                          const engine::AdError&,
                                                          const engine::AdInfo&) {
    removeAppOpenLimit();
    LoadRewardedAd();
}

void ApplovinController::OnRewardedAdClickedEvent(const std::string&, const engine::AdInfo&) {}

// Closed before its reward, the ad frees the app-open ads as a closed interstitial does; a
// granted reward has set its own, longer limit.
void ApplovinController::OnRewardedAdHiddenEvent(const std::string&, const engine::AdInfo&) {
    if (!rewardGrantedThisShow_) invoke([this] { removeAppOpenLimit(); }, kAppOpenLimitAfterClose);
    LoadRewardedAd();
}

void ApplovinController::OnRewardedAdReceivedRewardEvent(const std::string&,
                                                         const engine::AdReward&,
                                                         const engine::AdInfo&) {
    rewardGrantedThisShow_ = true;
    // The 10 s run from the reward, not from the moment the ad is closed.
    invoke([this] { removeAppOpenLimit(); }, kAppOpenLimitAfterReward);
    grantReward();
}

void ApplovinController::grantReward() {
    const std::string kind = Prefs::getString(keys::RewardedAdType, "");
    // The stored name decides what is given: "WinReward2x" goes to the win panel, and any other
    // name must equal a booster's name. An unknown name, or a HUD that is not there, gives
    // nothing.
    if (kind.empty()) return;
    if (kind == "WinReward2x") {
        if (HudPanels* panels = HudPanels::current()) panels->WinRewardWatched();
        return;
    }
    HudBoosters* boosters = HudBoosters::current();
    for (BoosterKind booster : {BoosterKind::Magnet, BoosterKind::Compass, BoosterKind::Magnifier})
        if (boosters && kind == boosterName(booster)) boosters->adRewardGranted(booster);
}

void ApplovinController::ShowMediationDebug() {
    ads().showMediationDebugger();
}

// --- impressions and revenue ---

void ApplovinController::OnAdRevenuePaidEvent(const std::string& adUnitId,
                                              const engine::AdInfo& info) {
    // The order matters: the new count is stored before the properties are refreshed and the event
    // is logged, and the refresh is repeated once the revenue sum is stored too.
    countImpression(kindKey(info.formatName));
    updateUserProperties();
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->AdWatchedEvent(revenueText(info.revenue), info.formatName,
                               revenuePlacement(adUnitId, info), info.networkName,
                               info.waterfallName);
    addRevenue(info.revenue);
    updateUserProperties();
}

void ApplovinController::updateUserProperties() {
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->UpdateUserProperties();
}

std::string ApplovinController::revenuePlacement(const std::string& adUnitId,
                                                 const engine::AdInfo& info) const {
    // Ids are compared in this order, so the first match decides. App-open ads and banners report
    // a fixed name, full-screen ads the placement in the event, and an unknown id an empty text.
    if (adUnitId == AppOpenAdUnitId) return "App_Open";
    if (adUnitId == bannerAdUnitId) return "Banner";
    if (adUnitId == InterstitialAdUnitId || adUnitId == RewardedAdUnitId) return info.placement;
    return "";
}

void ApplovinController::countImpression(const std::string& kind) {
    const int level =
        Prefs::hasKey(keys::CURRENT_MAP_ID) ? Prefs::getInt(keys::CURRENT_MAP_ID, 0) : 0;
    std::map<std::string, int>* perLevel[] = {&adsCountByMap1, &adsCountByMap2, &adsCountByMap3};
    // Maps 1 to 3 have counters of their own, so map 2 uses perLevel[1]. With no map stored the
    // level is 0, and that impression, like one on map 4, goes into the total only.
    if (level >= 1 && level <= 3) {
        auto& counter = *perLevel[level - 1];
        // Indexing creates a missing kind at 0, so its first impression stores 1.
        counter[kind] = addClamped(counter[kind], 1);
        Prefs::setString(keys::mapAds(level), counterText(counter));
    }
    adsCountTotal[kind] = addClamped(adsCountTotal[kind], 1);
    Prefs::setString(keys::TOTAL_ADS, counterText(adsCountTotal));
    Prefs::save();
}

void ApplovinController::addRevenue(double revenue) {
    const std::string stored = Prefs::getString(keys::ADS_REVENUE, "0");
    char* end = nullptr;
    double sum = std::strtod(stored.c_str(), &end);
    // The whole text must be a finite number: an empty text, "1.5x" or "inf" restarts the sum at
    // 0. With "0.5" stored, a payment of 0.25 makes it 0.75.
    if (end == stored.c_str() || *end != '\0' || !std::isfinite(sum)) sum = 0;
    // A payment that is not finite is left out, since adding it would spoil the whole sum.
    if (std::isfinite(revenue)) sum += revenue;
    Prefs::setString(keys::ADS_REVENUE, revenueText(sum));
    Prefs::save();
}

}  // namespace game
