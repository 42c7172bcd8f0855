/*
 * Simulates an ad service inside the frame loop: units load on timers, full-screen ads open and
 * close through the views, and what happens is reported as queued notifications. The state sits in
 * one AdsState per context, which the AdService methods and the frame functions share. Calls such
 * as load() or show() change a unit's state at once but only queue their events. Each frame
 * adsFrame() advances the load, retry and refresh timers, then the rewarded countdown, then runs
 * the queue, and last redraws the debugger. A full-screen unit must be loaded to Ready before
 * show() accepts it, and loaded again after it closes.
 */
#include "engine/services/ads.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/modules.h"
#include "engine/scene/runtime.h"
#include "engine/services/ads_views.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

constexpr std::array kFormats = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                 AdFormat::AppOpen};

struct FormatFacts {
    const char* name;
    const char* unitSetting;
    const char* houseUnitId;  // the house test unit, in the account's form
    const char* title;        // what the full-screen ad says
};
// Indexed by the value of AdFormat, so the rows must keep the enum's order. The banner's title is
// empty because a banner never opens the full-screen view.
constexpr FormatFacts kFacts[] = {
    {"BANNER", "bannerAdUnitId", "0000000000000001", ""},
    {"INTER", "interstitialAdUnitId", "0000000000000002", "House ad"},
    {"REWARDED", "rewardedAdUnitId", "0000000000000003", "Rewarded house ad"},
    {"APPOPEN", "appOpenAdUnitId", "0000000000000004", "Welcome back! House ad"},
};
const FormatFacts& facts(AdFormat format) {
    return kFacts[static_cast<size_t>(format)];
}

constexpr size_t kServiceKeyLength = 86;
constexpr size_t kUnitIdLength = 16;
constexpr const char* kNetworkName = "House";
constexpr const char* kWaterfallName = "House Waterfall";
constexpr int kNoFillCode = 204;
constexpr int kNotReadyCode = -24;
constexpr int kAlreadyShowingCode = -23;
constexpr float kBannerRetrySeconds = 30;
// A shown banner loads a new ad every "ad_refresh_seconds" (its extra parameter), within these.
constexpr float kDefaultRefreshSeconds = 30;
constexpr float kMinRefreshSeconds = 10;
constexpr float kMaxRefreshSeconds = 3600;
// A handler may show or load again; rounds of delivery within one frame are capped so that a
// handler answering every notification with another cannot hold the frame.
constexpr int kMaxDeliveryRounds = 16;

// A format and an id together identify a unit, so one id used under two formats gives two
// independent units. A unit is created by its first load or banner set-up call, and only
// destroyBanner() removes one.
struct Unit {
    AdFormat format = AdFormat::Banner;
    std::string id;
    AdUnitState state = AdUnitState::NotLoaded;
    float secondsLeft = 0;  // of the load, or of the banner's wait before it tries again
    std::string placement;  // the banner's
    std::map<std::string, std::string> extras;
    bool visible = false;         // the banner only: shown by the game
    bool hasAd = false;           // the banner only: a load has filled, so there is an ad to draw
    bool impressionPaid = false;  // the banner's current load has been paid for
    float refreshLeft = 0;        // seconds until a shown banner loads its next ad
};

// The full-screen ad on screen. It keeps copies of the unit's id and placement rather than a
// pointer, since units can move in memory whenever the vector grows or a banner is erased.
struct Showing {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string placement;
    float countdownLeft = 0;
    bool rewardGranted = false;
};

struct AdsState {
    std::string serviceKey;
    bool initialized = false;
    std::array<AdEvents, kFormats.size()> events;
    std::vector<Unit> units;  // in the order of first use
    // At most one full-screen ad at a time, whatever its format; empty while none is open.
    std::optional<Showing> showing;
    std::vector<std::function<void()>> pending;
    bool debuggerShown = false;
    HouseAdViews views;
};
AdsState& adsState() {
    return Context::current().get<AdsState>();
}

