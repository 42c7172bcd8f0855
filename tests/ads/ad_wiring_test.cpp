// The ad controller as the level calls it, through the built level 1's HUD and tap handler and
// the script's taps and presses: the mid-game interstitial and its lead-in, its pacing, the
// app-open limit after it, the rewarded offers and the completion panel's doubled reward, the
// banner clear of the HUD, and the impressions counted by level.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/archive/archive_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/services/ads.h"
#include "engine/services/app_pause.h"
#include "engine/services/settable_device.h"
#include "engine/services/settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ApplovinController.h"
#include "game/core/Keys.h"
#include "game/level/RewardFlight.h"
#include "game/level/UIManager.h"
#include "tests/ads/ad_scene.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using engine::AdFormat;
using engine::ads;
using engine::Prefs;
using game::ApplovinController;
using nlohmann::json;

// The waits below are given to stepSeconds and compared with engine::Time, so a test runs its
// seconds frame by frame. Preferences that must hold from the controller's start are written
// before openLevelFromHome, the others after it.
class AdWiringTest : public AdScene {
protected:
    // The home scene starts the controller and its ads; then level 1 as the home scene opens it.
    void openLevelFromHome() {
        // Scene 0 is the home scene. It runs for 1.5 s first because the level does not make the
        // controller: ApplovinController::instance must already be there when the HUD starts.
        ASSERT_TRUE(rt->scenes().loadSceneNow(0));
        stepSeconds(1.5f);
        ASSERT_TRUE(ApplovinController::instance);
        // Set between the two scenes, so openLevel finds map 1 and level 1 whatever the home scene
        // left in the preferences.
        Prefs::setInt(keys::CURRENT_MAP_ID, 1);
        Prefs::setInt(keys::CurrentLevel, 1);
        openLevel();
        ASSERT_TRUE(game::UIManager::instance);
    }
    // Finds an object without knowing the scene: the script writes its list of objects to a JSON
    // file, and entry 0 gives the group and index for the tap. An empty list makes at(0) throw, so
    // the test fails here and not later for want of a find.
    void tapFirstObject() {
        const auto file = tempDir() / "objects.json";
        run("list-objects " + file.string() + "\n");
        std::ifstream in(file);
        const json first = json::parse(in).at(0);
        run("tap-object " + first["group"].get<std::string>() + " " +
            std::to_string(first["index"].get<int>()) + "\n");
    }
    // The format is compared only once fullScreenShowing has returned true; with no ad up the
    // answer is false whichever format is asked for.
    static bool showing(AdFormat expected) {
        AdFormat format{};
        return ads().fullScreenShowing(&format) && format == expected;
    }
    // An unset screen counts as not shown, and so does one that is active itself but sits under an
    // inactive parent.
    static bool leadInShown() {
        const auto& screen = ApplovinController::instance->preInterstitialScreen;
        return screen && screen->activeInHierarchy();
    }
    // Pauses and resumes with no frame between them, as when the player comes back to the game;
    // this is what asks for an app-open ad.
    static void resume() {
        engine::AppPause::pause();
        engine::AppPause::resume();
    }
};

TEST_F(AdWiringTest, FirstInGameInterstitialWaitsForTwentyObjectsAndTenSeconds) {
    // 19 found in level 2 before; a find here sums them again with this level's.
    Prefs::setInt(keys::activeLevels, 2);
    Prefs::setInt(keys::mapObjects(2), 19);
    Prefs::setInt(keys::TOTAL_OBJECTS, 19);
    openLevelFromHome();
    stepSeconds(11);
    ASSERT_EQ(Prefs::getInt(keys::TOTAL_OBJECTS, 0), 19);
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial)) << "19 objects: no permission";
    EXPECT_FALSE(leadInShown());

    tapFirstObject();
    stepSeconds(0.2f);
    ASSERT_EQ(Prefs::getInt(keys::TOTAL_OBJECTS, 0), 20);
    EXPECT_FALSE(leadInShown()) << "the tap that made it due is the player's, not the ad's";
    stepSeconds(1);
    EXPECT_TRUE(leadInShown()) << "the twentieth object, after 10 s, leads in a second on";
    EXPECT_FALSE(ads().fullScreenShowing());
    const auto* rect =
        ApplovinController::instance->preInterstitialScreen->getComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition.x, 0) << "slid in from the right";

    stepSeconds(1.2f);
    EXPECT_TRUE(showing(AdFormat::Interstitial));
    EXPECT_FALSE(leadInShown());
    EXPECT_TRUE(Prefs::hasKey(keys::FirstInterstitial));
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial));
    EXPECT_EQ(Prefs::getString(keys::InstPlacementName, ""), "In-game");
}

