// The house ads: each unit's load, show and close with the notifications in order, fill rates
// of 0 and 100, the rewarded countdown, the banner, the debugger overlay and the check of the
// ad account settings.
#include "engine/services/ads.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/services/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/scene_harness.h"

namespace hogtest {
namespace {

using engine::AdFormat;
using engine::AdInfo;
using engine::ads;
using engine::AdService;
using engine::Settings;

// Each notification as one line: "<what> <format> <unit> <placement>".
class AdsTest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        loadScene(sceneWith("[]"));
        for (AdFormat format :
             {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
            record(format);
    }
    void TearDown() override {
        // Settings are static and would carry over into the next test, so the values loaded by
        // useSettings are dropped here.
        Settings::resetToDefaults();
        SceneHarness::TearDown();
    }

    void useSettings(const std::string& json) {
        const auto file = tempDir() / "settings.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Settings::load reads it.
        std::ofstream(file) << json;
        std::string error;
        ASSERT_TRUE(Settings::load(file, &error)) << error;
    }

    void record(AdFormat format) {
        auto& events = ads().events(format);
        // The label is kept as a bare pointer inside the listener, so line() must be given string
        // literals, which outlive it.
        auto line = [this](const char* what) {
            return [this, what](const std::string&, const AdInfo& info) {
                seen.push_back(std::string(what) + " " + info.formatName + " " + info.adUnitId +
                               " " + info.placement);
                last = info;
            };
        };
        events.loaded.add(line("loaded"));
        events.displayed.add(line("displayed"));
        events.clicked.add(line("clicked"));
        events.hidden.add(line("hidden"));
        events.revenuePaid.add(line("revenue"));
        // Failure lines carry the unit and the error code instead of format and placement, for
        // example "loadFailed <unit> 204".
        events.loadFailed.add([this](const std::string& unit, const engine::AdError& error) {
            seen.push_back("loadFailed " + unit + " " + std::to_string(error.code));
        });
        events.displayFailed.add(
            [this](const std::string& unit, const engine::AdError& error, const AdInfo&) {
                seen.push_back("displayFailed " + unit + " " + std::to_string(error.code));
            });
        events.rewardReceived.add(
            [this](const std::string&, const engine::AdReward&, const AdInfo& info) {
                seen.push_back("reward " + info.placement);
            });
    }

    // Presses the object's button as the pointer would, so what covers it would take the press.
    void pressObject(const char* name) {
        auto* object = find(name);
        ASSERT_NE(object, nullptr) << name;
        const engine::Vec2 centre =
            object->getComponent<engine::RectTransform>()->screenRect().center();
        // The rectangle measures y from the bottom while the pointer queue takes it from the top,
        // so y is flipped: at a height of 600, a centre at 100 is queued as 500.
        const engine::Vec2 topLeft{centre.x,
                                   static_cast<float>(engine::Screen::height()) - centre.y};
        engine::Input::queueMouseDown(topLeft);
        // Press and release go into separate frames, so the button sees the pointer go down before
        // it sees it go up.
        step();
        engine::Input::queueMouseUp(topLeft);
        step();
    }

    // A missing object and one hidden by itself or by a parent both count as not shown.
    bool shown(const char* name) {
        auto* object = find(name);
        return object && object->activeInHierarchy();
    }

    // Returns the lines and empties the list in one go, so each check covers only what arrived
    // since the previous call.
    std::vector<std::string> takeSeen() { return std::exchange(seen, {}); }

    std::vector<std::string> seen;
    AdInfo last;
    // The unit ids are read when the fixture is constructed, before the test body can call
    // useSettings, so they do not follow a later change of settings.
    const std::string inter = AdService::unitId(AdFormat::Interstitial);
    const std::string rewarded = AdService::unitId(AdFormat::Rewarded);
    const std::string banner = AdService::unitId(AdFormat::Banner);
};

TEST_F(AdsTest, InterstitialLoadsAfterTheLatencyShowsAndCloses) {
    ads().load(AdFormat::Interstitial, inter);
    // 0.4 s is still short of the 0.5 s latency; the further 0.2 s brings the total to 0.6 s and
    // past it.
    stepSeconds(0.4f);
    EXPECT_TRUE(seen.empty()) << "the default latency is half a second";
    EXPECT_FALSE(ads().isReady(AdFormat::Interstitial, inter));
    stepSeconds(0.2f);
    // No placement is known at load time, so the line ends in a space after the unit.
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"loaded INTER " + inter + " "});
    EXPECT_TRUE(ads().isReady(AdFormat::Interstitial, inter));

