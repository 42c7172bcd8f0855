// The automatic hints after the first-level tutorial: the two idle timers of the game manager,
// what blocks them, and the hint timer panel, through a small scene.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/prefs.h"
#include "game/core/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/game_scene_harness.h"

namespace hogtest {
namespace {

using engine::Prefs;
using game::GameManager;
namespace keys = game::keys;

// Seconds in these tests are frame counts divided by this, not clock readings, so it has to match
// the time one harness step() advances.
constexpr int kFps = 60;

// A field value such as "#panel" refers to the object with that id. The settings panel, the
// overlay and the hint panel all start inactive, so nothing blocks the timers until a test
// switches it on, and an active hint panel means the manager showed it.
std::string hintScene() {
    return sceneWith(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera"},
                      {"type": "ZoomAndPan", "animatedOnBoardOverlay": "#overlay"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}],
       "children": [
        {"name": "HUD", "components": [{"type": "UIManager", "settingsPanel": "#settings"}]},
        {"name": "Settings", "id": "settings", "active": false,
         "components": [{"type": "RectTransform"}]},
        {"name": "Overlay", "id": "overlay", "active": false,
         "components": [{"type": "RectTransform"}]},
        {"name": "FindObjTimer", "id": "panel", "active": false,
         "components": [{"type": "RectTransform"}]}]},
      {"name": "Systems", "components": [{"type": "GameManager", "FindObjTimer": "#panel"}]}
    ])",
                     "Level 1");
}

class AutoHintsTest : public GameSceneHarness {
protected:
    // Stores only the finished tutorial. Tests that leave the timer keys unset expect the
    // defaults: 20 seconds for the idle timer and 30 for the second one.
    void SetUp() override {
        GameSceneHarness::SetUp();
        Prefs::open(tempDir());
        Prefs::setInt(keys::StandardModeOnBoarding, 1);
    }
    // Frames are counted from the scene's first.
    void open() { loadScene(hintScene()); }
    GameManager& manager() const { return *GameManager::instance; }
    game::ZoomAndPan& zoom() const { return *game::ZoomAndPan::instance; }
    game::UIManager& hud() const { return *game::UIManager::instance; }
    bool hintShown() const { return manager().FindObjTimer->activeSelf(); }
    // Frames until the panel shows, up to `limit` seconds; `eachFrame` runs before each frame.
    float secondsUntilHint(
        float limit, const std::function<void()>& eachFrame = [] {}) {
        // The check follows step(), so the result is the end time of the frame that showed the
        // panel: frame 1201 gives about 20.017. A panel that is already showing ends the wait on
        // frame 1, so hide it before waiting again.
        for (int frame = 1; frame <= static_cast<int>(limit * kFps); ++frame) {
            eachFrame();
            step();
            if (hintShown()) return static_cast<float>(frame) / kFps;
        }
        return -1;
    }
};

TEST_F(AutoHintsTest, AnIdlePlayerGetsTheHintJustAfterTheFirstTimer) {
    struct Case {
        int secondTimer;
        int expectedType;
    };
    // With both at 20, the first timer's check comes first in the frame.
    for (const Case c : {Case{30, 1}, Case{20, 1}}) {
        SCOPED_TRACE(c.secondTimer);
        // Stored before open(), so the new scene starts with this value. The first timer stays at
        // its default of 20.
        Prefs::setInt(keys::AutoHintSecondTimer, c.secondTimer);
        open();
        const float seconds = secondsUntilHint(25);
        // Frame 1200 is exactly 20.0 and would fail, so the hint has to come a frame or a few
        // later, before frame 1206.
        EXPECT_GT(seconds, 20.0f);
        EXPECT_LT(seconds, 20.1f);
        EXPECT_EQ(manager().typeEvent, c.expectedType);
        EXPECT_TRUE(manager().SecondObjAutoHint);
        EXPECT_FALSE(manager().isSecondObjectTimerActive);
        EXPECT_TRUE(zoom().isMagnifierActive);
        EXPECT_FLOAT_EQ(manager().time1, 0);
    }
}