// A missing key, or a value that is not a JSON number, gives the fallback; a number outside the
// range is pulled to the nearest end. With adFillRate, the string "50" gives 100, the number 250
// gives 100 and -5 gives 0.
double numberSetting(const char* key, double fallback, double low, double high) {
    const auto& all = Settings::all();
    auto it = all.find(key);
    if (it == all.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}
double fillRatePercent() {
    return numberSetting("adFillRate", 100, 0, 100);
}
float loadLatency() {
    return static_cast<float>(numberSetting("adLoadLatency", 0.5, 0, 60));
}
float rewardedCountdown() {
    return static_cast<float>(numberSetting("adRewardedCountdown", 15, 0, 600));
}
double revenuePerImpression() {
    return numberSetting("adRevenuePerImpression", 0.0015, 0, 1000);
}

// The random draw is made only for a rate strictly between the ends, so fill rates of 0 and 100
// leave the device's random sequence untouched.
bool loadFills() {
    // A rate of 25 fills when the draw is 10 and fails when it is 60.
    const double rate = fillRatePercent();
    if (rate >= 100) return true;
    if (rate <= 0) return false;
    return device().range(0.0f, 100.0f) < rate;
}

// True for empty text as well, so checkSettings() handles the empty setting before it asks.
bool allOf(const std::string& text, bool (*allowed)(char)) {
    return std::all_of(text.begin(), text.end(), allowed);
}
bool keyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool lowerHexChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The pointer is good only until a unit is added or a banner destroyed; look it up again after
// either.
Unit* findUnit(AdFormat format, const std::string& id) {
    for (Unit& unit : adsState().units)
        if (unit.format == format && unit.id == id) return &unit;
    return nullptr;
}
// Creates the unit on first use, in the NotLoaded state. This lets a banner's placement and extra
// parameters be set before createBanner(), which still finds the unit NotLoaded and starts its
// load. Adding a unit may move the others, so don't keep a reference across a second call.
Unit& unitFor(AdFormat format, const std::string& id) {
    if (Unit* unit = findUnit(format, id)) return *unit;
    Unit& unit = adsState().units.emplace_back();
    unit.format = format;
    unit.id = id;
    return unit;
}

// Reads the revenue setting at each call, so a changed setting applies from the next notification
// built.
AdInfo infoOf(AdFormat format, const std::string& unitId, const std::string& placement) {
    return {unitId,       facts(format).name, placement,
            kNetworkName, kWaterfallName,     revenuePerImpression()};
}

// Notifications run later, when units may have moved or gone. They must capture ids and infos by
// value; only the AdEvents entries, which sit in a fixed array, are captured by reference.
void queue(std::function<void()> notification) {
    adsState().pending.push_back(std::move(notification));
}

// Also used for a banner's refresh and retry, so it leaves hasAd alone: the previous ad stays
// drawn while the next one loads. Clearing impressionPaid lets the new ad earn its own payment.
void startLoad(Unit& unit) {
    unit.state = AdUnitState::Loading;
    unit.secondsLeft = loadLatency();
    unit.impressionPaid = false;
}

// Reads the leading number of the parameter. "45" gives 45, "5" is raised to 10 and "9999" is
// lowered to 3600; text without a number, or one that is not finite, gives 30.
float refreshSeconds(const Unit& unit) {
    auto it = unit.extras.find("ad_refresh_seconds");
    if (it == unit.extras.end()) return kDefaultRefreshSeconds;
    char* end = nullptr;
    const double seconds = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || !std::isfinite(seconds)) return kDefaultRefreshSeconds;
    return static_cast<float>(std::clamp<double>(seconds, kMinRefreshSeconds, kMaxRefreshSeconds));
}

// A banner shown before any of its loads filled is an empty space, as a mediation banner is.
bool drawsBanner(const Unit& unit) {
    return unit.format == AdFormat::Banner && unit.visible && unit.hasAd;
}

void refreshBannerView();

