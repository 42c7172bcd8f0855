#pragma once
// The ad mediation service. Our stand-in serves house ads that the game draws itself: a banner
// at the bottom centre, full-screen interstitial and app-open ads with a close button, and a
// rewarded ad whose countdown must run out before the reward is granted. Each ad unit loads,
// reports whether it is ready, and shows under a placement name.
//
// Every notification is queued and delivered on the main thread in the frame's Ads slot, never
// inside a component's step; the load latency and the rewarded countdown run on the frame
// clock (unscaled, so a paused game still finishes its ad). Fill rate, latency, countdown and
// revenue per impression come from the settings adFillRate (percent), adLoadLatency (seconds),
// adRewardedCountdown (seconds) and adRevenuePerImpression. Game code reaches it through
// engine::ads().
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
// The impression's format name: "BANNER", "INTER", "REWARDED", "APPOPEN".
const char* adFormatName(AdFormat format);

// What the service reports about an ad it loaded or showed.
struct AdInfo {
    std::string adUnitId;
    std::string formatName;  // adFormatName of the unit's format
    std::string placement;   // as given to show (the banner's as set); "" before a show
    std::string networkName;
    std::string waterfallName;
    double revenue = 0;  // of this impression, in the account's currency
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// A list of handlers; adding returns an id for remove(). Handlers run in the order added.
template <class... Args>
class AdSignal {
public:
    using Handler = std::function<void(const Args&...)>;
    int add(Handler handler) {
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void remove(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    size_t size() const { return handlers_.size(); }
    void emit(const Args&... args) const {
        // A handler may add or remove handlers; run the ones present now.
        auto current = handlers_;
        for (const auto& entry : current) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

// The notifications of one ad format; each takes the ad unit id first.
struct AdEvents {
    AdSignal<std::string, AdInfo> loaded;
    AdSignal<std::string, AdError> loadFailed;
    AdSignal<std::string, AdInfo> displayed;
    AdSignal<std::string, AdError, AdInfo> displayFailed;
    AdSignal<std::string, AdInfo> clicked;
    AdSignal<std::string, AdInfo> hidden;
    AdSignal<std::string, AdReward, AdInfo> rewardReceived;  // rewarded only
    AdSignal<std::string, AdInfo> revenuePaid;
};

enum class AdUnitState { NotLoaded, Loading, Ready, Showing, LoadFailed };
const char* adUnitStateName(AdUnitState state);  // "not loaded", "loading", ...

// One ad unit as the mediation debugger lists it.
struct AdUnitStatus {
    AdFormat format;
    std::string adUnitId;
    AdUnitState state;
    bool bannerVisible = false;  // the banner only
};

class AdService {
public:
    // The service key and unit ids of the settings: empty means the house test values; any
    // other value must have the account's form (a key of 86 letters, digits and underscores,
    // unit ids of 16 lowercase hexadecimal digits). False, with *error naming the setting.
    static bool checkSettings(std::string* error);
    // The unit id the settings give for a format, or the house test unit's.
    static std::string unitId(AdFormat format);

    void setServiceKey(std::string key);
    // Starts the service; onStarted runs at the next delivery point. A second start while
    // started only calls onStarted again.
    void initialize(std::function<void()> onStarted);
    bool isInitialized() const;

    AdEvents& events(AdFormat format);

    // Full-screen and rewarded units. A load while the unit loads, is ready or shows is ignored.
    void load(AdFormat format, const std::string& adUnitId);
    bool isReady(AdFormat format, const std::string& adUnitId) const;
    // Shows a ready ad; an ad that is not ready, or a second full-screen ad, fails to display.
    void show(AdFormat format, const std::string& adUnitId, const std::string& placement = "");

    // The banner: created (and loading) at the bottom centre, hidden until shown.
    void createBanner(const std::string& adUnitId);
    void setBannerPlacement(const std::string& adUnitId, const std::string& placement);
    void setBannerExtraParameter(const std::string& adUnitId, const std::string& name,
                                 const std::string& value);
    void showBanner(const std::string& adUnitId);
    void hideBanner(const std::string& adUnitId);
    void destroyBanner(const std::string& adUnitId);
    bool bannerVisible() const;

    // The format of the full-screen ad on screen, or none.
    bool fullScreenShowing(AdFormat* format = nullptr) const;
    // Seconds left of the rewarded countdown on screen; 0 once the reward is granted.
    float rewardedSecondsLeft() const;

    void showMediationDebugger();
    void hideMediationDebugger();
    bool mediationDebuggerShown() const;
    std::vector<AdUnitStatus> unitStatuses() const;
};

// The context's ad service.
AdService& ads();

}  // namespace engine
