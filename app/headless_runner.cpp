/*
 * Plays a script against the session without a window. The script is read and parsed in full
 * before the first frame, so a syntax error stops the run early. Script commands reach the game
 * through two callbacks in ScriptContext: one steps frames, the other saves a screenshot.
 */
#include "app/headless_runner.h"

#include <fstream>
#include <sstream>

#include "app/script.h"
#include "app/script_context.h"
#include "engine/core/log.h"
#include "engine/render/frontend.h"

namespace app {
namespace {

using engine::Log;

constexpr float kStep = 1.0f / 60.0f;

std::optional<Script> readScript(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Script " + file + " cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = parseScript(text.str(), file);
    if (!parsed.script) Log::error("Script error: " + parsed.error);
    // The script is empty after a parse error, so unreadable and malformed files both reach the
    // caller as nullopt.
    return std::move(parsed.script);
}

}  // namespace

int runHeadless(const Options& options, GameSession& session) {
    auto script = readScript(options.scriptFile);
    if (!script) return 1;
    engine::Runtime& rt = session.runtime();
    // The real clock advances with the frames, so runs repeat exactly.
    double virtualNow = 0;
    rt.setRealClock([&virtualNow] { return virtualNow; });
    ScriptContext context(
        [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                // The clock moves before the frame runs, so the first frame already reads 1/60 s.
                virtualNow += kStep;
                rt.frame(kStep);
            }
        },
        [](const std::string& path, std::string* error) {
            // A run may go on without an offscreen surface; only a script that asks for a
            // screenshot then fails.
            if (!engine::Frontend::isOpen()) {
                *error = "no offscreen surface is open to draw into";
                return false;
            }
            if (engine::Frontend::saveScreenshot(path)) return true;
            *error = "cannot write " + path + " (the log says why)";
            return false;
        });
    ScriptOutcome outcome = runScript(*script, context);
    if (!outcome.ok) {
        Log::error("Script error: " + outcome.error);
        return 1;
    }
    Log::info(outcome.quit ? "Script reached quit" : "Script ended without quit");
    return 0;
}

}  // namespace app
