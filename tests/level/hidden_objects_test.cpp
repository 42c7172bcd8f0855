// Hidden objects, their groups' cards, the save system and the found-object bubble, through a
// small level scene.
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/PickedDialog.h"
#include "tests/level/level_scene.h"

namespace hogtest {
namespace {

using game::HiddenObjects;
namespace keys = game::keys;

// Seven objects: five of group Bell (indices 0 to 4), two of group Cup (5 and 6).
LevelScene bellsAndCups() {
    std::vector<PlacedObject> objects;
    // The order of placement is the order of the indices that the tests use. The Bells stand at x
    // = -4, -2, 0, 2 and 4 as 0 to 4, so the Cups must be added after them to be 5 and 6.
    for (int i = 0; i < 5; ++i)
        objects.push_back({"Bell", {-4.0f + 2.0f * static_cast<float>(i), 2}});
    objects.push_back({"Cup", {-2, -2}});
    objects.push_back({"Cup", {2, -2}});
    // Key gets a card but no object, which gives the tray a third place beside the two groups that
    // can be found.
    return LevelScene({"Bell", "Cup", "Key"}, objects);
}

// Drives the objects through their methods, without taps or flights: GrowAndDisappear stands for
// the tap and checkItem for the landing, so a test can look at the state between the two.
class HiddenObjectsTest : public LevelTest {
protected:
    // Prefs that the level is to start from must be set before this call, because earlier finds
    // and the replay request have taken effect when it returns.
    void load(LevelScene scene = bellsAndCups()) {
        loadLevel(scene);
        step(2);
    }
    // A later load() builds new objects, so a reference from here must not be kept across it. An
    // index past the list throws.
    HiddenObjects& object(size_t index) const {
        return *game::SaveSystem::instance->hiddenObjects.at(index);
    }
    // The find's bookkeeping at the tap and its count at the landing.
    void findAndLand(size_t index) {
        // The order matters: the landing counts a find whose saved key says found, and the tap is
        // what writes that key.
        object(index).GrowAndDisappear();
        object(index).checkItem();
    }
};

TEST_F(HiddenObjectsTest, EarlierFindsAreRestoredOnlyOnceTheTutorialIsDone) {
    for (bool tutorialDone : {true, false}) {
        SCOPED_TRACE(tutorialDone ? "tutorial done" : "tutorial running");
        engine::Prefs::deleteAll();
        if (tutorialDone) engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
        engine::Prefs::setInt(keys::foundState("Level 2", "Bell", "3"), 1);
        engine::Prefs::setInt(keys::foundState("Level 2", "Cup", "6"), 1);
        // A stored 0 means not found, so two of the three keys are finds: 7 objects less 2 leave
        // 5, and Bell 1 stays in the scene.
        engine::Prefs::setInt(keys::foundState("Level 2", "Bell", "1"), 0);
        load();
        EXPECT_EQ(objectsLeft(), tutorialDone ? 5u : 7u);
        EXPECT_EQ(cardText("Bell"), tutorialDone ? "1 / 5" : "0 / 5");
        // Cup reads out of 5 although the scene places two Cups, so the card's total is not the
        // number of objects placed.
        EXPECT_EQ(cardText("Cup"), tutorialDone ? "1 / 5" : "0 / 5");
        EXPECT_EQ(hud().countProgressBar, tutorialDone ? 2 : 0);
        // Skipping the restore leaves the saved key as it was.
        EXPECT_TRUE(found("Bell", "3"));
    }
}

TEST_F(HiddenObjectsTest, AReplayResetsEveryKeyOfTheSceneAndConsumesTheRequest) {
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
    engine::Prefs::setInt(keys::ToReplay, 1);
    for (const char* index : {"0", "4"})
        engine::Prefs::setInt(keys::foundState("Level 2", "Bell", index), 1);
    load();
    EXPECT_EQ(objectsLeft(), 7u);
    EXPECT_FALSE(engine::Prefs::hasKey(keys::ToReplay));
    // The default 9 tells a stored 0 from a missing key. Cup 6 below had no key before the load,
    // so its 0 shows that the reset also writes keys for objects not found earlier.
    for (const char* index : {"0", "4"})
        EXPECT_EQ(engine::Prefs::getInt(keys::foundState("Level 2", "Bell", index), 9), 0);
    EXPECT_EQ(engine::Prefs::getInt(keys::foundState("Level 2", "Cup", "6"), 9), 0);
    EXPECT_EQ(hud().countProgressBar, 0);
}

TEST_F(HiddenObjectsTest, AFindIsSavedAtTheTapAndCountedOnlyWhenItLands) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    engine::Prefs::setInt(keys::activeLevels, 2);
    engine::Prefs::setInt(keys::mapObjects(1), 60);
    engine::Prefs::setInt(keys::levelFoundCount(2), 7);
    load();
    object(5).GrowAndDisappear();
    EXPECT_TRUE(found("Cup", "5"));
    // The map's figure is the stored count plus this find, 7 + 1 = 8, and the total adds the 60 of
    // map 1 to make 68.
    EXPECT_EQ(engine::Prefs::getInt(keys::mapObjects(2), 0), 8);
    EXPECT_EQ(engine::Prefs::getInt(keys::TOTAL_OBJECTS, 0), 68);
    EXPECT_EQ(cardText("Cup"), "0 / 5");
    object(5).checkItem();
    EXPECT_EQ(cardText("Cup"), "1 / 5");
    EXPECT_FLOAT_EQ(card("Cup")->itemProgressBar->fillAmount, 0.2f);
    EXPECT_EQ(hud().countProgressBar, 1);
    object(6).checkItem();  // never tapped: its key says not found
    EXPECT_EQ(cardText("Cup"), "1 / 5");
}

TEST_F(HiddenObjectsTest, FindsStillInFlightCountTowardTheLevelAndTheTotal) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    // CurrentLevel picks the levelFoundCount key that a landing writes. With 2 it is the same key
    // that is set to 7 below.
    engine::Prefs::setInt(keys::CurrentLevel, 2);
    engine::Prefs::setInt(keys::activeLevels, 2);
    engine::Prefs::setInt(keys::mapObjects(1), 60);
    engine::Prefs::setInt(keys::levelFoundCount(2), 7);
    load();
    object(5).GrowAndDisappear();
    object(6).GrowAndDisappear();
    // Two finds are in flight: 7 + 2 = 9 for the map, and 60 + 9 = 69 in total.
    EXPECT_EQ(engine::Prefs::getInt(keys::mapObjects(2), 0), 9);
    EXPECT_EQ(engine::Prefs::getInt(keys::TOTAL_OBJECTS, 0), 69);
    object(5).checkItem();  // lands: the landed count of this visit now holds it
    object(4).GrowAndDisappear();
    // The landing replaced the stored 7 with this visit's own count, 1. Objects 6 and 4 are still
    // in flight, so the map's figure is 1 + 2 = 3.
    EXPECT_EQ(engine::Prefs::getInt(keys::levelFoundCount(2), 0), 1);
    EXPECT_EQ(engine::Prefs::getInt(keys::mapObjects(2), 0), 3);
}

