// A cold start of the hog binary up to its first drawn frame of scene 0 (the loading screen),
// against the same binary opening an empty scene: the process, the context, the modules and the
// front end are the floor; what the home scene adds is the difference. Goal: scene 0 under
// 400 ms.
//
// Headless: the first frame is drawn by a screenshot, and the frame counts once the file is
// there. Window: the run logs "First frame presented" after its first present; the bench needs a
// display, for example under `xvfb-run -a build/bench/cold_start_bench`. Each start gets a fresh
// data folder, and the settings point the cloud at a closed port, so no start waits for a server.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "bench/median.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 400;
constexpr auto kGiveUp = std::chrono::seconds(20);

const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("hog-cold-start-" + std::to_string(getpid()));
        fs::create_directories(d);
        std::ofstream(d / "settings.json")
            << R"({"backendUrl": "http://127.0.0.1:9", "countryLookupUrl": "http://127.0.0.1:9"})";
        std::ofstream(d / "empty.json") << R"({"name": "Empty", "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]}]})";
        std::ofstream(d / "first-frame.script") << "frames 1\nscreenshot first.png\nquit\n";
        return d;
    }();
    return dir;
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool fileHas(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// Milliseconds from the start of the process to `drawn()`, which is asked again each time a file
// in `folder` is written (the bench sleeps in between, off the cores the game needs); negative
// when it never came.
double timeToFirstFrame(const std::vector<std::string>& args, const fs::path& folder,
                        const std::function<bool()>& drawn, bool stopAfter) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0)
        return -1;
    const auto start = Clock::now();
    const pid_t pid = spawn(args);
    double ms = -1;
    while (pid >= 0 && Clock::now() - start < kGiveUp) {
        if (drawn()) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        pollfd wake{watch, POLLIN, 0};
        if (::poll(&wake, 1, 100) > 0) {
            alignas(inotify_event) char events[4096];
            if (::read(watch, events, sizeof events) < 0 && errno != EINTR) break;
        }
    }
    ::close(watch);
    if (pid < 0) return -1;
    if (stopAfter || ms < 0) kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

double coldStart(bool window, bool home) {
    const fs::path run = workDir() / "run";
    fs::remove_all(run);
    fs::create_directories(run);
    std::vector<std::string> args = {HOG_BUILD_DIR "/hog",
                                     "--data",
                                     (run / "data").string(),
                                     "--config",
                                     (workDir() / "settings.json").string(),
                                     "--scene",
                                     home ? "0" : (workDir() / "empty.json").string()};
    const fs::path log = run / "hog.log", shot = run / "first.png";
    if (window) {
        args.insert(args.end(), {"--log", log.string()});
        return timeToFirstFrame(
            args, run, [&] { return fileHas(log, "First frame presented"); }, true);
    }
    const fs::path script = workDir() / "first-frame.script";
    args.insert(args.end(), {"--headless", "--script", script.string()});
    fs::current_path(run);  // the screenshot lands in the run's folder
    return timeToFirstFrame(
        args, run, [&] { return fs::exists(shot) && fs::file_size(shot) > 0; }, false);
}

std::vector<double> g_times[2][2];  // [window][home], milliseconds

void BM_ColdStart(benchmark::State& state, bool window, bool home) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the window case");
        return;
    }
    auto& times = g_times[window][home];
    times.clear();
    for (auto _ : state) {
        const double ms = coldStart(window, home);
        if (ms < 0) {
            state.SkipWithError("the first frame never came");
            return;
        }
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
    }
}

BENCHMARK_CAPTURE(BM_ColdStart, HeadlessEmptyScene, false, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ColdStart, HeadlessSceneZero, false, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ColdStart, WindowEmptyScene, true, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ColdStart, WindowSceneZero, true, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (bool window : {false, true}) {
        const double empty = bench::median(g_times[window][false]),
                     home = bench::median(g_times[window][true]);
        if (empty <= 0 || home <= 0) continue;
        std::printf("%s: median scene 0 %.1f ms, empty scene %.1f ms: %.2fx; goal %.0f ms: %s\n",
                    window ? "window" : "headless", home, empty, home / empty, kGoalMs,
                    home < kGoalMs ? "met" : "missed");
    }
    benchmark::Shutdown();
    fs::remove_all(workDir());
    return 0;
}
