#pragma once
// The headless runner's script: one command a line, words separated by spaces; a line whose
// first non-blank character is '#' is a comment. Coordinates are screen pixels from the
// top-left. The whole script is checked before it runs, so a mistake on line 40 stops the run
// before line 1 does anything. The commands themselves are the table in script_commands.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Durations and counts a script may give: a day of game time, and a day of frames at 60 per
// second. Anything longer is a mistake, and would otherwise overflow the frame count or run
// for hours.
inline constexpr int kMaxScriptSeconds = 24 * 60 * 60;
inline constexpr int kMaxScriptCount = kMaxScriptSeconds * 60;

struct ScriptCommand;
class ScriptContext;

class ScriptArgs {
public:
    void add(std::string word, double number) {
        words_.push_back(std::move(word));
        numbers_.push_back(number);
    }
    size_t size() const { return words_.size(); }
    const std::string& text(size_t i) const { return words_[i]; }
    // Only for arguments the command declared as numbers or counts.
    float number(size_t i) const { return static_cast<float>(numbers_[i]); }
    int count(size_t i) const { return static_cast<int>(numbers_[i]); }

private:
    std::vector<std::string> words_;
    std::vector<double> numbers_;
};

struct ScriptLine {
    int line = 0;  // 1-based, in the script file
    const ScriptCommand* command = nullptr;
    ScriptArgs args;
};

struct Script {
    std::string label;  // the file, for messages
    std::vector<ScriptLine> lines;
};

struct ScriptParse {
    std::optional<Script> script;
    std::string error;  // "<label>:<line>: <reason>" when script is empty
};

ScriptParse parseScript(std::string_view text, const std::string& label);

struct ScriptOutcome {
    bool ok = true;
    bool quit = false;  // reached `quit` (otherwise the script ran out)
    std::string error;  // "<label>:<line>: <reason>"
};

// Runs the commands in order until `quit`, an error or the end.
ScriptOutcome runScript(const Script& script, ScriptContext& context);

}  // namespace app
