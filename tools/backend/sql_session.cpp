/*
 * Converts a column value to the integer, double or text a reader asks for, whatever form the
 * database gave it in. Null becomes 0 or "", and text that starts with no number becomes 0, so bad
 * data raises no error.
 */
#include "tools/backend/sql_session.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace backend {

std::int64_t sqlInt(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value))
        return std::isfinite(*real) ? static_cast<std::int64_t>(std::llround(*real)) : 0;
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::int64_t parsed = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), parsed);
        // Whole numbers are read directly, since a double would turn 9007199254740993 into
        // 9007199254740992. Text such as "2.5" stops at the point and goes through sqlDouble()
        // instead, then rounds half away from zero to 3.
        if (ec == std::errc{} && end == text->data() + text->size()) return parsed;
        return sqlInt(sqlDouble(value));
    }
    return 0;
}

double sqlDouble(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* text = std::get_if<std::string>(&value)) {
        char* end = nullptr;
        const double parsed = std::strtod(text->c_str(), &end);
        // Takes the leading number and ignores what follows it, so "12abc" gives 12.
        return end != text->c_str() && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

std::string sqlText(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
    return "";
}

}  // namespace backend
