#pragma once
// Moving a damaged database aside, and reading what can still be read of its prefs table. The
// files are kept for inspection, never deleted.
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/pref_value.h"

namespace engine {

// Renames `path` and its -wal and -shm companions to "<path>.damaged-<UTC timestamp>" (plus
// "-wal"/"-shm", so SQLite opens the moved set as one database). Never overwrites an existing
// file. Returns the new path of the database file, or nothing with *error set.
std::optional<std::filesystem::path> moveAsideDamaged(const std::filesystem::path& path,
                                                      std::string* error);

struct SalvagedRows {
    // One per key, in the table's order. Of two rows for one key, which a damaged key index lets
    // in, the later one: it was written last.
    std::vector<std::pair<std::string, PrefValue>> values;
    // Rows whose value does not fit their kind.
    size_t unreadable = 0;
    // Why reading stopped short of some rows, or empty when every row was reached.
    std::string stopped;
};

// Reads the prefs table of an open damaged database without its key index: in rowid order up to
// the first damaged page, then from the end back to it, keeping every row either scan reads
// (a row that repeats another's rowid too). Writes nothing.
SalvagedRows salvageRows(sqlite3* db);

}  // namespace engine
