// The first-level tutorial through the built level 1, played as a new player would: the tap on
// the object the camera flies to, the step-3 control, then a wheel scroll or the step-4 control;
// afterwards the home button works and a new visit restores the find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "app/scene_sources.h"
#include "engine/archive/archive_loader.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/frontend.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Keys.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/TutorialSpotlight.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using game::StandardModeOnBoarding;
using game::ZoomAndPan;

constexpr int kFramesPerSecond = 60;

class TutorialTest : public BuiltLevelHarness {
protected:
    void wait(float seconds) { step(static_cast<int>(seconds * kFramesPerSecond)); }
    // A press and release at a screen point (bottom-left origin), as a mouse click.
    void tapScreen(engine::Vec2 point) {
        const engine::Vec2 topLeft{point.x, 720 - point.y};
        engine::Input::queueMouseDown(topLeft);
        step();
        engine::Input::queueMouseUp(topLeft);
        step();
    }
    void pressControl(const std::string& name) {
        auto* rect = findComponent<engine::RectTransform>(name);
        ASSERT_TRUE(rect && rect->gameObject().activeInHierarchy()) << name;
        tapScreen(rect->screenRect().center());
    }
    StandardModeOnBoarding& tutorial() { return *StandardModeOnBoarding::instance; }
    // The frame as drawn now, without running a frame.
    std::optional<engine::Bitmap> shot() {
        const auto path = (tempDir() / "shot.png").string();
        if (!engine::saveScreenshot(path)) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        return engine::decodePng(bytes);
    }
    // The tutorial's object on screen (bottom-left origin) and the hole's radius in pixels,
    // once the camera's flight to it is over.
    std::pair<engine::Vec2, int> spotlightOnItsObject() {
        wait(2);
        EXPECT_TRUE(ZoomAndPan::instance && ZoomAndPan::instance->OnBoardObj);
        if (!ZoomAndPan::instance || !ZoomAndPan::instance->OnBoardObj) return {};
        const engine::Camera& camera = *engine::Camera::main();
        return {
            camera.worldToScreenPoint(ZoomAndPan::instance->OnBoardObj->position().xy()),
            static_cast<int>(game::TutorialSpotlight::kHoleRadius * camera.pixelsPerWorldUnit())};
    }
    bool shown(const engine::Ref<engine::GameObject>& overlay) {
        return overlay && overlay->activeInHierarchy();
    }
    // Steps 1 to 3: the camera flies to the target, the tap finds it, the step-3 control.
    void playToStepThree() {
        ASSERT_TRUE(StandardModeOnBoarding::instance);
        ASSERT_TRUE(ZoomAndPan::instance && ZoomAndPan::instance->OnBoardObj);
        engine::GameObject& target = *ZoomAndPan::instance->OnBoardObj;
        targetGroup = target.name();
        targetIndex = target.getComponent<game::HiddenObjects>()->indexNo;
        EXPECT_TRUE(tutorial().isOnBoardActivated);
        EXPECT_TRUE(shown(tutorial().StandardModeOnBoard1));
        wait(2);
        engine::Camera& camera = *engine::Camera::main();
        EXPECT_NEAR(camera.gameObject().position().x, target.position().x, 0.5f);
        EXPECT_NEAR(camera.orthographicSize, ZoomAndPan::instance->zoomOutMin, 0.05f);
        const float zoomedIn = camera.orthographicSize;

        // Half a unit off the object still finds it while step 1 waits.
        tapScreen(camera.worldToScreenPoint(target.position().xy() + engine::Vec2{0.5f, 0}));
        wait(2);
        EXPECT_TRUE(
            engine::Prefs::getInt(keys::foundState("Level 1", targetGroup, targetIndex), 0) == 1);
        EXPECT_FALSE(tutorial().isOnBoardActivated);
        EXPECT_FALSE(shown(tutorial().StandardModeOnBoard1));
        EXPECT_TRUE(shown(tutorial().StandardModeOnBoard2));
        EXPECT_FALSE(engine::Prefs::hasKey(keys::StandardModeOnBoarding));

        pressControl("TutorialStep3");
        wait(3);
        EXPECT_FALSE(shown(tutorial().StandardModeOnBoard2));
        EXPECT_TRUE(shown(tutorial().StandardModeOnBoard3));
        EXPECT_TRUE(tutorial().trayCollider->enabled());
        EXPECT_GT(camera.orthographicSize, zoomedIn + 1) << "the camera flies back out";
        EXPECT_FALSE(engine::Prefs::hasKey(keys::StandardModeOnBoarding));
    }
    std::string targetGroup, targetIndex;
};

