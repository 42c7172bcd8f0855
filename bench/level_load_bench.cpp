// Opening a downloaded level up to its first frame, next to reading the archive's pictures and
// decoding them on the same threads (the floor). Goal: the median within 1.1x of the floor's.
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

void BM_OpenLevelToFirstFrame(benchmark::State& state) {
    engine::Log::setStderr(false);
    for (auto _ : state) {
        engine::ArchiveLoader::unloadAll();
        auto rt = std::make_unique<engine::Runtime>();
        app::addArchiveSources(rt->scenes());
        auto start = std::chrono::steady_clock::now();
        auto loaded = engine::ArchiveLoader::load(g_archive);
        if (!loaded || !rt->scenes().loadSceneNow(loaded.archive->scenePaths().front())) {
            state.SkipWithError(("cannot open " + g_archive).c_str());
            return;
        }
        rt->frame(1.0f / 60);
        state.SetIterationTime(millisSince(start) / 1000.0);
    }
    engine::ArchiveLoader::unloadAll();
}

void BM_ReadAndDecodePicturesFloor(benchmark::State& state) {
    if (readPictures(g_archive).empty()) {
        state.SkipWithError(("no pictures in " + g_archive).c_str());
        return;
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::PictureDecodePool pool;
        for (auto& [name, png] : readPictures(g_archive)) pool.submit(name, std::move(png));
        benchmark::DoNotOptimize(pool.finish());
        state.SetIterationTime(millisSince(start) / 1000.0);
    }
}

// Medians of five repetitions each: the machine may be shared and loaded.
BENCHMARK(BM_OpenLevelToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAndDecodePicturesFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Prints the ratio of the two medians after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string name = run.benchmark_name();
            if (name.find("OpenLevel") != std::string::npos) open_ = run.GetAdjustedRealTime();
            if (name.find("Floor") != std::string::npos) floor_ = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (floor_ > 0)
            std::printf(
                "open to first frame / read-and-decode floor, medians = %.2f (goal <= 1.1)\n",
                open_ / floor_);
    }

private:
    double open_ = 0, floor_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    app::GameContext context;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--archive=", 10) == 0) g_archive = argv[i] + 10;
    engine::Prefs::open(std::filesystem::temp_directory_path() / "hog-level-load-bench");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    engine::Prefs::close();
    return 0;
}