// A due interstitial waits for a quiet moment: not in the middle of a drag, not over an open
// settings panel, and only a second after the last press.
TEST_F(AdWiringTest, ADueInterstitialWaitsForTheDragsEndAndAClosedPanel) {
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "settings panel" : "drag");
        Prefs::deleteAll();
        Prefs::setInt(keys::StandardModeOnBoarding, 1);
        Prefs::setInt(keys::TOTAL_OBJECTS, 20);
        openLevelFromHome();
        run(panel ? "press-button settingsBtn\nwait 11\n"
                  : "press 300 400\nframes 1\nmove 500 400\nwait 11\n");
        EXPECT_TRUE(Prefs::hasKey(keys::CanShowInterstitial)) << "due";
        EXPECT_FALSE(leadInShown());
        EXPECT_FALSE(ads().fullScreenShowing());
        run(panel ? "press-button SettingsClose\nwait 0.5\n" : "release\nframes 1\nwait 0.5\n");
        EXPECT_FALSE(leadInShown()) << "within a second of the last press";
        stepSeconds(1.5f);
        EXPECT_TRUE(leadInShown());
    }
}

// The mirror of the test above: 20 objects are there from the start, so only the time holds the ad
// back. It is checked at 9.5 s and again at 10.2 s, either side of the ten seconds.
TEST_F(AdWiringTest, TenSecondsOfTheLevelComeBeforeTheFirstInterstitial) {
    Prefs::setInt(keys::TOTAL_OBJECTS, 20);
    openLevelFromHome();
    stepSeconds(9.5f);
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial));
    EXPECT_FALSE(leadInShown());
    stepSeconds(0.7f);
    EXPECT_TRUE(leadInShown());
    stepSeconds(1.2f);
    EXPECT_TRUE(showing(AdFormat::Interstitial));
}

// One lead-in at a time: while the permission stands it slides in at its own speed, never
// faster frame by frame as further lead-ins join it.
TEST_F(AdWiringTest, TheLeadInSlidesInAtOneSpeed) {
    Prefs::setInt(keys::TOTAL_OBJECTS, 20);
    openLevelFromHome();
    stepSeconds(9.5f);
    for (int frame = 0; frame < 120 && !leadInShown(); ++frame) step();
    ASSERT_TRUE(leadInShown());
    const auto* rect =
        ApplovinController::instance->preInterstitialScreen->getComponent<engine::RectTransform>();
    float x = rect->anchoredPosition.x;
    step();
    const float firstMove = x - rect->anchoredPosition.x;
    ASSERT_GT(firstMove, 0) << "slides in from the right";
    for (int frame = 0; frame < 3; ++frame) {
        x = rect->anchoredPosition.x;
        step();
        EXPECT_NEAR(x - rect->anchoredPosition.x, firstMove, 0.01f) << "frame " << frame;
    }
}

