// The booster tutorials through the built levels, with the booster buttons pressed where a player
// presses them: each kind's overlay at its first use, how long it stays, where it stands, the
// lens's arrow beside its card, and the controller that switches itself off once every kind has
// been used.
#include <gtest/gtest.h>

#include <optional>

#include "engine/archive/archive_loader.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_scale.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Magnet.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/hud/HudBoosters.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using engine::Prefs;
using engine::Rect;
using engine::Vec2;
using game::PowerUpOnBoarding;
using Names = std::vector<std::string>;

constexpr float kScreenHeight = 720;
constexpr float kTopBarBottom = kScreenHeight - 72;  // the top bar's buttons end here

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A world rectangle as the main camera shows it, in screen pixels.
Rect onScreen(const Rect& world) {
    const engine::Camera& camera = *engine::Camera::main();
    const Vec2 low = camera.worldToScreenPoint(Vec2{world.x, world.y});
    const Vec2 high = camera.worldToScreenPoint(Vec2{world.x + world.w, world.y + world.h});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Large text is process-wide: a test that turns it on puts it back for the next.
struct TextScaleReset {
    ~TextScaleReset() { engine::setTextScale(1); }
};

class BoosterTutorialTest : public BuiltLevelHarness {
protected:
    void SetUp() override {
        BuiltLevelHarness::SetUp();
        startAfterFirstLevelTutorial();
    }
    void TearDown() override {
        engine::ArchiveLoader::unloadAll();
        BuiltLevelHarness::TearDown();
    }
    static void startAfterFirstLevelTutorial() {
        Prefs::deleteAll();
        Prefs::setInt(keys::StandardModeOnBoarding, 1);
        Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    }
    // Level 1 for a player past its tutorial, with normal or large text and, when given, the
    // free hint's idle timer.
    void openLevelOne(bool largeText, std::optional<int> hintAfterSeconds = std::nullopt) {
        startAfterFirstLevelTutorial();
        Prefs::setInt(keys::LargeText, largeText ? 1 : 0);
        if (hintAfterSeconds) Prefs::setInt(keys::AutoHintFirstTimer, *hintAfterSeconds);
        openLevel();
    }
    // A press and release at a screen point (bottom-left origin), as a mouse click.
    void tapScreen(Vec2 point) {
        const Vec2 topLeft{point.x, kScreenHeight - point.y};
        engine::Input::queueMouseDown(topLeft);
        step();
        engine::Input::queueMouseUp(topLeft);
        step();
    }
    void tapWorld(Vec2 world) { tapScreen(engine::Camera::main()->worldToScreenPoint(world)); }
    void press(const std::string& button) {
        auto* rect = findComponent<engine::RectTransform>(button);
        ASSERT_TRUE(rect) << button << " is not shown";
        tapScreen(rect->screenRect().center());
    }
    Rect rectOf(const std::string& name) const {
        return findComponent<engine::RectTransform>(name)->screenRect();
    }
    PowerUpOnBoarding& tutorial() const { return *PowerUpOnBoarding::instance; }
    Names overlays() const {
        Names shown;
        for (const auto* overlay : {&tutorial().PowerUpOnBoard1, &tutorial().PowerUpOnBoard2,
                                    &tutorial().PowerUpOnBoard3})
            if (*overlay && (*overlay)->activeInHierarchy()) shown.push_back((*overlay)->name());
        return shown;
    }
    // The overlay's words fit inside their label, and the card covers none of the buttons.
    void expectReadableAndClearOfTheButtons(const std::string& overlay) const {
        const engine::GameObject& card = *find(overlay);
        const auto* words = card.findChild("Label")->getComponent<engine::Text>();
        const auto* wordsRect = card.findChild("Label")->getComponent<engine::RectTransform>();
        EXPECT_LE(words->preferredWidth(), wordsRect->size().x) << overlay;
        EXPECT_LE(words->preferredHeight(), wordsRect->size().y) << overlay;
        for (const char* button : {"magnetBtn", "compassBtn", "magnifierBtn", "HomeButton"})
            EXPECT_FALSE(overlap(rectOf(overlay), rectOf(button))) << overlay << " over " << button;
    }
    bool crossShown() const {
        const auto& cross = game::CrossPosition::instance->cross;
        return cross && cross->activeSelf();
    }
    // A point of the view's middle with nothing to find or press near it.
    Vec2 emptyPoint() const {
        const engine::Camera& camera = *engine::Camera::main();
        for (float y = 250; y <= 450; y += 20)
            for (float x = 250; x <= 1030; x += 20) {
                const Vec2 world = camera.screenToWorldPoint(Vec2{x, y});
                if (!engine::Physics2D::overlapCircle(world, 0.3f, ~0u)) return world;
            }
        ADD_FAILURE() << "no empty point in view";
        return {};
    }
    // An unfound object in the view's middle, other than `not`, that a tap on its centre finds.
    engine::GameObject* visibleObjectOtherThan(const engine::GameObject* not_) const {
        const engine::Camera& camera = *engine::Camera::main();
        const uint32_t layers = static_cast<uint32_t>(game::ZoomAndPan::instance->whatIsObject);
        for (auto* hidden : rt->findObjectsOfType<game::HiddenObjects>()) {
            engine::GameObject& object = hidden->gameObject();
            const Vec2 at = object.position().xy();
            const Vec2 screen = camera.worldToScreenPoint(at);
            if (&object == not_ || screen.x < 250 || screen.x > 1030 || screen.y < 250 ||
                screen.y > 450)
                continue;
            const engine::Collider2D* hit =
                engine::Physics2D::overlapCircle(at, game::CrossPosition::kTapRadius, layers);
            if (hit && &hit->gameObject() == &object) return &object;
        }
        return nullptr;
    }
};

TEST_F(BoosterTutorialTest, TheCompassOverlayShowsForFiveOfItsFifteenSecondsAtTheFirstUseOnly) {
    openLevel();
    press("compassBtn");
    EXPECT_EQ(overlays(), Names{"PowerUpOnBoard2"});
    EXPECT_TRUE(tutorial().isPowerUpOnBoarding);
    EXPECT_EQ(Prefs::getInt(keys::CompassOnBoard, 0), 1);
    expectReadableAndClearOfTheButtons("PowerUpOnBoard2");
    EXPECT_FALSE(overlap(rectOf("PowerUpOnBoard2"), rectOf("CompassUI")));

    stepSeconds(4.8f);
    EXPECT_EQ(overlays(), Names{"PowerUpOnBoard2"});
    stepSeconds(0.3f);
    EXPECT_EQ(overlays(), Names{});
    EXPECT_FALSE(tutorial().isPowerUpOnBoarding);
    EXPECT_TRUE(game::UIManager::instance->isCompassActive) << "the compass itself goes on";

    stepSeconds(11);
    ASSERT_FALSE(game::UIManager::instance->isCompassActive);
    press("compassBtn");
    EXPECT_TRUE(game::UIManager::instance->isCompassActive);
    EXPECT_EQ(overlays(), Names{});
}

// With normal and large text (which grows the card, away from the magnet).
TEST_F(BoosterTutorialTest, TheMagnetOverlayStandsAboveTheMagnetAndItsEndClearsTheCompassOverlays) {
    TextScaleReset reset;
    float used = 0;
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large ? "large text" : "normal text");
        openLevelOne(large);
        press("magnetBtn");
        used = engine::Time::time();
        EXPECT_EQ(overlays(), Names{"PowerUpOnBoard3"});
        EXPECT_EQ(Prefs::getInt(keys::MagnetOnBoard, 0), 1);
        ASSERT_TRUE(game::UIManager::instance->magnetScript);
        auto* magnet = game::UIManager::instance->magnetScript->gameObject()
                           .getComponent<engine::SpriteRenderer>();
        engine::Camera& camera = *engine::Camera::main();
        // Its lower edge over the point just above the magnet, between the magnet and the top
        // bar, at the farthest zoom and at the closest.
        for (const float size : {7.2f, 5.0f}) {
            SCOPED_TRACE(size);
            camera.orthographicSize = size;
            step(2);
            const Rect card = rectOf("PowerUpOnBoard3");
            const Vec2 point =
                camera.worldToScreenPoint(find("MagnetTutorialAnchor")->position().xy() +
                                          Vec2{0, PowerUpOnBoarding::kMagnetCardBottomAbove});
            EXPECT_NEAR(card.x + card.w / 2, point.x, 0.5f);
            EXPECT_NEAR(card.y, point.y, 0.5f);
            EXPECT_LE(card.y + card.h, kTopBarBottom);
            const Rect magnetOnScreen = onScreen(magnet->bounds());
            EXPECT_GE(card.y, magnetOnScreen.y + magnetOnScreen.h);
            expectReadableAndClearOfTheButtons("PowerUpOnBoard3");
        }
    }

    while (game::UIManager::instance->isMagnetActive && engine::Time::time() - used < 4.5f) step();
    ASSERT_FALSE(game::UIManager::instance->isMagnetActive);
    press("compassBtn");
    EXPECT_EQ(overlays(), (Names{"PowerUpOnBoard2", "PowerUpOnBoard3"}));
    while (engine::Time::time() - used < PowerUpOnBoarding::kShownSeconds + 0.05f) step();
    // The magnet's five seconds end first and clear the flag, under the compass's overlay.
    EXPECT_EQ(overlays(), Names{"PowerUpOnBoard2"});
    EXPECT_FALSE(tutorial().isPowerUpOnBoarding);
}

