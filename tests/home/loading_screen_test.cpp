// The loading screen of scene 0: the bar's fill and its one pause, the speed factor, the finish
// into level 1 for a new player or the level list for a returning one, and the loading-time
// event once per run.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/ui/slider.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/level/StandardModeOnBoarding.h"
#include "tests/home/home_scene.h"

namespace hogtest {
namespace {

using engine::Prefs;
namespace keys = game::keys;

class LoadingScreenTest : public HomeSceneTest {
protected:
    float bar() const { return loading()->slider->value; }
    // Frames until the screen has reached its pause point (a pause of 0 s ends in the frame it
    // begins); -1 when it has not within `limit` frames.
    int framesToPause(int limit) {
        for (int frame = 0; frame < limit; ++frame, step())
            if (loading()->randomVal == -1) return frame;
        return -1;
    }
    // Seconds of frames until the screen finishes.
    float secondsToFinish(float limit) {
        float seconds = 0;
        for (; seconds < limit && !loading()->loadingComplete; seconds += kStep) step();
        return seconds;
    }
    // Opens scene 0 and starts the bar again with this pause point (-1: none), as if the
    // start had drawn it. The player is past the tutorial, so the scene stays when it ends.
    void pauseAt(float second) {
        Prefs::setInt(keys::StandardModeOnBoarding, 1);
        openHome();
        game::SliderController* screen = loading();
        screen->cancelInvoke();
        screen->isPaused = false;
        screen->timer = screen->startVal = 0;
        screen->slider->setValue(0);
        screen->randomVal = second;
    }
};

TEST_F(LoadingScreenTest, ANewPlayerSeesTheBarFillWithOnePauseThenLevelOneWithItsTutorial) {
    openHome();
    EXPECT_TRUE(shown("LoadingUI"));
    EXPECT_FALSE(shown("MainMenuUI"));
    float last = bar(), pauses = 0;
    bool wasPaused = false;
    for (int frame = 0; frame < 60 * 12 && activeScene() == "Home"; ++frame) {
        step();
        if (activeScene() != "Home") break;
        EXPECT_GE(bar(), last);
        last = bar();
        if (loading()->isPaused && !wasPaused) ++pauses;
        wasPaused = loading()->isPaused;
    }
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(activeScene(), "Level 1");
    step(2);
    ASSERT_TRUE(game::StandardModeOnBoarding::instance);
    EXPECT_TRUE(game::StandardModeOnBoarding::instance->StandardModeOnBoard1->activeInHierarchy());
    EXPECT_EQ(pref(keys::CURRENT_MAP_ID), 1);
}

// Offline the cloud component loads what is cached at once, which speeds the bar up fivefold.
TEST_F(LoadingScreenTest, OfflineAReturningPlayerGetsTheLevelListWithoutWaitingForTheCloud) {
    Prefs::setInt(keys::StandardModeOnBoarding, 1);
    openHome();
    const float seconds = secondsToFinish(20);
    EXPECT_LE(seconds, 6 + 3 + 2 * kStep);  // the pause lasts at most half the time so far
    EXPECT_FALSE(shown("LoadingUI"));
    EXPECT_TRUE(shown("MainMenuUI"));
    EXPECT_EQ(activeScene(), "Home");
}

TEST_F(LoadingScreenTest, OnlineWithoutTheCloudDataTheScreenWaitsAtAFullBar) {
    goOnline();
    Prefs::setInt(keys::StandardModeOnBoarding, 1);
    openHome();
    engine::destroy(rt->findObjectOfType<FirebaseMgr::FirebaseManager>()->gameObject());
    stepSeconds(12);
    EXPECT_FLOAT_EQ(bar(), 100);
    EXPECT_FALSE(loading()->loadingComplete);
    EXPECT_TRUE(shown("LoadingUI"));
}

struct PauseCase {
    float pauseAt;          // the drawn whole second
    float earliestSeconds;  // of timer when the pause begins
    float longestPause;     // seconds
};

class LoadingPauseTest : public LoadingScreenTest,
                         public ::testing::WithParamInterface<PauseCase> {};

TEST_P(LoadingPauseTest, TheBarPausesOnceAtItsSecondForAtMostHalfTheTimeSoFar) {
    const PauseCase c = GetParam();
    pauseAt(c.pauseAt);
    const int frames = framesToPause(60 * 8);
    ASSERT_GE(frames, 0);
    EXPECT_GE(loading()->timer, c.earliestSeconds);
    EXPECT_EQ(loading()->randomVal, -1);
    const float pausedBar = bar();
    int pausedFrames = 0;
    while (loading()->isPaused && pausedFrames < 60 * 10) {
        step();
        ++pausedFrames;
    }
    EXPECT_LE(pausedFrames * kStep, c.longestPause + kStep);
    EXPECT_FLOAT_EQ(loading()->startVal, pausedBar);
    for (int frame = 0; frame < 60 * 8; ++frame) {
        step();
        ASSERT_FALSE(loading()->isPaused) << "a second pause";
    }
    EXPECT_FLOAT_EQ(bar(), 100);
}

INSTANTIATE_TEST_SUITE_P(PausePoints, LoadingPauseTest,
                         ::testing::Values(PauseCase{0, 0, 0}, PauseCase{6, 5.5f, 3},
                                           PauseCase{3, 2.5f, 1.5f}));

TEST_F(LoadingScreenTest, WithTheSpeedFactorFiveTheBarFillsInOnePointTwoSecondsPlusThePause) {
    Prefs::setInt(keys::FirebaseInit, 5);
    pauseAt(-1);  // no pause
    const float seconds = secondsToFinish(5);
    EXPECT_NEAR(seconds, 1.2f, 2 * kStep);
}

TEST_F(LoadingScreenTest, TheLoadingTimeIsRecordedOnceARun) {
    Prefs::setInt(keys::StandardModeOnBoarding, 1);
    openHome();
    secondsToFinish(20);
    EXPECT_EQ(pref(keys::loadingEventCalled), 1);
    openHome();
    secondsToFinish(20);
    const auto& log = engine::Log::entries();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& e) { return e.message.starts_with("LOADING_TIME"); }),
              1);
}

}  // namespace
}  // namespace hogtest
