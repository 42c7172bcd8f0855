/*
 * Implements the built-in script commands and the table in which commands are found by name. The
 * module at the end registers kCommands with the current context, and findScriptCommand searches
 * whatever has been registered there. Handlers receive checked arguments, queue input or act on
 * the engine, and advance time only through ScriptContext::runFrames. They report trouble through
 * ScriptContext::fail, while the pointer and finger positions kept in the context link one command
 * to the next.
 */
#include "app/script_commands.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/modules.h"
#include "app/scene_sources.h"
#include "engine/core/context.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_value.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/services/app_pause.h"

namespace app {
namespace {

using engine::Input;
using engine::Vec2;
using A = ScriptArg;

constexpr float kFramesPerSecond = 60;

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.005 s gives 0. A full
// day is 5,184,000 frames, which fits an int.
int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

// Reads arguments `first` and `first + 1` as x and y, so a command with two points passes 0 and
// then 2.
Vec2 pointAt(const ScriptArgs& args, size_t first) {
    return {args.number(first), args.number(first + 1)};
}

void savePrefs(ScriptContext& ctx) {
    if (!engine::Prefs::save()) ctx.fail("the preferences store could not be saved");
}

// --- time ---

void wait(ScriptContext& ctx, const ScriptArgs& a) {
    ctx.runFrames(framesFor(a.number(0)));
}

void frames(ScriptContext& ctx, const ScriptArgs& a) {
    ctx.runFrames(a.count(0));
}

// --- the primary pointer: events apply in the next frame that runs ---

void press(ScriptContext& ctx, const ScriptArgs& a) {
    ctx.pointer = pointAt(a, 0);
    Input::queueMouseDown(ctx.pointer);
}

void move(ScriptContext& ctx, const ScriptArgs& a) {
    ctx.pointer = pointAt(a, 0);
    Input::queueMouseMove(ctx.pointer);
}

void release(ScriptContext& ctx, const ScriptArgs&) {
    // Takes no coordinates: the button goes up wherever the last press, move, tap or drag left the
    // pointer.
    Input::queueMouseUp(ctx.pointer);
}

void tap(ScriptContext& ctx, const ScriptArgs& a) {
    tapScreenPoint(ctx, pointAt(a, 0));
}

void tapWorld(ScriptContext& ctx, const ScriptArgs& a) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return ctx.fail("no main camera (an active Camera tagged MainCamera)");
    Vec2 screen = camera->worldToScreenPoint(pointAt(a, 0));
    // The camera's y grows upwards while input counts from the top, so y is flipped: on a screen
    // 1080 high, 200 becomes 880.
    tapScreenPoint(ctx, {screen.x, static_cast<float>(engine::Screen::height()) - screen.y});
}

// Press in one frame, one move per frame for the duration, release in the frame after.
void drag(ScriptContext& ctx, const ScriptArgs& a) {
    const Vec2 from = pointAt(a, 0), to = pointAt(a, 2);
    // At least one step, so that a zero duration neither divides by zero nor skips the move to the
    // end point. With 0.05 s there are 3 steps, at 1/3, 2/3 and 1 of the way, and 5 frames in all.
    const int steps = std::max(1, framesFor(a.number(4)));
    Input::queueMouseDown(from);
    ctx.runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        ctx.pointer = Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        Input::queueMouseMove(ctx.pointer);
        ctx.runFrames(1);
    }
    Input::queueMouseUp(to);
    ctx.runFrames(1);
}

void wheel(ScriptContext&, const ScriptArgs& a) {
    Input::queueWheel(a.number(0));
}

// Two fingers down, or moved there when they are down already.
void touch2(ScriptContext& ctx, const ScriptArgs& a) {
    for (int finger = 0; finger < 2; ++finger) {
        // Finger 0 takes arguments 0 and 1, finger 1 takes 2 and 3. The position is kept because
        // touch2-end lifts each finger where it last was.
        ctx.fingers[finger] = pointAt(a, static_cast<size_t>(finger) * 2);
        if (ctx.fingersDown)
            Input::queueTouchMove(finger, ctx.fingers[finger]);
        else
            Input::queueTouchDown(finger, ctx.fingers[finger]);
    }
    // Set after the loop, so both fingers get the same kind of event; set inside it, the second
    // finger would move without having gone down.
    ctx.fingersDown = true;
}

