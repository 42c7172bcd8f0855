#pragma once
// An SQLite connection that closes itself. Each connection is used by one thread only.
#include <sqlite3.h>

#include <string>

namespace engine {

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // SQLITE_OK or the error; the connection is closed again on failure.
    int open(const std::string& path, int flags);
    void close();
    int exec(const char* sql);

    sqlite3* handle() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }
    std::string errorMessage() const;

private:
    sqlite3* db_ = nullptr;
};

// Damage, as opposed to a busy lock, a full disk or a missing folder.
inline bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace engine
