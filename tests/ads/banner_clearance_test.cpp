// The house banner at the bottom centre must leave the player what they need: the home scene's
// bottom bar, level list and sliding sheets rest above it, and in a level every hidden object can
// still be panned above the raised tray and tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/hidden_object_ids.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/services/ads.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ApplovinController.h"
#include "game/core/Keys.h"
#include "game/level/HiddenObjects.h"
#include "game/level/SaveSystem.h"
#include "game/level/TrayLayout.h"
#include "game/level/ZoomAndPan.h"
#include "tests/ads/ad_scene.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using engine::ads;
using engine::Rect;
using engine::Vec2;

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

float top(const Rect& r) {
    return r.y + r.h;
}

class BannerClearanceTest : public AdScene {
protected:
    Rect screenRectOf(std::string_view name) const {
        const auto* object = find(name);
        EXPECT_TRUE(object) << name;
        const auto* rect = object ? object->getComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->screenRect() : Rect{};
    }
    Rect bannerArea() const { return screenRectOf("AdBannerPicture"); }
    // Runs the home scene until the loading screen has ended and asked for the banner.
    void openHomeWithTheBanner() {
        engine::Prefs::setInt(keys::CurrentLevel, 1);  // past the level the banner waits for
        ASSERT_TRUE(rt->scenes().loadSceneNow(0));
        for (int second = 0; second < 20 && !ads().bannerVisible(); ++second) stepSeconds(1);
        step();
        ASSERT_TRUE(ads().bannerVisible()) << "the home scene shows the banner";
    }
};

TEST_F(BannerClearanceTest, HomeBarAndLevelListRestAboveTheBannerAndComeBackWhenItGoes) {
    openHomeWithTheBanner();
    const Rect banner = bannerArea();
    ASSERT_GT(banner.h, 0);
    for (const char* tab : {"homeBtn", "quickFireBtn", "hardCoreBtn"})
        EXPECT_FALSE(overlap(screenRectOf(tab), banner)) << tab << " is under the banner";
    const Rect bar = screenRectOf("BottomBar");
    EXPECT_GE(bar.y, top(banner));
    const Rect list = screenRectOf("Scroll");
    EXPECT_GE(list.y, top(bar)) << "no entry of the list is left under the raised bar";
    EXPECT_NEAR(top(list), 720 - 92, 0.5f) << "the list still ends under the top bar";
    run("press-button homeBtn\n");

    game::ApplovinController::instance->DestroyBannerAd();
    step();
    EXPECT_EQ(screenRectOf("BottomBar").y, 0) << "back down once the banner goes";
    EXPECT_NEAR(screenRectOf("Scroll").y, top(screenRectOf("BottomBar")), 0.5f);
    EXPECT_NEAR(top(screenRectOf("Scroll")), top(list), 0.5f);
}

// Raised over the banner, the list's viewport cuts its second row: a cue at its foot says the
// list goes on while rows lie below, and goes once the list is scrolled to its end or fits.
TEST_F(BannerClearanceTest, TheLevelListShowsItGoesOnWhileRowsLieBelowItsViewport) {
    openHomeWithTheBanner();
    run("press-button homeBtn\nframes 1\n");
    engine::GameObject* cue = find("MoreLevelsCue");  // found while it shows
    ASSERT_TRUE(cue) << "the second row is cut";
    const auto cueShown = [&] { return cue->activeInHierarchy(); };
    EXPECT_NEAR(screenRectOf("MoreLevelsCue").y, screenRectOf("Scroll").y, 0.5f)
        << "at the viewport's foot, above the bar";
    run("move 640 400\nwheel -10\nframes 2\n");
    EXPECT_FALSE(cueShown()) << "scrolled to the end";
    run("wheel 10\nframes 2\n");
    EXPECT_TRUE(cueShown());
    game::ApplovinController::instance->DestroyBannerAd();
    run("frames 2\n");
    EXPECT_FALSE(cueShown()) << "without the banner both rows fit";
}

// The settings sheet slides up from the bottom: it stops above the banner, so its lowest buttons
// take presses.
TEST_F(BannerClearanceTest, TheSettingsSheetStopsAboveTheBanner) {
    openHomeWithTheBanner();
    const Rect banner = bannerArea();
    run("press-button settingsBtn\nwait 1\n");
    for (const char* control : {"SettingsClose", "MusicToggle", "VibrationToggle", "SocialLink",
                                "ContactLink", "RateUsButton", "FeedbackButton"})
        EXPECT_FALSE(overlap(screenRectOf(control), banner)) << control << " is under the banner";
    run("press-button RateUsButton\nwait 1\npress-button RateClose\nwait 1\n"
        "press-button FeedbackButton\n");
}

class BannerInLevelTest : public BannerClearanceTest {
protected:
    void SetUp() override {
        BannerClearanceTest::SetUp();
        engine::Prefs::setInt(keys::RatingGiven, 1);  // no rating prompt over the level
        ASSERT_TRUE(rt->scenes().loadSceneNow(0));
        stepSeconds(1.5f);
        engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
        engine::Prefs::setInt(keys::CurrentLevel, 1);
        openLevel();
        step();
        ASSERT_TRUE(ads().bannerVisible()) << "the HUD's start shows it";
        ASSERT_TRUE(game::ZoomAndPan::instance && game::SaveSystem::instance);
    }
    // What covers the bottom of the view while the banner shows.
    std::vector<Rect> coveringRects() const {
        return {bannerArea(), screenRectOf("Tray"), screenRectOf("Progress")};
    }
    game::HiddenObjects& lowestObject() const {
        game::HiddenObjects* lowest = nullptr;
        float lowestY = std::numeric_limits<float>::max();
        for (const auto& object : game::SaveSystem::instance->hiddenObjects) {
            const float y = object->gameObject().position().y;
            if (y < lowestY) {
                lowestY = y;
                lowest = object.get();
            }
        }
        return *lowest;
    }
};

