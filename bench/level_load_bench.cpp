// Opening a downloaded level up to its first frame, next to reading the archive's pictures and
// decoding them on the same threads (the floor), in turn, 25 times. Goal: the median within 1.1x
// of the floor's.
//
// Each also reports the CPU time the process spent (every thread), and the ratio of those
// medians: on a loaded machine the process gets a share of the cores, so every CPU millisecond the
// open spends beside the decoding lengthens it, and the time ratio tends to the CPU ratio.
//
// "Up to its first frame": the archive is read and checked, its pictures decoded, its scene
// parsed and built (every component's awake and onEnable), and one frame run (every start and
// first update). Drawing is measured by render_bench.
//
//   level_load_bench [--archive=FILE]   (default: the build's store/Levels/Android/level2)
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/modules.h"
#include "app/scene_sources.h"
#include "bench/median.h"
#include "engine/archive/archive_loader.h"
#include "engine/archive/picture_decode_pool.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"

namespace {

std::string g_archive = HOG_BUILD_DIR "/store/Levels/Android/level2";

// Wall and process CPU milliseconds of one run.
struct Cost {
    double wallMs = -1;
    double cpuMs = 0;
};

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class CostClock {
public:
    Cost stop() const {
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_)
                    .count(),
                processCpuMs() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = processCpuMs();
};

// The archive's PNG members, read once into memory.
std::vector<std::pair<std::string, std::vector<uint8_t>>> readPictures(const std::string& path) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        std::string name = st.name;
        if (name.rfind("pictures/", 0) != 0) continue;
        std::vector<uint8_t> bytes(st.size);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        out.emplace_back(name, std::move(bytes));
    }
    zip_close(z);
    return out;
}

// From nothing loaded to the level's first frame; a wall time of -1 when it does not open.
Cost openToFirstFrame() {
    engine::ArchiveLoader::unloadAll();
    auto rt = std::make_unique<engine::Runtime>();
    app::addArchiveSources(rt->scenes());
    const CostClock clock;
    auto loaded = engine::ArchiveLoader::load(g_archive);
    if (!loaded || !rt->scenes().loadSceneNow(loaded.archive->scenePaths().front())) return {};
    rt->frame(1.0f / 60);
    const Cost took = clock.stop();
    engine::ArchiveLoader::unloadAll();
    return took;
}

Cost readAndDecodePictures() {
    const CostClock clock;
    engine::PictureDecodePool pool;
    for (auto& [name, png] : readPictures(g_archive)) pool.submit(name, std::move(png));
    benchmark::DoNotOptimize(pool.finish());
    return clock.stop();
}

double medianOf(const std::vector<Cost>& costs, double Cost::*part) {
    std::vector<double> values;
    for (const Cost& cost : costs) values.push_back(cost.*part);
    return bench::median(values);
}

// Each iteration opens the level and runs the floor, in turn, so a machine whose load changes
// during the run weighs on both alike; the medians of the two and their ratio are reported.
void BM_OpenLevelAgainstReadAndDecodeFloor(benchmark::State& state) {
    engine::Log::setStderr(false);
    if (readPictures(g_archive).empty()) {
        state.SkipWithError(("no pictures in " + g_archive).c_str());
        return;
    }
    std::vector<Cost> open, floor;
    for (auto _ : state) {
        const bool floorFirst = open.size() % 2 == 1;
        if (floorFirst) floor.push_back(readAndDecodePictures());
        open.push_back(openToFirstFrame());
        if (!floorFirst) floor.push_back(readAndDecodePictures());
        if (open.back().wallMs < 0) {
            state.SkipWithError(("cannot open " + g_archive).c_str());
            return;
        }
        state.SetIterationTime((open.back().wallMs + floor.back().wallMs) / 1000.0);
    }
    const double openMs = medianOf(open, &Cost::wallMs), floorMs = medianOf(floor, &Cost::wallMs);
    const double openCpu = medianOf(open, &Cost::cpuMs), floorCpu = medianOf(floor, &Cost::cpuMs);
    state.counters["open_ms"] = openMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["open_vs_floor"] = openMs / floorMs;
    state.counters["goal"] = 1.1;
    state.counters["open_cpu_ms"] = openCpu;
    state.counters["floor_cpu_ms"] = floorCpu;
    state.counters["cpu_open_vs_floor"] = openCpu / floorCpu;
}

BENCHMARK(BM_OpenLevelAgainstReadAndDecodeFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(25);

}  // namespace

int main(int argc, char** argv) {
    app::GameContext context;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--archive=", 10) == 0) g_archive = argv[i] + 10;
    engine::Prefs::open(std::filesystem::temp_directory_path() / "hog-level-load-bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Prefs::close();
    return 0;
}
