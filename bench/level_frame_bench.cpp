// Cost of one frame of level 1's logic (every per-frame step, the routines, the HUD's per-frame
// save of the store) while ten finds are in flight to their cards, next to the same level's
// frame with nothing in flight and to the frame budget of 1/60 s. Target: under 1 % of it.
#include <benchmark/benchmark.h>

#include "bench/built_scenes.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/runtime.h"
#include "game/level/CrossPosition.h"
#include "game/level/HiddenObjects.h"

namespace {

constexpr int kInFlight = 10;

class LevelOne {
public:
    LevelOne() { reload(); }

    bool loaded() const { return loaded_; }
    double timedFrame() { return scenes_.timedFrame(); }

    // Starts finds, as hits of the tap handler do, until `count` are in flight; a level with
    // too few objects left is opened again with every object in place.
    void keepInFlight(int count) {
        int flying = 0;
        std::vector<engine::Collider2D*> findable;
        for (auto* object : scenes_.runtime().findObjectsOfType<game::HiddenObjects>()) {
            auto* collider = object->gameObject().getComponent<engine::Collider2D>();
            if (!collider) continue;
            if (collider->enabled())
                findable.push_back(collider);
            else
                ++flying;
        }
        if (static_cast<int>(findable.size()) < count - flying) {
            reload();
            return keepInFlight(count);
        }
        for (size_t i = 0; flying < count; ++i, ++flying) {
            findable[i]->setEnabled(false);
            game::CrossPosition::instance->CollectObject(findable[i]->gameObject());
        }
    }

private:
    void reload() { loaded_ = scenes_.open(bench::kLevelOne); }

    bench::BuiltScenes scenes_;
    bool loaded_ = false;
};

// The reported time is that of the frames alone: starting the finds is left out.
void LevelOneFrameWithTenFindsInFlight(benchmark::State& state) {
    LevelOne level;
    if (!level.loaded()) {
        state.SkipWithError("level 1 is not built (content/builtin)");
        return;
    }
    const double idleUs = bench::idleFrameUs(level);
    double busy = 0;
    for (auto _ : state) {
        level.keepInFlight(kInFlight);
        const double seconds = level.timedFrame();
        busy += seconds;
        state.SetIterationTime(seconds);
    }
    bench::reportAgainstIdle(state, busy, idleUs);
}
BENCHMARK(LevelOneFrameWithTenFindsInFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
