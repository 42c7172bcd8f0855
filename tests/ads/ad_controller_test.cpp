// The ad controller over the house ads, from the built first scene: the service start and its
// restart after a network loss, the interstitial countdown and gates, retries, the app-open rule
// on resume, rewarded grants through the level's HUD, and the impression and revenue counters.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/prefs.h"
#include "engine/services/ads.h"
#include "engine/services/app_pause.h"
#include "engine/services/settable_device.h"
#include "engine/services/settings.h"
#include "engine/ui/button.h"
#include "game/ads/ApplovinController.h"
#include "game/ads/RevenueText.h"
#include "game/core/Keys.h"
#include "game/level/UIManager.h"
#include "tests/ads/ad_scene.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using engine::AdFormat;
using engine::ads;
using engine::Prefs;
using game::ApplovinController;

// The tests open the first scene, then drive the controller by stepping time. The helpers close an
// ad through its own button and ask the ad service what is on screen, so the checks follow the
// same path as a player.
class AdControllerTest : public AdScene {
protected:
    void SetUp() override {
        AdScene::SetUp();
        // As the home scene leaves it for a player on level 1.
        Prefs::setInt(keys::CurrentLevel, 1);
    }
    // The first scene, with the controller in it; the service starts in its first update.
    ApplovinController& openHome() {
        EXPECT_TRUE(rt->scenes().loadSceneNow(0));
        step();
        EXPECT_TRUE(ApplovinController::instance);
        return *ApplovinController::instance;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run. The step after the click lets the close take effect before the caller
    // looks.
    void closeAd() {
        auto* close = find("AdCloseButton");
        ASSERT_TRUE(close && close->activeInHierarchy());
        close->getComponent<engine::Button>()->click();
        step();
    }
    // False both when nothing is on screen and when an ad of another format is.
    bool showing(AdFormat expected) {
        AdFormat format{};
        return ads().fullScreenShowing(&format) && format == expected;
    }
};

TEST_F(AdControllerTest, ServiceStartsWhileReachableAndLoadsTheFirstAds) {
    device->facts.reachability = engine::Reachability::NotReachable;
    ApplovinController& ads0 = openHome();
    stepSeconds(1);
    EXPECT_FALSE(ads0.isSDKinitialized);
    EXPECT_TRUE(ads().unitStatuses().empty()) << "no network: nothing is loaded";

    // Nothing but the network changes here: the controller notices it by itself, and the one
    // second also covers the first loads.
    device->facts.reachability = engine::Reachability::ViaLocalArea;
    stepSeconds(1);
    EXPECT_TRUE(ads0.isSDKinitialized);
    EXPECT_TRUE(ads().isInitialized());
    EXPECT_TRUE(ads().isReady(AdFormat::Interstitial, ads0.InterstitialAdUnitId));
    EXPECT_TRUE(ads().isReady(AdFormat::Rewarded, ads0.RewardedAdUnitId));
    EXPECT_FALSE(ads().isReady(AdFormat::AppOpen, ads0.AppOpenAdUnitId))
        << "no app-open ad is loaded at the start";
    EXPECT_FALSE(ads().bannerVisible()) << "created, not shown until LoadBanner";
    ads0.LoadBanner();
    EXPECT_TRUE(ads().bannerVisible());
}

TEST_F(AdControllerTest, CountdownGrantsOnePermissionAndRests) {
    // Written before the scene opens, as if left by an earlier run, so that its deletion at the
    // start can be seen.
    Prefs::setInt(keys::CanShowInterstitial, 1);
    ApplovinController& controller = openHome();
    // After the cloud component's start, which writes the interval's default.
    Prefs::setFloat(keys::InterstitialInterval, 3);
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial)) << "deleted when the controller starts";
    EXPECT_FALSE(controller.IsCooldown);
    stepSeconds(1.1f);
    EXPECT_TRUE(controller.IsCooldown) << "started a second after the controller";
    stepSeconds(2.8f);
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial));
    stepSeconds(0.3f);
    EXPECT_TRUE(Prefs::hasKey(keys::CanShowInterstitial));
    EXPECT_FALSE(controller.IsCooldown);
    EXPECT_FLOAT_EQ(controller.InterstitialCooldown, 3) << "reloaded for the next restart";
}

