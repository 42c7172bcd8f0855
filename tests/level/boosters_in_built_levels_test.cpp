// The magnet and the magnifier in the built levels: level 1 from the built-in scenes and level 2
// from its store archive, with the templates, pictures and layers the content pipeline gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/archive/archive_loader.h"
#include "engine/core/screen.h"
#include "engine/physics/collider_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/Keys.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/Magnet.h"
#include "game/level/PickedDialog.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/ZoomEffectScript.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

namespace keys = game::keys;

// The fixture opens a built level, lists its objects and drives the boosters as the HUD would.
// Level one needs openLevel and then listObjects, while openLevelTwo does both; useMagnet comes
// after that, because foundCount reads its results through the pairs listed at the start. Finds
// are judged by the saved prefs rather than by the scene, where a caught object soon ceases to
// exist.
class BoosterLevelTest : public BuiltLevelHarness {
protected:
    static constexpr int kFramesForACollection = 600;
    void openLevelTwo() {
        engine::Prefs::setInt(keys::CURRENT_MAP_ID, 2);
        openStoredLevelTwo();
        listObjects();
    }
    void TearDown() override {
        // The loader is reached through static calls, so an archive left open would outlive this
        // fixture and still be loaded when the next test starts.
        engine::ArchiveLoader::unloadAll();
        BuiltLevelHarness::TearDown();
    }
    game::UIManager& hud() const { return *game::UIManager::instance; }
    game::ZoomAndPan& zoom() const { return *game::ZoomAndPan::instance; }
    // As the HUD uses one: at the screen centre's world point, then activated.
    void useMagnet() {
        // A failed ASSERT here leaves only useMagnet, not the test that called it, so the test
        // then runs on without a magnet.
        ASSERT_TRUE(hud().magnet) << "the level has no magnet template";
        const engine::Vec2 centre = engine::Camera::main()->screenToWorldPoint(
            engine::Vec2{static_cast<float>(engine::Screen::width() / 2),
                         static_cast<float>(engine::Screen::height() / 2)});
        hud().magnetScript = game::Magnet::spawn(*hud().magnet, {centre, 0});
        ASSERT_TRUE(hud().magnetScript);
        hud().isMagnetActive = hud().isMagnetUsed = true;
        hud().ActivateMagnet();
    }
    // Over the objects the level opened with: found ones are destroyed once they land.
    void listObjects() {
        for (auto* object : rt->findObjectsOfType<game::HiddenObjects>(true))
            objects.emplace_back(object->item->nameOfItem, object->indexNo);
    }
    // Counts the listed pairs whose saved state is 1. A key that was never written reads as 0 and
    // counts as unfound, and with an empty list the result is 0.
    int foundCount() const {
        const std::string scene = rt->scenes().activeScene()->name;
        int n = 0;
        for (const auto& [group, index] : objects)
            n += engine::Prefs::getInt(keys::foundState(scene, group, index), 0) == 1;
        return n;
    }
    // Item name and index number, the two parts that foundState joins with the scene name. It has
    // to be filled before anything is collected.
    std::vector<std::pair<std::string, std::string>> objects;
    // Builds one script line, such as "tap-object Bell 0". The result says whether the script ran,
    // not whether the object was collected.
    bool tap(const game::HiddenObjects& object) {
        const std::string text =
            "tap-object " + object.item->nameOfItem + " " + object.indexNo + "\n";
        return runScript(text).ok;
    }
    size_t lenses() const { return rt->findObjectsOfType<game::ZoomEffectScript>().size(); }
};

// The three it catches are the three nearest the magnet, the ones the player sees around it, not
// the first three the level lists.
TEST_F(BoosterLevelTest, AMagnetInLevelOneCollectsExactlyTheThreeNearestIt) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    openLevel();
    listObjects();
    const engine::Vec2 centre = engine::Camera::main()->gameObject().position().xy();
    std::vector<std::pair<float, std::string>> byDistance;
    for (auto* object : rt->findObjectsOfType<game::HiddenObjects>())
        byDistance.emplace_back(
            engine::Vec2::distance(object->gameObject().position().xy(), centre),
            object->item->nameOfItem + " " + object->indexNo);
    // Pairs sort by distance first and by id on a tie, so the first three entries are the expected
    // catch. Ids are kept as text because the objects themselves will be destroyed.
    std::sort(byDistance.begin(), byDistance.end());
    useMagnet();
    // The three finds come together: their bubbles stand side by side, none over another, and
    // two of one group count on (1 / 5, then 2 / 5).
    size_t mostBubbles = 0;
    for (int frame = 0; frame < 216; ++frame) {  // 3.6 s
        step();
        const auto bubbles = rt->findObjectsOfType<game::PickedDialog>();
        mostBubbles = std::max(mostBubbles, bubbles.size());
        // Starting j at i + 1 compares each pair once: three bubbles give three comparisons.
        for (size_t i = 0; i < bubbles.size(); ++i)
            for (size_t j = i + 1; j < bubbles.size(); ++j) {
                const engine::Rect a = bubbles[i]->dialogBox->screenRect();
                const engine::Rect b = bubbles[j]->dialogBox->screenRect();
                // Two boxes overlap only if their spans cross on both axes. The comparisons are
                // strict, so touching edges pass: with a at x 0, width 100, and b at x 100, b.x <
                // a.x + a.w is 100 < 100, which is false.
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                             b.y < a.y + a.h)
                    << "bubbles over each other at frame " << frame;
                EXPECT_NE(bubbles[i]->scoreText->text, bubbles[j]->scoreText->text);
            }
    }
    EXPECT_EQ(mostBubbles, 3u);
    EXPECT_FALSE(hud().magnetScript);
    EXPECT_FALSE(hud().isMagnetActive);
    EXPECT_EQ(foundCount(), 3);
    const std::string scene = rt->scenes().activeScene()->name;
    for (size_t i = 0; i < 3; ++i) {
        const std::string& id = byDistance[i].second;
        // The id is split at its last space, so a name may hold spaces itself: "Red Ball 2" gives
        // "Red Ball" and "2".
        const size_t space = id.rfind(' ');
        EXPECT_EQ(engine::Prefs::getInt(
                      keys::foundState(scene, id.substr(0, space), id.substr(space + 1)), 0),
                  1)
            << id << " at " << byDistance[i].first;
    }
    // A find is saved before its object lands. The progress bar and the removal from the scene
    // follow the flight, hence the extra wait before the last two checks.
    stepSeconds(3);
    EXPECT_EQ(hud().countProgressBar, 3);
    EXPECT_EQ(rt->findObjectsOfType<game::HiddenObjects>().size(), 57u);
}

