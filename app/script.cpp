/*
 * Turns script text into checked lines, then runs them in order. parseScript looks up the first
 * word of a line in the command table and has parseArgs convert the rest, stopping at the first
 * mistake, so a returned script holds only accepted arguments. The current context's command table
 * must be filled before parsing, and the parsed lines keep pointers into it, so the commands must
 * outlive the script. runScript calls the handlers, which signal failure or an early end through
 * the ScriptContext.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>

#include "app/script_commands.h"

namespace app {
namespace {

// '\r' counts as a blank so that lines ending in CRLF parse like lines ending in LF.
constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view s) {
    size_t begin = s.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(kBlanks) - begin + 1);
}

// Takes the next word off the front of `rest`.
std::string_view nextWord(std::string_view& rest) {
    rest = trim(rest);
    size_t end = rest.find_first_of(kBlanks);
    std::string_view word = rest.substr(0, end);
    // Blanks after the word stay in `rest`; the next call, or the closing trim in parseArgs, drops
    // them.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so "12px" is caught by the end check.
    // It also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The converted argument, or the reason it is refused.
std::optional<double> convert(ScriptArg kind, std::string_view word, std::string* reason) {
    // Texts get a placeholder 0 so that ScriptArgs keeps its words and numbers at the same
    // indexes.
    if (kind == ScriptArg::Word || kind == ScriptArg::Rest) return 0.0;
    auto value = parseNumber(word);
    if (!value) {
        *reason = "'" + std::string(word) + "' is not a number";
        return std::nullopt;
    }
    if (kind == ScriptArg::Duration && *value < 0) {
        *reason = "'" + std::string(word) + "' must not be negative";
        return std::nullopt;
    }
    if (kind == ScriptArg::Duration && *value > kMaxScriptSeconds) {
        *reason = "'" + std::string(word) + "' is more than a day of game time (" +
                  std::to_string(kMaxScriptSeconds) + " seconds)";
        return std::nullopt;
    }
    // 2.5 differs from its floor 2 and is refused; "3.0" passes as 3.
    if (kind == ScriptArg::Count && (*value < 0 || *value != std::floor(*value))) {
        *reason = "'" + std::string(word) + "' is not a whole number of at least 0";
        return std::nullopt;
    }
    // The limit, 5184000, fits an int, so the cast in ScriptArgs::count cannot overflow.
    if (kind == ScriptArg::Count && *value > kMaxScriptCount) {
        *reason = "'" + std::string(word) + "' is more than a day of frames (" +
                  std::to_string(kMaxScriptCount) + ")";
        return std::nullopt;
    }
    return value;
}

// Fills args from the words after the command name; "" or the reason they do not fit.
std::string parseArgs(const ScriptCommand& command, std::string_view rest, ScriptArgs& args) {
    const std::string usage = "; usage: " + std::string(command.usage);
    for (ScriptArg kind : command.args) {
        // Rest keeps the blanks inside the text and uses up the line, so it has to be a command's
        // last argument.
        std::string_view word = kind == ScriptArg::Rest ? trim(rest) : nextWord(rest);
        if (kind == ScriptArg::Rest) rest = {};
        if (word.empty()) return "missing argument" + usage;
        std::string reason;
        auto value = convert(kind, word, &reason);
        if (!value) return reason + usage;
        args.add(std::string(word), *value);
    }
    if (!trim(rest).empty()) return "unexpected '" + std::string(trim(rest)) + "'" + usage;
    return command.check ? command.check(args) : std::string();
}

std::string at(const std::string& label, int line, const std::string& reason) {
    return label + ":" + std::to_string(line) + ": " + reason;
}

}  // namespace

ScriptParse parseScript(std::string_view text, const std::string& label) {
    Script script{label, {}};
    int lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // Skipped lines have been counted already, so messages give the line number in the file.
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        std::string_view name = nextWord(rest);
        const ScriptCommand* command = findScriptCommand(name);
        if (!command)
            return {{}, at(label, lineNumber, "unknown command '" + std::string(name) + "'")};
        ScriptLine parsed{lineNumber, command, {}};
        if (auto reason = parseArgs(*command, rest, parsed.args); !reason.empty())
            return {{}, at(label, lineNumber, std::string(name) + ": " + reason)};
        script.lines.push_back(std::move(parsed));
    }
    return {std::move(script), ""};
}

ScriptOutcome runScript(const Script& script, ScriptContext& context) {
    for (const auto& line : script.lines) {
        line.command->run(context, line.args);
        // Failure is tested before quitting, so a command that does both is reported as an error.
        if (context.failed())
            return {false, false,
                    at(script.label, line.line,
                       std::string(line.command->name) + ": " + context.error())};
        if (context.quitting()) return {true, true, ""};
    }
    return {true, false, ""};
}

}  // namespace app
