// A level-sized download from hog-backend on loopback (streamed to a temporary file, checked and
// renamed, as the game caches an archive) against copying the same file on the disk and flushing
// it: the floor a download cannot beat. Reports download/copy as a ratio of the medians of the
// same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "bench/median.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/net/file_download.h"
#include "engine/net/http.h"
#include "tests/support/backend_process.h"

namespace {

namespace fs = std::filesystem;

// Level 2's archive is a few megabytes.
constexpr size_t kFileBytes = size_t{4} << 20;

// Holds the store with one file, the server that hands it out and the place where both benchmarks
// write. Source and destination lie under one temporary folder. The paths are initialised from
// `folder`, so it must stay declared before them.
struct DownloadFixture {
    fs::path folder =
        fs::temp_directory_path() / ("hog-download-bench-" + std::to_string(::getpid()));
    fs::path source = folder / "store/Levels/Android/level2";
    fs::path destination = folder / "data/level2";
    std::unique_ptr<hogtest::BackendProcess> server;

    DownloadFixture() {
        fs::create_directories(source.parent_path());
        fs::create_directories(destination.parent_path());
        std::mt19937 random(2);
        std::string bytes(kFileBytes, '\0');
        // Random bytes, 4 << 20 = 4194304 of them, from a fixed seed: the content repeats from run
        // to run and does not compress.
        for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server starts.
        std::ofstream(source, std::ios::binary) << bytes;
        server = std::make_unique<hogtest::BackendProcess>(
            hogtest::backendBinary(),
            std::vector<std::string>{"--store", (folder / "store").string()});
    }
    ~DownloadFixture() {
        // The server goes first, so that its store is not deleted while it still runs.
        server.reset();
        fs::remove_all(folder);
    }
    // The path after /storage/ mirrors the one of `source` below the store folder.
    std::string url() const { return server->url() + "/storage/Levels/Android/level2"; }
};

// The first call creates the file and starts the server; main() makes it before the benchmarks,
// outside the timed spans.
DownloadFixture& fixture() {
    static DownloadFixture f;
    return f;
}

std::vector<double> downloadTimes;
std::vector<double> copyTimes;

template <typename Body>
void timeIterations(benchmark::State& state, std::vector<double>& times, Body body) {
    times.clear();
    for (auto _ : state) {
        // Runs before the clock starts. copy_file() without an overwrite option fails on an
        // existing destination, so the previous iteration's file must go; removing a missing file
        // is no error.
        fs::remove(fixture().destination);
        const auto start = std::chrono::steady_clock::now();
        body(state);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        times.push_back(elapsed.count());
    }
    // The library divides this total by the manual time to show a rate; 100 iterations count as
    // 419430400 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_DownloadFromBackend(benchmark::State& state) {
    timeIterations(state, downloadTimes, [](benchmark::State& s) {
        // Stays false unless the callback reports success, so a download that never finishes also
        // counts as failed.
        bool ok = false;
        std::string error;
        engine::downloadFile(fixture().url(), fixture().destination, kFileBytes,
                             [&](const engine::FileDownloadResult& r) {
                                 ok = r.ok;
                                 error = r.error;
                             });
        // Waits for the transfer, so the callback runs while the locals it captured by reference
        // still exist.
        engine::pollHttp(true);
        if (!ok) s.SkipWithError(error.c_str());
    });
}

void BM_CopyFileFloor(benchmark::State& state) {
    timeIterations(state, copyTimes, [](benchmark::State& s) {
        std::error_code ec;
        fs::copy_file(fixture().source, fixture().destination, ec);
        if (ec) s.SkipWithError(ec.message().c_str());
        // The download flushes its file to the disk before the rename; so does the floor.
        const int fd = ::open(fixture().destination.c_str(), O_RDONLY);
        // fsync() is reached only with a valid descriptor. It flushes the file's data although
        // this descriptor did not write it.
        if (fd < 0 || ::fsync(fd) != 0) s.SkipWithError("cannot flush the copy");
        if (fd >= 0) ::close(fd);
    });
}

BENCHMARK(BM_DownloadFromBackend)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_CopyFileFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("file: %zu bytes from %s\n", kFileBytes, fixture().url().c_str());
    benchmark::RunSpecifiedBenchmarks();
    // Both medians are in seconds and come from each benchmark's last call: 0.012 s against 0.008
    // s prints 12.00 ms, 8.00 ms and 1.50x.
    const double download = bench::median(downloadTimes), copy = bench::median(copyTimes);
    if (download > 0 && copy > 0)
        std::printf("median download %.2f ms, copy floor %.2f ms: download/copy = %.2fx\n",
                    download * 1e3, copy * 1e3, download / copy);
    benchmark::Shutdown();
    return 0;
}
