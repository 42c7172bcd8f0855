// The tap handler through a small level scene: hits and misses, the collection chain, the tray
// scroll and the interstitial trigger.
#include <algorithm>
#include <optional>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/settable_device.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/level/level_scene.h"

namespace hogtest {
namespace {

using engine::Vec2;
using game::CrossPosition;
namespace keys = game::keys;

// The position of the only object of group G0, whose card is slot 0.
constexpr Vec2 kBell{1, 1};
constexpr Vec2 kFarCard{3, -1};  // the object of group G6, whose card is slot 6

// One object of each of groups G0 and G6 of a tray of eight cards.
LevelScene trayOfEight() {
    // The tray gets cards for G0 to G7, but only two groups have an object in the scene: one with
    // a card among the first four, one with a card beyond them.
    std::vector<std::string> groups;
    for (int g = 0; g < 8; ++g) groups.push_back("G" + std::to_string(g));
    LevelScene scene(groups, {{"G0", kBell}, {"G6", kFarCard}});
    scene.tapHandler();
    return scene;
}

// Drives the tap handler with queued mouse events at world points and reads the outcome from saved
// finds, tray cards and the cross. Call load first: the helpers go through the main camera and the
// CrossPosition singleton, which exist only with a scene.
class CrossPositionTest : public LevelTest {
protected:
    void load(const LevelScene& scene = trayOfEight()) {
        loadLevel(scene);
        step(2);
    }
    // Top-left pixels of a world point, as the input feeders take them.
    static Vec2 screenOf(Vec2 world) {
        // The camera's screen points count y from the bottom and the input feeders from the top,
        // so y is flipped: on a screen 720 high, 500 becomes 220.
        const Vec2 s = engine::Camera::main()->worldToScreenPoint(world);
        return {s.x, static_cast<float>(engine::Screen::height()) - s.y};
    }
    void press(Vec2 world) {
        engine::Input::queueMouseDown(screenOf(world));
        // Stepping after each queued event gives press and release a frame of their own, so a tap
        // takes two frames.
        step();
    }
    void release(Vec2 world) {
        engine::Input::queueMouseUp(screenOf(world));
        step();
    }
    void tap(Vec2 world) {
        press(world);
        release(world);
    }
    bool crossShown() const { return find("Cross") != nullptr; }
    engine::RectTransform& content() const { return *CrossPosition::instance->scrollRect->content; }
    engine::GameObject& slot(size_t index) const {
        return CrossPosition::instance->collectionAreaItems.at(index)->gameObject();
    }
};

TEST_F(CrossPositionTest, TheHitTestUsesThePressPointAndTheTapRadius) {
    struct Case {
        const char* what;
        Vec2 pressAt, releaseAt;
        bool collected;
    };
    // Together the two offsets bracket the tap radius: a press 0.08 past the object's edge still
    // collects, and one 0.3 past it does not.
    const Vec2 beside{kObjectRadius + 0.3f, 0};
    const Vec2 nearEdge{kObjectRadius + 0.08f, 0};
    const Case cases[] = {
        {"on the object", kBell, kBell, true},
        {"released 2 units away", kBell, kBell + Vec2{0, 2}, true},
        {"0.3 units beside", kBell + beside, kBell + beside, false},
        {"within the radius of the edge", kBell + nearEdge, kBell + nearEdge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Finds are saved in prefs, so without this the bell collected in one case would already
        // count as found in the next.
        engine::Prefs::deleteAll();
        load();
        // The pointer goes to the release point with the release: no drag is seen.
        press(c.pressAt);
        release(c.releaseAt);
        EXPECT_EQ(found("G0", "0"), c.collected);
        EXPECT_EQ(crossShown(), !c.collected);
    }
}

TEST_F(CrossPositionTest, TheReleaseOfADragCollectsNothingAndShowsNoCross) {
    load();
    press(kBell);
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 0.1 carry the pointer one unit to the right, a frame for each.
        engine::Input::queueMouseMove(screenOf(kBell + Vec2{0.1f * static_cast<float>(i), 0}));
        step();
    }
    // Makes sure the moves were taken as a drag; otherwise the checks below would prove nothing
    // about one.
    ASSERT_TRUE(game::ZoomAndPan::instance->moving);
    // The distance is not what prevents the find: the hit test above collects with a release 2
    // units away. The moves seen in between make the difference.
    release(kBell + Vec2{1, 0});
    EXPECT_FALSE(found("G0", "0"));
    EXPECT_FALSE(crossShown());
}

TEST_F(CrossPositionTest, APressOverAnIgnoredLayerCollectsOnlyWithTheMagnifier) {
    for (bool magnifier : {false, true}) {
        SCOPED_TRACE(magnifier ? "magnifier active" : "no magnifier");
        engine::Prefs::deleteAll();
        LevelScene scene = trayOfEight();
        // A collider on the ignored layer, exactly over the bell, so the press meets both.
        scene.with({{"name", "Tray Guard"},
                    {"layer", kIgnoredLayer},
                    {"position", {kBell.x, kBell.y}},
                    {"components", {{{"type", "CircleCollider2D"}, {"radius", 0.5}}}}});
        load(scene);
        // Set after load, because the HUD belongs to the scene just loaded.
        hud().isMagnifierActive = magnifier;
        tap(kBell);
        EXPECT_EQ(found("G0", "0"), magnifier);
    }
}

TEST_F(CrossPositionTest, AMissShowsACrossForASecondUnlessTheMagnetOrAPinchIsActive) {
    load();
    const Vec2 miss{-3, -3};
    hud().isMagnetActive = true;
    tap(miss);
    EXPECT_FALSE(crossShown());
    hud().isMagnetActive = false;
    press(miss);
    // Set between press and release, because the release is where the cross is decided. The test
    // does not clear it, yet the next full tap shows a cross again.
    game::ZoomAndPan::instance->isZoomActive = true;  // a pinch began after the press
    release(miss);
    EXPECT_FALSE(crossShown());
    tap(miss);
    ASSERT_TRUE(crossShown());
    EXPECT_FLOAT_EQ(find("Cross")->position().x, miss.x);
    stepSeconds(1.1f);
    EXPECT_FALSE(crossShown());
}

TEST_F(CrossPositionTest, DuringTheAnimatedObjectTutorialAPlainObjectIsOnlyAcknowledged) {
    LevelScene scene = trayOfEight();
    scene.with({{"name", "Overlay"}, {"id", "overlay"}});
    load(scene);
    // Having an overlay here is what puts the level into this tutorial; the object itself is
    // otherwise empty.
    game::ZoomAndPan::instance->animatedOnBoardOverlay = find("Overlay");
    game::GameManager::instance->time2 = 12;
    tap(kBell);
    // The reset from 12 to 0 is the only trace the tap leaves: no find and no cross.
    EXPECT_EQ(game::GameManager::instance->time2, 0);
    EXPECT_FALSE(found("G0", "0"));
    EXPECT_FALSE(crossShown());
}

TEST_F(CrossPositionTest, AFoundObjectGrowsArcsOntoItsCardAndIsCountedOnLanding) {
    load();
    // Taken before the tap. The loop below asks find("G0") before each use, so the pointer is not
    // read once the object has gone.
    engine::GameObject* bell = find("G0");
    tap(kBell);
    EXPECT_TRUE(found("G0", "0"));
    stepSeconds(0.3f);
    // Works out at 0.5, the size the object has reached by 0.3 seconds.
    EXPECT_FLOAT_EQ(bell->localScale().x, 5.0f / 20 * 2);
    float highest = bell->position().y;
    while (card("G0")->count == 0 && find("G0")) {
        highest = std::max(highest, bell->position().y);
        step();
    }
    // The jump rises over the start before it comes down onto the card at the bottom.
    EXPECT_GT(highest, kBell.y + 0.4f);
    EXPECT_EQ(card("G0")->count, 1);
    EXPECT_EQ(hud().countProgressBar, 1);
    // The count changes on landing and the object is destroyed a frame later, so the two are
    // checked a step apart.
    step();
    EXPECT_EQ(find("G0"), nullptr);
}

TEST_F(CrossPositionTest, AFindVibratesFor100MsUnlessVibrationIsSwitchedOff) {
    struct Case {
        const char* what;
        std::optional<int> vibration;  // the stored setting; unset: absent
        std::vector<int> vibrations;
    };
    const Case cases[] = {
        {"never set", std::nullopt, {100}},
        {"on", 1, {100}},
        {"off", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::deleteAll();
        // With no stored setting the key stays absent, which has to behave like "on".
        if (c.vibration) engine::Prefs::setInt(keys::Vibration, *c.vibration);
        auto owned = std::make_unique<engine::SettableDevice>();
        // The reference is taken before ownership moves to the engine and stays good until the
        // next setDevice call replaces the device.
        engine::SettableDevice& device = *owned;
        engine::setDevice(std::move(owned));
        load();
        tap({-3, -3});  // a miss
        EXPECT_TRUE(device.vibrations.empty());
        tap(kBell);
        EXPECT_EQ(device.vibrations, c.vibrations);
        stepSeconds(2);
        // Checked again after the flight, so that landing on the card adds no second vibration.
        EXPECT_EQ(device.vibrations, c.vibrations) << "once a find";
    }
    // Drops the recording device, so later tests do not run with it.
    engine::setDevice(nullptr);
}

TEST_F(CrossPositionTest, AnAnimatedHolderOpensForASecondBeforeItsObjectIsCollected) {
    LevelScene scene = trayOfEight();
    // The collider is on the holder and HiddenObjects on its child, so the tap hits the holder and
    // has to reach the object through it. The child's item is the card of G1.
    scene.with(
        {{"name", "Holder"},
         {"layer", kObjectLayer},
         {"position", {-3, 2}},
         {"components", {{{"type", "Animator"}}, {{"type", "CircleCollider2D"}, {"radius", 0.3}}}},
         {"children",
          {{{"name", "G1"},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "object.png"}},
              {{"type", "HiddenObjects"},
               {"item", "#card1"},
               {"animated", true},
               {"pickDialogTemplate", "#bubble"}}}}}}}});
    load(scene);
    tap({-3, 2});
    // 0.9 and then 1.1 seconds after the tap bracket the one-second opening: the find is saved
    // only once it is over.
    stepSeconds(0.9f);
    EXPECT_FALSE(found("G1", "0"));
    stepSeconds(0.2f);
    EXPECT_TRUE(found("G1", "0"));
    while (card("G1")->count == 0 && find("Holder")) step();
    EXPECT_EQ(card("G1")->count, 1);
    step();
    // The whole holder goes, not just the object inside it.
    EXPECT_EQ(find("Holder"), nullptr);
}

