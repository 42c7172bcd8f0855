#include "app/window_runner.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/sdl_events.h"
#include "engine/render/frontend.h"

namespace app {

int runWindow(const Options&, GameSession& session) {
    using Clock = std::chrono::steady_clock;
    engine::Runtime& rt = session.runtime();
    const auto started = Clock::now();
    auto last = started;
    bool presented = false;
    rt.setRealClock(
        [started] { return std::chrono::duration<double>(Clock::now() - started).count(); });
    while (engine::pollWindowEvents()) {
        const auto now = Clock::now();
        // The runtime caps a long stall at its maximum delta time.
        rt.frame(std::chrono::duration<float>(now - last).count());
        last = now;
        engine::Frontend::drawFrame();
        engine::Frontend::presentAndPace(rt.clock().targetFrameRate);
        // The cold-start bench waits for this line.
        if (!std::exchange(presented, true)) engine::Log::info("First frame presented");
    }
    return 0;
}

}  // namespace app