// Each attempt uses up the permission, whether an ad shows or not. The placement is stored once
// the object count and the allowed flag pass, even when no ad is ready, while AdTriggering is set
// only for an ad that shows.
TEST_F(AdControllerTest, InterstitialGatesSpendThePermission) {
    struct Case {
        const char* name;
        int totalObjects;
        int allowed;
        bool ready;
        bool stored;  // the placement stored
        bool shows;   // and AdTriggering set while it shows
    };
    // The rows at 20 and 19 objects mark the limit from both sides. The row with no ad ready comes
    // first, while no load has yet succeeded.
    const Case cases[] = {
        {"none ready", 30, 1, false, true, false},
        {"shown", 20, 1, true, true, true},
        {"too few objects", 19, 1, true, false, false},
        {"not allowed", 30, 0, true, false, false},
    };
    // With no fill from the start, opening the scene cannot leave an interstitial ready for the
    // first row.
    useSettings(R"({"adFillRate": 0})");
    ApplovinController& controller = openHome();
    stepSeconds(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are removed because an earlier row may have written them, which would hide
        // that this row did not.
        Prefs::deleteKey(keys::AdTriggering);
        Prefs::deleteKey(keys::InstPlacementName);
        Prefs::setInt(keys::TOTAL_OBJECTS, c.totalObjects);
        Prefs::setInt(keys::InterstitialAllowed, c.allowed);
        Prefs::setInt(keys::CanShowInterstitial, 1);
        // The settings must change before LoadInterstitial, since they decide whether that load is
        // filled; the wait after it lets the load finish.
        useSettings(c.ready ? "{}" : R"({"adFillRate": 0})");
        controller.LoadInterstitial();
        stepSeconds(0.6f);
        controller.ShowInterstitialAd("home");
        step();
        EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial));
        EXPECT_EQ(Prefs::hasKey(keys::AdTriggering), c.shows);
        EXPECT_EQ(Prefs::getString(keys::InstPlacementName, ""), c.stored ? "home" : "");
        EXPECT_EQ(showing(AdFormat::Interstitial), c.shows);
        // An ad left open would still be on screen when the next row makes its request.
        if (c.shows) closeAd();
    }
}

// The six seconds run from the close, not from the showing: the limit still holds 5.8 s after the
// close, which is 8.8 s after the ad appeared, and is gone at 6.1 s.
TEST_F(AdControllerTest, ClosedInterstitialLiftsTheAppOpenLimitAfterSixSeconds) {
    // Above the 20 objects that an interstitial needs, so the count does not stop this one.
    Prefs::setInt(keys::TOTAL_OBJECTS, 25);
    ApplovinController& controller = openHome();
    stepSeconds(1);
    Prefs::setInt(keys::CanShowInterstitial, 1);
    controller.ShowInterstitialAd("In-game");
    step();
    ASSERT_TRUE(showing(AdFormat::Interstitial));
    EXPECT_TRUE(Prefs::hasKey(keys::FirstInterstitial));
    stepSeconds(3);
    closeAd();
    EXPECT_TRUE(controller.IsCooldown) << "the countdown restarts on close";
    stepSeconds(5.8f);
    EXPECT_TRUE(Prefs::hasKey(keys::AdTriggering));
    stepSeconds(0.3f);
    EXPECT_FALSE(Prefs::hasKey(keys::AdTriggering));
    EXPECT_TRUE(ads().isReady(AdFormat::Interstitial, controller.InterstitialAdUnitId))
        << "the next one was loaded";
}

// Nothing shows, so nothing holds the app-open ads back: neither what a run that ended during an
// ad left behind, nor an ad asked for that was not ready.
TEST_F(AdControllerTest, NoAppOpenLimitIsLeftWhereNoAdShows) {
    useSettings(R"({"adFillRate": 0})");
    Prefs::setInt(keys::AdTriggering, 1);
    // Enough objects, and the permission further down, leave the missing ad as the only reason
    // that no interstitial shows.
    Prefs::setInt(keys::TOTAL_OBJECTS, 30);
    ApplovinController& controller = openHome();
    EXPECT_FALSE(Prefs::hasKey(keys::AdTriggering)) << "cleared at start";
    stepSeconds(1);
    controller.ShowRewardedAd("Magnet");
    step();
    EXPECT_FALSE(Prefs::hasKey(keys::AdTriggering)) << "no rewarded ad was ready";
    Prefs::setInt(keys::CanShowInterstitial, 1);
    controller.ShowInterstitialAd("home");
    step();
    EXPECT_FALSE(Prefs::hasKey(keys::AdTriggering)) << "no interstitial was ready";
}

