/*
 * Cuts an event to the analytics limits and writes its parameters as JSON. fitEvent passes each
 * name through fitName and each text value through fitText, and collects a line for each limit
 * that was broken. paramsJson writes such a list as text, and timeOrderedEventId builds an id from
 * its arguments alone. The functions share no state.
 */
#include "engine/services/analytics_event.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameChar(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Bytes of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    // 0xF5 to 0xFF also get here and count as one byte, as 0x80 to 0xC1 do further down.
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

void appendProblem(std::string* broken, const char* what) {
    if (!broken->empty()) *broken += ", ";
    *broken += what;
}

}  // namespace

std::string fitName(std::string_view name, size_t maxChars, std::string* broken) {
    broken->clear();
    std::string out;
    // An underscore is no letter either: "_id" becomes "x_id", and "9lives" becomes "x9lives".
    if (name.empty() || !isAsciiLetter(name.front())) {
        out = "x";
        appendProblem(broken, "does not start with a letter");
    }
    bool replaced = false;
    // Works on bytes, so a two-byte UTF-8 letter becomes two underscores.
    for (const char c : name) {
        replaced |= !isNameChar(c);
        out += isNameChar(c) ? c : '_';
    }
    if (replaced) appendProblem(broken, "has characters other than letters, digits and '_'");
    // Counts the added "x": with a limit of 40, a 40-character name that starts with a digit loses
    // its last character. The result is ASCII, so the cut cannot split one.
    if (out.size() > maxChars) {
        out.resize(maxChars);
        appendProblem(broken, "is too long");
    }
    return out;
}

std::string fitText(std::string_view text, size_t maxChars, bool* cut) {
    size_t at = 0;
    for (size_t chars = 0; at < text.size() && chars < maxChars; ++chars)
        at += sequenceLength(static_cast<unsigned char>(text[at]));
    // A sequence broken off by the end of the text takes `at` past it; that does not count as cut.
    at = std::min(at, text.size());
    *cut = at < text.size();
    return std::string(text.substr(0, at));
}

FittedEvent fitEvent(std::string_view name, AnalyticsParams params) {
    FittedEvent fitted;
    std::string broken;
    fitted.name = fitName(name, AnalyticsLimits::kEventNameChars, &broken);
    if (!broken.empty()) fitted.problems.push_back("its name " + broken);
    if (params.size() > AnalyticsLimits::kParams) {
        fitted.problems.push_back("it has " + std::to_string(params.size()) +
                                  " parameters; the first " +
                                  std::to_string(AnalyticsLimits::kParams) + " are sent");
        // Done before the loop, so the parameters past the limit add no problems of their own.
        params.resize(AnalyticsLimits::kParams);
    }
    for (AnalyticsParam& param : params) {
        const std::string original = param.name;
        param.name = fitName(original, AnalyticsLimits::kEventNameChars, &broken);
        if (!broken.empty())
            fitted.problems.push_back("parameter '" + original + "' " + broken + "; sent as '" +
                                      param.name + "'");
        if (auto* text = std::get_if<std::string>(&param.value)) {
            bool cut = false;
            *text = fitText(*text, AnalyticsLimits::kTextChars, &cut);
            if (cut)
                fitted.problems.push_back("parameter '" + param.name + "' is longer than " +
                                          std::to_string(AnalyticsLimits::kTextChars) +
                                          " characters; it is cut");
        } else if (auto* number = std::get_if<double>(&param.value);
                   number && !std::isfinite(*number)) {
            fitted.problems.push_back("parameter '" + param.name +
                                      "' is not a finite number; sent as null");
        }
    }
    fitted.params = std::move(params);
    return fitted;
}

std::string paramsJson(const AnalyticsParams& params) {
    // An array of pairs keeps the order and repeated names ("a b" and "a-b" both fit to "a_b"),
    // and an empty list gives [].
    nlohmann::json list = nlohmann::json::array();
    for (const AnalyticsParam& param : params) {
        // Starts as null and stays so for a double that is not finite.
        nlohmann::json value;
        if (const auto* text = std::get_if<std::string>(&param.value))
            value = *text;
        else if (const auto* integer = std::get_if<std::int64_t>(&param.value))
            value = *integer;
        else if (const double number = std::get<double>(param.value); std::isfinite(number))
            value = number;
        list.push_back({param.name, std::move(value)});
    }
    // The default handler would throw on invalid UTF-8, which fitText lets through.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string timeOrderedEventId(std::int64_t loggedAtMs, std::uint64_t random, std::uint16_t more) {
    // 48 bits of milliseconds last until the year 10889; a clock before 1970 counts as 1970.
    const auto ms = static_cast<unsigned long long>(std::max<std::int64_t>(loggedAtMs, 0)) &
                    0xFFFF'FFFF'FFFFull;
    // 12, 16 and 4 digits and the terminator. Zero padding makes text order follow number order:
    // 1000 ms gives 0000000003e8.
    char text[33];
    std::snprintf(text, sizeof text, "%012llx%016llx%04x", ms,
                  static_cast<unsigned long long>(random), static_cast<unsigned>(more));
    return text;
}

}  // namespace engine
