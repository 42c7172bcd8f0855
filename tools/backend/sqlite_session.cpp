/*
 * Runs SQL on an open SQLite connection, binding numbered parameters and copying the rows out, and
 * offers a helper that adds missing columns to a table. run() gets its statement from prepare(),
 * binds, steps to the end and then cleans up. Who owns the statement depends on the mode: a
 * keeping session holds it in kept_ until eviction or destruction, otherwise run() finalizes it
 * before returning. The connection itself is borrowed and stays open.
 */
#include "tools/backend/sqlite_session.h"

#include <charconv>
#include <cstring>
#include <memory>

namespace backend {
namespace {

constexpr SqlDialect kSqlite{"min", "max"};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// SQLITE_TRANSIENT has SQLite copy the text, so the caller's string need not outlive the call. An
// empty string has a non-null data() and is bound as empty text, not as NULL.
void bindValue(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        sqlite3_bind_int64(statement, index, *integer);
    else if (const auto* real = std::get_if<double>(&value))
        sqlite3_bind_double(statement, index, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                          SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(statement, index);
}

SqlValue columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return std::int64_t{sqlite3_column_int64(statement, column)};
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_NULL:
            return nullptr;
        default: {
            // The text is asked for before its byte count, because the call may convert the value
            // and the count must describe the converted form. Blobs come through here too, and the
            // explicit length keeps zero bytes inside them.
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return std::string(text ? text : "",
                               static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        }
    }
}

}  // namespace

const SqlDialect& SqliteSession::dialect() const {
    return kSqlite;
}

SqliteSession::~SqliteSession() {
    // SQLite can't fully close a connection that still has unfinalized statements, so the session
    // has to go first.
    for (auto& [sql, prepared] : kept_) sqlite3_finalize(prepared.statement);
}

// The statement for `sql`: kept from an earlier run, or prepared now (into *once when the
// session keeps none). $n names the n-th value; SQLite numbers named parameters by first
// appearance, so each name is looked up once, when the statement is prepared.
SqliteSession::Prepared* SqliteSession::prepare(std::string_view sql, Prepared* once,
                                                std::string* error) {
    if (keep_)
        if (auto it = kept_.find(sql); it != kept_.end()) return &it->second;
    Prepared prepared;
    sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &prepared.statement, nullptr);
    // Empty or comment-only SQL also yields no statement and is treated as a failure.
    if (!prepared.statement) {
        *error = std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql);
        return nullptr;
    }
    const int count = sqlite3_bind_parameter_count(prepared.statement);
    for (int index = 1; index <= count; ++index) {
        const char* name = sqlite3_bind_parameter_name(prepared.statement, index);
        size_t n = 0;
        if (!name || name[0] != '$' ||
            std::from_chars(name + 1, name + std::strlen(name), n).ec != std::errc{} || n == 0)
            continue;
        if (prepared.parameterIndex.size() < n) prepared.parameterIndex.resize(n, 0);
        // For "a = $2 AND b = $1" SQLite gives $2 index 1 and $1 index 2, so parameterIndex
        // becomes {2, 1} and the first value is bound at 2. A number that is skipped stays 0. Zero
        // itself was ruled out above, as n - 1 would wrap around.
        prepared.parameterIndex[n - 1] = index;
    }
    if (!keep_) {
        *once = std::move(prepared);
        return once;
    }
    // Statements written with values in their text would each be kept: the oldest go.
    if (kept_.size() >= kKeptStatements) {
        // Drops all kept statements at once, not just some. This has to happen before the new one
        // is inserted, since the returned pointer refers to its entry in the map.
        for (auto& [text, old] : kept_) sqlite3_finalize(old.statement);
        kept_.clear();
    }
    return &kept_.emplace(std::string(sql), std::move(prepared)).first->second;
}

std::optional<std::vector<SqlRow>> SqliteSession::run(std::string_view sql,
                                                      const std::vector<SqlValue>& params,
                                                      std::string* error) {
    Prepared once;
    Prepared* prepared = prepare(sql, &once, error);
    if (!prepared) return std::nullopt;
    // In a keeping session once.statement is still null, so nothing is finalized here and kept_
    // stays the owner.
    const Statement finalizeOnce(once.statement, &sqlite3_finalize);
    sqlite3_stmt* statement = prepared->statement;
    // Values beyond the highest $n are ignored, and a $n without a value stays NULL.
    for (size_t i = 0; i < params.size() && i < prepared->parameterIndex.size(); ++i)
        if (const int index = prepared->parameterIndex[i]) bindValue(statement, index, params[i]);
    std::vector<SqlRow> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) row.push_back(columnValue(statement, c));
        rows.push_back(std::move(row));
    }
    // The message is copied before the reset and the finalizing, which are further calls on the
    // same connection. Rows read before the failure are discarded.
    if (rc != SQLITE_DONE) *error = std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql);
    if (keep_) {
        // A stepped statement can't take new bindings until it is reset, and an unfinished one may
        // hold its locks. Clearing the bindings keeps a value from reappearing in a later run that
        // passes fewer.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

bool addMissingColumns(sqlite3* db, const char* table, std::initializer_list<const char*> columns,
                       std::string* error) {
    SqliteSession session(db);
    for (const std::string column : columns) {
        const std::string name = column.substr(0, column.find(' '));
        std::string ignored;
        // Preparing this fails when the column is missing, and LIMIT 0 reads no rows when it
        // exists. For "score INTEGER" the name is "score". Other errors, such as a missing table,
        // also lead to the ALTER, which then reports them. Columns added before a failure stay,
        // and a second call skips them.
        if (session.run("SELECT " + name + " FROM " + table + " LIMIT 0", {}, &ignored)) continue;
        if (!session.run(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column, {}, error))
            return false;
    }
    return true;
}

}  // namespace backend
