// Verifying ten cached archives with one HEAD each (the size the store reports against the
// file's), as every run of the content iterations does, against loading the same ten archives
// from disk. Verifying is what a run pays for levels it already has, so it must stay a small
// fraction of loading them: target at most 0.25x. The store is the built one, served by the
// reference backend on loopback.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/median.h"
#include "engine/archive/archive_loader.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "tests/support/backend_process.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string>& cachedPaths() {
    static const std::vector<std::string> paths = {
        "Prefabs/Android/prefab1", "Levels/Android/level2", "Levels/Android/level3",
        "Levels/Android/level4",   "Levels/Android/level5", "Levels/Android/level6",
        "Levels/Android/level7",   "Levels/Android/level8", "Levels/Android/level9",
        "Levels/Android/level10"};
    return paths;
}

const fs::path& storeFolder() {
    static const fs::path folder = fs::path(HOG_BUILD_DIR) / "store";
    return folder;
}

hogtest::BackendProcess& backend() {
    static hogtest::BackendProcess server(HOG_BUILD_DIR "/hog-backend",
                                          {"--store", storeFolder().string()});
    return server;
}

std::vector<double> verifyTimes, loadTimes;

template <typename Body>
void timeIterations(benchmark::State& state, std::vector<double>& times, Body body) {
    times.clear();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body(state);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        times.push_back(elapsed.count());
    }
}

// The ten HEADs go out together, as the iteration's requests and the level list's can be in
// flight at once, and the headless poll waits for all of them.
void BM_VerifyTenCachedArchives(benchmark::State& state) {
    const std::string base = backend().url() + "/storage/";
    timeIterations(state, verifyTimes, [&](benchmark::State& s) {
        int matching = 0;
        for (const std::string& path : cachedPaths()) {
            const auto local = fs::file_size(storeFolder() / path);
            engine::Http::head(base + path, [&matching, local](const engine::HttpResponse& r) {
                if (r.ok() && r.contentLength() == local) ++matching;
            });
        }
        engine::pollHttp(true);
        if (matching != static_cast<int>(cachedPaths().size()))
            s.SkipWithError("a cached archive did not verify");
    });
}

void BM_LoadTenCachedArchives(benchmark::State& state) {
    timeIterations(state, loadTimes, [](benchmark::State& s) {
        for (const std::string& path : cachedPaths())
            if (!engine::ArchiveLoader::load((storeFolder() / path).string()))
                s.SkipWithError("a cached archive did not load");
        engine::ArchiveLoader::unloadAll();
    });
}

BENCHMARK(BM_VerifyTenCachedArchives)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_LoadTenCachedArchives)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("backend %s over %s\n", backend().url().c_str(), storeFolder().c_str());
    benchmark::RunSpecifiedBenchmarks();
    const double verify = bench::median(verifyTimes), load = bench::median(loadTimes);
    if (verify > 0 && load > 0)
        std::printf("median verify %.2f ms, load %.1f ms: verify/load = %.4fx (target <= 0.25x)\n",
                    verify * 1e3, load * 1e3, verify / load);
    benchmark::Shutdown();
    return 0;
}
