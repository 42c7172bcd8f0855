// Headless scripts as `hog --script FILE` checks them before the first line runs. A script is
// accepted or refused with "<file>:<line>: reason". The accepted lines that only queue input and
// run frames are then run against a frame counter: no line may ask for more than a day of game
// time, the bound on durations and frame counts. Lines that write files, the store or load
// scenes are not run here.
#include <array>
#include <string_view>

#include "app/script.h"
#include "app/script_commands.h"
#include "app/script_context.h"
#include "engine/input/input.h"
#include "fuzz/fuzz_support.h"

namespace {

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
