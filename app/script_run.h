#pragma once
// What the headless and the window runner share when they play a script: reading and checking
// the file, screenshots from the front end, and the logged outcome.
#include <optional>
#include <string>

#include "app/script.h"

namespace app {

// The checked script, or nothing (logged) when the file cannot be read or has a mistake.
std::optional<Script> readScriptFile(const std::string& file);

// A PNG of what the front end shows; false with *error when nothing is open or writing fails.
bool frontendScreenshot(const std::string& path, std::string* error);

// Logs how the script ended; the process's exit code: 0 at `quit` or the end, 1 on an error.
int finishScript(const ScriptOutcome& outcome);

}  // namespace app
