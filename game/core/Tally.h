#pragma once
// Tally texts: compact JSON objects mapping a short key ("1", "i", "id3", ...) to an integer.
#include <nlohmann/ordered_map.hpp>
#include <string>
#include <string_view>

namespace game {

// Members keep the order in which they were first added, as the stored texts list them.
using Tally = nlohmann::ordered_map<std::string, int>;

// An empty text reads as an empty tally. A text that is not such an object logs an error naming
// the key it was stored under and reads as an empty tally; members that are not 32-bit integers
// are dropped the same way.
Tally parseTally(std::string_view text, std::string_view storedUnder);
// Compact, without spaces: {"1":2,"3":1}.
std::string tallyText(const Tally& tally);

}  // namespace game