    ads().show(AdFormat::Interstitial, inter, "home");
    step();
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"displayed INTER " + inter + " home",
                                                    "revenue INTER " + inter + " home"}));
    EXPECT_EQ(last.networkName, "House");
    EXPECT_EQ(last.waterfallName, "House Waterfall");
    EXPECT_DOUBLE_EQ(last.revenue, 0.0015);
    EXPECT_TRUE(shown("AdCloseButton"));
    EXPECT_FALSE(ads().isReady(AdFormat::Interstitial, inter));

    // A click on the picture is reported but leaves the ad open, so the close button still works
    // afterwards.
    pressObject("AdPicture");
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"clicked INTER " + inter + " home"});
    pressObject("AdCloseButton");
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"hidden INTER " + inter + " home"});
    EXPECT_FALSE(shown("AdCloseButton"));
    EXPECT_FALSE(ads().fullScreenShowing());

    ads().show(AdFormat::Interstitial, inter, "home");
    step();
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"displayFailed " + inter + " -24"})
        << "a shown ad is spent; the next needs a load";
}

TEST_F(AdsTest, NoFillFailsEveryLoad) {
    // A whole number, as a person writes it in the settings file.
    useSettings(R"({"adFillRate": 0, "adLoadLatency": 0})");
    ads().load(AdFormat::Rewarded, rewarded);
    step();
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"loadFailed " + rewarded + " 204"});
    // Showing a unit whose load failed gives the same -24 as showing a spent one.
    ads().show(AdFormat::Rewarded, rewarded, "Magnet_Rewarded");
    step();
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"displayFailed " + rewarded + " -24"});
    EXPECT_FALSE(shown("AdCloseButton"));

    ads().load(AdFormat::Rewarded, rewarded);
    step();
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"loadFailed " + rewarded + " 204"})
        << "a failed unit loads again when asked";
}

TEST_F(AdsTest, SecondFullScreenAdFailsToDisplayWhileOneShows) {
    useSettings(R"({"adLoadLatency": 0})");
    const std::string appOpen = AdService::unitId(AdFormat::AppOpen);
    ads().load(AdFormat::Interstitial, inter);
    ads().load(AdFormat::AppOpen, appOpen);
    step();
    takeSeen();
    // Both shows are asked for in the same frame, and the first one wins. The second fails with
    // -23, distinct from the -24 of a unit without a ready ad, because its ad exists and is kept.
    ads().show(AdFormat::Interstitial, inter, "In-game");
    ads().show(AdFormat::AppOpen, appOpen);
    step();
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"displayed INTER " + inter + " In-game",
                                                    "revenue INTER " + inter + " In-game",
                                                    "displayFailed " + appOpen + " -23"}));
    EXPECT_TRUE(ads().isReady(AdFormat::AppOpen, appOpen)) << "the refused ad stays ready";
}

