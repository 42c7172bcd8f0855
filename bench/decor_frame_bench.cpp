// Cost of the moving decorations in one frame of level 1's logic: the level with a set of
// decorations of different kinds (koi and a car on their paths, a wheel with four upright
// cabins, a sun glare, a swaying tree top, a blinking neon sign, a pulsing stage light, a
// dancer) against the same level without them: the same scene with the decorations' root
// switched off, so that nothing of them runs. The two kinds of frame alternate in blocks, so the
// load of a shared machine falls on both alike. Reported as the decorations' share of the frame
// budget of 1/60 s. Target: under 0.5 % of it.
#include <benchmark/benchmark.h>

#include "bench/built_scenes.h"
#include "engine/scene/runtime.h"

namespace {

using bench::kBlockFrames;

// The decorations as a level scene would hold them, with their markers, under one root.
constexpr const char* kDecorations = R"({"object": {"name": "Decorations", "children": [
  {"name": "KoiA", "id": "koiA", "position": [-3, -2]},
  {"name": "KoiB", "id": "koiB", "position": [0, -2.5]},
  {"name": "KoiC", "id": "koiC", "position": [3, -2]},
  {"name": "Koi", "components": [{"type": "SpriteRenderer"},
    {"type": "Koi_Pathfollow", "moveSpeed": 1.5, "delayTime": 0.5,
     "points": ["#koiA", "#koiB", "#koiC"]}]},
  {"name": "RoadA", "id": "roadA", "position": [-6, -4]},
  {"name": "RoadB", "id": "roadB", "position": [6, -4]},
  {"name": "Car", "components": [{"type": "SpriteRenderer"},
    {"type": "carPathFollow", "moveSpeed": 3, "delayTime": 2, "Points": ["#roadA", "#roadB"]}]},
  {"name": "Wheel", "position": [4, 2], "components": [{"type": "SpriteRenderer"},
    {"type": "FerrisWheel", "rotationSpeed": 10}], "children": [
    {"name": "Cabin1", "position": [0, 1.5], "components": [{"type": "SpriteRenderer"}, {"type": "Cabin"}]},
    {"name": "Cabin2", "position": [1.5, 0], "components": [{"type": "SpriteRenderer"}, {"type": "Cabin"}]},
    {"name": "Cabin3", "position": [0, -1.5], "components": [{"type": "SpriteRenderer"}, {"type": "Cabin"}]},
    {"name": "Cabin4", "position": [-1.5, 0], "components": [{"type": "SpriteRenderer"}, {"type": "Cabin"}]}]},
  {"name": "Sun", "position": [-5, 4], "components": [{"type": "SpriteRenderer"},
    {"type": "SunGlareAnimation"}]},
  {"name": "TreeTop", "position": [-2, 3], "components": [{"type": "SpriteRenderer"},
    {"type": "Tree2DA"}]},
  {"name": "Sign", "position": [2, 4], "components": [{"type": "SpriteRenderer"},
    {"type": "NeonGlowEffect"}]},
  {"name": "Beam", "id": "beam", "position": [0, 4], "components": [{"type": "SpriteRenderer"},
    {"type": "UniqueStageLightEffect", "stageLightSprite": "#beam"}]},
  {"name": "Dancer", "position": [1, 0], "components": [{"type": "SpriteRenderer"},
    {"type": "DanceAnimationController", "danceFrames": ["a", "b", "c", "d"]}]}]}})";

class LevelOne : public bench::LevelOneBench {
public:
    // Adds the decorations to the open level and lets them start; false when they do not load.
    bool decorate() {
        decorations_ = scenes().runtime().scenes().instantiate(
            engine::SceneSource{"decorations", kDecorations, nullptr});
        if (!decorations_) return false;
        scenes().frame();
        return true;
    }
    // Wall-clock seconds of a block of frames without the decorations running.
    double timedBlockWithout() {
        decorations_->setActive(false);
        double seconds = 0;
        for (int i = 0; i < kBlockFrames; ++i) seconds += timedFrame();
        decorations_->setActive(true);
        return seconds;
    }

private:
    engine::Ref<engine::GameObject> decorations_;
};

// The reported time is that of the decorated frames; the undecorated blocks between theirs are
// the baseline.
void LevelOneFrameWithDecorations(benchmark::State& state) {
    LevelOne level;
    if (!bench::levelOneOpened(state, level)) return;
    if (!level.decorate()) {
        state.SkipWithError("the decorations did not load");
        return;
    }
    double busy = 0, without = 0;
    int framesWithout = 0, framesInBlock = 0;
    for (auto _ : state) {
        if (framesInBlock++ == kBlockFrames) {
            without += level.timedBlockWithout();
            framesWithout += kBlockFrames;
            framesInBlock = 1;
        }
        bench::timeMeasuredFrame(state, level, busy);
    }
    if (framesWithout == 0) {
        without = level.timedBlockWithout();
        framesWithout = kBlockFrames;
    }
    const double idleUs = 1e6 * without / framesWithout;
    bench::reportAgainstIdle(state, busy, idleUs, 0.75, 0.25);
    const double frameUs = state.counters["frame_us"];
    state.counters["decor_us"] = frameUs - idleUs;
    state.counters["decor_budget_percent"] = 100 * (frameUs - idleUs) / bench::kBudgetUs;
    state.counters["decor_goal_percent"] = 0.5;
}
BENCHMARK(LevelOneFrameWithDecorations)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
