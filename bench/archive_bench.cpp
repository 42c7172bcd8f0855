// Load of a level archive (open, read, parse, decode) against decoding its pictures alone from
// memory on the same number of threads, the floor no loader can beat. Target: within 1.5x.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "bench/median.h"
#include "engine/archive/archive_loader.h"
#include "engine/archive/picture_decode_pool.h"
#include "engine/core/log.h"
#include "tests/archive/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using archive_fixture::ZipMember;

// Must be at least 1: sceneJson() puts a comma after the background object, so an empty list would
// leave invalid JSON.
constexpr int kSmallPictures = 300;

// Smooth colour ramps with per-pixel grain: compresses like painted art, not like pure noise.
engine::Bitmap paintedPicture(int width, int height, std::mt19937& random, bool roundShape) {
    // The generator is taken by reference, so each picture continues its sequence and gets its own
    // hue and grain.
    engine::Bitmap image(width, height);
    std::uniform_int_distribution<int> grain(-12, 12);
    const int hue = static_cast<int>(random() % 256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Multiplying before dividing keeps the integer ramps from collapsing to 0. The sum
            // can leave the byte range: hue 200 at the middle column gives 200 + 64 = 264, hence
            // the clamp after the grain is added.
            const int base[3] = {hue + x * 128 / width, 96 + y * 96 / height, 255 - hue / 2};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(base[c] + grain(random), 0, 255));
            // Offsets from the centre are doubled to stay in integers. For 96x96 the limit is
            // 9216, a circle of radius 48: the left edge at mid-height (dx -96, dy 0) is just
            // inside, while the corner gives 18432 and becomes transparent.
            const int dx = 2 * x - width, dy = 2 * y - height;
            const bool inside = !roundShape || dx * dx + dy * dy <= width * height;
            p[3] = inside ? 255 : 0;
        }
    return image;
}

std::string sceneJson() {
    std::string objects;
    for (int i = 0; i < kSmallPictures; ++i) {
        const std::string n = std::to_string(i);
        // Object 47, for example, is named "Group9", stands at [-13, -3, 0] and shows object47.png
        // with sorting order 47. Five consecutive objects share a name, and rows hold 40 objects.
        // The sprite names must match the picture files LevelFixture writes.
        objects += std::string(i ? "," : "") + R"({"name": "Group)" + std::to_string(i / 5) +
                   R"(", "position": [)" + std::to_string(i % 40 - 20) + ", " +
                   std::to_string(i / 40 - 4) + R"(, 0], "rotation": 15, "scale": [0.8, 0.8],
            "components": [{"type": "SpriteRenderer", "sprite": "object)" +
                   n + R"(.png", "sortingOrder": )" + n +
                   R"(}, {"type": "CircleCollider2D", "radius": 0.4}]})";
    }
    return R"({"name": "Level 2", "objects": [{"name": "Background", "components": [
        {"type": "SpriteRenderer", "sprite": "background.png"}]},)" +
           objects + "]}";
}

struct LevelFixture {
    fs::path folder;
    fs::path archive;
    // The background has 3,145,728 pixels, more than the 300 small pictures together (2,764,800).
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;  // largest first

    LevelFixture() {
        // The process id keeps runs at the same time out of each other's folder, which the
        // destructor deletes.
        folder = fs::temp_directory_path() / ("hog-archive-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        archive = folder / "level2";
        // The fixed seed gives every run of the same build the same pictures, so timings stay
        // comparable.
        std::mt19937 random(2);
        pictures.emplace_back("pictures/background.png",
                              engine::encodePng(paintedPicture(2048, 1536, random, false)));
        for (int i = 0; i < kSmallPictures; ++i)
            pictures.emplace_back("pictures/object" + std::to_string(i) + ".png",
                                  engine::encodePng(paintedPicture(96, 96, random, true)));
        std::vector<ZipMember> members = {
            {"manifest.json", R"({"name": "level2", "scenes": [{"path": "Levels/Level 2",
                "file": "scenes/level2.json"}], "templates": []})"},
            {"scenes/level2.json", sceneJson()}};
        // The archive gets the same PNG bytes the floor decodes, so both benchmarks work on equal
        // pictures.
        for (const auto& [name, png] : pictures)
            members.push_back({name, archive_fixture::pngText(png), true});
        if (!archive_fixture::writeZip(archive, members))
            std::fprintf(stderr, "cannot write zip\n");
    }
    ~LevelFixture() { fs::remove_all(folder); }
};

// Built on the first call and destroyed at program exit, which removes the folder.
LevelFixture& fixture() {
    static LevelFixture level;
    return level;
}

// Per-iteration wall times of each benchmark's last run, in seconds.
std::vector<double> loadTimes;
std::vector<double> floorTimes;

// `prepare` runs before the clock starts; `body` gets what it returned.
template <typename Prepare, typename Body>
void timeIterations(benchmark::State& state, std::vector<double>& times, Prepare prepare,
                    Body body) {
    // The library may call a benchmark several times while it searches for an iteration count;
    // clearing drops the earlier trials.
    times.clear();
    for (auto _ : state) {
        auto input = prepare();
        const auto start = std::chrono::steady_clock::now();
        body(state, std::move(input));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        times.push_back(elapsed.count());
    }
}

void BM_LoadLevelArchive(benchmark::State& state) {
    timeIterations(
        state, loadTimes, [] { return fixture().archive.string(); },
        [](benchmark::State& s, const std::string& path) {
            // Unloading sits inside the timed body too, so its cost counts towards the load.
            auto result = engine::ArchiveLoader::load(path);
            if (!result) s.SkipWithError(result.error.c_str());
            engine::ArchiveLoader::unloadAll();
        });
}

// The PNG bytes are copied for the pool before the clock starts, so only decoding is timed.
void BM_DecodePicturesFloor(benchmark::State& state) {
    timeIterations(
        state, floorTimes, [] { return fixture().pictures; },
        [](benchmark::State&, auto pictures) {
            engine::PictureDecodePool pool;
            // Moving out is fine because `pictures` is this iteration's own copy; the fixture's
            // bytes stay intact for the next one. Creating and destroying the pool is timed as
            // well.
            for (auto& [name, png] : pictures) pool.submit(std::move(name), std::move(png));
            benchmark::DoNotOptimize(pool.finish());
        });
}

// Manual time makes the library use the seconds passed to SetIterationTime, so preparation counts
// neither in the result nor towards the two-second minimum.
BENCHMARK(BM_LoadLevelArchive)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_DecodePicturesFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // This first use of fixture() builds the archive before any benchmark runs. The temporary pool
    // only supplies the thread count and is gone before the runs start.
    std::printf("archive: %ju bytes, %zu pictures, %u decode threads\n",
                static_cast<uintmax_t>(fs::file_size(fixture().archive)), fixture().pictures.size(),
                engine::PictureDecodePool().threadCount());
    benchmark::RunSpecifiedBenchmarks();
    const double load = bench::median(loadTimes), floor = bench::median(floorTimes);
    // Both medians must be positive, which also rules out dividing by zero. A load of 60 ms over a
    // floor of 48 ms would print 1.25x.
    if (load > 0 && floor > 0)
        std::printf(
            "median load %.1f ms, decode floor %.1f ms: load/floor = %.2fx (target <= 1.5x)\n",
            load * 1e3, floor * 1e3, load / floor);
    benchmark::Shutdown();
    return 0;
}