// A rewarded ad closed before its reward lifts the limit 6 s after it closes, as an interstitial
// does; one watched to the end, 10 s after its reward.
TEST_F(AdControllerTest, ARewardedAdLiftsTheAppOpenLimitWhetherWatchedOrNot) {
    ApplovinController& controller = openHome();
    stepSeconds(1);
    controller.ShowRewardedAd("Magnet");
    step();
    ASSERT_TRUE(showing(AdFormat::Rewarded));
    // Three seconds is well short of the reward at 15 s, so this close counts as an early one.
    stepSeconds(3);
    closeAd();
    EXPECT_TRUE(Prefs::hasKey(keys::AdTriggering));
    stepSeconds(6.1f);
    EXPECT_FALSE(Prefs::hasKey(keys::AdTriggering)) << "closed early";

    controller.ShowRewardedAd("Magnet");
    step();
    ASSERT_TRUE(showing(AdFormat::Rewarded));
    stepSeconds(16);  // the reward comes at 15 s
    closeAd();
    // Seven seconds after the close the 6 s rule would already have lifted the limit. Only 8 s
    // have passed since the reward, though, so this check tells the two rules apart; 3 s more
    // makes 11 s and the limit is gone.
    stepSeconds(7);
    EXPECT_TRUE(Prefs::hasKey(keys::AdTriggering)) << "the reward's limit holds for 10 s";
    stepSeconds(3);
    EXPECT_FALSE(Prefs::hasKey(keys::AdTriggering));
}

// The failures fall near 0, 2, 6 and 14 s, because each delay is twice the one before. The check
// times lie a little after each failure, so the count has just risen when it is read.
TEST_F(AdControllerTest, FailedLoadsRetryWithGrowingDelays) {
    useSettings(R"({"adFillRate": 0, "adLoadLatency": 0})");
    ApplovinController& controller = openHome();
    // Loads fail at once; the retries come 2, 4 and 8 seconds after each failure.
    const std::pair<float, int> attemptsBy[] = {{1, 1}, {2.2f, 2}, {6.2f, 3}, {14.2f, 4}};
    float elapsed = 0;
    for (const auto& [seconds, attempts] : attemptsBy) {
        // The table holds times from the start, so only the difference is stepped: 1, 1.2, 4 and 8
        // s.
        stepSeconds(seconds - elapsed);
        elapsed = seconds;
        EXPECT_EQ(controller.interstitialRetryAttempt, attempts) << "at " << seconds << " s";
        EXPECT_EQ(controller.rewardedRetryAttempt, attempts) << "at " << seconds << " s";
    }
    useSettings(R"({"adLoadLatency": 0})");
    // By the same doubling the next retry comes 16 s after the failure near 14 s, at about 30 s;
    // stepping from 14.2 to 30.2 s takes it in, and this time the load is filled.
    stepSeconds(16);
    EXPECT_EQ(controller.interstitialRetryAttempt, 0) << "a load resets the count";
    EXPECT_EQ(controller.rewardedRetryAttempt, 0);
}

TEST_F(AdControllerTest, ResumeLoadsAnAppOpenAdThenShowsIt) {
    // Fewer objects than an interstitial needs, yet the app-open ad below still shows.
    Prefs::setInt(keys::TOTAL_OBJECTS, 5);
    ApplovinController& controller = openHome();
    // Pause and resume come in the same frame; the step after them gives the controller a frame to
    // act on the resume.
    auto resume = [&] {
        engine::AppPause::pause();
        engine::AppPause::resume();
        step();
    };
    resume();
    stepSeconds(1);
    EXPECT_FALSE(ads().isReady(AdFormat::AppOpen, controller.AppOpenAdUnitId))
        << "nothing within the first 5 s of the run";
    // Brings the run past its first 5 s, so the next resume is the first one that counts.
    stepSeconds(4);
    resume();
    EXPECT_FALSE(showing(AdFormat::AppOpen)) << "none ready: the first resume only loads one";
    stepSeconds(1);
    resume();
    EXPECT_TRUE(showing(AdFormat::AppOpen));
    closeAd();
    stepSeconds(1);
    EXPECT_TRUE(ads().isReady(AdFormat::AppOpen, controller.AppOpenAdUnitId))
        << "the next is loaded on dismissal";

    // An ad has just been found ready, so this key alone is what keeps it from showing.
    Prefs::setInt(keys::AdTriggering, 1);
    resume();
    EXPECT_FALSE(showing(AdFormat::AppOpen)) << "a full-screen ad was just asked for";
}

