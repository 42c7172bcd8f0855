/*
 * Opens, runs SQL on and closes one SQLite handle; opening again first closes the handle already
 * held.
 */
#include "engine/prefs/sqlite_connection.h"

namespace engine {

SqliteConnection::~SqliteConnection() {
    close();
}

int SqliteConnection::open(const std::string& path, int flags) {
    close();
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails; it has to be closed, so only rc
    // keeps the reason.
    if (rc != SQLITE_OK) close();
    return rc;
}

void SqliteConnection::close() {
    // close_v2 defers the close until any statement still alive is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqliteConnection::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

std::string SqliteConnection::errorMessage() const {
    return db_ ? sqlite3_errmsg(db_) : "no connection";
}

}  // namespace engine
