// Level 1's idle logic frame and its teardown, each beside a baseline measured in the same run:
// the idle frame beside a frame of an empty scene, the teardown beside the level's own load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "app/builtin_scenes.h"
#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kHome = 0;  // the smallest built-in scene
constexpr int kLevelOne = 1;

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
    bool open(int index) {
        engine::Prefs::deleteAll();
        const bool ok = runtime_.scenes().loadSceneNow(index);
        for (int i = 0; i < 3; ++i) runtime_.frame(kFrame);
        return ok;
    }
    engine::Runtime& runtime() { return runtime_; }

private:
    std::filesystem::path dir_;
    app::GameContext context_;
    engine::Runtime runtime_;
};

double secondsOf(auto&& work) {
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Every frame saves the play-time counter, as the HUD's rules ask.
void IdleFrame(benchmark::State& state, int scene) {
    BuiltScenes scenes;
    if (!scenes.open(scene)) return state.SkipWithError("the built-in scenes are not built");
    for (auto _ : state) scenes.runtime().frame(kFrame);
}
BENCHMARK_CAPTURE(IdleFrame, EmptyBaseline, kHome)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleFrame, LevelOne, kLevelOne)->Unit(benchmark::kMicrosecond);

// Opening level 1 (build and awake), then leaving it for the home scene (mostly its teardown).
void LevelOneLoadAndTeardown(benchmark::State& state) {
    BuiltScenes scenes;
    if (!scenes.open(kHome)) return state.SkipWithError("the built-in scenes are not built");
    double load = 0, teardown = 0;
    for (auto _ : state) {
        load += secondsOf([&] { scenes.runtime().scenes().loadSceneNow(kLevelOne); });
        for (int i = 0; i < 3; ++i) scenes.runtime().frame(kFrame);
        const double t = secondsOf([&] { scenes.runtime().scenes().loadSceneNow(kHome); });
        teardown += t;
        state.SetIterationTime(t);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1e3 * load / n;
    state.counters["teardown_ms"] = 1e3 * teardown / n;
    state.counters["teardown_to_load"] = teardown / load;
}
BENCHMARK(LevelOneLoadAndTeardown)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
