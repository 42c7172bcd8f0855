// The level HUD, its completion panel, the tray guard and the volumes through small scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/physics_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/asset_source.h"
#include "engine/scene/component_registry.h"
#include "engine/services/app_pause.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/LevelCompletePanelController.h"
#include "game/level/TrayMover.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/prefs/prefs_test_support.h"
#include "tests/support/game_scene_harness.h"

namespace {

using engine::Prefs;
using game::UIManager;
namespace keys = game::keys;

// A HUD of `total` objects with its progress text and bar, and an end screen that holds the
// completion panel and its button.
std::string hudScene(int total) {
    // A value such as "#text" refers to the object with that "id". The end screen starts inactive,
    // so its panel does its work when the screen is switched on. The scene's name, "Level 1", is
    // part of the rewarded key that a test looks up.
    return hogtest::sceneWith(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera"}, {"type": "ZoomAndPan", "smoothness": 8}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [
        {"name": "HUD", "components": [
          {"type": "UIManager", "maxCountProgressBar": )" +
                                  std::to_string(total) + R"(,
           "progressBarText": "#text", "progressBarImage": "#bar", "endScreen": "#end"}]},
        {"name": "Tray", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [640, 180]}],
         "children": [
          {"name": "TrayGuard", "layer": 5, "components": [
            {"type": "TrayMover"}, {"type": "BoxCollider2D"}]}]},
        {"name": "Progress", "id": "text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Bar", "id": "bar", "components": [
          {"type": "RectTransform"}, {"type": "Image", "fillAmount": 0}]},
        {"name": "End", "id": "end", "active": false, "components": [
          {"type": "RectTransform"},
          {"type": "LevelCompletePanelController", "nextLevelName": "#next",
           "nextLevelImage": "#picture", "levelSprites": ["l1.png", "l2.png", "l3.png"],
           "levelNames": ["Level 2", "Level 3", "Level 4"]}],
         "children": [
          {"name": "NextName", "id": "next", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "NextPicture", "id": "picture", "components": [
            {"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "NextButton", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]},
      {"name": "Audio", "components": [
        {"type": "GameManager", "musicSource": "#music", "soundSource": "#sound"}],
       "children": [
        {"name": "Music", "id": "music", "components": [{"type": "AudioSource", "playOnAwake": false}]},
        {"name": "Sound", "id": "sound", "components": [{"type": "AudioSource", "playOnAwake": false}]}]}
    ])",
                              "Level 1");
}

// Plays the HUD without hidden objects: the tests set prefs, open the scene and raise the progress
// count themselves.
class HudTest : public hogtest::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        Prefs::open(tempDir());
    }
    // Opening again replaces the scene and its HUD, so the count starts from 0 while the prefs
    // stay. A test that needs clean prefs has to clear them itself.
    void open(int total = 60) {
        loadScene(hudScene(total));
        step();
    }
    // Looked up at each use, because every open() brings a new HUD.
    UIManager& hud() { return *UIManager::instance; }
    // No frame runs between the counts, so what a test sees right after this call was done by
    // IncreaseProgressBar itself.
    void count(int objects) {
        for (int i = 0; i < objects; ++i) hud().IncreaseProgressBar();
    }
    engine::GameObject& endScreen() { return *find("Canvas")->findChild("End"); }
};

// The completion is recorded once per scene; a later visit that finds everything again (a
// replay) still gets the panel, to lead on.
TEST_F(HudTest, LastCountedObjectCompletesTheLevelAndAReplaysEndShowsThePanelAgain) {
    // Chooses the key that receives the level's found count: levelFoundCount(1) reads 60 at the
    // end.
    Prefs::setInt(keys::CurrentLevel, 1);
    open();
    count(59);
    EXPECT_FALSE(endScreen().activeSelf());
    count(1);
    EXPECT_TRUE(endScreen().activeSelf());
    EXPECT_EQ(Prefs::getInt(keys::levelFoundCount(1), 0), 60);
    EXPECT_TRUE(Prefs::hasKey(keys::rewarded("Level 1")));
    EXPECT_EQ(findComponent<engine::Text>("Progress")->text, "60 / 60");
    // The bar gets its fill over several frames, not at the count, so it is given time and
    // compared with a tolerance.
    stepSeconds(3);
    EXPECT_NEAR(findComponent<engine::Image>("Bar")->fillAmount, 1, 1e-3);

    open();  // a later visit of the same scene, counted again from 0
    EXPECT_EQ(findComponent<engine::Text>("Progress")->text, "0 / 60");
    count(59);
    EXPECT_FALSE(endScreen().activeSelf());
    count(1);
    EXPECT_TRUE(endScreen().activeSelf());
}