TEST_F(HiddenObjectsTest, AFindIsOnDiskBeforeTheNextFrame) {
    load();
    // No frame runs between the tap and the close, so the save has to happen inside
    // GrowAndDisappear.
    object(2).GrowAndDisappear();
    engine::Prefs::close();  // drops what was not saved, as a killed process would
    engine::Prefs::open(tempDir());
    EXPECT_TRUE(found("Bell", "2"));
}

TEST_F(HiddenObjectsTest, TheFifthFindSettlesTheCardAtTheEndOfTheTray) {
    load();
    // Key is the last of the three cards. Its place is read before the finds, because the cards
    // move when Bell is complete.
    const float lastPlace =
        card("Key")->gameObject().getComponent<engine::RectTransform>()->anchoredPosition.x;
    for (size_t i = 0; i < 5; ++i) findAndLand(i);
    game::Item& bell = *card("Bell");
    EXPECT_TRUE(bell.isAllItemFound);
    step();
    // The count goes one past the total of 5 when the card settles, and IncreaseCount then leaves
    // it at 6. The HUD's count stays at the 5 objects that landed.
    EXPECT_EQ(bell.count, 6);
    EXPECT_EQ(cardText("Bell"), "");
    EXPECT_TRUE(bell.tick->activeSelf());
    EXPECT_EQ(bell.gameObject().siblingIndex(), 2);
    // The cards take their places in their new order: Bell last, Cup and Key one place left.
    auto placeOf = [this](const std::string& group) {
        return card(group)->gameObject().getComponent<engine::RectTransform>()->anchoredPosition.x;
    };
    EXPECT_FLOAT_EQ(placeOf("Bell"), lastPlace);
    EXPECT_LT(placeOf("Cup"), placeOf("Key"));
    EXPECT_LT(placeOf("Key"), placeOf("Bell"));
    bell.IncreaseCount();
    EXPECT_EQ(bell.count, 6);
    EXPECT_EQ(hud().countProgressBar, 5);
}

