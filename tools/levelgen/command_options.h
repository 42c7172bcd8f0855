#pragma once
// The "--flag value" options of one levelgen command.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace levelgen {

// A command line that cannot run: main prints the reason and the usage and exits 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandOptions {
public:
    // Reads `args` (the words after the command) as "--flag value" pairs. Throws UsageError for
    // a flag that is not in `known` or is given twice, a word where a flag belongs, and a flag
    // without its value (the line ends, or another "--" word follows).
    CommandOptions(const std::vector<std::string>& args, const std::set<std::string>& known);

    // The value of a required flag; throws UsageError when it was not given.
    std::string get(const std::string& flag) const;
    std::string get(const std::string& flag, const std::string& fallback) const;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace levelgen
