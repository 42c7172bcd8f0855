/*
 * Turns the arguments of `hog` into an Options value, or into an error text with no options at
 * all. One pass over the arguments sets flags directly and hands each option that takes a value to
 * setValue, which picks a number parser or a string field from a table. The first bad argument
 * ends the pass; the rule that ties options together is checked after it, so their order does not
 * matter.
 */
#include "app/options.h"

#include <charconv>
#include <map>
#include <string_view>

namespace app {
namespace {

// Splits at the first 'x', so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not a whole number. The width may already be written when the height fails;
// parseOptions then drops the whole Options.
bool parseSize(std::string_view text, int* w, int* h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto whole = [](std::string_view part, int* out) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), *out);
        // Comparing `end` with the part's end refuses trailing characters, which from_chars alone
        // would accept: "720p" parses as 720 and stops at 'p'.
        return ec == std::errc{} && end == part.data() + part.size() && *out > 0 && *out <= 16384;
    };
    return whole(text.substr(0, x), w) && whole(text.substr(x + 1), h);
}

// The unsigned type sets the range: from_chars reports "-1" as invalid and "4294967296" as out of
// range. `seed` is written only on success.
bool parseSeed(std::string_view text, std::optional<uint32_t>* seed) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return false;
    *seed = value;
    return true;
}

// Whole seconds since 1970 within the years 1970 to 9999.
bool parseClock(std::string_view text, std::optional<double>* clock) {
    // Far below 2^53, so each accepted second converts to double exactly.
    constexpr int64_t kLastSecond = 253402300799;  // 9999-12-31T23:59:59Z
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || value < 0 ||
        value > kLastSecond)
        return false;
    *clock = static_cast<double>(value);
    return true;
}

// Options that take a text value, by the field they set.
const std::map<std::string_view, std::string Options::*>& textOptions() {
    // The keys are views of string literals, which live as long as the program.
    static const std::map<std::string_view, std::string Options::*> table = {
        {"--data", &Options::dataDir},
        {"--resources", &Options::resourcesDir},
        {"--script", &Options::scriptFile},
        {"--log", &Options::logFile},
        {"--scene", &Options::scene},
        {"--config", &Options::configFile},
        {"--check-archive", &Options::checkArchive},
    };
    return table;
}

bool setValue(Options& o, std::string_view option, std::string_view value) {
    if (option == "--size") return parseSize(value, &o.width, &o.height);
    if (option == "--seed") return parseSeed(value, &o.seed);
    if (option == "--clock") return parseClock(value, &o.clockUtc);
    // at() throws on an unknown name, so the caller must have checked the option against the table
    // first.
    o.*textOptions().at(option) = value;
    return true;
}

}  // namespace

ParsedOptions parseOptions(std::span<const char* const> args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        // Checked before the value is looked for, so an unknown option at the end is reported as
        // unknown, not as lacking a value.
        if (arg != "--size" && arg != "--seed" && arg != "--clock" && !textOptions().contains(arg))
            return {{}, "unknown option '" + std::string(arg) + "'"};
        if (i + 1 >= args.size()) return {{}, "option " + std::string(arg) + " needs a value"};
        // Takes the next argument whatever it looks like: in "--log --headless" the log file is
        // named "--headless" and the flag stays unset. A repeated option keeps its last value.
        std::string_view value = args[++i];
        if (!setValue(o, arg, value))
            return {{}, "bad value '" + std::string(value) + "' for " + std::string(arg)};
    }
    // Help and the archive check need no script, so they are exempt.
    if (o.headless && o.scriptFile.empty() && !o.help && o.checkArchive.empty())
        return {{}, "--headless needs --script FILE"};
    return {o, ""};
}

const char* usageText() {
    return R"(Usage:
  hog [--data DIR] [--scene INDEX|PATH] [--config FILE] [--size WxH] [--log FILE] [--seed N]
      [--clock UTC-SECONDS] [--script FILE]
      opens the game in a window, on the real clock; with --script the script plays in it
      and the run ends with the script
  hog --headless --script FILE [--data DIR] [--scene INDEX|PATH] [--config FILE]
      [--size WxH] [--log FILE] [--seed N] [--clock UTC-SECONDS]
      runs without a window at a fixed step of 1/60 s, input from the script
  hog --check-archive FILE
      loads a level or template archive as the game does and lists what it holds
  hog --help

  --data DIR        saved state and cache (default $XDG_DATA_HOME/hidden-objects,
                    or ~/.local/share/hidden-objects)
  --resources DIR   built-in scenes (default <folder of hog>/content/builtin)
  --scene X         first scene: a build index, a scene path, or a scene JSON file
  --config FILE     settings file (default <data>/settings.json when present)
  --size WxH        size of the view in pixels (default 1280x720)
  --log FILE        also append the log to FILE
  --seed N          seed of the game's random numbers, 0 to 4294967295 (default: 1 in a
                    headless run, a new one each window run; the log names it)
  --clock S         the UTC clock starts at S seconds since 1970 and moves with game time
                    (default: 2024-01-01T00:00:00Z in a headless run, else the machine's clock)
)";
}

}  // namespace app