// Pays once per load, when the banner is both filled and shown. Both finishLoad() and showBanner()
// call it, so whichever comes second does the paying, and hiding and showing the same ad again
// pays nothing more. Paying also starts the refresh countdown.
void payBannerImpression(Unit& unit) {
    if (unit.state != AdUnitState::Ready || !unit.visible || unit.impressionPaid) return;
    unit.impressionPaid = true;
    unit.refreshLeft = refreshSeconds(unit);
    const AdInfo info = infoOf(unit.format, unit.id, unit.placement);
    queue([info] { ads().events(AdFormat::Banner).revenuePaid.emit(info.adUnitId, info); });
}

// Ends a load either way. It only queues events, so no handler can add or remove units while
// advanceUnits() is still looping over them.
void finishLoad(Unit& unit) {
    AdEvents& events = ads().events(unit.format);
    const std::string id = unit.id;
    if (loadFills()) {
        unit.state = AdUnitState::Ready;
        const AdInfo info = infoOf(unit.format, id, unit.placement);
        // Queued before the banner's payment below, so handlers hear of the load before its
        // revenue.
        queue([&events, id, info] { events.loaded.emit(id, info); });
        if (unit.format == AdFormat::Banner) {
            unit.hasAd = true;
            payBannerImpression(unit);
            refreshBannerView();
        }
        return;
    }
    // For a banner that filled earlier, hasAd stays true, so a failed refresh leaves the old ad on
    // screen.
    unit.state = AdUnitState::LoadFailed;
    // The banner tries again on its own, as mediation banners do; the others wait for a load.
    if (unit.format == AdFormat::Banner) unit.secondsLeft = kBannerRetrySeconds;
    const AdError error{kNoFillCode, "No fill"};
    queue([&events, id, error] { events.loadFailed.emit(id, error); });
}

// A shown banner that has been paid for loads its next ad when its refresh time is up; it stays
// on screen meanwhile.
void refreshBanner(Unit& unit, float dt) {
    // The countdown stands still while the banner is hidden and goes on from where it was once it
    // is shown again.
    if (unit.state != AdUnitState::Ready || !unit.visible || !unit.impressionPaid) return;
    unit.refreshLeft -= dt;
    if (unit.refreshLeft <= 0) startLoad(unit);
}

// Counts down each running load and each failed banner's wait. With a latency of 0.5 and frames of
// 0.2 s, secondsLeft goes 0.3, 0.1, -0.1 and the load ends on the third frame; the excess is not
// carried over. A failed full-screen unit has no timer and is skipped.
void advanceUnits(float dt) {
    for (Unit& unit : adsState().units) {
        if (unit.format == AdFormat::Banner) refreshBanner(unit, dt);
        const bool waiting =
            unit.state == AdUnitState::Loading ||
            (unit.format == AdFormat::Banner && unit.state == AdUnitState::LoadFailed);
        if (!waiting) continue;
        unit.secondsLeft -= dt;
        if (unit.secondsLeft > 0) continue;
        if (unit.state == AdUnitState::Loading)
            finishLoad(unit);
        else
            startLoad(unit);
    }
}

std::string countdownText(const Showing& showing) {
    if (showing.format != AdFormat::Rewarded) return "Close the ad to return to the game";
    if (showing.rewardGranted) return "Reward granted! You can close the ad";
    // Rounded up, so 14.2 shows as 15 and 0.3 as 1, and the text does not reach 0 while there is
    // still time to watch.
    const int seconds = static_cast<int>(std::ceil(showing.countdownLeft));
    return "Watch to the end for your reward: " + std::to_string(seconds) + " s";
}

// Grants the reward once: rewardGranted is set in the same step that queues the event, and later
// frames return at the top. The ad stays open afterwards until it is closed.
void advanceCountdown(float dt) {
    auto& showing = adsState().showing;
    if (!showing || showing->format != AdFormat::Rewarded || showing->rewardGranted) return;
    showing->countdownLeft = std::max(0.0f, showing->countdownLeft - dt);
    if (showing->countdownLeft <= 0) {
        showing->rewardGranted = true;
        const AdInfo info = infoOf(showing->format, showing->unitId, showing->placement);
        queue([info] {
            ads()
                .events(AdFormat::Rewarded)
                .rewardReceived.emit(info.adUnitId, AdReward{"reward", 1}, info);
        });
    }
    // Set after the grant, so the frame that ends the countdown already shows the reward text.
    adsState().views.setFullScreenStatus(countdownText(*showing));
}