// The reward comes at 15 s, so a watch of 10 s ends too early and one of 16 s is enough. A magnet
// ad sets its own flag, compass and magnifier ads share the other, and the doubled reward sets
// neither. An unknown kind still shows its ad but adds nothing.
TEST_F(AdControllerTest, RewardsReachTheHudOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* kind;
        float watch;
        int magnets, compasses, magnifiers;
        bool magnetFlag, adFlag;
    };
    const Case cases[] = {
        {"Magnet", 10, 0, 0, 0, false, false},      {"Magnet", 16, 1, 0, 0, true, false},
        {"Compass", 16, 0, 1, 0, false, true},      {"Magnifier", 16, 0, 0, 1, false, true},
        {"WinReward2x", 16, 3, 3, 3, false, false}, {"Unknown", 16, 0, 0, 0, false, false},
    };
    openHome();
    openLevel();
    // Taken from the instance after the level has opened rather than kept from openHome, so it is
    // the controller that is live in the level.
    ApplovinController& controller = *ApplovinController::instance;
    stepSeconds(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " watched " + std::to_string(c.watch) + " s");
        game::UIManager& hud = *game::UIManager::instance;
        // The flags would carry over from the row before, so they are cleared; the counts are left
        // to grow and compared as differences.
        hud.AdWatchedForMagnet = hud.AdWatched = false;
        const int magnets = hud.magnetsCount, compasses = hud.compassCount,
                  magnifiers = hud.magnifierCount;
        // The doubled reward is paid only while a completion's reward is unclaimed. Setting the
        // count one short of the total and adding one find completes the level for the first time,
        // which opens that claim; without it this row would add 0 instead of 3 of each.
        if (std::string(c.kind) == "WinReward2x") {  // the reward of a completion
            hud.countProgressBar = hud.maxCountProgressBar - 1;
            hud.IncreaseProgressBar();
        }
        controller.ShowRewardedAd(c.kind);
        step();
        ASSERT_TRUE(showing(AdFormat::Rewarded));
        EXPECT_EQ(Prefs::getString(keys::RewardedAdType, ""), c.kind);
        stepSeconds(c.watch);
        closeAd();
        EXPECT_EQ(hud.magnetsCount - magnets, c.magnets);
        EXPECT_EQ(hud.compassCount - compasses, c.compasses);
        EXPECT_EQ(hud.magnifierCount - magnifiers, c.magnifiers);
        EXPECT_EQ(hud.AdWatchedForMagnet, c.magnetFlag);
        EXPECT_EQ(hud.AdWatched, c.adFlag);
        // Without this wait the next row's request could find no rewarded ad ready, and its ASSERT
        // would end the test.
        stepSeconds(0.6f);  // the next rewarded ad loads
    }
    // One for each of the six rows: the ad closed early and the one of unknown kind count as seen
    // too.
    EXPECT_EQ(Prefs::getInt(keys::RwdAdSeen, 0), 6);
}

// Losing the network ends the service's started state and its return starts it a second time. If
// that start hooked up the reward a second time, one watched ad would add 2 magnets, so the
// difference of exactly 1 is the point of the test.
TEST_F(AdControllerTest, RewardAfterANetworkLossIsGrantedOnce) {
    openHome();
    openLevel();
    ApplovinController& controller = *ApplovinController::instance;
    stepSeconds(1);
    device->facts.reachability = engine::Reachability::NotReachable;
    step();
    EXPECT_FALSE(controller.isSDKinitialized);
    device->facts.reachability = engine::Reachability::ViaLocalArea;
    stepSeconds(1);
    EXPECT_TRUE(controller.isSDKinitialized) << "started again";

    game::UIManager& hud = *game::UIManager::instance;
    const int magnets = hud.magnetsCount;
    controller.ShowRewardedAd("Magnet");
    stepSeconds(16);
    closeAd();
    EXPECT_EQ(hud.magnetsCount - magnets, 1);
}