TEST_F(TutorialTest, AFreshInstallGoesThroughEveryStepAndEndsWithTheTutorialKey) {
    for (const bool wheel : {true, false}) {
        SCOPED_TRACE(wheel ? "wheel scroll" : "step-4 control");
        engine::Prefs::deleteAll();
        openLevel();
        playToStepThree();
        if (wheel) {
            engine::Input::queueWheel(-1);
            step(2);
        } else {
            pressControl("TutorialStep4");
        }
        EXPECT_FALSE(tutorial().isOnboarding);
        EXPECT_FALSE(shown(tutorial().StandardModeOnBoard3));
        EXPECT_EQ(engine::Prefs::getInt(keys::StandardModeOnBoarding, 0), 1);
        EXPECT_EQ(engine::Prefs::getInt(keys::ONBOARD_REPLAY, -1), 0);
    }
}

// The ring is drawn centred on the tutorial's object: along the row and the column through the
// object's screen point, the outermost pixels of the ring's colour lie as far on one side as on
// the other. High contrast draws its double ring in its own yellow, thicker.
TEST_F(TutorialTest, TheSpotlightsRingIsDrawnCentredOnItsObject) {
    struct Case {
        bool highContrast;
        int r, g, b;
    };
    ASSERT_TRUE(engine::Frontend::openHeadless(1280, 720));
    for (const Case& c : {Case{false, 255, 211, 77}, Case{true, 255, 230, 0}}) {
        SCOPED_TRACE(c.highContrast ? "high contrast" : "plain");
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(keys::HighContrast, c.highContrast ? 1 : 0);
        openLevel();
        const auto spot = spotlightOnItsObject();
        const engine::Vec2 at = spot.first;
        const int reach = spot.second;
        const auto shot = this->shot();
        ASSERT_TRUE(shot);
        const auto isRing = [&](int x, int y) {
            const uint8_t* px = shot->pixel(x, y);
            return std::abs(px[0] - c.r) < 14 && std::abs(px[1] - c.g) < 14 &&
                   std::abs(px[2] - c.b) < 14;
        };
        // The ring's span along a line through the object, as the middle of its outermost pixels
        // and its width; screen rows count from the top.
        const auto span = [&](bool across) {
            const int cx = static_cast<int>(at.x), cy = shot->height - 1 - static_cast<int>(at.y);
            int first = reach + 1, last = -reach - 1;
            for (int d = -reach; d <= reach; ++d) {
                const int x = across ? cx + d : cx, y = across ? cy : cy + d;
                if (x < 0 || y < 0 || x >= shot->width || y >= shot->height || !isRing(x, y))
                    continue;
                first = std::min(first, d);
                last = std::max(last, d);
            }
            return std::pair{(first + last + 1) / 2.0f, last - first};
        };
        for (const bool across : {true, false}) {
            SCOPED_TRACE(across ? "across" : "down");
            const auto [offset, width] = span(across);
            EXPECT_GT(width, reach) << "the ring spans most of the hole";
            EXPECT_NEAR(offset,
                        across ? at.x - static_cast<int>(at.x) : static_cast<int>(at.y) + 1 - at.y,
                        1.5f);
        }
        const auto& spotlight = *rt->findObjectOfType<game::TutorialSpotlight>();
        EXPECT_EQ(spotlight.ringPicture->sprite,
                  c.highContrast ? spotlight.contrastRingSprite : spotlight.ringSprite);
    }
    engine::Frontend::close();
}

// The light round the object is the ring's circle: the hole's square is dimmed in its corners
// as much as the bands beside it, and not inside the ring. Each patch is compared with the same
// frame drawn without the spotlight.
TEST_F(TutorialTest, TheSpotlightsLightIsRoundAndTheRestOfTheSceneDimmed) {
    ASSERT_TRUE(engine::Frontend::openHeadless(1280, 720));
    openLevel();
    const auto spot = spotlightOnItsObject();
    const engine::Vec2 at = spot.first;
    const int reach = spot.second;
    const auto lit = shot();
    auto& spotlight = *rt->findObjectOfType<game::TutorialSpotlight>();
    spotlight.cover->setActive(false);
    const auto plain = shot();
    ASSERT_TRUE(lit && plain);
    // The share of the plain frame's light left in a 5x5 patch at (dx, dy) hole radii from the
    // object; rows count from the top.
    const auto lightLeft = [&](float dx, float dy) {
        const int cx = static_cast<int>(at.x + dx * static_cast<float>(reach));
        const int cy = lit->height - 1 - static_cast<int>(at.y + dy * static_cast<float>(reach));
        int litSum = 0, plainSum = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                for (int k = 0; k < 3; ++k) {
                    litSum += lit->pixel(x, y)[k];
                    plainSum += plain->pixel(x, y)[k];
                }
        return static_cast<float>(litSum) / static_cast<float>(std::max(plainSum, 1));
    };
    struct Patch {
        float dx, dy;
        bool dimmed;
    };
    for (const Patch p : {Patch{0.93f, 0.93f, true},
                          {-0.93f, 0.93f, true},
                          {0.93f, -0.93f, true},
                          {-0.93f, -0.93f, true},
                          {1.5f, 0, true},
                          {0, -1.5f, true},
                          {0.35f, 0.35f, false},
                          {-0.35f, -0.35f, false}})
        EXPECT_NEAR(lightLeft(p.dx, p.dy), p.dimmed ? 0.45f : 1.0f, 0.05f) << p.dx << "," << p.dy;
    engine::Frontend::close();
}