TEST_F(AdsTest, RewardOnlyWhenTheCountdownEnds) {
    struct Case {
        const char* name;
        float watchSeconds;
        std::vector<std::string> rewards;
    };
    // The countdown lasts 15 s, so 14.5 s falls half a second short and 15.2 s just passes it.
    // Waiting 40 s must still grant one reward, not one for every 15 s.
    const Case cases[] = {
        {"closed early", 14.5f, {}},
        {"watched to the end", 15.2f, {"reward Magnet_Rewarded"}},
        {"left open long after", 40, {"reward Magnet_Rewarded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads().load(AdFormat::Rewarded, rewarded);
        stepSeconds(0.6f);
        ads().show(AdFormat::Rewarded, rewarded, "Magnet_Rewarded");
        // Drops the lines gathered so far, such as the one for the load, before the watching
        // begins.
        takeSeen();
        stepSeconds(c.watchSeconds);
        std::vector<std::string> rewards;
        // rfind with position 0 matches only at the start of the line, so this keeps the reward
        // lines and skips "displayed", "revenue" and the others.
        for (const auto& line : takeSeen())
            if (line.rfind("reward ", 0) == 0) rewards.push_back(line);
        EXPECT_EQ(rewards, c.rewards);
        // The time left stops at zero: after 14.5 s it is 0.5, and after 40 s it is 0 rather than
        // -25. The tolerance absorbs the rounding of summed frame times.
        EXPECT_NEAR(ads().rewardedSecondsLeft(), std::max(0.0f, 15 - c.watchSeconds), 1e-3);
        pressObject("AdCloseButton");
        if (c.rewards.empty()) {
            // Closing early would lose the reward: the ad asks first, and stays on a cancel.
            EXPECT_TRUE(shown("AdCloseQuestion"));
            EXPECT_EQ(takeSeen(), std::vector<std::string>{});
            // Cancelling must leave the ad open with nothing reported, so closing it takes a
            // second press and then the confirmation.
            pressObject("AdCloseCancel");
            EXPECT_FALSE(shown("AdCloseQuestion"));
            EXPECT_TRUE(ads().fullScreenShowing());
            pressObject("AdCloseButton");
            pressObject("AdCloseConfirm");
        } else {
            EXPECT_FALSE(shown("AdCloseQuestion")) << "nothing to lose: it closes at once";
        }
        // Both branches end in the same single line. A reward granted again on closing, or one
        // granted after an early close, would show up here as an extra entry.
        EXPECT_EQ(takeSeen(),
                  std::vector<std::string>{"hidden REWARDED " + rewarded + " Magnet_Rewarded"})
            << "closing grants nothing more";
    }
}

TEST_F(AdsTest, RewardedScreenCountsDown) {
    ads().load(AdFormat::Rewarded, rewarded);
    stepSeconds(0.6f);
    ads().show(AdFormat::Rewarded, rewarded, "Compass_Rewarded");
    step();
    auto* status = findComponent<engine::Text>("AdStatus");
    ASSERT_NE(status, nullptr);
    // One frame has already passed, so slightly less than 15 s is left, yet the text still says
    // 15: the number is not cut down to 14.
    EXPECT_EQ(status->text, "Watch to the end for your reward: 15 s");
    stepSeconds(5);
    EXPECT_EQ(status->text, "Watch to the end for your reward: 10 s");
    // Together with the 5 s before, this passes the 15 s mark, and the same text object switches
    // from the count to the granted message.
    stepSeconds(10.1f);
    EXPECT_EQ(status->text, "Reward granted! You can close the ad");
}

// A banner the game shows before any of its loads filled is an empty space; it appears with the
// first ad that fills.
TEST_F(AdsTest, ABannerWithoutAnAdDrawsNothingUntilALoadFills) {
    useSettings(R"({"adFillRate": 0, "adLoadLatency": 0})");
    // Creating the banner starts a load by itself; the test never calls load for it, yet a failure
    // arrives below.
    ads().createBanner(banner);
    ads().showBanner(banner);
    stepSeconds(1);
    // A single failure within the second, even at zero latency, shows that the banner does not
    // retry at once.
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"loadFailed " + banner + " 204"});
    EXPECT_FALSE(shown("AdBanner"));
    EXPECT_FALSE(ads().bannerVisible());
    // Only the settings change here. The ad that fills comes from a load the banner makes itself,
    // and it becomes visible without another showBanner because the earlier request still stands.
    useSettings(R"({"adFillRate": 100, "adLoadLatency": 0})");
    stepSeconds(30);  // the banner's own retry
    EXPECT_TRUE(shown("AdBanner"));
    EXPECT_TRUE(ads().bannerVisible());
}

TEST_F(AdsTest, BannerPaysOnceWhenShownAndHides) {
    ads().createBanner(banner);
    // Set after the load began but before it fills, and the loaded line still carries the
    // placement.
    ads().setBannerPlacement(banner, "Banner");
    stepSeconds(0.6f);
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"loaded BANNER " + banner + " Banner"});
    EXPECT_FALSE(shown("AdBanner")) << "created hidden";

    ads().showBanner(banner);
    step();
    EXPECT_TRUE(shown("AdBanner"));
    // A loaded but hidden banner pays nothing; the revenue arrives with the first showing, and
    // there is no "displayed" line as a full-screen ad has.
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"revenue BANNER " + banner + " Banner"});
    pressObject("AdBannerPicture");
    EXPECT_EQ(takeSeen(), std::vector<std::string>{"clicked BANNER " + banner + " Banner"});

    // Hiding and showing again keeps the same loaded ad, whose impression is already paid.
    ads().hideBanner(banner);
    ads().showBanner(banner);
    step();
    EXPECT_TRUE(takeSeen().empty()) << "one impression per load";

    // The current ad was paid before this call, so it keeps its old refresh time of about 30 s.
    // The 29 s stay quiet, and the next 1.6 s cover the rest plus the 0.5 s load latency. The new
    // ad's impression then picks up the 12 s, and 12.7 s is enough for 12 plus 0.5.
    ads().setBannerExtraParameter(banner, "ad_refresh_seconds", "12");
    stepSeconds(29);
    EXPECT_TRUE(takeSeen().empty()) << "the refresh time is read when an impression is paid";
    stepSeconds(1.6f);
    EXPECT_EQ(takeSeen(), (std::vector<std::string>{"loaded BANNER " + banner + " Banner",
                                                    "revenue BANNER " + banner + " Banner"}));
    EXPECT_TRUE(shown("AdBanner")) << "shown while the next ad loads";
    stepSeconds(12.7f);
    EXPECT_EQ(takeSeen().size(), 2u) << "refreshed after the banner's own 12 s";
    ads().hideBanner(banner);
    step();
    EXPECT_FALSE(shown("AdBanner"));
    EXPECT_FALSE(ads().bannerVisible());
}

