// Opening a downloaded level up to its first frame, next to reading the archive's pictures and
// decoding them on the same threads (the floor), in turn, 25 times. Goal: the median within 1.1x
// of the floor's.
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

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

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

// Milliseconds from nothing loaded to the level's first frame.
double openToFirstFrameMs() {
    engine::ArchiveLoader::unloadAll();
    auto rt = std::make_unique<engine::Runtime>();
    app::addArchiveSources(rt->scenes());
    const auto start = std::chrono::steady_clock::now();
    auto loaded = engine::ArchiveLoader::load(g_archive);
    if (!loaded || !rt->scenes().loadSceneNow(loaded.archive->scenePaths().front())) return -1;
    rt->frame(1.0f / 60);
    const double took = millisSince(start);
    engine::ArchiveLoader::unloadAll();
    return took;
}

double readAndDecodePicturesMs() {
    const auto start = std::chrono::steady_clock::now();
    engine::PictureDecodePool pool;
    for (auto& [name, png] : readPictures(g_archive)) pool.submit(name, std::move(png));
    benchmark::DoNotOptimize(pool.finish());
    return millisSince(start);
}

// Each iteration opens the level and runs the floor, in turn, so a machine whose load changes
// during the run weighs on both alike; the medians of the two and their ratio are reported.
void BM_OpenLevelAgainstReadAndDecodeFloor(benchmark::State& state) {
    engine::Log::setStderr(false);
    if (readPictures(g_archive).empty()) {
        state.SkipWithError(("no pictures in " + g_archive).c_str());
        return;
    }
    std::vector<double> open, floor;
    for (auto _ : state) {
        const bool floorFirst = open.size() % 2 == 1;
        if (floorFirst) floor.push_back(readAndDecodePicturesMs());
        open.push_back(openToFirstFrameMs());
        if (!floorFirst) floor.push_back(readAndDecodePicturesMs());
        if (open.back() < 0) {
            state.SkipWithError(("cannot open " + g_archive).c_str());
            return;
        }
        state.SetIterationTime((open.back() + floor.back()) / 1000.0);
    }
    state.counters["open_ms"] = bench::median(open);
    state.counters["floor_ms"] = bench::median(floor);
    state.counters["open_vs_floor"] = bench::median(open) / bench::median(floor);
    state.counters["goal"] = 1.1;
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