TEST_F(HiddenObjectsTest, CompassFindsAreRecordedAndMagnifierFlagsCleared) {
    load();
    hud().isCompassUsed = true;
    engine::Prefs::setInt(keys::compassBoosterCount, 2);
    // Two finds are on record, so the next is number 3: the counter goes from 2 to 3 and the
    // object's index 6 is stored under id3.
    engine::Prefs::setString(keys::objsByCompass, R"({"id1":0,"id2":4})");
    object(6).GrowAndDisappear();
    EXPECT_EQ(engine::Prefs::getInt(keys::compassBoosterCount, 0), 3);
    EXPECT_EQ(engine::Prefs::getString(keys::objsByCompass, ""), R"({"id1":0,"id2":4,"id3":6})");

    // With both keys gone the numbering starts again at id1. The compass flag is still set from
    // above, as a find does not clear it.
    engine::Prefs::deleteKey(keys::objsByCompass);
    engine::Prefs::deleteKey(keys::compassBoosterCount);
    object(2).GrowAndDisappear();
    EXPECT_EQ(engine::Prefs::getString(keys::objsByCompass, ""), R"({"id1":2})");

    hud().isCompassUsed = false;
    hud().isMagnifierUsed = true;
    hud().AdWatched = true;
    object(1).GrowAndDisappear();
    EXPECT_FALSE(hud().isMagnifierUsed);
    EXPECT_FALSE(hud().AdWatched);
    // Still the 1 from object 2: a find made with the compass flag off adds nothing.
    EXPECT_EQ(engine::Prefs::getInt(keys::compassBoosterCount, 0), 1);
}

TEST_F(HiddenObjectsTest, WithoutASpriteRendererTheFindIsNeitherSavedNorCounted) {
    load();
    HiddenObjects& bell = object(0);
    // Dropped before the tap, so GrowAndDisappear logs the error and writes no key, and the
    // checkItem after it has no find to count.
    bell.spriteRenderer.reset();
    findAndLand(0);
    EXPECT_FALSE(found("Bell", "0"));
    EXPECT_FALSE(engine::Prefs::hasKey(keys::TOTAL_OBJECTS));
    EXPECT_EQ(cardText("Bell"), "0 / 5");
    EXPECT_TRUE(engine::Log::contains(
        "The sprite renderer of hidden object 'Bell' is missing; the find is not saved.",
        engine::LogLevel::Error));
}

TEST_F(HiddenObjectsTest, FindsAfterTheTutorialAdvanceTheHintStages) {
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
    LevelScene scene = bellsAndCups();
    // Puts the GameManager into the scene, so it must come before the load; without it the
    // instance used below would be null.
    scene.tapHandler();
    load(scene);
    game::GameManager& manager = *game::GameManager::instance;
    // Set by hand, as if the wait for the second object were running. The find of object 0 ends
    // that stage and starts the third object's.
    manager.isSecondObjectTimerActive = true;
    object(0).GrowAndDisappear();
    EXPECT_TRUE(manager.isSecondObjectFound);
    EXPECT_FALSE(manager.isSecondObjectTimerActive);
    EXPECT_TRUE(manager.isThirdObjectTimerActive);
    EXPECT_FALSE(manager.isThirdObjectFound);
    EXPECT_TRUE(engine::Prefs::hasKey(keys::ObjectFindOnBoard));
    // The missing timer is logged but does not hold the stages back: the flags above have moved
    // all the same.
    EXPECT_TRUE(engine::Log::contains("FindObjTimer is missing!", engine::LogLevel::Error));

    manager.ThirdObjAutoHint = true;
    object(1).GrowAndDisappear();
    EXPECT_TRUE(manager.isThirdObjectFound);
    EXPECT_FALSE(manager.isThirdObjectTimerActive);
    EXPECT_TRUE(engine::Log::contains("EventLogger is missing!", engine::LogLevel::Error));
}

TEST_F(HiddenObjectsTest, WithoutAGameManagerTheHintBookkeepingIsSkipped) {
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
    load();
    object(0).GrowAndDisappear();
    EXPECT_TRUE(engine::Log::contains("GameManager instance is null!", engine::LogLevel::Error));
    EXPECT_FALSE(engine::Prefs::hasKey(keys::ObjectFindOnBoard));
    EXPECT_TRUE(found("Bell", "0"));
}

