// Cost of one frame of level 1's logic (every per-frame step, the routines, the HUD's counters)
// while ten finds are in flight to their cards, next to the same level's frame with nothing in
// flight, timed in blocks between the measured ones, and to the frame budget of 1/60 s. Goals:
// at most 0.4 % of it with the finds in flight, at most 0.25 % idle.
#include <benchmark/benchmark.h>

#include "bench/built_scenes.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/runtime.h"
#include "game/level/CrossPosition.h"
#include "game/level/HiddenObjects.h"

namespace {

constexpr int kInFlight = 10;
constexpr int kMostFramesToLand = 600;  // a find lands within a few seconds

class LevelOne : public bench::LevelOneBench {
public:
    // Starts finds, as hits of the tap handler do, until `count` are in flight; a level with
    // too few objects left is opened again with every object in place.
    void keepInFlight(int count) {
        int flying = 0;
        const std::vector<engine::Collider2D*> findable = findableObjects(&flying);
        if (static_cast<int>(findable.size()) < count - flying) {
            reopen();
            return keepInFlight(count);
        }
        for (size_t i = 0; flying < count; ++i, ++flying) {
            findable[i]->setEnabled(false);
            game::CrossPosition::instance->CollectObject(findable[i]->gameObject());
        }
    }

    // Runs frames until every find has landed, so the level is idle again.
    void landAll() {
        int flying = 1;
        for (int i = 0; i < kMostFramesToLand && flying > 0; ++i) {
            scenes().frame();
            findableObjects(&flying);
        }
    }

private:
    // The objects that can still be found; *flying counts those found and not yet landed.
    std::vector<engine::Collider2D*> findableObjects(int* flying) {
        *flying = 0;
        std::vector<engine::Collider2D*> findable;
        for (auto* object : scenes().runtime().findObjectsOfType<game::HiddenObjects>()) {
            auto* collider = object->gameObject().getComponent<engine::Collider2D>();
            if (!collider) continue;
            if (collider->enabled())
                findable.push_back(collider);
            else
                ++*flying;
        }
        return findable;
    }
};

// The reported time is that of the frames alone: starting the finds, and the frames that land
// them before an idle block, are left out.
void LevelOneFrameWithTenFindsInFlight(benchmark::State& state) {
    LevelOne level;
    if (!bench::levelOneOpened(state, level)) return;
    bench::IdleBaseline idle;
    double busy = 0;
    int framesInBlock = 0;
    for (auto _ : state) {
        if (framesInBlock++ == bench::kBlockFrames) {
            level.landAll();
            idle.add(bench::timedBlock(level));
            framesInBlock = 1;
        }
        level.keepInFlight(kInFlight);
        bench::timeMeasuredFrame(state, level, busy);
    }
    if (idle.frames == 0) {
        level.landAll();
        idle.add(bench::timedBlock(level));
    }
    bench::reportAgainstIdle(state, busy, idle.frameUs(), 0.4, 0.25);
}
BENCHMARK(LevelOneFrameWithTenFindsInFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