TEST_F(BoosterTutorialTest, TheMagnifierOverlayStaysUntilTheNextFindUnderTheLensWhicheverItFinds) {
    for (const bool lensObject : {true, false}) {
        SCOPED_TRACE(lensObject ? "the lens's object" : "another object");
        startAfterFirstLevelTutorial();
        openLevel();
        press("magnifierBtn");
        game::ZoomAndPan& zoom = *game::ZoomAndPan::instance;
        ASSERT_TRUE(zoom.PS);
        EXPECT_EQ(overlays(), Names{"PowerUpOnBoard1"});
        EXPECT_TRUE(tutorial().isMagnifierOnBoardActive);
        stepSeconds(3);
        EXPECT_EQ(overlays(), Names{"PowerUpOnBoard1"});
        expectReadableAndClearOfTheButtons("PowerUpOnBoard1");
        EXPECT_FALSE(overlap(rectOf("PowerUpOnBoard1"),
                             onScreen(zoom.PS->getComponent<engine::SpriteRenderer>()->bounds())));

        // While it shows, a miss leaves no mark.
        const Vec2 empty = emptyPoint();
        tapWorld(empty);
        EXPECT_FALSE(crossShown());

        engine::GameObject* found =
            lensObject ? zoom.target.get() : visibleObjectOtherThan(zoom.target.get());
        ASSERT_TRUE(found);
        tapWorld(found->position().xy());
        EXPECT_EQ(overlays(), Names{});
        EXPECT_FALSE(tutorial().isPowerUpOnBoarding);
        EXPECT_TRUE(tutorial().isMagnifierOnBoardActive) << "kept for the rest of the level";
        stepSeconds(1);
        EXPECT_EQ(static_cast<bool>(zoom.PS), !lensObject);

        tapWorld(empty);
        EXPECT_TRUE(crossShown()) << "the same miss marks once the overlay is gone";
    }
}

