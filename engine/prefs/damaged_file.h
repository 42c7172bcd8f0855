#pragma once
// Moving a damaged database aside. The files are kept for inspection, never deleted.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Renames `path` and its -wal and -shm companions to "<path>.damaged-<UTC timestamp>" (plus
// "-wal"/"-shm", so SQLite opens the moved set as one database). Never overwrites an existing
// file. Returns the new path of the database file, or nothing with *error set.
std::optional<std::filesystem::path> moveAsideDamaged(const std::filesystem::path& path,
                                                      std::string* error);

}  // namespace engine