// At either end of the zoom, with the camera at its lowest, the picture's bottom edge shows above
// the raised tray: no object inside the picture can stay hidden under it.
TEST_F(BannerInLevelTest, ThePicturesBottomEdgeComesAboveTheRaisedTrayAtEveryZoom) {
    auto& pan = *game::ZoomAndPan::instance;
    engine::Camera& camera = *engine::Camera::main();
    float highestCover = 0;
    for (const Rect& r : coveringRects()) highestCover = std::max(highestCover, top(r));
    ASSERT_GT(highestCover, 100 + game::tray::kHeight - 0.5f) << "the tray is raised";
    for (const float size : {pan.zoomOutMin, pan.zoomOutMax}) {
        SCOPED_TRACE(size);
        camera.orthographicSize = size;
        camera.gameObject().setPosition(pan.ClampCamera({0, -100, -10}));
        const Vec2 bottomEdge = camera.worldToScreenPoint(Vec2{0, pan.backgroundMinY});
        EXPECT_GT(bottomEdge.y, highestCover);
    }
}

// The player drags the scene up as far as it goes; the lowest object then shows clear of the
// banner, the tray and the progress panel, and a tap there finds it.
TEST_F(BannerInLevelTest, TheLowestObjectIsDraggedAboveTheRaisedTrayAndFoundByATap) {
    for (int drag = 0; drag < 3; ++drag) run("drag 800 500 800 100 0.5\nframes 30\n");
    engine::Camera& camera = *engine::Camera::main();
    auto& pan = *game::ZoomAndPan::instance;
    const engine::Vec3 at = camera.gameObject().position();
    ASSERT_NEAR(at.y, pan.ClampCamera({at.x, -100, at.z}).y, 0.05f) << "at the lowest view";

    game::HiddenObjects& object = lowestObject();
    const Vec2 screen = camera.worldToScreenPoint(object.gameObject().position().xy());
    ASSERT_TRUE((Rect{0, 0, 1280, 720}.contains(screen)));
    for (const Rect& cover : coveringRects()) EXPECT_FALSE(cover.contains(screen));
    const std::string found =
        keys::foundState("Level 1", object.gameObject().name(), object.indexNo);
    run("tap " + std::to_string(screen.x) + " " + std::to_string(720 - screen.y) + "\nwait 2\n");
    EXPECT_EQ(engine::Prefs::getInt(found, 0), 1) << found;
}

// With the tray raised over the banner, tap-object still brings every object clear and finds it,
// lowest first.
TEST_F(BannerInLevelTest, TapObjectFindsEveryObjectWhileTheBannerShows) {
    engine::Prefs::setInt(keys::ObjectsForInterstitial, 1000);  // no interstitial among the taps
    // Handles, not pointers: a found object is destroyed once it lands on its card, so its
    // name and index are read before its tap, and a tap that collected another object than its
    // own shows as an empty handle.
    std::vector<engine::Ref<game::HiddenObjects>> objects =
        game::SaveSystem::instance->hiddenObjects;
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
        return a->gameObject().position().y < b->gameObject().position().y;
    });
    for (const engine::Ref<game::HiddenObjects>& object : objects) {
        if (!object) {
            ADD_FAILURE() << "collected by an earlier tap-object that meant another object";
            continue;
        }
        const std::string name = object->gameObject().name();
        const std::string index = object->indexNo;
        SCOPED_TRACE(name + " " + index);
        const app::ScriptOutcome outcome =
            runScript("tap-object " + app::groupOf(*object) + " " + index + "\nwait 2\n");
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(engine::Prefs::getInt(keys::foundState("Level 1", name, index), 0), 1);
    }
}

// A full-screen ad takes every tap: tap-object says so, as press-button does; tap stays raw.
TEST_F(BannerInLevelTest, TapObjectFailsWhenAFullScreenAdTookTheTap) {
    const auto& controller = *game::ApplovinController::instance;
    stepSeconds(1);
    ASSERT_TRUE(ads().isReady(engine::AdFormat::Interstitial, controller.InterstitialAdUnitId));
    ads().show(engine::AdFormat::Interstitial, controller.InterstitialAdUnitId, "test");
    step();
    ASSERT_TRUE(ads().fullScreenShowing());
    const game::HiddenObjects& object = lowestObject();
    const app::ScriptOutcome tapped =
        runScript("tap-object " + app::groupOf(object) + " " + object.indexNo + "\n");
    EXPECT_FALSE(tapped.ok);
    EXPECT_NE(tapped.error.find("went elsewhere: a full-screen ad was showing"), std::string::npos)
        << tapped.error;
    EXPECT_TRUE(runScript("tap 640 360\ntap-world 0 0\n").ok);
}

}  // namespace
}  // namespace hogtest