void closeFullScreen() {
    auto& showing = adsState().showing;
    if (!showing) return;
    // Everything needed from the showing ad, here and for the events below, must be read before
    // reset() empties it.
    const AdInfo info = infoOf(showing->format, showing->unitId, showing->placement);
    // The ad is used up: the unit goes back to NotLoaded, and isReady() stays false until a new
    // load fills.
    if (Unit* unit = findUnit(showing->format, showing->unitId))
        unit->state = AdUnitState::NotLoaded;
    AdEvents& events = ads().events(showing->format);
    showing.reset();
    adsState().views.closeFullScreen();
    queue([&events, info] { events.hidden.emit(info.adUnitId, info); });
}

// A rewarded ad closed before its countdown ends grants nothing, so its close asks first.
bool closeLosesReward() {
    const auto& showing = adsState().showing;
    return showing && showing->format == AdFormat::Rewarded && !showing->rewardGranted &&
           showing->countdownLeft > 0;
}

// Only reports the click; the ad stays open and the countdown runs on.
void clickFullScreen() {
    const auto& showing = adsState().showing;
    if (!showing) return;
    const AdInfo info = infoOf(showing->format, showing->unitId, showing->placement);
    AdEvents& events = ads().events(showing->format);
    queue([&events, info] { events.clicked.emit(info.adUnitId, info); });
}

// All banner units share one view, so a click is credited to the first drawn unit in order of
// first use, and to that one alone.
void clickBanner() {
    for (const Unit& unit : adsState().units) {
        if (!drawsBanner(unit)) continue;
        const AdInfo info = infoOf(unit.format, unit.id, unit.placement);
        queue([info] { ads().events(AdFormat::Banner).clicked.emit(info.adUnitId, info); });
        return;
    }
}

// Works the visibility out afresh from all units, so hiding or destroying one banner leaves the
// view up while another still has an ad to draw. Call it after any change to visible, hasAd or the
// list of units.
void refreshBannerView() {
    bool visible = false;
    for (const Unit& unit : adsState().units) visible = visible || drawsBanner(unit);
    adsState().views.setBannerVisible(visible, clickBanner);
}

std::string debuggerListing() {
    std::string text = std::string("Service: ") +
                       (adsState().initialized ? "started" : "not started") +
                       (adsState().serviceKey.empty() ? ", house test key" : ", account key");
    for (const AdUnitStatus& unit : ads().unitStatuses()) {
        text += "\n" + std::string(adFormatName(unit.format)) + "   " + unit.adUnitId + "   " +
                adUnitStateName(unit.state);
        if (unit.format == AdFormat::Banner) text += unit.bannerVisible ? ", shown" : ", hidden";
    }
    if (adsState().units.empty()) text += "\nNo ad units yet";
    return text;
}

void refreshDebugger() {
    if (!adsState().debuggerShown) return;
    adsState().views.setDebugger(true, debuggerListing(), [] { ads().hideMediationDebugger(); });
}

// Runs the queue in rounds. A handler that calls show() in round one gets its displayed event in
// round two of the same frame; whatever is still queued after the last round waits for the next
// frame.
void deliverPending() {
    for (int round = 0; round < kMaxDeliveryRounds && !adsState().pending.empty(); ++round) {
        // Taken out of the state first, because handlers push to pending and would otherwise
        // change the vector being looped over.
        auto batch = std::move(adsState().pending);
        adsState().pending.clear();
        for (auto& notification : batch) notification();
    }
}

// The order matters: a load or countdown that ends in this frame is announced in this frame, and
// the debugger then lists the state the handlers left behind.
void adsFrame(float dt) {
    advanceUnits(dt);
    advanceCountdown(dt);
    deliverPending();
    refreshDebugger();
}

}  // namespace

