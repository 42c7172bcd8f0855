#pragma once
// SqlSession over an open SQLite connection; the caller keeps it to one thread at a time.
#include <sqlite3.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tools/backend/sql_session.h"

namespace backend {

class SqliteSession : public SqlSession {
public:
    // A session that keeps its statements prepared, up to kKeptStatements of them, for a caller
    // that runs the same few statements over and over (the fact tables, once or more an event);
    // it must go before the connection closes.
    enum class Statements { PreparedEachRun, Kept };
    static constexpr size_t kKeptStatements = 64;

    explicit SqliteSession(sqlite3* db, Statements statements = Statements::PreparedEachRun)
        : db_(db), keep_(statements == Statements::Kept) {}
    ~SqliteSession() override;
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    std::optional<std::vector<SqlRow>> run(std::string_view sql,
                                           const std::vector<SqlValue>& params,
                                           std::string* error) override;
    const SqlDialect& dialect() const override;

private:
    // A prepared statement with the index of each $n it names (0: not named).
    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        std::vector<int> parameterIndex;
    };
    Prepared* prepare(std::string_view sql, Prepared* once, std::string* error);

    sqlite3* db_;
    bool keep_;
    std::map<std::string, Prepared, std::less<>> kept_;
};

// Adds each column ("name TYPE ...") that `table` lacks; false with *error set on a failure.
bool addMissingColumns(sqlite3* db, const char* table, std::initializer_list<const char*> columns,
                       std::string* error);

}  // namespace backend
