#pragma once
// The table of script commands. A command declares its arguments; the parser checks them, and
// its handler runs with them already converted.
#include <span>
#include <string>
#include <string_view>

#include "app/script.h"
#include "app/script_context.h"

namespace app {

enum class ScriptArg {
    Number,    // any finite number
    Duration,  // seconds, >= 0
    Count,     // whole number >= 0
    Word,      // one word
    Rest,      // the rest of the line, spaces included (texts, file names)
};

struct ScriptCommand {
    std::string_view name;
    std::span<const ScriptArg> args;
    std::string_view usage;  // shown with argument errors
    void (*run)(ScriptContext& context, const ScriptArgs& args);
    // Further checks at parse time; returns the reason or "".
    std::string (*check)(const ScriptArgs& args) = nullptr;
};

// Adds a module's commands to the current context's table (from Module::addTypes).
void addScriptCommands(std::span<const ScriptCommand> commands);
const ScriptCommand* findScriptCommand(std::string_view name);

// Writes text and a newline to the file, failing the command when any of it cannot be written.
bool writeScriptFile(ScriptContext& context, const std::string& path, const std::string& text);

// What `tap` does, for commands that tap a point they work out (top-left pixels): press, one
// frame, release, one frame.
void tapScreenPoint(ScriptContext& context, engine::Vec2 topLeftPixels);

}  // namespace app