TEST_F(CrossPositionTest, TheLandedCardPopsDownAndBack) {
    load();
    tap(kBell);
    while (card("G0")->count == 0) step();
    stepSeconds(0.28f);
    // Sampled close to the lowest point of the pop, so the tolerance allows for the frame it falls
    // on; at 0.68 seconds the scale is exactly 1 again.
    EXPECT_NEAR(slot(0).localScale().x, 0.8f, 0.05f);
    stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(slot(0).localScale().x, 1);
}

TEST_F(CrossPositionTest, ACardBeyondTheFourthScrollsTheTrayToItAndBackAfterLanding) {
    load();
    const Vec2 rest = content().anchoredPosition;
    tap(kFarCard);
    stepSeconds(0.45f);
    // Card 6 centred in the viewport: 240 - 160 x 6 with the levels' layout.
    EXPECT_NEAR(content().anchoredPosition.x, -720, 1);
    // Only x moves; the tray keeps its height while it scrolls.
    EXPECT_FLOAT_EQ(content().anchoredPosition.y, rest.y);
    while (card("G6")->count == 0) step();
    stepSeconds(0.4f);
    EXPECT_NEAR(content().anchoredPosition.x, -720, 1);  // the pause before the way back
    stepSeconds(0.8f);
    // 1.2 seconds after landing the pause and the way back are both over.
    EXPECT_NEAR(content().anchoredPosition.x, rest.x, 1);
}

