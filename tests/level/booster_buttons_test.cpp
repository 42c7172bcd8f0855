// UIManager's booster buttons, offers, counts and tallies through a small HUD scene.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"
#include "game/level/Magnet.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/game_scene_harness.h"

namespace {

using engine::Prefs;
using game::UIManager;
namespace keys = game::keys;

// A HUD with the three buttons and labels, the offers and their backdrop, a magnet template
// with its activate button, an inactive compass panel, and `objects` findable objects on
// layer 8 around (x, 0).
std::string boosterScene(int objects, float x = 2) {
    // Each entry begins with a comma because it follows the last fixed object in the array, so
    // zero objects still gives valid JSON. With the defaults, five objects stand at x = 2, 3, 4, 5
    // and 6.
    std::string findables;
    for (int i = 0; i < objects; ++i)
        findables += R"(, {"name": "Object)" + std::to_string(i) +
                     R"(", "layer": 8, "position": [)" + std::to_string(x + static_cast<float>(i)) +
                     R"(, 0], "components": [{"type": "CircleCollider2D", "radius": 0.5}]})";
    // whatIsObject is a layer mask: 256 is 1 << 8, which matches layer 8 of the findable objects.
    // If one changes, the other has to follow. The offers, their backdrop and the compass panel
    // start inactive, but the overlay and the activate button start active, so the tests can see a
    // press hide them.
    return hogtest::sceneWith(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [4, 2, -10],
       "components": [{"type": "Camera", "orthographicSize": 7.2},
                      {"type": "ZoomAndPan", "whatIsObject": 256, "touchEnabled": false}]},
      {"name": "Systems", "components": [{"type": "SaveSystem"}, {"type": "CrossPosition"}]},
      {"name": "MagnetTemplate", "id": "magnetTemplate", "active": false, "components": [{"type": "Magnet"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [
        {"name": "HUD", "components": [
          {"type": "UIManager", "magnet": "#magnetTemplate", "magnetAdDialog": "#magnetOffer",
           "magnetsCountText": "#magnetCount", "compassUI": "#compassUI",
           "compassAdDialog": "#compassOffer", "compassCountText": "#compassCount",
           "magnifierAdDialog": "#magnifierOffer", "magnifierCountText": "#magnifierCount",
           "adPannel": "#backdrop", "activateButton": "#activate", "magnetBtn": "#magnetBtn",
           "compassBtn": "#compassBtn", "magnifierBtn": "#magnifierBtn",
           "forceMagnifierOverlay": "#overlay"}]},
        {"name": "magnetBtn", "id": "magnetBtn", "components": [{"type": "RectTransform"}, {"type": "Button"}],
         "children": [{"name": "MagnetCount", "id": "magnetCount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "compassBtn", "id": "compassBtn", "components": [{"type": "RectTransform"}, {"type": "Button"}],
         "children": [{"name": "CompassCount", "id": "compassCount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "magnifierBtn", "id": "magnifierBtn", "components": [{"type": "RectTransform"}, {"type": "Button"}],
         "children": [{"name": "MagnifierCount", "id": "magnifierCount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "adPannel", "id": "backdrop", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "magnetAdDialog", "id": "magnetOffer", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "compassAdDialog", "id": "compassOffer", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "magnifierAdDialog", "id": "magnifierOffer", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "CompassUI", "id": "compassUI", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "Overlay", "id": "overlay", "components": [{"type": "RectTransform"}]},
        {"name": "Activate", "id": "activate", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})" +
                                  findables + "]",
                              "Level 2");
}

class BoostersTest : public hogtest::GameSceneHarness {
protected:
    // The map id is stored apart from the scene. It picks the per-level tally key, so with 2 the
    // uses are counted under mapBoosters(2).
    void SetUp() override {
        GameSceneHarness::SetUp();
        Prefs::open(tempDir());
        Prefs::setInt(keys::StandardModeOnBoarding, 1);
        Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    }
    // Runs one frame after loading, so the labels already show the stored counts when a test reads
    // them.
    void open(int objects = 5) {
        loadScene(boosterScene(objects));
        step();
    }
    UIManager& hud() { return *UIManager::instance; }
    std::string label(std::string_view name) { return findComponent<engine::Text>(name)->text; }
    // Searches below the Canvas, because the panels asked about are often inactive. It reads the
    // object's own flag, and the name must exist there, since the result is used unchecked.
    bool shown(std::string_view name) { return find("Canvas")->findChild(name)->activeSelf(); }
    // What the magnet does when its work is over.
    void endMagnet() {
        // Clearing the flags alone would not be enough: a magnet still in the scene blocks the
        // next one. The check allows for a press that spawned nothing.
        if (hud().magnetScript) engine::destroy(hud().magnetScript->gameObject());
        hud().isMagnetActive = false;
        hud().isMagnetUsed = false;
        step();
    }
    // Clears only the HUD's flag, which is enough for the next magnifier press to be accepted.
    void endMagnifier() {
        hud().isMagnifierActive = false;
        step();
    }
};

TEST_F(BoostersTest, FiveMagnetsLeaveAPlusAndTheSixthPressOpensTheOfferWithoutSpending) {
    open();
    EXPECT_EQ(label("MagnetCount"), "5");
    EXPECT_EQ(label("CompassCount"), "5");
    EXPECT_EQ(label("MagnifierCount"), "5");
    // With no "Magnet" key stored the count starts at five, so these uses take it to exactly zero.
    // The assert stops at the first refused press, as the later checks would mean nothing.
    for (int use = 0; use < 5; ++use) {
        hud().MagnetSpawning();
        ASSERT_TRUE(hud().isMagnetActive) << use;
        endMagnet();
    }
    EXPECT_EQ(label("MagnetCount"), "+");
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(Prefs::getInt("Magnet", -1), 0);
    // Kept to compare after the sixth press, which must open the offer without being counted as a
    // use.
    const std::string tally = Prefs::getString(keys::TOTAL_BOOSTERS, "");

    hud().MagnetSpawning();
    EXPECT_TRUE(shown("magnetAdDialog"));
    EXPECT_TRUE(shown("adPannel"));
    EXPECT_FALSE(shown("compassAdDialog"));
    EXPECT_FALSE(hud().isMagnetActive);
    EXPECT_FALSE(hud().magnetScript);
    EXPECT_EQ(Prefs::getInt("Magnet", -1), 0);
    EXPECT_EQ(Prefs::getString(keys::TOTAL_BOOSTERS, ""), tally);

    hud().CloseAdPannelClicked();
    EXPECT_FALSE(shown("magnetAdDialog"));
    EXPECT_FALSE(shown("adPannel"));
}

TEST_F(BoostersTest, TheMagnetSpawnsAtTheScreenCentreWithItsActivateButtonBelowAndHidden) {
    open();
    hud().MagnetSpawning();
    ASSERT_TRUE(hud().magnetScript);
    // The expected place is worked out from the live screen size and camera, so the test depends
    // on neither. The halves use integer division before the cast.
    const engine::Vec2 centre = engine::Camera::main()->screenToWorldPoint(
        engine::Vec2{static_cast<float>(engine::Screen::width() / 2),
                     static_cast<float>(engine::Screen::height() / 2)});
    const engine::Vec3 at = hud().magnetScript->gameObject().position();
    EXPECT_NEAR(at.x, centre.x, 1e-4);
    EXPECT_NEAR(at.y, centre.y, 1e-4);
    // The magnet lies in the objects' plane, not at the camera's depth of -10.
    EXPECT_EQ(at.z, 0);
    EXPECT_TRUE(hud().magnetScript->gameObject().activeSelf());
    // The button stands on the HUD's canvas over the world point 3 units under the magnet.
    engine::GameObject& activate = *find("Canvas")->findChild("Activate");
    // The magnet's world point is turned into pixels here, because the button's rectangle is in
    // screen space. Half a pixel of difference is allowed.
    const engine::Vec2 below =
        engine::Camera::main()->worldToScreenPoint(engine::Vec2{at.x, at.y - 3});
    const engine::Rect button = activate.getComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(button.x + button.w / 2, below.x, 0.5);
    EXPECT_NEAR(button.y + button.h / 2, below.y, 0.5);
    // The button starts active in the scene, so the spawn itself must have hidden it, though it is
    // already in place.
    EXPECT_FALSE(activate.activeSelf());

    // While it is on the scene a second magnet changes nothing, even once the flag is clear.
    hud().isMagnetActive = false;
    // Had this press counted, the store would hold 3 and the tally {"1":2}.
    hud().MagnetSpawning();
    EXPECT_EQ(Prefs::getInt("Magnet", -1), 4);
    EXPECT_EQ(Prefs::getString(keys::TOTAL_BOOSTERS, ""), R"({"1":1})");
}

TEST_F(BoostersTest, WithoutAMagnetTemplateNothingIsSpentAndTheButtonsStayFree) {
    open();
    hud().magnet = {};
    // Keeps the expected message out of the test output. Log::contains() below still finds it.
    engine::Log::setStderr(false);
    hud().MagnetSpawning();
    EXPECT_FALSE(hud().isMagnetActive);
    // The key must be missing, not just still five: opening the scene shows the default count
    // without storing it.
    EXPECT_FALSE(Prefs::hasKey("Magnet"));
    EXPECT_FALSE(Prefs::hasKey(keys::TOTAL_BOOSTERS));
    EXPECT_TRUE(engine::Log::contains("The HUD has no magnet template; the magnet is not used."));
    // The compass is refused while another booster is active, so its success shows that the failed
    // magnet press left no flag behind.
    hud().CompassSpawning();
    EXPECT_TRUE(hud().isCompassActive);
}

// The tallies are compared as whole strings, so the order of the keys matters as well as the
// numbers. Here "1" counts magnets and "3" magnifiers.
TEST_F(BoostersTest, UsesAreTalliedPerLevelInFirstCountedOrderAndInTotal) {
    struct Case {
        const char* name;
        int level;
        std::string levelTally;  // "" when no per-level key may be written
        std::string total;
    };
    const Case cases[] = {
        {"level 2", 2, R"({"1":2,"3":1})", R"({"1":2,"3":1})"},
        {"level 9", 9, "", R"({"1":2,"3":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would add to the first one's total and give {"1":4,"3":2}.
        // The tutorial key goes too, so it is stored again.
        Prefs::deleteAll();
        Prefs::setInt(keys::StandardModeOnBoarding, 1);
        // Only the stored id changes between the cases; the scene loaded is the same. For level 9
        // just the total is written.
        Prefs::setInt(keys::CURRENT_MAP_ID, c.level);
        open();
        for (int use = 0; use < 2; ++use) {
            hud().MagnetSpawning();
            endMagnet();
        }
        hud().MagnifierSpawning();
        EXPECT_EQ(Prefs::getString(keys::mapBoosters(c.level), ""), c.levelTally);
        EXPECT_EQ(Prefs::getString(keys::TOTAL_BOOSTERS, ""), c.total);
        // Looks for tallies written under a wrong level. The case's own key is let through here,
        // because its contents were compared above.
        for (int level = 1; level <= 9; ++level) {
            const bool mayHaveKey = level == c.level && !c.levelTally.empty();
            EXPECT_TRUE(mayHaveKey || !Prefs::hasKey(keys::mapBoosters(level))) << level;
        }
    }

    // The total goes on from the stored one, in its order; a level's from its own key.
    Prefs::setString(keys::TOTAL_BOOSTERS, R"({"3":4,"2":1})");
    Prefs::setString(keys::mapBoosters(2), R"({"2":7})");
    Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    open();
    hud().MagnetSpawning();
    // Magnets have no entry in either stored tally, so "1" is added at the end and not sorted to
    // the front. The existing numbers stay as they were.
    EXPECT_EQ(Prefs::getString(keys::TOTAL_BOOSTERS, ""), R"({"3":4,"2":1,"1":1})");
    EXPECT_EQ(Prefs::getString(keys::mapBoosters(2), ""), R"({"2":7,"1":1})");
}

TEST_F(BoostersTest, NoBoosterWorksBeforeTheTutorialOrWhileAnotherIsActive) {
    struct Case {
        const char* name;
        bool tutorialDone;
        // A pointer to member lets each row name the flag to raise, which is then set on the HUD
        // of the scene opened for that row.
        bool UIManager::*activeFlag;  // nullptr: none set
        int stored;
    };
    // The rows with nothing left matter because a press at zero would otherwise open an offer.
    // Here it must be refused before that, so the backdrop stays hidden.
    const Case cases[] = {
        {"before the tutorial", false, nullptr, 5},
        {"before the tutorial, none left", false, nullptr, 0},
        {"magnet active", true, &UIManager::isMagnetActive, 5},
        {"compass active", true, &UIManager::isCompassActive, 5},
        {"magnifier active", true, &UIManager::isMagnifierActive, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::deleteAll();
        if (c.tutorialDone) Prefs::setInt(keys::StandardModeOnBoarding, 1);
        // The counts are stored outright, so the checks after the presses can tell an unchanged
        // count from a missing key.
        for (const char* kind : {"Magnet", "Compass", "Magnifier"}) Prefs::setInt(kind, c.stored);
        open();
        if (c.activeFlag) hud().*c.activeFlag = true;
        // All three are pressed in every case, so an active booster has to block its own button as
        // well as the other two.
        hud().MagnetSpawning();
        hud().CompassSpawning();
        hud().MagnifierSpawning();
        for (const char* kind : {"Magnet", "Compass", "Magnifier"})
            EXPECT_EQ(Prefs::getInt(kind, -1), c.stored) << kind;
        // The backdrop is checked in place of the three dialogs, since an offer opens together
        // with it.
        EXPECT_FALSE(shown("adPannel"));
        EXPECT_FALSE(shown("CompassUI"));
        EXPECT_FALSE(hud().magnetScript);
        EXPECT_FALSE(Prefs::hasKey(keys::TOTAL_BOOSTERS));
    }
}

TEST_F(BoostersTest, TheCompassOpensItsPanelAndWaitsForItToClose) {
    open();
    hud().CompassSpawning();
    EXPECT_TRUE(shown("CompassUI"));
    EXPECT_TRUE(hud().isCompassActive);
    EXPECT_TRUE(hud().isCompassUsed);
    // No frame has run since the press, so the press itself must have updated the label.
    EXPECT_EQ(label("CompassCount"), "4");
    EXPECT_EQ(Prefs::getInt(keys::CompassOnBoard, 0), 1);

    // With the flag clear, only the open panel can refuse the next press. A count that stays at 4
    // shows that it did.
    hud().isCompassActive = false;  // the panel is still open
    hud().CompassSpawning();
    EXPECT_EQ(Prefs::getInt("Compass", -1), 4);
}

TEST_F(BoostersTest, TheFirstMagnifierEverLiftsTheForcedOverlayAndTurnsTapsBackOn) {
    open();
    // Both switches are turned off by hand, so finding them on afterwards can only come from the
    // press.
    game::ZoomAndPan::instance->touchEnabled = false;
    game::CrossPosition::instance->canCollect = false;
    hud().MagnifierSpawning();
    EXPECT_FALSE(shown("Overlay"));
    EXPECT_TRUE(game::ZoomAndPan::instance->touchEnabled);
    EXPECT_TRUE(game::CrossPosition::instance->canCollect);
    EXPECT_TRUE(game::ZoomAndPan::instance->isMagnifierActive);
    EXPECT_TRUE(hud().isMagnifierActive && hud().isMagnifierUsed);
    EXPECT_EQ(Prefs::getInt(keys::ForceMagnifier, 0), 1);
    EXPECT_EQ(Prefs::getInt(keys::MagnifierOnBoard, 0), 1);
    EXPECT_EQ(label("MagnifierCount"), "4");

    // Later uses leave a shown overlay alone.
    endMagnifier();
    // Shown again to tell a first use from a later one: ForceMagnifier is stored by now, so the
    // overlay must stay.
    find("Canvas")->findChild("Overlay")->setActive(true);
    hud().MagnifierSpawning();
    EXPECT_TRUE(shown("Overlay"));
    // The count went from 5 to 4 to 3, so the second press was a real use and not a refused one
    // that left the overlay alone.
    EXPECT_EQ(Prefs::getInt("Magnifier", -1), 3);
}

TEST_F(BoostersTest, AMagnifierWithNothingInReachIsNotSpentAndLeavesTheButtonsFree) {
    // No findable objects at all, so the magnifier has nothing to point at.
    open(0);
    hud().MagnifierSpawning();
    EXPECT_FALSE(Prefs::hasKey("Magnifier"));
    EXPECT_FALSE(hud().isMagnifierActive);
    EXPECT_FALSE(hud().isMagnifierUsed);
    EXPECT_FALSE(game::ZoomAndPan::instance->isMagnifierActive);
    EXPECT_FALSE(Prefs::hasKey(keys::TOTAL_BOOSTERS));
    // Another booster can start straight away, which it could not if the empty magnifier had
    // stayed active.
    hud().MagnetSpawning();
    EXPECT_TRUE(hud().isMagnetActive);
}

TEST_F(BoostersTest, RewardsAddToTheStoreAndCloseTheOffer) {
    struct Case {
        const char* name;
        int stored, reward, expected;
    };
    // The sum starts from the stored value even when that is negative: -2 with a reward of 0,
    // taken as 1, gives -1. At the top, 2147483646 + 3 would overflow an int, so it stops at
    // 2147483647.
    const Case cases[] = {
        {"one earned", 0, 1, 1},
        {"zero counts as one", -2, 0, -1},
        {"the doubled level reward", 4, 3, 7},
        {"no wrap at the top", 2147483646, 3, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::setInt("Compass", c.stored);
        // Opened before the panels are switched on, because each load brings a new scene with the
        // offer closed again.
        open();
        for (const char* panel : {"adPannel", "compassAdDialog"})
            find("Canvas")->findChild(panel)->setActive(true);
        hud().CompassRewardedWithoutAds(c.reward);
        EXPECT_EQ(Prefs::getInt("Compass", 0), c.expected);
        // Read before another frame runs, so this is the number the reward wrote. That is why the
        // negative case expects "-1" here, while the per-frame refresh shows "+" for counts of
        // zero or less.
        EXPECT_EQ(label("CompassCount"), std::to_string(c.expected));
        EXPECT_FALSE(shown("compassAdDialog"));
        EXPECT_FALSE(shown("adPannel"));
    }
    // A stored count at or below zero shows "+" from the first frame.
    Prefs::setInt("Magnifier", -3);
    open();
    EXPECT_EQ(label("MagnifierCount"), "+");
}

TEST_F(BoostersTest, ShownCountsFollowTheStoreEveryFrame) {
    open();
    // Raises only the number on the label, from 5 to 6. The store is untouched, so the next frame
    // puts 5 back.
    hud().MagnetIncreaseCount();
    EXPECT_EQ(label("MagnetCount"), "6");
    step();
    EXPECT_EQ(label("MagnetCount"), "5");
    // Written straight to the store without telling the HUD, which must pick it up by itself on
    // the next frame.
    Prefs::setInt("Magnet", 0);
    step();
    EXPECT_EQ(label("MagnetCount"), "+");
}

}  // namespace
