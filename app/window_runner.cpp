#include "app/window_runner.h"

#include <chrono>
#include <optional>
#include <sstream>

#include "app/script_context.h"
#include "app/script_run.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_events.h"
#include "engine/render/frontend.h"
#include "engine/tween/tween_runner.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Where nothing answers the player (decorations, a clock's digits) the frame is composed, and
// shown if it changed, at most this often; input and tweens show in their own frame.
constexpr std::chrono::duration<double> kCalmPresentInterval{1.0 / 30};

class WindowLoop {
public:
    explicit WindowLoop(engine::Runtime& rt) : rt_(rt) {
        rt_.setRealClock(
            [this] { return std::chrono::duration<double>(Clock::now() - started_).count(); });
    }

    // One frame of the window; false once the player closed it.
    bool step() {
        const engine::WindowEvents events = engine::pollWindowEvents();
        if (!events.open) return false;
        if (events.needsRedraw) engine::Frontend::invalidate();
        const auto now = Clock::now();
        // The runtime caps a long stall at its maximum delta time.
        rt_.frame(std::chrono::duration<float>(now - last_).count());
        last_ = now;
        // A calm frame is looked at no more often than it may be shown.
        if (answersPlayer() || calmLookDue(now)) presentIfChanged(now);
        engine::Frontend::pace(rt_.clock().targetFrameRate);
        return true;
    }

    void logPresents() const {
        std::ostringstream line;
        line.precision(1);
        line << std::fixed << "Window presented " << presented_ << " frames in "
             << std::chrono::duration<double>(Clock::now() - started_).count() << " s";
        engine::Log::info(line.str());
    }

private:
    static bool answersPlayer() {
        const engine::TweenRunner* tweens = engine::TweenRunner::current();
        return engine::Input::eventsThisFrame() || (tweens && tweens->movedLastFrame());
    }

    bool calmLookDue(Clock::time_point now) const {
        return !lastLook_ || now - *lastLook_ >= kCalmPresentInterval;
    }

    void presentIfChanged(Clock::time_point now) {
        lastLook_ = now;
        if (!engine::Frontend::composeFrame()) return;
        engine::Frontend::presentComposed();
        // The cold-start bench waits for this line.
        if (presented_++ == 0) engine::Log::info("First frame presented");
    }

    engine::Runtime& rt_;
    const Clock::time_point started_ = Clock::now();
    Clock::time_point last_ = started_;
    std::optional<Clock::time_point> lastLook_;  // the last frame composed
    long presented_ = 0;
};

int runScriptInWindow(const std::string& file, WindowLoop& loop) {
    auto script = readScriptFile(file);
    if (!script) return 1;
    bool closed = false;
    ScriptContext* running = nullptr;
    ScriptContext context(
        [&](int frames) {
            for (int i = 0; i < frames && !closed; ++i) closed = !loop.step();
            // Closing the window ends the script as `quit` would.
            if (closed) running->quit();
        },
        frontendScreenshot);
    running = &context;
    const ScriptOutcome outcome = runScript(*script, context);
    if (closed) engine::Log::info("The window was closed during the script");
    return finishScript(outcome);
}

}  // namespace

int runWindow(const Options& options, GameSession& session) {
    WindowLoop loop(session.runtime());
    int code = 0;
    if (!options.scriptFile.empty())
        code = runScriptInWindow(options.scriptFile, loop);
    else
        while (loop.step()) {
        }
    loop.logPresents();
    return code;
}

}  // namespace app