const Module adsModule{
    "ad service", nullptr, [](Runtime& rt) {
        // A notification queued after this step has run waits for the next frame's step.
        rt.installSystem(FrameStep::Ads, [](Runtime& r) { adsFrame(r.clock().unscaledDeltaTime); });
    }};

const char* adFormatName(AdFormat format) {
    return facts(format).name;
}

const char* adUnitStateName(AdUnitState unitState) {
    switch (unitState) {
        case AdUnitState::NotLoaded:
            return "not loaded";
        case AdUnitState::Loading:
            return "loading";
        case AdUnitState::Ready:
            return "ready";
        case AdUnitState::Showing:
            return "showing";
        case AdUnitState::LoadFailed:
            return "load failed";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new state has no name here.
    return "?";
}

AdService& ads() {
    return Context::current().get<AdService>();
}

// Stops at the first bad setting and writes to *error without a check, so error must not be null.
bool AdService::checkSettings(std::string* error) {
    const std::string key = Settings::get("adServiceKey");
    if (!key.empty() && (key.size() != kServiceKeyLength || !allOf(key, keyChar))) {
        *error = "Setting adServiceKey must be empty (house ads) or " +
                 std::to_string(kServiceKeyLength) + " letters, digits and underscores";
        return false;
    }
    for (AdFormat format : kFormats) {
        const std::string id = Settings::get(facts(format).unitSetting);
        if (!id.empty() && (id.size() != kUnitIdLength || !allOf(id, lowerHexChar))) {
            *error = std::string("Setting ") + facts(format).unitSetting +
                     " must be empty (house ads) or " + std::to_string(kUnitIdLength) +
                     " lowercase hexadecimal digits";
            return false;
        }
    }
    return true;
}

std::string AdService::unitId(AdFormat format) {
    const std::string id = Settings::get(facts(format).unitSetting);
    return id.empty() ? facts(format).houseUnitId : id;
}

// The stored key is read only by the debugger listing, which tells an empty key from an account
// key.
void AdService::setServiceKey(std::string key) {
    adsState().serviceKey = std::move(key);
}

void AdService::initialize(std::function<void()> onStarted) {
    if (!adsState().initialized) Log::info("Ad service starting with the house ads");
    queue([done = std::move(onStarted)] {
        // Set before the callback, so isInitialized() is already true inside it. Until this runs
        // the service reports itself as not started.
        adsState().initialized = true;
        if (done) done();
    });
}

bool AdService::isInitialized() const {
    return adsState().initialized;
}

AdEvents& AdService::events(AdFormat format) {
    return adsState().events[static_cast<size_t>(format)];
}

// Accepts a failed unit too, so the game decides when a full-screen ad tries again. For a failed
// banner it cuts the retry wait short.
void AdService::load(AdFormat format, const std::string& adUnitId) {
    Unit& unit = unitFor(format, adUnitId);
    if (unit.state == AdUnitState::NotLoaded || unit.state == AdUnitState::LoadFailed)
        startLoad(unit);
}

bool AdService::isReady(AdFormat format, const std::string& adUnitId) const {
    const Unit* unit = findUnit(format, adUnitId);
    return unit && unit->state == AdUnitState::Ready;
}

// Checks in order: banners go to showBanner() and use the placement stored on the unit, an open
// full-screen ad refuses the new one, and then the unit must be Ready. An unknown id counts as not
// ready. Refusals are queued as displayFailed, so the caller hears of them later, like any other
// event.
void AdService::show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    AdEvents& formatEvents = events(format);
    const AdInfo info = infoOf(format, adUnitId, placement);
    auto fail = [&](AdError error) {
        queue([&formatEvents, info, error] {
            formatEvents.displayFailed.emit(info.adUnitId, error, info);
        });
    };
    if (format == AdFormat::Banner) return showBanner(adUnitId);
    if (adsState().showing) return fail({kAlreadyShowingCode, "Another ad is showing"});
    Unit* unit = findUnit(format, adUnitId);
    if (!unit || unit->state != AdUnitState::Ready) return fail({kNotReadyCode, "Ad not ready"});
    // Leaving Ready here makes load() ignore the unit until closeFullScreen() resets it.
    unit->state = AdUnitState::Showing;
    adsState().showing = Showing{format, adUnitId, placement, rewardedCountdown(), false};
    adsState().views.openFullScreen(facts(format).title,
                                    {clickFullScreen, closeFullScreen, closeLosesReward});
    adsState().views.setFullScreenStatus(countdownText(*adsState().showing));
    // Both events go out from one notification, so displayed comes just before revenuePaid with no
    // other queued event between them.
    queue([&formatEvents, info] {
        formatEvents.displayed.emit(info.adUnitId, info);
        formatEvents.revenuePaid.emit(info.adUnitId, info);
    });
}

