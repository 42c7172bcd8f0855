/*
 * Turns JSON texts into typed tables and lone numbers into values, refusing the whole text at the
 * first bad part rather than returning a partial result. The JSON parsers go through parseCapped,
 * and the two list parsers share tableArray to reach their member. Entries are then converted by
 * asInt or asFloat, which check the range before narrowing. The JSON parsers write their reason
 * through the error pointer, which must point to a string; the two single-value parsers give no
 * reason.
 */
#include "game/cloud/RemoteTables.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace FirebaseMgr {
namespace {

using Json = nlohmann::json;

constexpr size_t kMaxCountryCodeLength = 8;

// The size limit is inclusive: 65536 bytes go on to the parser, while 65537 are refused before any
// parsing.
std::optional<Json> parseCapped(std::string_view text, std::string* error) {
    if (text.size() > kMaxTableTextBytes) {
        *error = "text longer than " + std::to_string(kMaxTableTextBytes) + " bytes";
        return std::nullopt;
    }
    return engine::parseJsonText<Json>(text, kMaxTableNesting, error);
}

// The member's array, or an empty one when the object lacks it.
std::optional<Json> tableArray(std::string_view text, std::string_view member, std::string* error) {
    auto parsed = parseCapped(text, error);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    const auto found = parsed->find(member);
    // With member "a", the text {} gives an empty table, but {"a": null} is refused below as not a
    // list.
    if (found == parsed->end()) return Json::array();
    if (!found->is_array()) {
        *error = "member '" + std::string(member) + "' is not a list";
        return std::nullopt;
    }
    if (found->size() > kMaxTableEntries) {
        *error = "more than " + std::to_string(kMaxTableEntries) + " entries";
        return std::nullopt;
    }
    return *found;
}

std::optional<float> asFloat(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // The range is tested as a double because converting one beyond float's range is undefined:
    // 1e39 is refused, as float ends near 3.4e38.
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(number);
}

// Takes only numbers held as integers, so 5 passes while 5.0 and "5" are refused.
std::optional<int32_t> asInt(const Json& value) {
    if (value.is_number_integer()) {
        // Unsigned values are compared as uint64_t, since reading 18446744073709551615 as int64_t
        // would give -1 and pass the signed test below.
        if (value.is_number_unsigned()) {
            const auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
            return static_cast<int32_t>(v);
        }
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // For " 42\n" first is 1 and last is 2, so two characters are kept.
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<int32_t>> parseIntTable(std::string_view text, std::string_view member,
                                                  std::string* error) {
    auto array = tableArray(text, member, error);
    if (!array) return std::nullopt;
    std::vector<int32_t> table;
    for (const Json& entry : *array) {
        auto value = asInt(entry);
        if (!value) {
            *error = "entry " + entry.dump() + " is not a whole number within 32 bits";
            return std::nullopt;
        }
        table.push_back(*value);
    }
    return table;
}

std::optional<std::vector<float>> parseFloatTable(std::string_view text, std::string_view member,
                                                  std::string* error) {
    auto array = tableArray(text, member, error);
    if (!array) return std::nullopt;
    std::vector<float> table;
    for (const Json& entry : *array) {
        auto value = asFloat(entry);
        if (!value) {
            *error = "entry " + entry.dump() + " is not a number within float";
            return std::nullopt;
        }
        table.push_back(*value);
    }
    return table;
}

std::optional<std::map<std::string, float>> parseCountryIntervals(std::string_view text,
                                                                  std::string* error) {
    auto parsed = parseCapped(text, error);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    if (parsed->size() > kMaxTableEntries) {
        *error = "more than " + std::to_string(kMaxTableEntries) + " entries";
        return std::nullopt;
    }
    std::map<std::string, float> intervals;
    // Keys are stored exactly as written and only the values are checked; the result is ordered by
    // key, not by place in the text.
    for (const auto& [key, value] : parsed->items()) {
        auto seconds = asFloat(value);
        if (!seconds) {
            *error = "the interval of '" + key + "' is not a number within float";
            return std::nullopt;
        }
        intervals[key] = *seconds;
    }
    return intervals;
}

std::optional<std::string> parseCountry(std::string_view text, std::string* error) {
    auto parsed = parseCapped(text, error);
    if (!parsed) return std::nullopt;
    // The object and member tests come first because operator[] on a mutable object would add a
    // missing key as null, and on a list it would throw.
    if (!parsed->is_object() || !parsed->contains("country") || !(*parsed)["country"].is_string()) {
        *error = "no text member 'country'";
        return std::nullopt;
    }
    std::string code = (*parsed)["country"].get<std::string>();
    // The letters are spelled out, so the test doesn't depend on the locale. Case is kept: "us"
    // and "US" both pass and come back as written.
    const bool letters =
        !code.empty() && code.size() <= kMaxCountryCodeLength &&
        code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
            std::string::npos;
    if (!letters) {
        *error = "'country' is not a short code of letters";
        return std::nullopt;
    }
    return code;
}

std::optional<int32_t> parseIntValue(std::string_view text) {
    const std::string_view digits = trimmed(text);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character it can't use, so the end must be compared: "12px"
    // reads 12 but is refused. 2147483648 fails through ec instead.
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

std::optional<float> parseFloatValue(std::string_view text) {
    const std::string_view digits = trimmed(text);
    float value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars also reads "inf" and "nan" without an error, hence the extra test for a finite
    // value.
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace FirebaseMgr