TEST_F(AdControllerTest, RewardedRequestOfflineStoresNothing) {
    ApplovinController& controller = openHome();
    stepSeconds(1);
    // Set beforehand so that both outcomes can be seen: the offline request leaves the permission
    // alone, the online one takes it.
    Prefs::setInt(keys::CanShowInterstitial, 1);
    device->facts.reachability = engine::Reachability::NotReachable;
    controller.ShowRewardedAd("Compass");
    step();
    EXPECT_FALSE(Prefs::hasKey(keys::RewardedAdType));
    EXPECT_TRUE(Prefs::hasKey(keys::CanShowInterstitial));
    EXPECT_FALSE(ads().fullScreenShowing());

    device->facts.reachability = engine::Reachability::ViaLocalArea;
    // Time for the service to start again and load a rewarded ad before the second request.
    stepSeconds(1);
    controller.ShowRewardedAd("Compass");
    // No step comes between the request and these checks, so they hold as soon as the call
    // returns.
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial)) << "no interstitial right after it";
    EXPECT_TRUE(Prefs::hasKey(keys::AdTriggering));
    EXPECT_TRUE(controller.IsCooldown);
}

// The per-level counters exist for maps 1 to 3 only, while the total takes in each impression,
// also one on map 5 or with no map stored.
TEST_F(AdControllerTest, ImpressionsAreCountedPerLevelOneToThreeAndInTotal) {
    ApplovinController& controller = openHome();
    // A stored banner count of 4 shows that the total continues from earlier runs: the one LEADER
    // impression below makes it 5.
    Prefs::setString(keys::TOTAL_ADS, R"({"b":4})");
    Prefs::setString(keys::ADS_REVENUE, "not a number");
    controller.start();  // reads the stored counters as a new run would
    // Calls the revenue handler directly, so formats and amounts can be chosen freely without
    // showing an ad.
    auto paid = [&](const char* format, double revenue) {
        engine::AdInfo info;
        info.formatName = format;
        info.revenue = revenue;
        controller.OnAdRevenuePaidEvent("ffffffffffffffff", info);
    };
    Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    paid("INTER", 0.0015);
    paid("LEADER", 0.25);
    paid("INTER", 0.0015);
    Prefs::setInt(keys::CURRENT_MAP_ID, 5);
    paid("REWARDED", 1);
    // With no map id stored the impression must not fall to level 1, which the check on mapAds(1)
    // below confirms.
    Prefs::deleteKey(keys::CURRENT_MAP_ID);
    paid("APPOPEN", 0.1);
    // Two INTER impressions and one LEADER were paid on map 2; the stored banner count of 4
    // belongs to the total and does not appear here.
    EXPECT_EQ(Prefs::getString(keys::mapAds(2), ""), R"({"b":1,"i":2})");
    EXPECT_FALSE(Prefs::hasKey(keys::mapAds(5)));
    EXPECT_FALSE(Prefs::hasKey(keys::mapAds(1)));
    EXPECT_EQ(Prefs::getString(keys::TOTAL_ADS, ""), R"({"ao":1,"b":5,"i":2,"r":1})");
    // The sum is 0.0015 + 0.25 + 0.0015 + 1 + 0.1 = 1.353, with the unreadable stored text adding
    // nothing.
    EXPECT_EQ(Prefs::getString(keys::ADS_REVENUE, ""), "1.353") << "damaged text counts as 0";
}

// App-open and banner units report a fixed name and ignore the placement in the ad's info;
// rewarded and interstitial units pass it on. An id that matches none of the four gives an empty
// text.
TEST_F(AdControllerTest, RevenuePlacementFollowsTheUnit) {
    ApplovinController& controller = openHome();
    engine::AdInfo info;
    info.placement = "Magnet_Rewarded";
    EXPECT_EQ(controller.revenuePlacement(controller.AppOpenAdUnitId, info), "App_Open");
    EXPECT_EQ(controller.revenuePlacement(controller.bannerAdUnitId, info), "Banner");
    EXPECT_EQ(controller.revenuePlacement(controller.RewardedAdUnitId, info), "Magnet_Rewarded");
    EXPECT_EQ(controller.revenuePlacement(controller.InterstitialAdUnitId, info),
              "Magnet_Rewarded");
    EXPECT_EQ(controller.revenuePlacement("ffffffffffffffff", info), "");
}

TEST(RevenueText, DecimalWithoutTrailingZerosOrExponent) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {0.0015, "0.0015"},
        {0.1 + 0.2, "0.3"},
        {1e-17, "0"},
        {0.00125, "0.00125"},
        {123456.125, "123456.125"},
        {1e20, "100000000000000000000"},
        {-2.5, "-2.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(game::revenueText(value), text) << value;
}

}  // namespace
}  // namespace hogtest
