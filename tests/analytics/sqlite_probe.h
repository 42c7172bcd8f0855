#pragma once
// Reads a database file the way an operator would, beside the code under test.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace hogtest {

// Runs SQL on a connection of its own (nothing else may hold the file); the first row's first
// column, or "".
inline std::string firstSqlValue(const std::filesystem::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string first;
    sqlite3_exec(
        db, statements.c_str(),
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (text.empty() && values[0]) text = values[0];
            return 0;
        },
        &first, nullptr);
    sqlite3_close(db);
    return first;
}

}  // namespace hogtest