void touch2End(ScriptContext& ctx, const ScriptArgs&) {
    if (!ctx.fingersDown) return ctx.fail("no fingers are down (touch2 first)");
    for (int finger = 0; finger < 2; ++finger) Input::queueTouchUp(finger, ctx.fingers[finger]);
    ctx.fingersDown = false;
}

std::string lowerCase(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF, which a non-ASCII char can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void key(ScriptContext& ctx, const ScriptArgs& a) {
    const std::string name = lowerCase(a.text(0));
    Input::queueKeyDown(name);
    // Down and up each get a frame of their own, so the key is held for one whole frame before it
    // is released.
    ctx.runFrames(1);
    Input::queueKeyUp(name);
    ctx.runFrames(1);
}

// --- the preferences store ---

std::optional<std::int32_t> parseInt(const std::string& text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be used up, so "12abc" fails, as do an empty text and 2147483648, which
    // is out of range.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> parseFloat(const std::string& text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" as floats, hence the separate test for a finite value.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Runs while the script is parsed. It uses the same parsers as setPref, so whatever passes here
// converts there as well.
std::string checkSetPref(const ScriptArgs& a) {
    auto kind = engine::parsePrefKind(a.text(1));
    if (!kind) return "kind '" + a.text(1) + "' is not int, float or text";
    if (*kind == engine::PrefKind::Int && !parseInt(a.text(2)))
        return "'" + a.text(2) + "' is not a 32-bit integer";
    if (*kind == engine::PrefKind::Float && !parseFloat(a.text(2)))
        return "'" + a.text(2) + "' is not a number";
    return "";
}

void setPref(ScriptContext& ctx, const ScriptArgs& a) {
    const std::string& key = a.text(0);
    // The optionals are dereferenced without a test here and below; checkSetPref has already
    // rejected any line for which they would be empty.
    switch (*engine::parsePrefKind(a.text(1))) {
        case engine::PrefKind::Int:
            engine::Prefs::setInt(key, *parseInt(a.text(2)));
            break;
        case engine::PrefKind::Float:
            engine::Prefs::setFloat(key, *parseFloat(a.text(2)));
            break;
        case engine::PrefKind::Text:
            engine::Prefs::setString(key, a.text(2));
            break;
    }
    // Each change is saved at once, so a store that cannot be written fails the very command that
    // made the change.
    savePrefs(ctx);
}

void deletePref(ScriptContext& ctx, const ScriptArgs& a) {
    engine::Prefs::deleteKey(a.text(0));
    savePrefs(ctx);
}

void dumpPrefs(ScriptContext& ctx, const ScriptArgs& a) {
    writeScriptFile(ctx, a.text(0), engine::Prefs::toJson().dump(2));
}

// --- scenes and pictures ---

void loadScene(ScriptContext& ctx, const ScriptArgs& a) {
    if (!loadSceneArgument(engine::Runtime::current().scenes(), a.text(0)))
        ctx.fail("scene '" + a.text(0) + "' could not be loaded");
}

void dumpScene(ScriptContext& ctx, const ScriptArgs& a) {
    writeScriptFile(ctx, a.text(0), engine::Runtime::current().scenes().dump().dump(2));
}

void screenshot(ScriptContext& ctx, const ScriptArgs& a) {
    std::string error;
    if (!ctx.screenshot(a.text(0), &error)) ctx.fail(error);
}

// pause, resume: as the window losing and regaining focus.
void pause(ScriptContext&, const ScriptArgs&) {
    engine::AppPause::pause();
}

void resume(ScriptContext&, const ScriptArgs&) {
    engine::AppPause::resume();
}

void quit(ScriptContext& ctx, const ScriptArgs&) {
    ctx.quit();
}

// The commands hold spans over these arrays, not copies, so the arrays need static storage.
constexpr ScriptArg kDuration[] = {A::Duration};
constexpr ScriptArg kCount[] = {A::Count};
constexpr ScriptArg kNumber[] = {A::Number};
constexpr ScriptArg kPoint[] = {A::Number, A::Number};
constexpr ScriptArg kTwoPoints[] = {A::Number, A::Number, A::Number, A::Number};
constexpr ScriptArg kDrag[] = {A::Number, A::Number, A::Number, A::Number, A::Duration};
constexpr ScriptArg kWord[] = {A::Word};
constexpr ScriptArg kRest[] = {A::Rest};
// The value is Rest, not Word, so a text preference may contain spaces.
constexpr ScriptArg kSetPref[] = {A::Word, A::Word, A::Rest};

// Each row gives name, arguments, usage, handler and an optional parse-time check. An empty
// argument list means the command takes none.
const std::array kCommands = {
    ScriptCommand{"wait", kDuration, "wait SECONDS", wait},
    ScriptCommand{"frames", kCount, "frames N", frames},
    ScriptCommand{"press", kPoint, "press X Y", press},
    ScriptCommand{"move", kPoint, "move X Y", move},
    ScriptCommand{"release", {}, "release", release},
    ScriptCommand{"tap", kPoint, "tap X Y", tap},
    ScriptCommand{"tap-world", kPoint, "tap-world X Y", tapWorld},
    ScriptCommand{"drag", kDrag, "drag X1 Y1 X2 Y2 SECONDS", drag},
    ScriptCommand{"wheel", kNumber, "wheel DELTA", wheel},
    ScriptCommand{"touch2", kTwoPoints, "touch2 X1 Y1 X2 Y2", touch2},
    ScriptCommand{"touch2-end", {}, "touch2-end", touch2End},
    ScriptCommand{"key", kWord, "key NAME", key},
    ScriptCommand{"set-pref", kSetPref, "set-pref KEY int|float|text VALUE", setPref, checkSetPref},
    ScriptCommand{"delete-pref", kWord, "delete-pref KEY", deletePref},
    ScriptCommand{"dump-prefs", kRest, "dump-prefs FILE", dumpPrefs},
    ScriptCommand{"load-scene", kRest, "load-scene INDEX|PATH", loadScene},
    ScriptCommand{"dump-scene", kRest, "dump-scene FILE", dumpScene},
    ScriptCommand{"screenshot", kRest, "screenshot FILE", screenshot},
    ScriptCommand{"quit", {}, "quit", quit},
    ScriptCommand{"pause", {}, "pause", pause},
    ScriptCommand{"resume", {}, "resume", resume},
};

}  // namespace

bool writeScriptFile(ScriptContext& ctx, const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    // The bytes reach the file only when the buffer is flushed: a full disk shows up here.
    out.close();
    // Also catches a file that could not be opened, because the stream's fail state lasts through
    // the write and the close.
    if (out.fail()) ctx.fail("cannot write " + path);
    return !out.fail();
}

void tapScreenPoint(ScriptContext& ctx, Vec2 point) {
    ctx.pointer = point;
    Input::queueMouseDown(point);
    // Without this frame the press and the release would both be queued for the same one.
    ctx.runFrames(1);
    Input::queueMouseUp(point);
    ctx.runFrames(1);
}

namespace {
struct CommandTable {
    // Views of the registered arrays, which must outlive the context that holds this table.
    std::vector<std::span<const ScriptCommand>> parts;
};
}  // namespace

void addScriptCommands(std::span<const ScriptCommand> commands) {
    engine::Context::current().get<CommandTable>().parts.push_back(commands);
}

// Searches in order of registration, so the first of two commands with the same name wins. The
// pointer leads into the registered array itself and stays valid when more parts are added.
const ScriptCommand* findScriptCommand(std::string_view name) {
    for (auto part : engine::Context::current().get<CommandTable>().parts)
        for (const auto& command : part)
            if (command.name == name) return &command;
    return nullptr;
}

const engine::Module scriptCommandsModule{"script commands", [] { addScriptCommands(kCommands); }};

}  // namespace app
