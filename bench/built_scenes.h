#pragma once
// The game's own built-in scenes in a context of every module, with a store in a temporary
// folder: what the level benches open and run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "app/builtin_scenes.h"
#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60;  // seconds
inline constexpr int kHome = 0;             // the smallest built-in scene
inline constexpr int kLevelOne = 1;

class BuiltScenes {
public:
    BuiltScenes()
        : dir_(std::filesystem::temp_directory_path() /
               ("hog-bench-" + std::to_string(std::random_device{}()))) {
        engine::Log::setStderr(false);
        engine::Prefs::open(dir_);
        runtime_.scenes().setBuildList(
            app::readBuildList(std::filesystem::path(HOG_BUILD_DIR) / "content" / "builtin"));
    }
    ~BuiltScenes() {
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    BuiltScenes(const BuiltScenes&) = delete;
    BuiltScenes& operator=(const BuiltScenes&) = delete;

    // Opens a scene on an empty store and runs the frames that settle it; false when the
    // scene is not built.
    bool open(int buildIndex) {
        engine::Prefs::deleteAll();
        const bool ok = runtime_.scenes().loadSceneNow(buildIndex);
        for (int i = 0; i < 3; ++i) frame();
        return ok;
    }
    void frame() { runtime_.frame(kFrame); }
    // One frame; its wall-clock seconds.
    double timedFrame() {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    engine::Runtime& runtime() { return runtime_; }

private:
    std::filesystem::path dir_;
    app::GameContext context_;  // before the runtime, which installs the context's modules
    engine::Runtime runtime_;
};

// Level 1 opened on an empty store, for the benches that time its frames beside its idle ones.
class LevelOneBench {
public:
    LevelOneBench() { reopen(); }
    bool loaded() const { return loaded_; }
    double timedFrame() { return scenes_.timedFrame(); }

protected:
    // Opens the level again: every object in place, nothing in flight or working.
    void reopen() { loaded_ = scenes_.open(kLevelOne); }
    BuiltScenes& scenes() { return scenes_; }

private:
    BuiltScenes scenes_;
    bool loaded_ = false;
};

// False, and the bench skipped, when level 1 did not open (the content is not built).
inline bool levelOneOpened(benchmark::State& state, const LevelOneBench& level) {
    if (!level.loaded()) state.SkipWithError("level 1 is not built (content/builtin)");
    return level.loaded();
}

// Times one measured frame as the iteration's time and adds it to the measured total.
inline void timeMeasuredFrame(benchmark::State& state, LevelOneBench& level, double& busySeconds) {
    const double seconds = level.timedFrame();
    busySeconds += seconds;
    state.SetIterationTime(seconds);
}

inline constexpr double kBudgetUs = 1e6 / 60;  // one frame at 60 fps

// Frames of one kind timed in a block before the other kind's block: the measured frames and
// the idle baseline alternate, so the load of a shared machine falls on both alike.
inline constexpr int kBlockFrames = 100;

// Wall-clock seconds of `frames` frames of what the scenes hold now.
template <class Level>
double timedBlock(Level& level, int frames = kBlockFrames) {
    double seconds = 0;
    for (int i = 0; i < frames; ++i) seconds += level.timedFrame();
    return seconds;
}

// The idle frames' total, gathered block by block between the measured frames.
struct IdleBaseline {
    double seconds = 0;
    int frames = 0;
    void add(double blockSeconds, int blockFrames = kBlockFrames) {
        seconds += blockSeconds;
        frames += blockFrames;
    }
    double frameUs() const { return frames > 0 ? 1e6 * seconds / frames : 0; }
};

// The measured frames' mean beside the idle frame of the same run, both as shares of the frame
// budget, each with its goal (percent of the budget).
inline void reportAgainstIdle(benchmark::State& state, double busySeconds, double idleUs,
                              double goalPercent, double idleGoalPercent) {
    const double frameUs =
        state.iterations() > 0 ? 1e6 * busySeconds / static_cast<double>(state.iterations()) : 0;
    state.counters["frame_us"] = frameUs;
    state.counters["idle_frame_us"] = idleUs;
    state.counters["ratio_to_idle"] = idleUs > 0 ? frameUs / idleUs : 0;
    state.counters["budget_us"] = kBudgetUs;
    state.counters["budget_percent"] = 100 * frameUs / kBudgetUs;
    state.counters["goal_percent"] = goalPercent;
    state.counters["idle_budget_percent"] = 100 * idleUs / kBudgetUs;
    state.counters["idle_goal_percent"] = idleGoalPercent;
}

}  // namespace bench
