// Cost of one runtime frame with 400 components, next to a bare loop of 400 virtual calls.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void update() override { angle += 90.0f * Time::deltaTime(); }
};

// Components without a per-frame step, as most of a level's are: they must cost nothing.
class Still : public Component {};

void RuntimeFrame400(benchmark::State& state) {
    Log::setStderr(false);
    Runtime rt;
    rt.scenes().setBuildList({{"Bench", [] {
                                   return std::optional<SceneSource>(SceneSource{
                                       "bench", R"({"name":"Bench","objects":[]})", nullptr});
                               }}});
    rt.scenes().loadSceneNow(0);
    const int updating = static_cast<int>(state.range(0));
    for (int i = 0; i < 400; ++i) {
        GameObject& go = rt.createObject("o" + std::to_string(i));
        if (i < updating)
            go.addComponent<Spinner>();
        else
            go.addComponent<Still>();
    }
    rt.frame(1.0f / 60);
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) rt.frame(1.0f / 60);
    double frameUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
            .count() /
        static_cast<double>(state.iterations());
    // The same number of virtual update() calls in a plain loop: the floor of any dispatch.
    std::vector<Component*> raw;
    for (auto* s : rt.findObjectsOfType<Spinner>()) raw.push_back(s);
    constexpr int kRounds = 20000;
    begin = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        for (Component* c : raw) c->update();
        benchmark::ClobberMemory();
    }
    double bareUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
            .count() /
        kRounds;
    state.counters["frame_us"] = frameUs;
    state.counters["bare_loop_us"] = bareUs;
    state.counters["ratio"] = bareUs > 0 ? frameUs / bareUs : 0;
    state.counters["target_us"] = 20;
}
BENCHMARK(RuntimeFrame400)->Arg(400)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
