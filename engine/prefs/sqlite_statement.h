#pragma once
// A prepared SQLite statement that finalizes itself. Parameters are 1-based, columns 0-based,
// as in SQLite's own API.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class SqliteStatement {
public:
    SqliteStatement() = default;
    // On failure the statement stays invalid and prepareResult() tells why.
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    int prepareResult() const { return prepareResult_; }

    void bind(int index, std::int32_t value);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    // The text must stay alive until the statement has been stepped.
    void bind(int index, std::string_view text);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Steps to completion and resets, for statements that return no rows.
    int run();
    void reset();

    int columnType(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // Byte for byte, embedded NULs included.
    std::string columnText(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareResult_ = SQLITE_MISUSE;
};

}  // namespace engine