TEST_F(CrossPositionTest, ACardAmongTheFirstFourScrollsTheTrayBackFirst) {
    load();
    const Vec2 rest = content().anchoredPosition;
    // Moves the tray 300 to the left by hand, as if the player had scrolled it, so there is
    // something to scroll back.
    content().anchoredPosition = rest + Vec2{-300, 0};
    tap(kBell);
    stepSeconds(0.65f);
    EXPECT_NEAR(content().anchoredPosition.x, rest.x, 1);
}

TEST_F(CrossPositionTest, TheInterstitialIsAllowedAtTheObjectThresholdAfterTenSeconds) {
    struct Case {
        int totalObjects;
        float secondsInLevel;
        bool allowed;
    };
    // The first two cases each fail one condition and meet the other: 19 objects with enough time,
    // then 20 objects too early. Only both together allow the advert.
    const Case cases[] = {{19, 11, false}, {20, 9, false}, {20, 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.totalObjects) + " objects, " +
                     std::to_string(c.secondsInLevel) + " s");
        engine::Prefs::deleteAll();
        // Stored before load, so the level starts with the total already in place.
        engine::Prefs::setInt(keys::TOTAL_OBJECTS, c.totalObjects);
        load();
        stepSeconds(c.secondsInLevel);
        // Permission is the presence of the key, so a refusal leaves it absent. The deleteAll
        // above keeps one case's key from reaching the next.
        EXPECT_EQ(engine::Prefs::hasKey(keys::CanShowInterstitial), c.allowed);
    }
}

TEST_F(CrossPositionTest, WithoutTheSceneSingletonsNoTapIsEvaluated) {
    load();
    // Only GameManager is removed. The tap handler is still there to receive the tap, and it logs
    // an error instead of testing for a hit.
    engine::destroy(game::GameManager::instance.get());
    step();
    tap(kBell);
    EXPECT_FALSE(found("G0", "0"));
    EXPECT_TRUE(engine::Log::contains("Required objects are null.", engine::LogLevel::Error));
}

}  // namespace
}  // namespace hogtest
