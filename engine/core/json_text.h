#pragma once
// JSON read from untrusted text (files, archive members, answers from the network). Every error
// of the parser is caught, and nesting is capped before parsing starts: the values are walked
// recursively afterwards (copies, dumps, the scene reader), so a deep file must never get that
// far.
#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// True when objects and lists in `text` nest at most `maxDepth` levels (counted outside strings).
bool nestingWithin(std::string_view text, int maxDepth);

// The parsed value, or nothing with *error set to the reason.
template <class JsonValue>
std::optional<JsonValue> parseJsonText(std::string_view text, int maxDepth, std::string* error) {
    if (!nestingWithin(text, maxDepth)) {
        *error = "values nest deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return JsonValue::parse(text);
    } catch (const std::exception& e) {  // parse errors, and out_of_range for 1e999999
        *error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
