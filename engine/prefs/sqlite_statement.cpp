/*
 * Takes one prepared statement through its cycle: prepare, bind, step, read columns, reset. run()
 * steps and resets in one call and drops any rows; a caller that wants the rows calls step()
 * itself and resets before binding again. Moving hands the statement over and leaves the source
 * invalid.
 */
#include "engine/prefs/sqlite_statement.h"

#include <utility>

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    prepareResult_ =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (prepareResult_ != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), prepareResult_(other.prepareResult_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        prepareResult_ = other.prepareResult_;
    }
    return *this;
}

void SqliteStatement::bind(int index, std::int32_t value) {
    sqlite3_bind_int(stmt_, index, value);
}

void SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
}

void SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
}

void SqliteStatement::bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

int SqliteStatement::step() {
    // A statement that failed to prepare or was moved from reports SQLITE_MISUSE here.
    return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE;
}

int SqliteStatement::run() {
    int rc = step();
    while (rc == SQLITE_ROW) rc = step();
    // rc is already taken, so a stepping error outlives the reset.
    reset();
    return rc;
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bindings; clearing them drops the pointers to texts bound as
    // SQLITE_STATIC, which may not live until the next step.
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::columnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

std::int64_t SqliteStatement::columnInt64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::columnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::columnText(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    // Asked after the text, because sqlite3_column_text may convert the value: an integer 42
    // becomes 2 bytes.
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

}  // namespace engine
