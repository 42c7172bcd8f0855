// A level-sized download by the game's client (streamed to a temporary file, checked, flushed and
// renamed, as the game caches an archive) from hog-backend and from nginx on loopback, against
// the floor: the same file fetched from nginx by the curl program into a file that is then
// flushed to the disk. Reports each download against the floor as a ratio of the medians of the
// same run. Goal: at most 1.3x.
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
#include "tests/support/nginx_process.h"

namespace {

namespace fs = std::filesystem;

// Level 2's archive is a few megabytes.
constexpr size_t kFileBytes = size_t{4} << 20;

// Members are initialised in declaration order, so `folder` has to stay ahead of `source` and
// `destination`, which are built from it. The process id in its name keeps benches running at the
// same time in separate folders.
struct DownloadFixture {
    fs::path folder =
        fs::temp_directory_path() / ("hog-download-bench-" + std::to_string(::getpid()));
    fs::path source = folder / "store/Levels/Android/level2";
    fs::path destination = folder / "data/level2";
    std::unique_ptr<hogtest::BackendProcess> server;
    std::unique_ptr<hogtest::NginxProcess> nginx;

    DownloadFixture() {
        fs::create_directories(source.parent_path());
        fs::create_directories(destination.parent_path());
        // The fixed seed gives every run the same bytes, so the results of separate runs compare.
        std::mt19937 random(2);
        std::string bytes(kFileBytes, '\0');
        for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before either server starts.
        std::ofstream(source, std::ios::binary) << bytes;
        server = std::make_unique<hogtest::BackendProcess>(
            hogtest::backendBinary(),
            std::vector<std::string>{"--store", (folder / "store").string()});
        nginx = std::make_unique<hogtest::NginxProcess>(folder, folder / "store");
    }
    ~DownloadFixture() {
        // Members would otherwise be destroyed only after this body, so both servers are released
        // by hand before the folder they were given is deleted.
        server.reset();
        nginx.reset();
        fs::remove_all(folder);
    }
    // Both servers are asked for the same path, which names `source` with `/storage` in place of
    // the store folder; the two have to change together.
    static constexpr const char* kPath = "/storage/Levels/Android/level2";
    std::string backendUrl() const { return server->url() + kPath; }
    std::string nginxUrl() const { return nginx->url() + kPath; }
};

// Built on the first call and kept until the program exits, so all the benchmarks share one file
// and one pair of servers.
DownloadFixture& fixture() {
    static DownloadFixture f;
    return f;
}

// Seconds per iteration, filled by the benchmarks and read by `main` once they have all run.
std::vector<double> backendTimes;
std::vector<double> nginxTimes;
std::vector<double> floorTimes;

template <typename Body>
void timeIterations(benchmark::State& state, std::vector<double>& times, Body body) {
    // The library may call a benchmark several times with growing iteration counts until the
    // minimum time is reached; clearing here leaves only the last call's times for the median.
    times.clear();
    for (auto _ : state) {
        // Done before the clock starts, so each iteration creates the file anew and the removal is
        // not timed.
        fs::remove(fixture().destination);
        const auto start = std::chrono::steady_clock::now();
        body(state);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        times.push_back(elapsed.count());
    }
    // Ten iterations, for example, count as 10 * 4,194,304 = 41,943,040 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void download(benchmark::State& state, const std::string& url) {
    // Starts false, so a callback that has not run by the check below counts as a failure. The
    // callback writes to these locals by reference and so must not outlive this call.
    bool ok = false;
    std::string error;
    engine::downloadFile(url, fixture().destination, kFileBytes,
                         [&](const engine::FileDownloadResult& r) {
                             ok = r.ok;
                             error = r.error;
                         });
    engine::pollHttp(true);
    if (!ok) state.SkipWithError(error.c_str());
}

void BM_DownloadFromBackend(benchmark::State& state) {
    timeIterations(state, backendTimes,
                   [](benchmark::State& s) { download(s, fixture().backendUrl()); });
}

void BM_DownloadFromNginx(benchmark::State& state) {
    // Leaving before `timeIterations` keeps `nginxTimes` empty, and the fixture can still serve
    // the hog-backend benchmark.
    if (!fixture().nginx->running()) {
        state.SkipWithError("nginx did not start");
        return;
    }
    timeIterations(state, nginxTimes,
                   [](benchmark::State& s) { download(s, fixture().nginxUrl()); });
}

// `curl -sf -o FILE URL`, then the file flushed as the game flushes its download.
void BM_CurlProgramFromNginxFloor(benchmark::State& state) {
    if (!fixture().nginx->running()) {
        state.SkipWithError("nginx did not start");
        return;
    }
    timeIterations(state, floorTimes, [](benchmark::State& s) {
        // `args` points into these strings, so they must live until the program has been spawned.
        const std::string url = fixture().nginxUrl(), file = fixture().destination.string();
        // With `-f` an HTTP error becomes a non-zero exit status, so an error page is not timed as
        // a download.
        const char* args[] = {"curl", "-sf", "-o", file.c_str(), url.c_str(), nullptr};
        pid_t pid = 0;
        int status = 0;
        // `posix_spawnp` returns an error number rather than -1, hence the comparison with 0. The
        // wait makes the measured time cover curl's whole life, its start included.
        if (::posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char* const*>(args),
                           environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            s.SkipWithError("the curl program failed");
            return;
        }
        // `fsync` acts on the file, not on what this descriptor wrote, so a read-only descriptor
        // can flush what curl left behind.
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) s.SkipWithError("cannot flush the file");
        if (fd >= 0) ::close(fd);
    });
}

// With manual time the two-second minimum is counted in the seconds passed to `SetIterationTime`,
// not in the untimed removals.
BENCHMARK(BM_DownloadFromBackend)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_DownloadFromNginx)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_CurlProgramFromNginxFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The first use of the fixture: the file is written and the servers started here, outside any
    // timed iteration, and not at all when the arguments were rejected above.
    std::printf("file: %zu bytes from %s and %s\n", kFileBytes, fixture().backendUrl().c_str(),
                fixture().nginxUrl().c_str());
    benchmark::RunSpecifiedBenchmarks();
    const double floor = bench::median(floorTimes);
    for (const auto& [name, times] :
         {std::pair{"hog-backend", &backendTimes}, std::pair{"nginx", &nginxTimes}}) {
        const double median = bench::median(*times);
        // Requiring both medians to be positive keeps the ratio from dividing by zero. A 12 ms
        // download against a 10 ms floor prints 1.20x.
        if (median > 0 && floor > 0)
            std::printf(
                "median download from %s %.2f ms, curl-from-nginx floor %.2f ms: %.2fx "
                "(goal <= 1.3)\n",
                name, median * 1e3, floor * 1e3, median / floor);
    }
    benchmark::Shutdown();
    return 0;
}