// The magnifier's first use and the free hint each show a card with the arrow. Wherever the lens
// lies on screen, near the edges and under the tray too, with normal and large text: the arrow
// stands between the card and the lens, points at the lens, and neither crosses the card nor sits
// on the ring; the card stays on screen under the top bar's buttons, its words inside it.
TEST_F(BoosterTutorialTest, TheHintArrowPointsAtTheLensFromBesideItsCard) {
    TextScaleReset reset;
    struct Callout {
        const char* card;
        int hintAfterSeconds;  // the free hint's idle timer
        const char* press;     // nothing: the player waits for the free hint
    };
    const Callout callouts[] = {{"PowerUpOnBoard1", 60, "magnifierBtn"},
                                {"FindObjTimer", 1, nullptr}};
    const Vec2 lensPlaces[] = {{640, 360},  {640, 600}, {640, 80},   {40, 360},
                               {1240, 360}, {90, 610},  {1200, 100}, {1180, 620}};
    for (const Callout& callout : callouts)
        for (const bool large : {false, true}) {
            SCOPED_TRACE(testing::Message() << callout.card << (large ? ", large text" : ""));
            openLevelOne(large, callout.hintAfterSeconds);
            if (callout.press) press(callout.press);
            stepSeconds(2);
            game::ZoomAndPan& zoom = *game::ZoomAndPan::instance;
            ASSERT_TRUE(zoom.PS);
            engine::GameObject& needle = *find("Hint Needle");
            const engine::Camera& camera = *engine::Camera::main();
            for (const Vec2 place : lensPlaces) {
                SCOPED_TRACE(testing::Message() << "lens at " << place.x << ", " << place.y);
                zoom.PS->setPosition({camera.screenToWorldPoint(place), 0});
                step(2);
                ASSERT_TRUE(find(callout.card)->activeInHierarchy());
                ASSERT_TRUE(needle.activeInHierarchy());
                const Rect card = rectOf(callout.card);
                const Rect lens =
                    onScreen(zoom.PS->getComponent<engine::SpriteRenderer>()->bounds());
                const Rect arrow =
                    onScreen(needle.getComponent<engine::SpriteRenderer>()->bounds());
                EXPECT_FALSE(overlap(arrow, card));
                EXPECT_FALSE(overlap(lens, card));
                EXPECT_FALSE(overlap(arrow, lens));
                // The needle is drawn pointing down: turned, it points along the way to the lens.
                const float turn = needle.rotation() * engine::kDegToRad;
                const Vec2 pointing{std::sin(turn), -std::cos(turn)};
                const Vec2 toLens = lens.center() - arrow.center();
                EXPECT_GT((pointing.x * toLens.x + pointing.y * toLens.y) / toLens.length(),
                          0.999f);
                // Between the two: nothing of the card lies on the way from the arrow to the
                // lens, and the arrow is nearer the lens than any of the card is.
                for (float t = 0; t <= 1; t += 0.05f)
                    EXPECT_FALSE(card.contains(arrow.center() + toLens * t)) << t;
                const Vec2 cardNearest{std::clamp(lens.center().x, card.x, card.x + card.w),
                                       std::clamp(lens.center().y, card.y, card.y + card.h)};
                EXPECT_LT(toLens.length(), (lens.center() - cardNearest).length());
                EXPECT_TRUE(card.x >= 0 && card.x + card.w <= 1280 && card.y >= 0);
                expectReadableAndClearOfTheButtons(callout.card);
            }
        }
}

