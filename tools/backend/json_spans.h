#pragma once
// Where the values sit in the text of a JSON document that has already parsed: a collector
// stores each event's parameters as the client sent them instead of writing them out again.
// The document must be valid JSON (the scan does not check it); keys written with escapes are
// not matched, and then nothing is found.
#include <optional>
#include <string_view>
#include <vector>

namespace backend {

// The text of the "params" value of each element of the top-level "events" list, in order (the
// last of a repeated key, as the parser keeps); nothing when the document is not an object with
// such a list, an element lacks "params", or a key holds an escape.
std::optional<std::vector<std::string_view>> eventParamsTexts(std::string_view document);

}  // namespace backend
