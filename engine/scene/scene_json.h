#pragma once
// Scene and template files parsed into their tree in one pass, for the level open. The tree is
// the one nlohmann's own parser gives (keys in file order; a repeated key keeps its first place
// and its last value), built without the copies that parser makes: an object's members are
// collected first and moved into it at its end, where nlohmann's grows the object key by key
// and copies every member's subtree each time its storage moves. Nesting is capped as the values
// open, so no pass over the text comes first.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/fields.h"

namespace engine {

// The parsed value, or nothing with *error set to the reason: the parser's own message, or
// "values nest deeper than <maxDepth> levels".
std::optional<Json> parseSceneJson(std::string_view text, int maxDepth, std::string* error);

}  // namespace engine