// A lens kept after its overlay went (another object was found) still has its arrow, which
// keeps clear of the magnet's and the compass's cards and of the compass wherever the lens lies
// clear of them, under the top bar too (the arrow goes over the bar there), with normal and large
// text.
TEST_F(BoosterTutorialTest, TheLensArrowKeepsClearOfTheOtherBoostersCards) {
    TextScaleReset reset;
    const Vec2 lensPlaces[] = {{640, 360},  {640, 330}, {640, 200}, {250, 560},
                               {1030, 560}, {300, 400}, {640, 700}};
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large text" : "normal text");
        openLevelOne(large);
        press("magnifierBtn");
        stepSeconds(2);
        game::ZoomAndPan& zoom = *game::ZoomAndPan::instance;
        engine::GameObject* other = visibleObjectOtherThan(zoom.target.get());
        ASSERT_TRUE(other);
        tapWorld(other->position().xy());
        stepSeconds(3);  // the magnifier's run ends, so another booster can start
        ASSERT_TRUE(zoom.PS) << "the lens stays on its object";
        engine::GameObject& needle = *find("Hint Needle");
        const engine::Camera& camera = *engine::Camera::main();
        for (const auto& [button, cards] :
             {std::pair{"compassBtn", Names{"PowerUpOnBoard2", "CompassUI"}},
              std::pair{"magnetBtn", Names{"PowerUpOnBoard3"}}}) {
            SCOPED_TRACE(button);
            while (game::HudBoosters::current()->anyActive()) step();
            // The magnet pulls in what lies round the view's centre: the lens's object lies away.
            engine::GameObject& view = engine::Camera::main()->gameObject();
            view.setPosition(view.position() + engine::Vec3{4, 0, 0});
            step();
            press(button);
            for (const std::string& card : cards)
                ASSERT_TRUE(find(card) && find(card)->activeInHierarchy()) << card << " shows";
            for (const Vec2 place : lensPlaces) {
                SCOPED_TRACE(testing::Message() << "lens at " << place.x << ", " << place.y);
                ASSERT_TRUE(zoom.PS);
                zoom.PS->setPosition({camera.screenToWorldPoint(place), 0});
                step(2);
                ASSERT_TRUE(needle.activeInHierarchy());
                const Rect arrow =
                    onScreen(needle.getComponent<engine::SpriteRenderer>()->bounds());
                const Rect lens =
                    onScreen(zoom.PS->getComponent<engine::SpriteRenderer>()->bounds());
                for (const std::string& card : cards) {
                    if (overlap(lens, rectOf(card))) continue;  // under it: no clear way there
                    EXPECT_FALSE(overlap(arrow, rectOf(card))) << card;
                }
                EXPECT_FALSE(overlap(arrow, lens));
                // On screen, but for the corners of a needle turned a little.
                EXPECT_TRUE(arrow.y >= -2 && arrow.y + arrow.h <= kScreenHeight + 2) << "on screen";
            }
        }
    }
}

TEST_F(BoosterTutorialTest, OnceEveryKindWasUsedTheControllerIsOffAndLevelTwoHasItToo) {
    for (const auto key : {keys::MagnetOnBoard, keys::CompassOnBoard, keys::MagnifierOnBoard})
        Prefs::setInt(key, 1);
    openLevel();
    ASSERT_TRUE(PowerUpOnBoarding::instance);
    EXPECT_FALSE(tutorial().gameObject().activeSelf());
    press("magnetBtn");
    EXPECT_TRUE(game::UIManager::instance->isMagnetActive);
    EXPECT_EQ(overlays(), Names{});

    Prefs::deleteKey(keys::MagnetOnBoard);
    Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    openStoredLevelTwo();
    ASSERT_TRUE(PowerUpOnBoarding::instance);
    EXPECT_TRUE(tutorial().gameObject().activeSelf());
    press("magnetBtn");
    EXPECT_EQ(overlays(), Names{"PowerUpOnBoard3"});
}

}  // namespace
}  // namespace hogtest
