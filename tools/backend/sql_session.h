#pragma once
// A connection to the collector's database as the dashboard and the fact tables see it: SQL run
// with numbered parameters ($1, $2, ...), rows of values back. SQLite and PostgreSQL each have
// one; the SQL they are given is written in the part the two share, with the few functions that
// differ named by the dialect.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

struct SqlDialect {
    const char* least;     // the smaller of two values
    const char* greatest;  // the larger
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    // The rows of the statement, or nothing with *error set.
    virtual std::optional<std::vector<SqlRow>> run(std::string_view sql,
                                                   const std::vector<SqlValue>& params,
                                                   std::string* error) = 0;
    virtual const SqlDialect& dialect() const = 0;
};

// Column values as the dashboard reads them: integers and doubles in either form (PostgreSQL
// gives a sum of integers as a numeric), null as 0 or "".
std::int64_t sqlInt(const SqlValue& value);
double sqlDouble(const SqlValue& value);
std::string sqlText(const SqlValue& value);

}  // namespace backend