TEST_F(HiddenObjectsTest, TheBubbleFitsThePictureShowsTheCountAndGoesAfterASecond) {
    struct Case {
        int width, height;
        engine::Vec2 shown;
    };
    // Both pictures are shown at half their pixel size with their shape kept, whether the width or
    // the height is the longer side.
    const Case cases[] = {{354, 100, {177, 50}}, {100, 312, {50, 156}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        assets->addPicture("object.png", c.width, c.height);
        // The first case leaves the key of Cup 5 saved. The tutorial key is not set, so the second
        // load does not restore that find, and the object is there to be found again.
        load();
        object(5).GrowAndDisappear();
        auto* bubble = findComponent<game::PickedDialog>("Bubble(Clone)");
        ASSERT_NE(bubble, nullptr);
        // The bubble counts the find ahead of its landing: checkItem has not run yet.
        EXPECT_EQ(bubble->scoreText->text, "Cup<br>1 / 5");
        // Over the object: its centre (the pivot) at the object's screen point, (-2, -2) at 72
        // pixels a unit from the middle of a 1280 x 720 view.
        const engine::Vec2 centre =
            bubble->gameObject().getComponent<engine::RectTransform>()->screenRect().center();
        EXPECT_NEAR(centre.x, 640 - 2 * 72, 0.5);
        EXPECT_NEAR(centre.y, 360 - 2 * 72, 0.5);
        const auto* picture = bubble->baseImage->gameObject().getComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(picture->sizeDelta.x, c.shown.x);
        EXPECT_FLOAT_EQ(picture->sizeDelta.y, c.shown.y);
        stepSeconds(1.1f);
        EXPECT_EQ(find("Bubble(Clone)"), nullptr);
    }
}

// Objects at the view's corners and bottom, found at two zooms: each bubble lies whole inside the
// 1280 x 720 view, and all have one size on screen.
TEST_F(HiddenObjectsTest, TheBubbleStaysWholeInsideTheViewAtOneSizeOnScreen) {
    assets->addPicture("object.png", 100, 100);
    // At size 5 the view reaches about 8.9 units to each side and 5 up and down, so these objects
    // lie within 0.2 units of an edge.
    load(LevelScene({"Bell", "Cup", "Key"}, {{"Bell", {-8.7f, 4.8f}},
                                             {"Bell", {8.7f, 4.8f}},
                                             {"Bell", {0, -4.9f}},
                                             {"Bell", {8.7f, -4.9f}}}));
    std::optional<engine::Vec2> size;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // At 3.5 the view reaches about 6.2 by 3.5 units, so objects 1 and 3 lie outside it and
        // their bubbles must still be brought in. A unit grows from 72 to about 103 pixels, which
        // the bubble's size must not follow.
        engine::Camera::main()->orthographicSize = i % 2 == 0 ? 5.0f : 3.5f;
        object(i).GrowAndDisappear();
        step();
        const auto bubbles = rt->findObjectsOfType<game::PickedDialog>();
        ASSERT_EQ(bubbles.size(), 1u);
        const engine::Rect r =
            bubbles[0]->gameObject().getComponent<engine::RectTransform>()->screenRect();
        EXPECT_GE(r.x, -0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.x + r.w, 1280.5f);
        EXPECT_LE(r.y + r.h, 720.5f);
        if (!size) size = engine::Vec2{r.w, r.h};
        EXPECT_NEAR(r.w, size->x, 0.5f);
        EXPECT_NEAR(r.h, size->y, 0.5f);
        // Past the bubble's one second, so that the next pass finds a single bubble.
        stepSeconds(1.1f);
    }
}

TEST_F(HiddenObjectsTest, ABubbleWithoutAPictureWarnsAndStays) {
    load();
    // The renderer stays and just its picture name is emptied, so the bubble is still made, with
    // nothing to show.
    object(0).spriteRenderer->sprite.clear();
    object(0).GrowAndDisappear();
    EXPECT_TRUE(
        engine::Log::contains("Sprite is null, cannot set up the UI.", engine::LogLevel::Warning));
    stepSeconds(1.5f);
    EXPECT_NE(find("Bubble(Clone)"), nullptr);
}

TEST_F(HiddenObjectsTest, ACardsNameBubbleClosesTheOthersAndHidesAfterItsTime) {
    load();
    card("Cup")->OpenNameDialog();
    card("Bell")->OpenNameDialog();
    EXPECT_FALSE(card("Cup")->nameDialog->activeSelf());
    EXPECT_TRUE(card("Bell")->nameDialog->activeSelf());
    // The two checks bracket the time: still open at 1.2 seconds, closed by 1.3.
    stepSeconds(1.2f);
    EXPECT_TRUE(card("Bell")->nameDialog->activeSelf());
    stepSeconds(0.1f);
    EXPECT_FALSE(card("Bell")->nameDialog->activeSelf());
}

}  // namespace
}  // namespace hogtest
