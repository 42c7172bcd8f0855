// A headless process playing level 1 to its end twenty times over (every object found, ten in
// flight at a time, then back to the home scene), with the process's memory read from /proc
// after the first play and after the last: its private memory (Private_Clean + Private_Dirty,
// what the process holds alone) beside its resident size. Goal: after twenty plays within 1 MB
// of the size after the first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/built_scenes.h"
#include "engine/physics/collider_2d.h"
#include "game/level/CrossPosition.h"
#include "game/level/HiddenObjects.h"

namespace {

constexpr int kPlays = 20;
constexpr int kInFlight = 10;
constexpr int kMostFramesPerPlay = 60 * 600;  // ten minutes of game time

struct Memory {
    double privateMiB = 0;
    double rssMiB = 0;
};

Memory processMemory() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    double privateKiB = 0, rssKiB = 0;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string name;
        double kib = 0;
        fields >> name >> kib;
        if (name == "Private_Clean:" || name == "Private_Dirty:") privateKiB += kib;
        if (name == "Rss:") rssKiB = kib;
    }
    return {privateKiB / 1024, rssKiB / 1024};
}

// Level 1 from its opening to its last find landed; false when it does not end.
bool playLevelOne(bench::BuiltScenes& scenes) {
    if (!scenes.open(bench::kLevelOne)) return false;
    for (int frame = 0; frame < kMostFramesPerPlay; ++frame) {
        int flying = 0;
        std::vector<engine::Collider2D*> findable;
        for (auto* object : scenes.runtime().findObjectsOfType<game::HiddenObjects>()) {
            auto* collider = object->gameObject().getComponent<engine::Collider2D>();
            if (!collider) continue;
            if (collider->enabled())
                findable.push_back(collider);
            else
                ++flying;
        }
        if (findable.empty() && flying == 0) return true;
        for (size_t i = 0; i < findable.size() && flying < kInFlight; ++i, ++flying) {
            findable[i]->setEnabled(false);
            game::CrossPosition::instance->CollectObject(findable[i]->gameObject());
        }
        scenes.frame();
    }
    return false;
}

void LevelOnePlayedTwentyTimes(benchmark::State& state) {
    for (auto _ : state) {
        bench::BuiltScenes scenes;
        std::vector<Memory> after;
        for (int play = 0; play < kPlays; ++play) {
            if (!playLevelOne(scenes)) {
                state.SkipWithError("level 1 is not built, or a play did not end");
                return;
            }
            scenes.open(bench::kHome);
            after.push_back(processMemory());
        }
        const Memory first = after.front(), last = after.back();
        state.counters["private_after_first_MiB"] = first.privateMiB;
        state.counters["private_after_last_MiB"] = last.privateMiB;
        state.counters["private_growth_MiB"] = last.privateMiB - first.privateMiB;
        state.counters["rss_after_first_MiB"] = first.rssMiB;
        state.counters["rss_growth_MiB"] = last.rssMiB - first.rssMiB;
        state.counters["goal_growth_MiB"] = 1;
        std::printf("private memory after each play, MiB:");
        for (const Memory& m : after) std::printf(" %.1f", m.privateMiB);
        std::printf("\n");
    }
}
BENCHMARK(LevelOnePlayedTwentyTimes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
