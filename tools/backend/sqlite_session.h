#pragma once
// SqlSession over an open SQLite connection; the caller keeps it to one thread at a time.
#include <sqlite3.h>

#include <initializer_list>

#include "tools/backend/sql_session.h"

namespace backend {

class SqliteSession : public SqlSession {
public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}
    std::optional<std::vector<SqlRow>> run(std::string_view sql,
                                           const std::vector<SqlValue>& params,
                                           std::string* error) override;
    const SqlDialect& dialect() const override;

private:
    sqlite3* db_;
};

// Adds each column ("name TYPE ...") that `table` lacks; false with *error set on a failure.
bool addMissingColumns(sqlite3* db, const char* table, std::initializer_list<const char*> columns,
                       std::string* error);

}  // namespace backend
