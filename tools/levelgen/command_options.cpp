/*
 * Sorts a command's words into a map of flags and values once, in the constructor, and answers
 * lookups from that map. The map holds known flags only, though asking for a required one can
 * still fail later.
 */
#include "tools/levelgen/command_options.h"

namespace levelgen {

namespace {

bool isFlag(const std::string& word) {
    return word.starts_with("--");
}

}  // namespace

CommandOptions::CommandOptions(const std::vector<std::string>& args,
                               const std::set<std::string>& known) {
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& flag = args[i];
        if (!isFlag(flag)) throw UsageError("expected an option, found '" + flag + "'");
        if (!known.contains(flag)) throw UsageError("unknown option " + flag);
        // The single-dash value "-5" is accepted, but a value can never begin with "--".
        if (i + 1 == args.size() || isFlag(args[i + 1]))
            throw UsageError("option " + flag + " needs a value");
        // emplace leaves an existing entry alone and reports false, which is how a repeat is
        // noticed.
        if (!values_.emplace(flag, args[i + 1]).second)
            throw UsageError("option " + flag + " is given twice");
    }
}

std::string CommandOptions::get(const std::string& flag) const {
    auto it = values_.find(flag);
    if (it == values_.end()) throw UsageError("missing option " + flag);
    return it->second;
}

std::string CommandOptions::get(const std::string& flag, const std::string& fallback) const {
    auto it = values_.find(flag);
    return it == values_.end() ? fallback : it->second;
}

}  // namespace levelgen
