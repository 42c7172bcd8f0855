// Level 1's idle logic frame and its teardown, each beside a baseline measured in the same run:
// the idle frame beside a frame of an empty scene, the teardown beside the level's own load.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/built_scenes.h"
#include "engine/scene/runtime.h"

namespace {

using bench::BuiltScenes;
using bench::kFrame;
using bench::kHome;
using bench::kLevelOne;

double secondsOf(auto&& work) {
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A scene without a single object: the cost of the frame's steps themselves.
void IdleFrameEmptyBaseline(benchmark::State& state) {
    BuiltScenes scenes;
    scenes.runtime().scenes().addPathResolver([](std::string_view path) {
        return path == "Empty" ? std::optional<engine::SceneSource>(engine::SceneSource{
                                     "empty", R"({"name": "Empty", "objects": []})", nullptr})
                               : std::nullopt;
    });
    if (!scenes.runtime().scenes().loadSceneNow(std::string("Empty")))
        return state.SkipWithError("the empty scene did not load");
    for (auto _ : state) scenes.runtime().frame(kFrame);
}
BENCHMARK(IdleFrameEmptyBaseline)->Unit(benchmark::kMicrosecond);

void IdleFrameLevelOne(benchmark::State& state) {
    BuiltScenes scenes;
    if (!scenes.open(kLevelOne)) return state.SkipWithError("the built-in scenes are not built");
    for (auto _ : state) scenes.runtime().frame(kFrame);
}
BENCHMARK(IdleFrameLevelOne)->Unit(benchmark::kMicrosecond);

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