// Does nothing for a banner that has loaded or is loading. One that failed is left to its own
// retry timer.
void AdService::createBanner(const std::string& adUnitId) {
    Unit& unit = unitFor(AdFormat::Banner, adUnitId);
    if (unit.state == AdUnitState::NotLoaded) startLoad(unit);
}

void AdService::setBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    unitFor(AdFormat::Banner, adUnitId).placement = placement;
}

void AdService::setBannerExtraParameter(const std::string& adUnitId, const std::string& name,
                                        const std::string& value) {
    unitFor(AdFormat::Banner, adUnitId).extras[name] = value;
}

// May be called before the load has filled: the wish is remembered in visible, and finishLoad()
// then draws and pays.
void AdService::showBanner(const std::string& adUnitId) {
    Unit* unit = findUnit(AdFormat::Banner, adUnitId);
    if (!unit) {
        Log::warning("Ad service: banner " + adUnitId + " shown before it was created");
        return;
    }
    unit->visible = true;
    payBannerImpression(*unit);
    refreshBannerView();
}

// Loading and retrying go on while hidden, and the ad is kept for the next showBanner().
void AdService::hideBanner(const std::string& adUnitId) {
    if (Unit* unit = findUnit(AdFormat::Banner, adUnitId)) unit->visible = false;
    refreshBannerView();
}

// Drops the unit with its timers, placement and extra parameters, so a banner created again under
// this id starts from the defaults. Events already queued still arrive, as they carry their own
// copies.
void AdService::destroyBanner(const std::string& adUnitId) {
    std::erase_if(adsState().units, [&](const Unit& unit) {
        return unit.format == AdFormat::Banner && unit.id == adUnitId;
    });
    refreshBannerView();
}

bool AdService::bannerVisible() const {
    return std::any_of(adsState().units.begin(), adsState().units.end(), drawsBanner);
}

// Leaves *format untouched when nothing is showing.
bool AdService::fullScreenShowing(AdFormat* format) const {
    if (!adsState().showing) return false;
    if (format) *format = adsState().showing->format;
    return true;
}

float AdService::rewardedSecondsLeft() const {
    const auto& showing = adsState().showing;
    return showing && showing->format == AdFormat::Rewarded ? showing->countdownLeft : 0;
}

void AdService::showMediationDebugger() {
    adsState().debuggerShown = true;
    refreshDebugger();
}

// Clears the view itself, because refreshDebugger() does nothing once the flag is off.
void AdService::hideMediationDebugger() {
    adsState().debuggerShown = false;
    adsState().views.setDebugger(false, "", nullptr);
}

bool AdService::mediationDebuggerShown() const {
    return adsState().debuggerShown;
}

std::vector<AdUnitStatus> AdService::unitStatuses() const {
    std::vector<AdUnitStatus> statuses;
    // bannerVisible means actually drawn: a banner shown before its first fill is reported as
    // false.
    for (const Unit& unit : adsState().units)
        statuses.push_back({unit.format, unit.id, unit.state, drawsBanner(unit)});
    return statuses;
}

}  // namespace engine
