/*
 * Reads the script before touching the runtime, then runs it with a callback that steps the game
 * frame by frame.
 */
#include "app/headless_runner.h"

#include "app/script.h"
#include "app/script_context.h"
#include "app/script_run.h"

namespace app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

}  // namespace

int runHeadless(const Options& options, GameSession& session) {
    auto script = readScriptFile(options.scriptFile);
    if (!script) return 1;
    engine::Runtime& rt = session.runtime();
    // The real clock advances with the frames, so runs repeat exactly.
    double virtualNow = 0;
    rt.setRealClock([&virtualNow] { return virtualNow; });
    ScriptContext context(
        [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                // Advanced before the frame, so the frame already sees the new time; sixty frames
                // bring it to about 1 s.
                virtualNow += kStep;
                rt.frame(kStep);
            }
        },
        frontendScreenshot);
    return finishScript(runScript(*script, context));
}

}  // namespace app
