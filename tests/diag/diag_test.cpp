/*
 * These tests run the diagnostic components in small scenes written as JSON, stepping frames by
 * hand and then reading labels, log entries, the clock and stored settings. The tracker tests
 * share one scene with two trackers, one wired to a label and one not, so each test looks at its
 * own half. The booster test needs no scene and calls its method directly on a local object.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/text.h"
#include "game/diag/DevBuildSetup.h"
#include "game/diag/PerformanceTracker.h"
#include "game/diag/TargetFrameRate.h"
#include "tests/support/game_scene_harness.h"

namespace {

// The default device reports 64 MiB allocated.
const std::string kTrackerScene = hogtest::sceneWith(R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "id": "label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Tracker", "components": [{"type": "PerformanceTracker", "performanceText": "#label"}]},
    {"name": "Unwired", "components": [{"type": "PerformanceTracker"}]}
  ]}])");

class DiagTest : public hogtest::GameSceneHarness {};

TEST_F(DiagTest, TrackerShowsTheFrameRateAndMemoryAboutTwiceASecond) {
    loadScene(kTrackerScene);
    auto* label = findComponent<engine::Text>("Label");
    auto* tracker = findComponent<game::PerformanceTracker>("Tracker");
    step();
    EXPECT_EQ(label->text, "") << "nothing before the first interval ends";
    int refreshes = 0;
    float last = tracker->lastInterval;
    // With the step above, 121 frames run in all. Three intervals of 31 frames end by frame 93 and
    // a fourth would need 124, hence three refreshes.
    for (int frame = 0; frame < 120; ++frame) {
        step();
        if (tracker->lastInterval != last) ++refreshes, last = tracker->lastInterval;
    }
    EXPECT_EQ(refreshes, 3) << "two seconds at 60 frames per second, refreshed every 31 frames";
    EXPECT_EQ(label->text, "FPS: 60.0 | Memory Usage: 64.00 MB");
}

TEST_F(DiagTest, TrackerWithoutItsLabelLogsOnceAndStops) {
    loadScene(kTrackerScene);
    stepSeconds(2);
    int errors = 0;
    // Two seconds of frames give just one entry, so the unwired tracker disables itself instead of
    // reporting on each update.
    for (const auto& e : engine::Log::entries())
        if (e.level == engine::LogLevel::Error &&
            e.message.find("text component is not assigned") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(findComponent<game::PerformanceTracker>("Unwired")->enabled());
}

TEST_F(DiagTest, TargetFrameRateCapsTheLoopAtSixtyWhenCreated) {
    // Set before the load, so the 60 read afterwards can only come from the component.
    rt->clock().targetFrameRate = -1;  // as fast as possible
    loadScene(
        hogtest::sceneWith(R"([{"name": "Cap", "components": [{"type": "TargetFrameRate"}]}])"));
    EXPECT_EQ(rt->clock().targetFrameRate, game::TargetFrameRate::kFramesPerSecond);
    EXPECT_EQ(game::TargetFrameRate::kFramesPerSecond, 60);
}

TEST_F(DiagTest, IncreaseBoostersAddsAHundredToEachCountAbsentReadingZero) {
    engine::Prefs::open(tempDir() / "data");
    engine::Prefs::setInt("Compass", 3);
    game::DevBuildSetup setup;
    setup.IncreaseBoosters();
    // The fallback of -1 tells a key that was never written from a real count. Compass starts at 3
    // and must end at 103.
    EXPECT_EQ(engine::Prefs::getInt("Magnet", -1), 100);
    EXPECT_EQ(engine::Prefs::getInt("Compass", -1), 103);
    EXPECT_EQ(engine::Prefs::getInt("Magnifier", -1), 100);
    engine::Prefs::close();
}

TEST_F(DiagTest, DevBuildButtonsOnlyInADevelopmentBuild) {
    const std::string scene = hogtest::sceneWith(
        R"([{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "DevBuildSetup"}]}])");
    loadScene(scene);
    step();
    EXPECT_EQ(find("IncreaseBoosters"), nullptr) << "the default settings are a release build";
}

}  // namespace
