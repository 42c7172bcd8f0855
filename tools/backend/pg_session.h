#pragma once
// SqlSession over one libpq connection; the caller keeps it to one thread at a time.
#include <libpq-fe.h>

#include "tools/backend/sql_session.h"

namespace backend {

class PgSession : public SqlSession {
public:
    explicit PgSession(PGconn* connection) : connection_(connection) {}
    std::optional<std::vector<SqlRow>> run(std::string_view sql,
                                           const std::vector<SqlValue>& params,
                                           std::string* error) override;
    const SqlDialect& dialect() const override;
    // The SQLSTATE of the last failure ("40P01" a deadlock, ...), empty after a success.
    const std::string& lastState() const { return lastState_; }

private:
    PGconn* connection_;
    std::string lastState_;
};

}  // namespace backend
