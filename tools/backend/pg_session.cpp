/*
 * Runs a statement on a libpq connection with its values sent as text, and turns the text cells
 * that come back into typed values. run() drives it: asText() writes the parameters that are not
 * null, PQexecParams() executes, and cell() converts the result through sqlInt() and sqlDouble().
 * The connection is borrowed and is not closed here. Each run rewrites lastState_, so a caller
 * reads it before the next one.
 */
#include "tools/backend/pg_session.h"

#include <cstdio>
#include <memory>

namespace backend {
namespace {

constexpr SqlDialect kPostgres{"LEAST", "GREATEST"};

// Type oids of the built-in catalogue (pg_type.h is a server header).
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Must not be given a null, on which std::get throws; run() tests for null first. Seventeen digits
// bring a double back exactly: 0.1 is sent as 0.10000000000000001.
std::string asText(const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", *real);
        return text;
    }
    return std::get<std::string>(value);
}

// The column's type oid picks the conversion. A numeric keeps no more than a double's precision,
// and types not listed stay text, so a boolean arrives as "t" or "f".
SqlValue cell(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return nullptr;
    const std::string text(PQgetvalue(result, row, column),
                           static_cast<size_t>(PQgetlength(result, row, column)));
    const SqlValue asString = text;
    switch (PQftype(result, column)) {
        case kInt2:
        case kInt4:
        case kInt8:
            return sqlInt(asString);
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return sqlDouble(asString);
        default:
            return asString;
    }
}

}  // namespace

const SqlDialect& PgSession::dialect() const {
    return kPostgres;
}

std::optional<std::vector<SqlRow>> PgSession::run(std::string_view sql,
                                                  const std::vector<SqlValue>& params,
                                                  std::string* error) {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    // Needed for the pointers in values: a growing vector would move its strings, and a short
    // string holds its characters inside itself, so earlier c_str() results would dangle.
    texts.reserve(params.size());
    for (const SqlValue& param : params) {
        const bool null = std::holds_alternative<std::nullptr_t>(param);
        texts.push_back(null ? std::string() : asText(param));
        values.push_back(null ? nullptr : texts.back().c_str());
    }
    const std::string statement(sql);
    const Result result(
        PQexecParams(connection_, statement.c_str(), static_cast<int>(values.size()), nullptr,
                     values.data(), nullptr, nullptr, 0),
        &PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A failure without a SQLSTATE, such as a null result, also leaves lastState_ empty.
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        lastState_ = state ? state : "";
        *error = std::string(PQerrorMessage(connection_)) + " in: " + statement;
        return std::nullopt;
    }
    lastState_.clear();
    std::vector<SqlRow> rows;
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) row.push_back(cell(result.get(), r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace backend
