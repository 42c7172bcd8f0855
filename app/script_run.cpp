/*
 * Covers both ends of a script run: readScriptFile loads and parses the whole file before anything
 * is played, and finishScript turns the outcome into an exit code. Failures to read or parse are
 * logged here, so callers only need to stop.
 */
#include "app/script_run.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/frontend.h"

namespace app {

using engine::Log;

std::optional<Script> readScriptFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Script " + file + " cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = parseScript(text.str(), file);
    if (!parsed.script) Log::error("Script error: " + parsed.error);
    // A member is not moved implicitly on return; an empty optional passes through as the failure
    // result.
    return std::move(parsed.script);
}

bool frontendScreenshot(const std::string& path, std::string* error) {
    if (!engine::Frontend::isOpen()) {
        *error = "no offscreen surface is open to draw into";
        return false;
    }
    if (engine::Frontend::saveScreenshot(path)) return true;
    *error = "cannot write " + path + " (the log says why)";
    return false;
}

int finishScript(const ScriptOutcome& outcome) {
    if (!outcome.ok) {
        Log::error("Script error: " + outcome.error);
        return 1;
    }
    Log::info(outcome.quit ? "Script reached quit" : "Script ended without quit");
    return 0;
}

}  // namespace app
