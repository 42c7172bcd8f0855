// Cost of one frame of level 1's logic while a magnet pulls its three caught objects with its
// point effector and the magnifier's camera flies to its lens, next to the same level's idle
// frame, timed in a block before each use, and to the frame budget of 1/60 s. Goals: at most
// 0.5 % of it with the boosters working, at most 0.25 % idle.
#include <benchmark/benchmark.h>

#include "bench/built_scenes.h"
#include "engine/scene/runtime.h"
#include "game/level/Magnet.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"

namespace {

// Frames of one use, well inside the magnet's three-second pull.
constexpr int kFramesPerUse = 150;

class LevelOne : public bench::LevelOneBench {
public:
    // Wall-clock seconds of a block of frames of a fresh level where nothing works.
    double timedIdleBlock(int frames) {
        reopen();
        return bench::timedBlock(*this, frames);
    }

    // A fresh level with a magnet pulling three objects and the magnifier flying in, as the
    // HUD starts them; false when the level has no templates.
    bool startBoosters() {
        reopen();
        game::UIManager* hud = game::UIManager::instance.get();
        game::ZoomAndPan* zoom = game::ZoomAndPan::instance.get();
        if (!hud || !zoom || !hud->magnet) return false;
        hud->magnetScript = game::Magnet::spawn(*hud->magnet, {0, 0, 0});
        if (!hud->magnetScript) return false;
        hud->isMagnetActive = hud->isMagnetUsed = true;
        hud->ActivateMagnet();
        hud->isMagnifierActive = zoom->isMagnifierActive = true;
        return hud->magnetScript->objects.size() == 3 && zoom->Manified();
    }
};

// The reported time is that of the frames alone: opening the level, the idle blocks and starting
// the boosters are left out.
void LevelOneFrameWithMagnetPullAndLensFlight(benchmark::State& state) {
    LevelOne level;
    if (!bench::levelOneOpened(state, level)) return;
    bench::IdleBaseline idle;
    double busy = 0;
    int framesOfUse = kFramesPerUse;
    for (auto _ : state) {
        if (framesOfUse == kFramesPerUse) {
            idle.add(level.timedIdleBlock(kFramesPerUse), kFramesPerUse);
            if (!level.startBoosters()) {
                state.SkipWithError("level 1's magnet or lens did not start");
                return;
            }
            framesOfUse = 0;
        }
        bench::timeMeasuredFrame(state, level, busy);
        ++framesOfUse;
    }
    bench::reportAgainstIdle(state, busy, idle.frameUs(), 0.5, 0.25);
}
BENCHMARK(LevelOneFrameWithMagnetPullAndLensFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