TEST_F(AdsTest, ServiceStartsAtTheNextDeliveryPoint) {
    int started = 0;
    ads().initialize([&] { ++started; });
    // Checked before any step: the call only queues the start, and both the flag and the callback
    // follow in the next frame.
    EXPECT_FALSE(ads().isInitialized());
    step();
    EXPECT_TRUE(ads().isInitialized());
    EXPECT_EQ(started, 1);
}

TEST_F(AdsTest, DebuggerListsTheUnitsAndTheirStates) {
    useSettings(R"({"adLoadLatency": 0})");
    ads().createBanner(banner);
    ads().load(AdFormat::Interstitial, inter);
    step();
    // Requested after the step, in the same frame as the debugger, while the other two units were
    // loaded a frame earlier. The listing must still report it as ready.
    ads().load(AdFormat::Rewarded, rewarded);
    ads().showMediationDebugger();
    step();
    ASSERT_TRUE(shown("AdDebugger"));
    // Copied, so the comparison does not depend on the overlay's text object staying alive.
    const std::string listing = findComponent<engine::Text>("AdDebuggerUnits")->text;
    // The banner is ready but hidden because showBanner was never called, and the service is not
    // started because the test does not call initialize.
    EXPECT_EQ(listing,
              "Service: not started, house test key\n"
              "BANNER   " +
                  banner +
                  "   ready, hidden\n"
                  "INTER   " +
                  inter +
                  "   ready\n"
                  "REWARDED   " +
                  rewarded + "   ready")
        << "the rewarded load filled in the frame the debugger opened";
    pressObject("AdDebuggerCloseButton");
    EXPECT_FALSE(shown("AdDebugger"));
    EXPECT_FALSE(ads().mediationDebuggerShown());
}

TEST_F(AdsTest, AccountSettingsMustHaveTheirForms) {
    const std::string key86(86, 'k');
    struct Case {
        const char* setting;
        std::string value;
        bool accepted;
    };
    // An accepted key is empty or 86 characters long. 85 characters fail on length, while 85 plus
    // a hyphen has the right length and fails on the character. Unit ids take 16 lower-case hex
    // digits, so the refused ones have capitals, 15 digits, 17 digits or a g.
    const Case cases[] = {
        {"adServiceKey", "", true},
        {"adServiceKey", key86, true},
        {"adServiceKey", "Ab_9" + std::string(82, 'z'), true},
        {"adServiceKey", std::string(85, 'k'), false},
        {"adServiceKey", key86.substr(1) + "-", false},
        {"bannerAdUnitId", "0123456789abcdef", true},
        {"interstitialAdUnitId", "0123456789ABCDEF", false},
        {"rewardedAdUnitId", "0123456789abcde", false},
        {"appOpenAdUnitId", "0123456789abcdefa", false},
        {"appOpenAdUnitId", "0123456789abcdeg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "=" + c.value);
        // Each file holds just the one setting under test. A refused value must not linger after
        // the next load, or the valid banner unit that follows the bad keys would be refused as
        // well.
        useSettings(nlohmann::json{{c.setting, c.value}}.dump());
        std::string error;
        EXPECT_EQ(AdService::checkSettings(&error), c.accepted);
        if (!c.accepted) {
            // The message has to name the setting, so that the wrong entry can be found among
            // several.
            EXPECT_NE(error.find(c.setting), std::string::npos) << error;
        }
    }
    // A unit id from the settings replaces the one of its own format only; the banner, which is
    // not in this file, keeps its default.
    useSettings(R"({"rewardedAdUnitId": "00000000000000aa"})");
    EXPECT_EQ(AdService::unitId(AdFormat::Rewarded), "00000000000000aa");
    EXPECT_EQ(AdService::unitId(AdFormat::Banner), "0000000000000001") << "the house test unit";
}

}  // namespace
}  // namespace hogtest
