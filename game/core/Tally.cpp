#include "game/core/Tally.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace game {

namespace {

// A tally is one flat object; a level more lets a nested member be named as such.
constexpr int kMaxTallyDepth = 2;

void reportBadTally(std::string_view storedUnder, std::string_view why) {
    engine::Log::error("Error: the tally under '" + std::string(storedUnder) + "' " +
                       std::string(why) + "; it is read as empty.");
}

// Takes the ordered value itself: a conversion to nlohmann::json would copy it.
bool fitsInInt(const nlohmann::ordered_json& value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

}  // namespace

Tally parseTally(std::string_view text, std::string_view storedUnder) {
    Tally tally;
    if (text.empty()) return tally;
    std::string reason;
    const auto parsed =
        engine::parseJsonText<nlohmann::ordered_json>(text, kMaxTallyDepth, &reason);
    if (!parsed || !parsed->is_object()) {
        reportBadTally(storedUnder, "is not a JSON object of counts");
        return tally;
    }
    for (const auto& [key, value] : parsed->items()) {
        // A stored count beyond int would wrap to another count, so it damages the text too.
        if (!fitsInInt(value)) {
            reportBadTally(storedUnder, "has a member that is not a 32-bit integer");
            return {};
        }
        tally[key] = value.get<int>();
    }
    return tally;
}

std::string tallyText(const Tally& tally) {
    // Starting from an object makes an empty tally "{}" rather than "null", which parseTally would
    // report.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, count] : tally) out[key] = count;
    return out.dump();
}

}  // namespace game
