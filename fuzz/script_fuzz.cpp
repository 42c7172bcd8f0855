// Headless scripts as `hog --script FILE` checks them before the first line runs. A script is
// accepted or refused with "<file>:<line>: reason"; an accepted script holds no duration or
// frame count beyond a day of game time, the documented bound. Its lines that only queue input
// and run frames are then run against a frame counter, and none may run more than a day of
// frames or fewer than none. Lines that write files or the store, or load scenes, are not run.
#include <array>
#include <string_view>

#include "app/script.h"
#include "app/script_commands.h"
#include "app/script_context.h"
#include "engine/input/input.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr float kSecondsInADay = 24 * 60 * 60;
constexpr int64_t kFramesInADay = 24 * 60 * 60 * 60;
// A drag adds its press and release frames to its duration; a tap or key press is two frames.
constexpr int64_t kFramesAroundAMove = 2;

constexpr std::array<std::string_view, 11> kFrameAndInputCommands = {
    "wait", "frames", "press",  "move",       "release", "tap",
    "drag", "wheel",  "touch2", "touch2-end", "key"};

bool onlyQueuesInputAndRunsFrames(std::string_view command) {
    for (std::string_view name : kFrameAndInputCommands)
        if (name == command) return true;
    return false;
}

[[noreturn]] void fail(const std::string& why) {
    fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

// Durations and frame counts beyond a day are refused when the script is checked.
void checkBounds(const app::ScriptLine& line) {
    for (size_t i = 0; i < line.command->args.size(); ++i) {
        const bool beyond = (line.command->args[i] == app::ScriptArg::Duration &&
                             line.args.number(i) > kSecondsInADay) ||
                            (line.command->name == "frames" && line.args.number(i) > kFramesInADay);
        if (beyond)
            fail("line " + std::to_string(line.line) + " accepted '" + line.args.text(i) +
                 "', beyond a day");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string label = "fuzz.script";
    const app::ScriptParse parsed = app::parseScript(fuzz::asText(data, size), label);
    if (!parsed.script) {
        if (!parsed.error.starts_with(label + ":"))
            fail("refusal without file and line: " + parsed.error);
        return 0;
    }
    for (const auto& line : parsed.script->lines) checkBounds(line);
    engine::Input::reset();
    int64_t framesOfLine = 0;
    const app::ScriptLine* current = nullptr;
    app::ScriptContext context(
        [&](int frames) {
            if (frames < 0)
                fail("line " + std::to_string(current->line) + " ran " + std::to_string(frames) +
                     " frames");
            framesOfLine += frames;
            if (framesOfLine > kFramesInADay + kFramesAroundAMove)
                fail("line " + std::to_string(current->line) + " runs more than a day of frames");
            engine::Input::beginFrame();
        },
        [](const std::string&, std::string* error) {
            *error = "no screenshots here";
            return false;
        });
    for (const auto& line : parsed.script->lines) {
        if (!onlyQueuesInputAndRunsFrames(line.command->name)) continue;
        current = &line;
        framesOfLine = 0;
        line.command->run(context, line.args);
        if (context.failed()) break;
    }
    engine::Input::reset();
    return 0;
}
