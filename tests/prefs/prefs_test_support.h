/*
 * Ties a prefs file to the life of a test: TempDir makes a unique folder and removes it on
 * destruction, and the path from prefsFile is what readBytes, writeBytes and query work on.
 * loggedError scans the shared log, so it answers for what was logged since the last clear, which
 * QuietLog does before each test. A test includes gtest ahead of this header, which uses
 * ::testing::Test without including it.
 */
#pragma once
// A scratch data folder per test, and direct reads of the prefs table that bypass the store.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace prefs_test {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hog-prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so pattern must be mutable.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error code, a failed removal is reported instead of thrown; an exception leaving
        // a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A copy's destructor would delete the folder the original still uses.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path prefsFile() const { return path / engine::PrefsStore::kFileName; }
};

inline std::string readBytes(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a connection of its own; the rows come back as "col|col|..." lines.
inline std::vector<std::string> query(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int n, char** values, char**) {
            // SQLite passes a SQL NULL as a null pointer, so a row of 4 and NULL becomes "4|NULL".
            std::string row;
            for (int i = 0; i < n; ++i)
                row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
            static_cast<std::vector<std::string>*>(out)->push_back(row);
            // Any other value would make sqlite3_exec stop before the remaining rows.
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

inline bool loggedError() {
    for (const auto& entry : engine::Log::entries())
        if (entry.level == engine::LogLevel::Error) return true;
    return false;
}

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        engine::Log::clear();
    }
};

}  // namespace prefs_test
