#pragma once
// The game's one owner of the ad mediation service: starts it while the network is reachable,
// settles the banner per scene, paces interstitials with a countdown and a one-shot permission
// in the store, shows app-open ads when the player comes back, shows rewarded ads and hands
// their reward to the HUD, and counts every paid impression per level and in total.
//
// Every frame: the service start check, then the countdown. Notifications arrive in the frame's
// Ads slot; the timed calls (retries, the app-open limit, the first countdown) are delayed calls
// of this component.
#include <map>
#include <string>

#include "engine/scene/singleton.h"
#include "engine/services/ads.h"

namespace game {

class ApplovinController : public engine::PersistentSingleton<ApplovinController> {
public:
    float InterstitialCooldown = 120;  // seconds left of the interstitial countdown
    bool IsCooldown = false;           // the countdown runs
    int interstitialRetryAttempt = 0;  // consecutive interstitial load failures
    engine::Ref<engine::GameObject> preInterstitialScreen;  // closed once an interstitial loads
    int rewardedRetryAttempt = 0;                           // consecutive rewarded load failures
    bool isSDKinitialized = false;  // started during this stretch of network reachability
    // Paid impressions by ad kind key ("b", "i", "r", "ao"): in levels 1 to 3, and in all.
    std::map<std::string, int> adsCountByMap1, adsCountByMap2, adsCountByMap3, adsCountTotal;
    // Empty in the scene file: the ad service's units from the settings.
    std::string AppOpenAdUnitId, bannerAdUnitId, InterstitialAdUnitId, RewardedAdUnitId;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Fields& f) override;

    // The scene's announcement shown before an in-game interstitial.
    void setPreInterstitialScreen(engine::Ref<engine::GameObject> screen) {
        preInterstitialScreen = screen;
    }

    // The banner for the active scene: hidden where the configuration does not want it, shown
    // from the configured level on.
    void LoadBanner();
    void RequestBannerAd();
    void DestroyBannerAd();   // hides; the banner stays created
    void DestroyBannerAd1();  // destroys for good
    // Restarts the interstitial countdown.
    void InitializeCooldown();
    // An interstitial under placement ADType when the permission and the gates allow; the
    // permission is spent whatever follows.
    void ShowInterstitialAd(const std::string& ADType);
    // The first in-game interstitial needs no countdown: permitted until one has been asked for.
    static void permitFirstInGameInterstitial();
    // An interstitial may be asked for now (the countdown has run out, or it is the first).
    static bool interstitialPermitted();
    // A rewarded ad for the reward kind ("Magnet", "Compass", "Magnifier", "WinReward2x").
    void ShowRewardedAd(const std::string& placementName);
    void ShowAppOpenAdIfReady();
    void LoadAppOpenAd();
    void LoadInterstitial();
    void LoadRewardedAd();
    void removeAppOpenLimit();
    void ShowMediationDebug();
    static bool Is_Internet_Available();

    // What the service reports, by ad unit id.
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const engine::AdError& error);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                              const engine::AdError& error,
                                              const engine::AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAppOpenDismissedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);
    // The placement a paid impression is reported under: "App_Open", "Banner", the ad's own
    // placement for interstitials and rewarded ads, "" for a unit that is none of ours.
    std::string revenuePlacement(const std::string& adUnitId, const engine::AdInfo& info) const;
    static void updateUserProperties();
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const engine::AdError& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& error,
                                          const engine::AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                         const engine::AdReward& reward,
                                         const engine::AdInfo& info);

private:
    void startService();
    void createBanner();
    void setUpInterstitials();
    void setUpRewarded();
    void registerAppOpenHandlers();
    void registerRevenueHandler(engine::AdFormat format);
    void runCountdown();
    void restartCountdown();
    void applyFirstInterstitialRule();
    void countImpression(const std::string& kindKey);
    void addRevenue(double revenue);
    void grantReward();
    void onApplicationPause(bool paused);

    // Each handler goes to the service once for the life of the controller.
    bool bannerHandlersAdded_ = false, interstitialHandlersAdded_ = false;
    bool rewardedHandlersAdded_ = false, appOpenHandlersAdded_ = false;
    int pauseListener_ = 0;
    bool rewardGrantedThisShow_ = false;  // the rewarded ad on screen has granted its reward
};

}  // namespace game
