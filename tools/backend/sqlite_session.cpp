#include "tools/backend/sqlite_session.h"

#include <memory>

namespace backend {
namespace {

constexpr SqlDialect kSqlite{"min", "max"};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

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

std::optional<std::vector<SqlRow>> SqliteSession::run(std::string_view sql,
                                                      const std::vector<SqlValue>& params,
                                                      std::string* error) {
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &prepared, nullptr);
    const Statement statement(prepared, &sqlite3_finalize);
    if (!statement) {
        *error = std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql);
        return std::nullopt;
    }
    // $n names the n-th value; SQLite numbers named parameters by first appearance, so each is
    // looked up by its name.
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        if (const int index = sqlite3_bind_parameter_index(statement.get(), name.c_str()))
            bindValue(statement.get(), index, params[i]);
    }
    std::vector<SqlRow> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        SqlRow row;
        const int columns = sqlite3_column_count(statement.get());
        for (int c = 0; c < columns; ++c) row.push_back(columnValue(statement.get(), c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        *error = std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql);
        return std::nullopt;
    }
    return rows;
}

bool addMissingColumns(sqlite3* db, const char* table, std::initializer_list<const char*> columns,
                       std::string* error) {
    SqliteSession session(db);
    for (const std::string column : columns) {
        const std::string name = column.substr(0, column.find(' '));
        std::string ignored;
        if (session.run("SELECT " + name + " FROM " + table + " LIMIT 0", {}, &ignored)) continue;
        if (!session.run(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column, {}, error))
            return false;
    }
    return true;
}

}  // namespace backend
