// Cost of one frame of level 1's logic while a magnet pulls its three caught objects with its
// point effector and the magnifier's camera flies to its lens, next to the same level's idle
// frame measured in the same run and to the frame budget of 1/60 s. Target: under 1 % of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "app/builtin_scenes.h"
#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/level/Magnet.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kBudgetUs = 1e6 / 60;
constexpr int kLevelOne = 1;
// Frames of one use, well inside the magnet's three-second pull.
constexpr int kFramesPerUse = 150;

class LevelOne {
public:
    LevelOne()
        : dir_(std::filesystem::temp_directory_path() /
               ("hog-bench-" + std::to_string(std::random_device{}()))) {
        engine::Log::setStderr(false);
        engine::Prefs::open(dir_);
        runtime_.scenes().setBuildList(
            app::readBuildList(std::filesystem::path(HOG_BUILD_DIR) / "content" / "builtin"));
        reload();
    }
    ~LevelOne() {
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    LevelOne(const LevelOne&) = delete;
    LevelOne& operator=(const LevelOne&) = delete;

    bool loaded() const { return loaded_; }
    void frame() { runtime_.frame(kFrame); }

    // A fresh level with a magnet pulling three objects and the magnifier flying in, as the
    // HUD starts them; false when the level has no templates.
    bool startBoosters() {
        reload();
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

private:
    void reload() {
        engine::Prefs::deleteAll();
        loaded_ = runtime_.scenes().loadSceneNow(kLevelOne);
        for (int i = 0; i < 3; ++i) frame();
    }

    std::filesystem::path dir_;
    app::GameContext context_;  // before the runtime, which installs the context's modules
    engine::Runtime runtime_;
    bool loaded_ = false;
};

double secondsOfFrame(LevelOne& level) {
    const auto begin = std::chrono::steady_clock::now();
    level.frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The reported time is that of the frames alone: opening the level and starting the boosters
// are left out.
void LevelOneFrameWithMagnetPullAndLensFlight(benchmark::State& state) {
    LevelOne level;
    if (!level.loaded()) {
        state.SkipWithError("level 1 is not built (content/builtin)");
        return;
    }
    constexpr int kIdleFrames = 300;
    double idle = 0;
    for (int i = 0; i < kIdleFrames; ++i) idle += secondsOfFrame(level);
    const double idleUs = 1e6 * idle / kIdleFrames;
    double busy = 0;
    int framesOfUse = kFramesPerUse;
    for (auto _ : state) {
        if (framesOfUse == kFramesPerUse) {
            if (!level.startBoosters()) {
                state.SkipWithError("level 1's magnet or lens did not start");
                return;
            }
            framesOfUse = 0;
        }
        const double seconds = secondsOfFrame(level);
        ++framesOfUse;
        busy += seconds;
        state.SetIterationTime(seconds);
    }
    const double frameUs =
        state.iterations() > 0 ? 1e6 * busy / static_cast<double>(state.iterations()) : 0;
    state.counters["frame_us"] = frameUs;
    state.counters["idle_frame_us"] = idleUs;
    state.counters["ratio_to_idle"] = idleUs > 0 ? frameUs / idleUs : 0;
    state.counters["budget_us"] = kBudgetUs;
    state.counters["budget_percent"] = 100 * frameUs / kBudgetUs;
    state.counters["target_percent"] = 1;
}
BENCHMARK(LevelOneFrameWithMagnetPullAndLensFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
