#pragma once
// Reading a row of the prefs table, whose stored values may not fit their kind.
#include <optional>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/sqlite_statement.h"

namespace engine {

// The value of the current row, whose columns from `first` on are key, kind and value; nothing
// when the key is not a text, the kind is unknown or the value does not fit it.
std::optional<PrefValue> decodePrefRow(const SqliteStatement& row, int first);

}  // namespace engine