TEST_F(AutoHintsTest, APlayerWhoKeepsDraggingGetsTheHintAfterTheSecondTimer) {
    open();
    // The flag is set again before every frame, so each one counts as a drag. That keeps the idle
    // timer from firing at 20 while the second timer runs on to 30.
    const float seconds = secondsUntilHint(35, [this] { zoom().moving = true; });
    EXPECT_GT(seconds, 30.0f);
    EXPECT_LT(seconds, 30.1f);
    EXPECT_EQ(manager().typeEvent, 2);
}

TEST_F(AutoHintsTest, WhatBlocksTheTimers) {
    struct Case {
        const char* name;
        std::function<void()> block;
        float expectedSeconds;  // -1: no hint within the wait
    };
    // The lambdas look up hud() and zoom() when they are called, not when the table is built. They
    // therefore act on the scene that open() has just loaded, and must run after it.
    const Case cases[] = {
        {"a booster in use resets both timers", [this] { hud().isCompassActive = true; }, -1},
        {"the settings panel stops only the idle timer",
         [this] { hud().settingsPanel->setActive(true); }, 30},
        {"the animated-object tutorial holds both timers",
         [this] { zoom().animatedOnBoardOverlay->setActive(true); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.block();
        // 32 seconds is past both 20 and 30, so -1 means neither timer fired, while 30 means the
        // idle timer alone was held back.
        const float seconds = secondsUntilHint(32);
        if (c.expectedSeconds < 0)
            EXPECT_EQ(seconds, -1.0f);
        else
            EXPECT_NEAR(seconds, c.expectedSeconds, 0.1f);
    }
}

TEST_F(AutoHintsTest, NoHintOnceAnObjectWasFoundAfterTheTutorialOrBeforeItEnds) {
    for (const bool foundBefore : {true, false}) {
        SCOPED_TRACE(foundBefore ? "found in an earlier run" : "tutorial not done");
        // Also drops the key stored by SetUp. The second pass therefore runs with the tutorial not
        // done and nothing left from the first.
        Prefs::deleteAll();
        if (foundBefore) {
            Prefs::setInt(keys::StandardModeOnBoarding, 1);
            Prefs::setInt(keys::ObjectFindOnBoard, 1);
        }
        open();
        EXPECT_EQ(secondsUntilHint(32), -1.0f);
        EXPECT_FALSE(manager().isSecondObjectTimerActive);
    }
}

TEST_F(AutoHintsTest, TheThirdObjectIsHintedBySecondTimerFromTheLastTap) {
    open();
    // Ten idle seconds, half the first timer, so no hint has come yet when the fields below are
    // set by hand.
    step(10 * kFps);
    manager().isSecondObjectFound = true;  // the find transition, without a hint
    manager().isSecondObjectTimerActive = false;
    manager().isThirdObjectTimerActive = true;
    // The second timer has been running since the scene began. Without this reset the hint would
    // come about 20 seconds into the wait instead of 30.
    manager().time2 = 0;  // the tap handler's hit
    const float seconds = secondsUntilHint(35);
    EXPECT_NEAR(seconds, 30, 0.1f);
    EXPECT_EQ(manager().typeEvent, 2);
    EXPECT_TRUE(manager().ThirdObjAutoHint);
    EXPECT_TRUE(manager().isThird);
    EXPECT_FALSE(manager().isThirdObjectTimerActive);
}

TEST_F(AutoHintsTest, ABoostersEndArmsTheSecondObjectStageAgain) {
    open();
    hud().isMagnetActive = true;
    // Longer than both timers together with the magnet flag held. The stage must still be armed,
    // and the wait below must take a full 20 seconds, so none of these 40 count.
    step(40 * kFps);
    EXPECT_TRUE(manager().isSecondObjectTimerActive);
    hud().isMagnetActive = false;
    ASSERT_GT(secondsUntilHint(25), 20.0f);
    // secondsUntilHint() would otherwise return after one frame, because the panel from the first
    // hint is still active.
    manager().FindObjTimer->setActive(false);
    zoom().isMagnifierActive = false;
    manager().isUpdate = true;  // the booster's end
    // The manager needs a frame to act on isUpdate before the flag is checked. The next hint again
    // takes a full idle period.
    step();
    EXPECT_TRUE(manager().isSecondObjectTimerActive);
    EXPECT_NEAR(secondsUntilHint(25), 20, 0.1f);
}

}  // namespace
}  // namespace hogtest