TEST_F(BoosterLevelTest, AMagnetWithNothingLeftToCatchShowsTheEmptyPopup) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    openLevel();
    listObjects();
    // As after every find: the colliders are off.
    for (auto* object : rt->findObjectsOfType<game::HiddenObjects>()) {
        engine::GameObject& go = object->gameObject();
        auto* collider = go.getComponent<engine::Collider2D>();
        // The collider may sit on the parent, as with an object inside an animated holder, so the
        // parent is tried second.
        if (!collider && go.parent()) collider = go.parent()->getComponent<engine::Collider2D>();
        ASSERT_NE(collider, nullptr) << go.name();
        collider->setEnabled(false);
    }
    useMagnet();
    stepSeconds(3.1f);
    EXPECT_NE(find("EmptyMagnetMessage"), nullptr);
    stepSeconds(3);
    EXPECT_EQ(find("EmptyMagnetMessage"), nullptr);
    // Only colliders were switched off and no find was saved, so any count above 0 would come from
    // the magnet.
    EXPECT_EQ(foundCount(), 0);
    EXPECT_FALSE(hud().isMagnetActive);
}

TEST_F(BoosterLevelTest, InLevelTwoTheMagnetCollectsThreeAndTheLensGoesWithItsObject) {
    openLevelTwo();
    useMagnet();
    stepSeconds(6);
    EXPECT_EQ(foundCount(), 3);

    hud().isMagnifierActive = hud().isMagnifierUsed = true;
    zoom().isMagnifierActive = true;
    ASSERT_TRUE(zoom().Manified());
    const engine::Vec2 view = engine::Camera::main()->gameObject().position().xy();
    const float targetDistance = engine::Vec2::distance(zoom().target->position().xy(), view);
    for (auto* object : rt->findObjectsOfType<game::HiddenObjects>()) {
        // Already saved as found but still on its way to the tray, so it is no candidate for the
        // magnifier.
        if (object->savedNotLanded) continue;
        // Half a unit of slack: with the target 3.4 away, an object at 3.0 passes (3.5 >= 3.4) and
        // one at 2.8 fails.
        EXPECT_GE(engine::Vec2::distance(object->gameObject().position().xy(), view) + 0.5f,
                  targetDistance)
            << "the magnifier takes the unfound object nearest the view's centre";
    }
    step();
    ASSERT_EQ(lenses(), 1u);
    EXPECT_EQ(zoom().PS->position().xy(), zoom().target->position().xy());
    ASSERT_NE(find("Hint Needle"), nullptr) << "the needle shows with the lens";
    // The target is either the object itself or a holder with the object in a child, so both
    // places are searched.
    auto* hidden = zoom().target->getComponent<game::HiddenObjects>();
    if (!hidden) hidden = zoom().target->getComponentInChildren<game::HiddenObjects>();
    ASSERT_NE(hidden, nullptr);
    ASSERT_TRUE(tap(*hidden));
    // An animated target opens first and is collected after its animation.
    for (int frame = 0; frame < kFramesForACollection && lenses() > 0; ++frame) step();
    step();  // the needle follows the lens a frame later
    EXPECT_EQ(lenses(), 0u);
    EXPECT_EQ(find("Hint Needle"), nullptr);
    // The booster stays taken for a while after its lens has gone, and is free again within the
    // next 1.8 seconds.
    EXPECT_TRUE(hud().isMagnifierActive);
    stepSeconds(1.8f);
    EXPECT_FALSE(hud().isMagnifierActive);
    // Three from the magnet and one from the tap under the lens.
    EXPECT_EQ(foundCount(), 4);
}

}  // namespace
}  // namespace hogtest