TEST_F(HudTest, PlayTimeAddsToTheStoredMinutesAndTheTotal) {
    Prefs::setInt(keys::CURRENT_MAP_ID, 2);
    Prefs::setInt(keys::activeLevels, 2);
    Prefs::setFloat(keys::mapTime(1), 1.0f);
    Prefs::setFloat(keys::mapTime(2), 2.0f);
    open();
    stepSeconds(90);
    // Times are kept in minutes: 90 seconds add 1.5 to the stored 2.0, which makes 3.5. The total
    // sums the maps, 1.0 + 3.5 = 4.5.
    EXPECT_NEAR(Prefs::getFloat(keys::mapTime(2), 0), 3.5f, 0.01f);
    EXPECT_NEAR(Prefs::getFloat(keys::TOTAL_TIME, 0), 4.5f, 0.01f);
}

TEST_F(HudTest, PlayTimeReachesTheDiskOnceASecondAndAtPause) {
    Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    Prefs::setInt(keys::activeLevels, 1);
    const std::string key = keys::mapTime(1);
    // Reads the prefs file with a query of its own, past the values that Prefs holds in memory. A
    // key with no row gives -1, which no play time can equal.
    auto onDisk = [&] {
        const auto rows = prefs_test::query(tempDir() / engine::PrefsStore::kFileName,
                                            "SELECT value FROM prefs WHERE key = '" + key + "'");
        return rows.empty() ? -1.0f : std::stof(rows.at(0));
    };
    open();
    const float committedAtStart = onDisk();
    stepSeconds(0.5f);
    EXPECT_NEAR(Prefs::getFloat(key, 0), 0.5f / 60, 1e-3f) << "the store moves every frame";
    // Half a second has moved the value in memory, while the file still holds what it held after
    // the first frame.
    EXPECT_EQ(onDisk(), committedAtStart);
    // Play time is now 1.25 seconds. The commit fell at about 1 second, so the file holds 1/60 of
    // a minute and the last quarter of a second is in memory alone; the check below asks for a
    // lead of at least 0.2 seconds.
    stepSeconds(0.75f);
    EXPECT_NEAR(onDisk(), 1.0f / 60, 1e-3f) << "one commit after a second";
    EXPECT_GT(Prefs::getFloat(key, 0), onDisk() + 0.2f / 60);
    engine::AppPause::pause();
    // No frame has run since the pause, so the pause itself wrote the remainder.
    EXPECT_FLOAT_EQ(onDisk(), Prefs::getFloat(key, 0));
    engine::AppPause::resume();
}