// After the first one, only the countdown permits; a closed interstitial also holds app-open ads
// back for 6 s.
TEST_F(AdWiringTest, AfterTheFirstInterstitialTheCountdownPacesAndAppOpenWaits) {
    Prefs::setInt(keys::TOTAL_OBJECTS, 20);
    openLevelFromHome();
    // Long enough for the ten-second wait and the lead-in after it, so the ad itself is up by now.
    stepSeconds(11.5f);
    ASSERT_TRUE(showing(AdFormat::Interstitial));
    run("press-button AdCloseButton\n");
    // Read right after the close, because both the 6 s limit and the countdown run from there.
    const float closedAt = engine::Time::time();
    auto& controller = *ApplovinController::instance;
    EXPECT_TRUE(controller.IsCooldown);
    // The interval is the cloud configuration's by now.
    const float interval = controller.InterstitialCooldown;
    // The app-open part below takes about 7.5 s of the countdown. A shorter interval would end
    // during it and leave no time for the check one second before the end.
    ASSERT_GT(interval, 10);

    // This resume comes 3 s after the close and the check at 4 s, both inside the 6 s.
    stepSeconds(3);
    resume();
    stepSeconds(1);
    EXPECT_FALSE(showing(AdFormat::AppOpen)) << "within 6 s of the close";
    EXPECT_FALSE(ads().isReady(AdFormat::AppOpen, controller.AppOpenAdUnitId)) << "not even loaded";
    // Brings the time since the close to about 6.5 s.
    stepSeconds(2.5f);
    resume();  // past the limit: none ready, so one loads
    stepSeconds(1);
    // The resume before this one only started a load; this one finds the ad ready and shows it.
    resume();
    step();
    EXPECT_TRUE(showing(AdFormat::AppOpen));
    run("press-button AdCloseButton\n");

    // Worked out from the clock and not as a fixed number, since the script commands above may
    // take frames of their own. It stops 1 s before the countdown ends, and the next 1.5 s cross
    // that end.
    stepSeconds(closedAt + interval - 1 - engine::Time::time());
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial));
    EXPECT_FALSE(leadInShown());
    stepSeconds(1.5f);
    EXPECT_TRUE(leadInShown()) << "the countdown's permission";
    stepSeconds(1.2f);
    EXPECT_TRUE(showing(AdFormat::Interstitial));
}

TEST_F(AdWiringTest, AnInterstitialAskedForWithNoneReadySpendsThePermission) {
    // Loaded before the home scene, where the controller starts its ads; set later, an ad could
    // already be ready. TearDown puts the defaults back.
    useSettings(R"({"adFillRate": 0})");
    Prefs::setInt(keys::TOTAL_OBJECTS, 25);
    openLevelFromHome();
    // Both conditions are met, with 25 objects and more than 10 s, and the lead-in has had time to
    // end, so the ad has been asked for by now.
    stepSeconds(12);
    EXPECT_FALSE(ads().fullScreenShowing());
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial));
    EXPECT_TRUE(Prefs::hasKey(keys::FirstInterstitial)) << "the free first one is used up";
    stepSeconds(5);
    EXPECT_FALSE(Prefs::hasKey(keys::CanShowInterstitial)) << "and not granted again";
    EXPECT_FALSE(leadInShown());
}

TEST_F(AdWiringTest, EachOfferWatchedToTheEndAddsOneAndClosesIt) {
    struct Case {
        const char* kind;
        const char* button;
        const char* offer;
        float watch;
        int added;
    };
    const Case cases[] = {
        {"Magnet", "magnetBtn", "MagnetRewarded", 16, 1},
        {"Compass", "compassBtn", "CompassRewarded", 16, 1},
        {"Magnifier", "magnifierBtn", "MagnifierRewarded", 16, 1},
        {"Magnet", "magnetBtn", "MagnetRewarded", 10, 0},
    };
    for (const char* kind : {"Magnet", "Compass", "Magnifier"}) Prefs::setInt(kind, 0);
    openLevelFromHome();
    game::UIManager& hud = *game::UIManager::instance;
    const engine::Ref<engine::GameObject>* offers[] = {&hud.magnetAdDialog, &hud.compassAdDialog,
                                                       &hud.magnifierAdDialog};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " watched " + std::to_string(c.watch) + " s");
        Prefs::setInt(c.kind, 0);
        run("press-button " + std::string(c.button) + "\n");
        const auto* offer = find(std::string(c.offer));
        ASSERT_TRUE(offer && offer->activeInHierarchy()) << "none left: the offer opens";
        run("press-button " + std::string(c.offer) + "\n");
        ASSERT_TRUE(showing(AdFormat::Rewarded));
        stepSeconds(c.watch);
        // Closed early, the ad asks whether to lose the reward first.
        run(c.added == 0 ? "press-button AdCloseButton\npress-button AdCloseConfirm\n"
                         : "press-button AdCloseButton\n");
        EXPECT_EQ(Prefs::getInt(c.kind, -1), c.added);
        EXPECT_EQ(offer->activeInHierarchy(), c.added == 0) << "closed only by the reward";
        if (c.added == 0) run("press-button CloseAdPannel\n");
        for (const auto* o : offers) EXPECT_FALSE((*o)->activeSelf());
        stepSeconds(0.6f);  // the next rewarded ad loads
    }
}

