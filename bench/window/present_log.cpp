// Preloaded into a window run by window_idle_bench.py: records the time of every
// SDL_RenderPresent the process makes and writes them, one CLOCK_MONOTONIC second a line, to
// $HOG_PRESENT_LOG when the process exits. The game is not changed or asked: the count is what
// reached SDL.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

std::mutex presentsMutex;
std::vector<double>& presents() {
    static auto* times = new std::vector<double>();  // outlives every static destructor
    return *times;
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void writeLog() {
    const char* path = std::getenv("HOG_PRESENT_LOG");
    if (!path) return;
    std::FILE* out = std::fopen(path, "w");
    if (!out) return;
    std::lock_guard lock(presentsMutex);
    for (double t : presents()) std::fprintf(out, "%.6f\n", t);
    std::fclose(out);
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static const bool registered = std::atexit(writeLog) == 0;
    (void)registered;
    {
        std::lock_guard lock(presentsMutex);
        presents().push_back(monotonicSeconds());
    }
    next(renderer);
}