TEST_F(HudTest, RatingPromptOpensOncePerSessionAtItsCount) {
    // The keys in `present` are set to 1 before the scene opens. `expectWritten` is the key that
    // the prompt leaves behind, which is how the test knows that it opened.
    struct Case {
        const char* name;
        int map;
        int counted;
        std::vector<std::string> present;
        std::string expectWritten;  // "" when no prompt opens
    };
    // Map 1 has a fixed count of its own, 15, and its own key. Map 3 prompts at 55 of 60, and its
    // key carries the map number. The cases on either side of a count differ by one object.
    const Case cases[] = {
        {"level 1 at 14", 1, 14, {}, ""},
        {"level 1 at 15", 1, 15, {}, std::string(keys::FirstRatePopup)},
        {"level 1 after rating", 1, 15, {std::string(keys::RatingGiven)}, ""},
        {"level 3 at 54 of 60", 3, 54, {}, ""},
        {"level 3 at 55 of 60", 3, 55, {}, keys::ratePopup(3)},
        {"level 3 shown this session", 3, 55, {std::string(keys::SessionRatingShown)}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A prompt writes the session key, which would keep the prompts of the later cases shut if
        // it were left in place.
        Prefs::deleteAll();
        Prefs::setInt(keys::CURRENT_MAP_ID, c.map);
        for (const auto& key : c.present) Prefs::setInt(key, 1);
        open();
        count(c.counted);
        step();
        if (c.expectWritten.empty()) {
            EXPECT_FALSE(Prefs::hasKey(keys::FirstRatePopup));
            EXPECT_FALSE(Prefs::hasKey(keys::ratePopup(c.map)));
        } else {
            EXPECT_TRUE(Prefs::hasKey(c.expectWritten));
            EXPECT_TRUE(Prefs::hasKey(keys::SessionRatingShown));
        }
    }
}

TEST_F(HudTest, HomeButtonWaitsForTheTutorialThenLeavesForHome) {
    // Home is build index 0 and the level index 1, the numbers checked below.
    loadScenes({hogtest::sceneWith("[]", "Home"), hudScene(60)});
    rt->scenes().loadSceneNow(1);
    step();
    hud().backtohome();
    // The scene is checked after a frame, so that a requested change would have taken place.
    step();
    EXPECT_EQ(rt->scenes().activeScene()->buildIndex, 1);
    EXPECT_FALSE(Prefs::hasKey(keys::RemoveLoading));

    // The key is set while the same HUD is running, and its next call obeys it, so the button
    // reads the key when it is pressed.
    Prefs::setInt(keys::StandardModeOnBoarding, 1);
    hud().backtohome();
    step();
    EXPECT_EQ(rt->scenes().activeScene()->buildIndex, 0);
    EXPECT_TRUE(Prefs::hasKey(keys::RemoveLoading));
}

TEST_F(HudTest, HudNextLevelInTheLastBuildSceneLeadsHome) {
    loadScenes({hogtest::sceneWith("[]", "Home"), hudScene(60)});
    rt->scenes().loadSceneNow(1);
    step();
    // The level has build index 1 and the list ends there, so there is no scene 2 to go to and the
    // HUD falls back to index 0. The map and level numbers advance all the same, from nothing
    // stored to 2.
    hud().NextLevel();
    step();
    EXPECT_EQ(rt->scenes().activeScene()->buildIndex, 0);
    EXPECT_EQ(Prefs::getInt(keys::CURRENT_MAP_ID, 0), 2);
    EXPECT_EQ(Prefs::getInt(keys::CurrentLevel, 0), 2);
    EXPECT_FALSE(Prefs::hasKey(keys::activeLevels));
}

// The picture of level m + 1 is entry m, its name entry m - 1, each shown only while m is below
// its list's length.
TEST_F(HudTest, CompletionPanelShowsTheNextLevelsPictureAndName) {
    struct Case {
        int completed;
        std::string name, picture;
    };
    // With 2 completed, picture entry 2 is l3.png and name entry 1 is "Level 3". With 0 the name
    // entry would be -1, so the name stays empty while picture entry 0 is shown. With 3 both
    // lists, three long, are at their end.
    const Case cases[] = {{2, "Level 3", "l3.png"}, {0, "", "l1.png"}, {3, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completed);
        Prefs::setInt(keys::CURRENT_MAP_ID, c.completed);
        open();
        // Switching the screen on fills the panel at once, with no frame needed, so the map number
        // must be stored before this line.
        endScreen().setActive(true);
        EXPECT_EQ(findComponent<engine::Text>("NextName")->text, c.name);
        EXPECT_EQ(findComponent<engine::Image>("NextPicture")->sprite, c.picture);
    }
}

// With the cloud component and no archive loaded for the next level, the panel leads to the
// level list; without the component it only switches the buttons off.
TEST_F(HudTest, CompletionPanelsNextLevelAdvancesTheNumbersAndLeadsToTheLevelList) {
    for (const bool cloud : {false, true}) {  // the component outlives its scene: it comes last
        SCOPED_TRACE(cloud ? "cloud component" : "none");
        Prefs::deleteAll();
        Prefs::setInt(keys::CURRENT_MAP_ID, 2);
        const std::string home =
            cloud ? R"([{"name": "Cloud", "components": [{"type": "FirebaseManager"}]}])" : "[]";
        loadScenes({hogtest::sceneWith(home, "Home"), hudScene(60)});
        // Home is loaded first so that its cloud component, when there is one, exists before the
        // level replaces that scene.
        rt->scenes().loadSceneNow(0);
        rt->scenes().loadSceneNow(1);
        step();
        endScreen().setActive(true);
        endScreen().getComponent<game::LevelCompletePanelController>()->NextLevel();
        EXPECT_EQ(Prefs::getInt(keys::CURRENT_MAP_ID, 0), 3);
        EXPECT_EQ(Prefs::getInt(keys::CurrentLevel, 0), 2);  // absent: its default 1, plus 1
        EXPECT_EQ(Prefs::getInt(keys::activeLevels, 0), 2);
        EXPECT_TRUE(Prefs::hasKey(keys::RemoveLoading));
        // Checked before the next frame: the button is off at once, with or without the cloud
        // component.
        EXPECT_FALSE(findComponent<engine::Button>("NextButton")->enabled());
        step();
        EXPECT_EQ(rt->scenes().activeScene()->buildIndex, cloud ? 0 : 1);
    }
}

// The tray is drawn over the lower-left 640 x 180 pixels of the 1280 x 720 view.
TEST_F(HudTest, TrayGuardStaysOverTheTrayAndStopsPanningWhileItIsHeld) {
    open();
    auto& camera = *engine::Camera::main();
    // The camera is moved and zoomed away from its starting view, so the guard passes the checks
    // just if it follows the camera. At size 7.2 a unit is 720 / 14.4 = 50 pixels, and the tray
    // covers 12.8 by 3.6 units.
    camera.gameObject().setPosition({3, -2, -10});
    camera.orthographicSize = 7.2f;
    step();
    // The bit of layer 5, the layer that the scene gives TrayGuard, so that no other layer's
    // collider can answer.
    constexpr uint32_t kGuardLayer = 1u << 5;
    auto guardAt = [&](engine::Vec2 screen) {
        return engine::Physics2D::overlapPoint(camera.screenToWorldPoint(screen), kGuardLayer);
    };
    // The points lie 20 pixels inside two opposite corners of the tray, then 20 pixels beyond its
    // right edge at 640 and its top edge at 180.
    EXPECT_TRUE(guardAt({20, 20}));
    EXPECT_TRUE(guardAt({620, 160}));
    EXPECT_FALSE(guardAt({660, 90}));
    EXPECT_FALSE(guardAt({320, 200}));

    engine::Input::queueMouseDown({320, 720 - 90});  // top-left pixels
    step();
    EXPECT_FALSE(game::ZoomAndPan::instance->canMove);
    // Released far from the tray: letting go frees the panning wherever the pointer is by then.
    engine::Input::queueMouseUp({900, 300});
    step();
    EXPECT_TRUE(game::ZoomAndPan::instance->canMove);
}

TEST_F(HudTest, VolumesFollowTheSettings) {
    open();
    // All four pairs are tried, which shows that neither setting touches the other's volume.
    // Switched on, music plays at 0.5 and sound at 1; a setting of 0 silences its source.
    for (int music : {0, 1})
        for (int sound : {0, 1}) {
            Prefs::setInt(keys::Music, music);
            Prefs::setInt(keys::Sound, sound);
            step();
            EXPECT_FLOAT_EQ(findComponent<engine::AudioSource>("Music")->volume, music * 0.5f);
            EXPECT_FLOAT_EQ(findComponent<engine::AudioSource>("Sound")->volume, sound * 1.0f);
        }
}

// Slots 0 to 5 of the tap handler, each with an animated child; the intro clips are in the
// controller file.
TEST_F(HudTest, IntroPlaysItsClipOnEachOfTheFirstFiveTrayCards) {
    // Idle is the controller's default clip, so a card still on Idle is one that got no intro.
    std::string clips = R"("Idle": {"loop": true, "length": 1, "tracks": {}})";
    for (int k = 1; k <= 5; ++k)
        clips += ", \"Intro" + std::to_string(k) +
                 R"(": {"length": 0.5, "tracks": {"": {"scale": [[0, 0.5, 0.5], [0.5, 1, 1]]}}})";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene load reads it.
    std::ofstream(tempDir() / "cards.json") << R"({"default": "Idle", "clips": {)" << clips << "}}";
    nlohmann::json slots = nlohmann::json::array(), refs = nlohmann::json::array();
    for (int i = 0; i < 6; ++i) {
        // The number of braces matters here: a list made up of pairs that each begin with a string
        // becomes a JSON object, and another list becomes an array. "components" and "children"
        // need the extra level to be arrays of one object.
        slots.push_back(
            {{"name", "Slot" + std::to_string(i)},
             {"id", "slot" + std::to_string(i)},
             {"components", {{{"type", "RectTransform"}}}},
             {"children",
              {{{"name", "Art" + std::to_string(i)},
                {"components", {{{"type", "Animator"}, {"controller", "cards.json"}}}}}}}});
        // Keeps the order of the slots, which decides the clip that each card plays.
        refs.push_back("#slot" + std::to_string(i));
    }
    const nlohmann::json objects = {
        {{"name", "Tray"}, {"children", slots}},
        {{"name", "Systems"},
         {"components",
          {{{"type", "CrossPosition"}, {"collectionAreaItems", refs}},
           {{"type", "GameManager"},
            {"introAnimations", {"Intro1", "Intro2", "Intro3", "Intro4", "Intro5"}}}}}}};
    const std::string text = hogtest::sceneWith(objects.dump());
    // Serves the test's folder, so that the name "cards.json" in the scene leads to the file
    // written above.
    auto assets = std::make_shared<engine::FolderAssets>(tempDir());
    // The loader captures the text and the assets by value, so it holds its own copy of the text
    // and a share of the assets whenever the scene is loaded.
    rt->scenes().setBuildList({{"Scenes/Test", [text, assets] {
                                    return std::optional<engine::SceneSource>(
                                        engine::SceneSource{"intro scene", text, assets});
                                }}});
    ASSERT_TRUE(rt->scenes().loadSceneNow(0));
    step();
    // Card i plays Intro i + 1, so Art0 is on Intro1 and Art4 on Intro5. The sixth card has no
    // clip left in the list of five and stays on Idle.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(findComponent<engine::Animator>("Art" + std::to_string(i))->currentClip(),
                  i < 5 ? "Intro" + std::to_string(i + 1) : "Idle");
}

}  // namespace