TEST_F(AdWiringTest, DoubledRewardOfTheCompletionPanelAddsThreeOfEach) {
    for (const char* kind : {"Magnet", "Compass", "Magnifier"}) Prefs::setInt(kind, 0);
    Prefs::setInt(keys::RatingGiven, 1);  // no rating prompt over the panel
    openLevelFromHome();
    game::UIManager& hud = *game::UIManager::instance;
    // One step short of the end, so a single increase opens the completion panel without finding
    // every object.
    hud.countProgressBar = hud.maxCountProgressBar - 1;
    hud.IncreaseProgressBar();
    ASSERT_TRUE(hud.endScreen->activeInHierarchy());
    run("press-button Claim2xButton\n");
    ASSERT_TRUE(showing(AdFormat::Rewarded));
    // The kind of reward is stored when the ad starts, before anything is earned.
    EXPECT_EQ(Prefs::getString(keys::RewardedAdType, ""), "WinReward2x");
    stepSeconds(16);
    run("press-button AdCloseButton\n");
    for (const char* kind : {"Magnet", "Compass", "Magnifier"})
        EXPECT_EQ(Prefs::getInt(kind, -1), 3) << kind;
}

// Where the flying icons are, and what the buttons read, frame by frame after the ad closes.
struct RewardFlightView {
    const char* kind;
    engine::Ref<engine::RectTransform> icon;
    engine::Ref<engine::Text> label;
    engine::Vec2 landing;
};

engine::Vec2 rewardScreenCentreOf(const engine::GameObject& object) {
    return object.getComponent<engine::RectTransform>()->screenRect().center();
}

// A granted reward's icon waits for the ad to close, leaves from the offer or the completion
// panel's reward button, and lands on the booster's count, which reads the new count only then;
// the flight holds no press. With reduced motion the count changes at once and nothing flies.
TEST_F(AdWiringTest, AGrantedRewardFliesFromWhereItCameFromIntoItsButton) {
    struct Case {
        const char* name;
        bool completionReward;
        bool reducedMotion;
    };
    const Case cases[] = {
        {"the magnet's offer", false, false},
        {"the completion panel's reward", true, false},
        {"the magnet's offer with reduced motion", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* kind : {"Magnet", "Compass", "Magnifier"}) Prefs::setInt(kind, 0);
        Prefs::setInt(keys::RatingGiven, 1);  // no rating prompt over the completion panel
        Prefs::setInt(keys::ReducedMotion, c.reducedMotion ? 1 : 0);
        openLevelFromHome();
        game::UIManager& hud = *game::UIManager::instance;
        ASSERT_TRUE(game::RewardFlight::instance);
        const game::RewardFlight& flight = *game::RewardFlight::instance;
        std::vector<RewardFlightView> flights = {
            {"Magnet", flight.magnetIcon, hud.magnetsCountText,
             rewardScreenCentreOf(hud.magnetsCountText->gameObject())}};
        engine::Vec2 source;
        if (c.completionReward) {
            flights.push_back({"Compass", flight.compassIcon, hud.compassCountText,
                               rewardScreenCentreOf(hud.compassCountText->gameObject())});
            flights.push_back({"Magnifier", flight.magnifierIcon, hud.magnifierCountText,
                               rewardScreenCentreOf(hud.magnifierCountText->gameObject())});
            hud.countProgressBar = hud.maxCountProgressBar - 1;
            hud.IncreaseProgressBar();
            source = rewardScreenCentreOf(*find("Claim2xButton"));
            run("press-button Claim2xButton\n");
        } else {
            run("press-button magnetBtn\n");
            source = rewardScreenCentreOf(*hud.magnetAdDialog->findChild("Icon"));
            run("press-button MagnetRewarded\n");
        }
        const int granted = c.completionReward ? 3 : 1;
        const std::string grantedText = std::to_string(granted);
        ASSERT_TRUE(showing(AdFormat::Rewarded));
        stepSeconds(16);
        EXPECT_EQ(Prefs::getInt("Magnet", -1), granted) << "stored with the grant";
        for (const auto& f : flights) {
            EXPECT_EQ(f.label->text, c.reducedMotion ? grantedText : "+") << f.kind;
            EXPECT_FALSE(f.icon->gameObject().activeSelf())
                << f.kind << " waits for the ad to close";
        }
        run("press-button AdCloseButton\n");
        if (c.reducedMotion) {
            for (const auto& f : flights) {
                EXPECT_EQ(f.label->text, grantedText) << f.kind;
                EXPECT_FALSE(f.icon->gameObject().activeSelf()) << f.kind;
            }
            continue;
        }
        for (const auto& f : flights) {
            ASSERT_TRUE(f.icon->gameObject().activeSelf()) << f.kind;
            const engine::Vec2 at = rewardScreenCentreOf(f.icon->gameObject());
            EXPECT_LT(engine::Vec2::distance(at, source), engine::Vec2::distance(at, f.landing))
                << f.kind << " leaves "
                << "from the source";
        }
        if (!c.completionReward) {
            run("press-button settingsBtn\n");  // fails if the flight took the press
            EXPECT_TRUE(hud.settingsPanel->activeInHierarchy());
        }
        // Frames are counted, not timed: each icon lands within its flight's frames.
        const int flightFrames = static_cast<int>(game::RewardFlight::kFlightSeconds * 60) + 2;
        std::vector<engine::Vec2> lastSeen(flights.size());
        for (int frame = 0; frame < flightFrames; ++frame) {
            for (size_t i = 0; i < flights.size(); ++i) {
                const engine::GameObject& icon = flights[i].icon->gameObject();
                if (!icon.activeSelf()) continue;
                lastSeen[i] = rewardScreenCentreOf(icon);
                EXPECT_EQ(flights[i].label->text, "+") << flights[i].kind << " not landed yet";
            }
            step();
        }
        for (size_t i = 0; i < flights.size(); ++i) {
            const RewardFlightView& f = flights[i];
            EXPECT_FALSE(f.icon->gameObject().activeSelf()) << f.kind << " landed";
            EXPECT_LT(engine::Vec2::distance(lastSeen[i], f.landing), 40)
                << f.kind << " ends on its count";
            EXPECT_EQ(f.label->text, grantedText) << f.kind;
        }
    }
}

