/*
 * Turns the key, kind and value columns of a row into a typed value, or nothing when they do not
 * agree. The kind's text selects the check that the value's stored type must pass, because SQLite
 * lets a column hold values of different types.
 */
#include "engine/prefs/pref_row.h"

#include <cstdint>
#include <limits>

namespace engine {
namespace {

std::optional<PrefValue> decodeValue(PrefKind kind, const SqliteStatement& row, int column) {
    const int type = row.columnType(column);
    switch (kind) {
        case PrefKind::Int: {
            const std::int64_t v = row.columnInt64(column);
            // SQLite integers have 64 bits: 2147483648 is turned away here instead of wrapping to
            // a negative number in the cast.
            if (type != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return PrefValue(static_cast<std::int32_t>(v));
        }
        case PrefKind::Float:
            // SQLite stores a NaN as NULL.
            if (type == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            // An integer is accepted as well: a stored 3 reads as 3.0f.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
            return PrefValue(static_cast<float>(row.columnDouble(column)));
        case PrefKind::Text:
            if (type != SQLITE_TEXT) return std::nullopt;
            return PrefValue(row.columnText(column));
    }
    return std::nullopt;
}

}  // namespace

std::optional<PrefValue> decodePrefRow(const SqliteStatement& row, int first) {
    const auto kind = parsePrefKind(row.columnText(first + 1));
    if (!kind || row.columnType(first) != SQLITE_TEXT) return std::nullopt;
    return decodeValue(*kind, row, first + 2);
}

}  // namespace engine