TEST_F(TutorialTest, AfterTheTutorialHomeWorksAndANewVisitRestoresTheFindWithoutATutorial) {
    openLevel();
    playToStepThree();
    pressControl("TutorialStep4");

    pressControl("HomeButton");
    step(2);
    ASSERT_TRUE(rt->scenes().activeScene());
    EXPECT_NE(rt->scenes().activeScene()->name, "Level 1");

    openLevel();
    wait(1.5f);
    ASSERT_TRUE(StandardModeOnBoarding::instance);
    EXPECT_FALSE(tutorial().gameObject().activeSelf());
    EXPECT_FALSE(ZoomAndPan::instance->firstPhaseOfMagnification);
    EXPECT_TRUE(ZoomAndPan::instance->touchEnabled);
    const game::Item* card = nullptr;
    for (const auto* item : rt->findObjectsOfType<game::Item>())
        if (item->nameOfItem == targetGroup) card = item;
    ASSERT_TRUE(card);
    EXPECT_EQ(card->count, 1) << "the tutorial's find is counted again";
}

// The band of the tray's rectangle right of its cards is scene, not HUD: once the tutorial is
// over, a tap there on an object finds it, as anywhere else outside the HUD's controls.
TEST_F(TutorialTest, AfterTheTutorialATapBesideTheTrayCardsFindsTheObjectThere) {
    openLevel();
    playToStepThree();
    pressControl("TutorialStep4");
    EXPECT_FALSE(tutorial().trayCollider->enabled());

    const engine::Vec2 beside{800, 90};  // bottom-left origin: right of the cards, tray height
    engine::Camera& camera = *engine::Camera::main();
    game::HiddenObjects* chosen = nullptr;
    for (auto* object : rt->findObjectsOfType<game::HiddenObjects>()) {
        const engine::Vec3 at = camera.gameObject().position();
        const engine::Vec2 offset = camera.screenToWorldPoint(beside) - at.xy();
        const engine::Vec2 want = object->gameObject().position().xy() - offset;
        const engine::Vec3 clamped = ZoomAndPan::instance->ClampCamera({want.x, want.y, at.z});
        if (engine::Vec2::distance(clamped.xy(), want) > 0.01f) continue;
        camera.gameObject().setPosition(clamped);
        chosen = object;
        break;
    }
    ASSERT_TRUE(chosen) << "no object can be brought beside the tray";
    step();
    tapScreen(camera.worldToScreenPoint(chosen->gameObject().position().xy()));
    wait(1);
    EXPECT_EQ(engine::Prefs::getInt(
                  keys::foundState("Level 1", chosen->gameObject().name(), chosen->indexNo), 0),
              1);
}

class AnimatedTutorialTest : public TutorialTest {
protected:
    void openStoreLevel(int number) {
        app::addArchiveSources(rt->scenes());
        const auto loaded = engine::ArchiveLoader::load(
            std::string(HOG_BUILD_DIR) + "/store/Levels/Android/level" + std::to_string(number));
        ASSERT_TRUE(loaded.archive);
        ASSERT_TRUE(rt->scenes().loadSceneNow(loaded.archive->scenePaths().front()));
        step(2);
    }
    void TearDown() override {
        engine::ArchiveLoader::unloadAll();
        TutorialTest::TearDown();
    }
    bool overlayShown() { return shown(ZoomAndPan::instance->animatedOnBoardOverlay); }
};

TEST_F(AnimatedTutorialTest, RunsOnceOnTheAnimatedObjectAndNotAgainInLevelThree) {
    openStoreLevel(2);
    ZoomAndPan& zoom = *ZoomAndPan::instance;
    ASSERT_TRUE(zoom.animatedOnBoardObj);
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(zoom.canMove);
    EXPECT_TRUE(engine::Prefs::hasKey(keys::AnimatedOnboard));
    wait(2);
    engine::Camera& camera = *engine::Camera::main();
    const engine::Vec2 holder = zoom.animatedOnBoardObj->position().xy();
    EXPECT_NEAR(camera.gameObject().position().x, holder.x, 0.5f);

    tapScreen(camera.worldToScreenPoint(holder));
    step();
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(zoom.canMove);
    wait(3);
    EXPECT_FALSE(zoom.isOnBoardActive);
    EXPECT_TRUE(zoom.touchEnabled);
    EXPECT_FALSE(zoom.animatedOnBoardObj) << "the holder goes with its find";

    engine::ArchiveLoader::unloadAll();
    openStoreLevel(3);
    ASSERT_TRUE(ZoomAndPan::instance->animatedOnBoardOverlay);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(ZoomAndPan::instance->canMove);
    EXPECT_FALSE(ZoomAndPan::instance->firstPhaseOfMagnification);
}

}  // namespace
}  // namespace hogtest