// With the template archive loaded the completion panel is the downloaded one, in the HUD's
// dimmed backdrop: it shows the stars and this level's count of finds and has a way home, a press
// behind it does nothing, and its reward button asks for the doubled reward.
TEST_F(AdWiringTest, TheDownloadedCompletionPanelKeepsTheBackdropTheStarsAndTheCount) {
    ASSERT_TRUE(
        engine::ArchiveLoader::load(std::string(HOG_BUILD_DIR) + "/store/Prefabs/Android/prefab2"));
    struct Unload {
        ~Unload() { engine::ArchiveLoader::unload("prefab2"); }
    } unload;
    Prefs::setInt(keys::RatingGiven, 1);  // no rating prompt over the panel
    openLevelFromHome();
    game::UIManager& hud = *game::UIManager::instance;
    ASSERT_TRUE(hud.isLevelCompleteLoading) << "the cloud data were loaded";
    step();
    const engine::GameObject* panel = hud.endScreen->findChild("Panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->findChild("NextLevelImage")) << "the downloaded panel, not the HUD's";
    hud.countProgressBar = hud.maxCountProgressBar - 1;
    hud.IncreaseProgressBar();
    step();
    ASSERT_TRUE(panel->activeInHierarchy());
    ASSERT_TRUE(panel->findChild("Stars"));
    EXPECT_TRUE(panel->findChild("Stars")->activeInHierarchy());
    ASSERT_TRUE(panel->findChild("Found"));
    EXPECT_EQ(panel->findChild("Found")->getComponent<engine::Text>()->text,
              "You found all " + std::to_string(hud.maxCountProgressBar) + " objects");
    EXPECT_TRUE(panel->findChild("HomeButton"));
    EXPECT_FALSE(runScript("press-button settingsBtn\n").ok) << "the backdrop takes the press";
    EXPECT_FALSE(hud.settingsPanel->activeInHierarchy());
    run("press-button Panel/Claim2xButton\n");
    EXPECT_TRUE(showing(AdFormat::Rewarded));
}

// The network goes while the ad plays and comes back before its countdown ends: the service
// starts again, and the reward arrives once.
TEST_F(AdWiringTest, RewardSurvivesANetworkLossAndIsGrantedOnce) {
    // None left, so that magnetBtn opens the offer.
    Prefs::setInt("Magnet", 0);
    openLevelFromHome();
    auto& controller = *ApplovinController::instance;
    run("press-button magnetBtn\npress-button MagnetRewarded\n");
    ASSERT_TRUE(showing(AdFormat::Rewarded));
    // The ad plays for 4 s, 2 s without the network and 10 s after it, 16 s in all: the same full
    // watch as in the offers test, now with the gap inside it.
    stepSeconds(4);
    device->facts.reachability = engine::Reachability::NotReachable;
    // One frame is enough for the controller to see the change, both here and when the network
    // returns.
    step();
    EXPECT_FALSE(controller.isSDKinitialized);
    stepSeconds(2);
    device->facts.reachability = engine::Reachability::ViaLocalArea;
    step();
    EXPECT_TRUE(controller.isSDKinitialized) << "started again";
    stepSeconds(10);
    run("press-button AdCloseButton\n");
    EXPECT_EQ(Prefs::getInt("Magnet", -1), 1) << "one handler after the restart, not two";
    EXPECT_FALSE(game::UIManager::instance->magnetAdDialog->activeSelf());
}

TEST_F(AdWiringTest, ImpressionsCountForLevelsOneToThreeOnly) {
    Prefs::setInt(keys::BannerOnGameScreen, 0);
    Prefs::setInt("Magnet", 0);
    openLevelFromHome();
    auto watchOne = [&] {
        run("press-button magnetBtn\npress-button MagnetRewarded\n");
        ASSERT_TRUE(showing(AdFormat::Rewarded));
        run("press-button AdCloseButton\npress-button AdCloseConfirm\npress-button "
            "CloseAdPannel\n");
        stepSeconds(0.6f);
    };
    watchOne();
    EXPECT_EQ(json::parse(Prefs::getString(keys::mapAds(1), "{}")).value("r", 0), 1);
    Prefs::setInt(keys::CURRENT_MAP_ID, 4);
    watchOne();
    EXPECT_FALSE(Prefs::hasKey(keys::mapAds(4)));
    EXPECT_EQ(json::parse(Prefs::getString(keys::mapAds(1), "{}")).value("r", 0), 1);
    EXPECT_EQ(json::parse(Prefs::getString(keys::TOTAL_ADS, "{}")).value("r", 0), 2);
}

TEST_F(AdWiringTest, TheBannerKeepsClearOfTheTrayAndTheProgressPanel) {
    openLevelFromHome();
    // A frame for the layout to follow the banner; the same is needed after it is destroyed below.
    step();
    ASSERT_TRUE(ads().bannerVisible()) << "the HUD's start shows it";
    const auto* banner = find("AdBannerPicture");
    ASSERT_TRUE(banner);
    const auto bannerArea = banner->getComponent<engine::RectTransform>()->screenRect();
    for (const char* name : {"Tray", "Progress"}) {
        const auto area = find(name)->getComponent<engine::RectTransform>()->screenRect();
        // Screen y grows upwards, so y is a rectangle's lower edge and y + h its upper one.
        // Touching is allowed.
        EXPECT_GE(area.y, bannerArea.y + bannerArea.h) << name << " sits above the banner";
    }
    ApplovinController::instance->DestroyBannerAd();
    step();
    EXPECT_EQ(find("Tray")->getComponent<engine::RectTransform>()->screenRect().y, 0)
        << "back down once the banner goes";
}

// The permission is set by hand once the level is open, and the first interstitial marked as used.
// The home button then shows the ad with no wait for a lead-in, under the placement "home" and not
// "In-game".
TEST_F(AdWiringTest, LeavingTheLevelAsksForTheHomeInterstitial) {
    openLevelFromHome();
    Prefs::setInt(keys::TOTAL_OBJECTS, 20);
    Prefs::setInt(keys::FirstInterstitial, 1);
    Prefs::setInt(keys::CanShowInterstitial, 1);
    run("press-button Canvas/HomeButton\n");
    EXPECT_TRUE(showing(AdFormat::Interstitial));
    EXPECT_EQ(Prefs::getString(keys::InstPlacementName, ""), "home");
}

}  // namespace
}  // namespace hogtest
