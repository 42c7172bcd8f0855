#pragma once
// What the game hands the analytics client: an event is a name and an ordered list of named
// parameters, each a text, a 64-bit integer or a double; a user property is a name and a text.
// The usual analytics limits apply; what breaks one is cut to fit (never dropped), and the cut
// is described so that the client can log it once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParam {
    std::string name;
    AnalyticsValue value;
};
using AnalyticsParams = std::vector<AnalyticsParam>;

struct AnalyticsLimits {
    static constexpr size_t kEventNameChars = 40;  // event and parameter names
    static constexpr size_t kParams = 25;
    static constexpr size_t kTextChars = 100;  // parameter text values
    static constexpr size_t kPropertyNameChars = 24;
    static constexpr size_t kPropertyValueChars = 36;
};

// A name of at most maxChars letters, digits and underscores that starts with a letter: other
// characters become '_', a name that starts otherwise gets an "x" in front (an empty one is
// "x"), and the result is cut to maxChars. *broken names what was wrong, or stays empty.
std::string fitName(std::string_view name, size_t maxChars, std::string* broken);

// The text cut to maxChars characters (UTF-8 sequences kept whole; a stray byte counts as one).
// *cut is set when it was longer.
std::string fitText(std::string_view text, size_t maxChars, bool* cut);

// An event cut to the limits, with a line per broken limit for the log.
struct FittedEvent {
    std::string name;
    AnalyticsParams params;
    std::vector<std::string> problems;
};
FittedEvent fitEvent(std::string_view name, AnalyticsParams params);

// The parameters as the JSON text [[name, value], ...]. A double that is not finite has no JSON
// form and is written as null; invalid UTF-8 is replaced.
std::string paramsJson(const AnalyticsParams& params);

// An event's id: 32 hex digits, the first 12 the milliseconds since 1970 of its logging and the
// rest random. Ids of events logged one after another sort one after another, so a collector's
// index of them takes each new one at its end instead of at a random place of the whole index.
std::string timeOrderedEventId(std::int64_t loggedAtMs, std::uint64_t random, std::uint16_t more);

}  // namespace engine
