/*
 * Stores collected batches through one PostgreSQL connection, guarded by a mutex that each public
 * call after opening takes first. Opening brings the schema up to date; later calls check the
 * connection, reconnecting if needed, and run their SQL. Storing has two stages: the partitions
 * for the events' days are made in short transactions of their own, then the events, the facts
 * drawn from them and the user properties go in together in one transaction, which is run again
 * after a deadlock or serialisation failure. Reads page by arrival number or hand the session to a
 * callback.
 */
#include "tools/backend/pg_event_store.h"

#include <ctime>

#include "engine/core/json_text.h"
#include "tools/backend/dashboard_api.h"
#include "tools/backend/dashboard_facts.h"

namespace backend {
namespace {

// Advisory lock keys mean only what the processes agree on, so all collectors sharing a database
// must use the same two. Being different, they keep the making of a partition from waiting for a
// migration.
constexpr std::int64_t kMigrationLock = 2424'0001;
constexpr std::int64_t kPartitionLock = 2424'0002;
constexpr int kAttempts = 5;
constexpr int kParamsDepth = 6;

// Run at each start, so every statement must be harmless when its object exists already.
// PostgreSQL requires a unique constraint on a partitioned table to include the partition key, so
// events can only promise one id per day; event_ids keeps ids unique across days.
constexpr const char* kPgSchema[] = {
    "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS event_ids(id TEXT PRIMARY KEY, day BIGINT NOT NULL)",
    ("CREATE TABLE IF NOT EXISTS events(arrival BIGSERIAL, day BIGINT NOT NULL, id TEXT NOT "
     "NULL, seq BIGINT NOT NULL, name TEXT NOT NULL, params_json TEXT NOT NULL, received_at TEXT "
     "NOT NULL, device TEXT NOT NULL, time_ms BIGINT NOT NULL, session TEXT NOT NULL, "
     "UNIQUE(day, id)) PARTITION BY RANGE(day)"),
    "CREATE INDEX IF NOT EXISTS events_by_time ON events(time_ms)",
    "CREATE INDEX IF NOT EXISTS events_by_arrival ON events(arrival)",
    ("CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL, "
     "updated_at TEXT NOT NULL)"),
};

std::string utcTimestamp(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// events_20270131 for day 2027-01-31.
std::string partitionName(std::int64_t day) {
    std::string date = dayText(day);
    std::erase(date, '-');
    return "events_" + date;
}

// Deadlocks and serialisation failures go away when the transaction is run again.
bool retryable(const std::string& state) {
    return state == "40P01" || state == "40001";
}

}  // namespace

PgEventStore::~PgEventStore() {
    // The session uses the connection, so it goes before the connection is closed.
    session_.reset();
    if (connection_) PQfinish(connection_);
}

bool PgEventStore::open(const std::string& uri, std::string* error) {
    connection_ = PQconnectdb(uri.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
        *error = "PostgreSQL " + uri + " cannot be reached: " + PQerrorMessage(connection_);
        return false;
    }
    session_ = std::make_unique<PgSession>(connection_);
    // "already exists, skipping" at every start says nothing worth a line.
    return session_->run("SET client_min_messages TO warning", {}, error) && migrate(error);
}

bool PgEventStore::connected(std::string* error) {
    if (PQstatus(connection_) == CONNECTION_OK) return true;
    PQreset(connection_);
    if (PQstatus(connection_) == CONNECTION_OK) return true;
    *error = std::string("PostgreSQL connection lost: ") + PQerrorMessage(connection_);
    return false;
}

bool PgEventStore::migrate(std::string* error) {
    PgSession& db = *session_;
    // This lock belongs to the database session rather than to a transaction, so it holds over all
    // the separate statements below and is released by hand at the end, after a failed step as
    // well.
    if (!db.run("SELECT pg_advisory_lock($1)", {kMigrationLock}, error)) return false;
    bool ok = true;
    for (const char* sql : kPgSchema) ok = ok && db.run(sql, {}, error).has_value();
    ok = ok && migrateForDashboard(db, error);
    std::optional<std::vector<SqlRow>> version;
    if (ok) version = db.run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {}, error);
    ok = ok && version.has_value();
    if (ok && sqlInt((*version)[0][0]) > kSchemaVersion) {
        *error = "the PostgreSQL schema is of a newer collector (version " +
                 sqlText((*version)[0][0]) + ")";
        ok = false;
    }
    if (ok && sqlInt((*version)[0][0]) < kSchemaVersion)
        ok = db.run("DELETE FROM schema_version", {}, error) &&
             db.run("INSERT INTO schema_version(version) VALUES($1)",
                    {std::int64_t{kSchemaVersion}}, error);
    std::string ignored;
    db.run("SELECT pg_advisory_unlock($1)", {kMigrationLock}, &ignored);
    return ok;
}

// Runs a transaction of its own, so it must not be called inside another. The name and bounds are
// put into the SQL text because CREATE TABLE takes no parameters; the upper bound is exclusive, so
// day 20849 gets the range 20849 to 20850.
bool PgEventStore::ensurePartition(std::int64_t day, std::string* error) {
    if (partitions_.count(day)) return true;
    PgSession& db = *session_;
    const std::string name = partitionName(day);
    // Two processes making the same partition at once would collide in the catalogue.
    bool ok =
        db.run("BEGIN", {}, error) &&
        db.run("SELECT pg_advisory_xact_lock($1)", {kPartitionLock}, error) &&
        db.run("CREATE TABLE IF NOT EXISTS " + name + " PARTITION OF events FOR VALUES FROM (" +
                   std::to_string(day) + ") TO (" + std::to_string(day + 1) + ")",
               {}, error) &&
        db.run("COMMIT", {}, error);
    if (!ok) {
        std::string ignored;
        db.run("ROLLBACK", {}, &ignored);
        return false;
    }
    partitions_.insert(day);
    return true;
}

std::optional<size_t> PgEventStore::storeOnce(const CollectBatch& batch, std::int64_t receivedMs,
                                              std::string* error) {
    PgSession& db = *session_;
    const std::string received = utcTimestamp(receivedMs);
    if (!db.run("BEGIN", {}, error)) return std::nullopt;
    size_t stored = 0;
    bool ok = true;
    BatchFacts facts(db, batch.device, receivedMs);
    for (size_t i = 0; ok && i < batch.events.size(); ++i) {
        const CollectedEvent& event = batch.events[i];
        const std::int64_t time = eventTimeMs(event, receivedMs);
        const auto claimed = db.run(
            "INSERT INTO event_ids(id, day) VALUES($1, $2) ON CONFLICT DO NOTHING RETURNING id",
            {event.id, time / kDayMs}, error);
        ok = claimed.has_value();
        // No row back means the id is stored already, by an earlier batch or earlier in this one,
        // which is no failure. Ids a, b, a in a batch of new events give stored = 2.
        if (!ok || claimed->empty()) continue;
        // Facts are added only for an event just inserted, so a batch sent again does not count
        // twice.
        ok = db.run(
                 "INSERT INTO events(day, id, seq, name, params_json, received_at, device, "
                 "time_ms, session) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                 {time / kDayMs, event.id, event.seq, event.name, event.paramsJson, received,
                  batch.device, time, event.session},
                 error) &&
             facts.add(event, error);
        stored += ok ? 1 : 0;
    }
    ok = ok && facts.write(error);
    for (size_t i = 0; ok && i < batch.userProperties.size(); ++i)
        ok = db.run(
                   "INSERT INTO user_properties(name, value, updated_at) VALUES($1, $2, $3) ON "
                   "CONFLICT(name) DO UPDATE SET value = excluded.value, updated_at = "
                   "excluded.updated_at",
                   {batch.userProperties[i].first, batch.userProperties[i].second, received}, error)
                 .has_value();
    ok = ok && recordUserProperties(db, batch.device, batch.userProperties, receivedMs, error) &&
         db.run("COMMIT", {}, error);
    if (ok) return stored;
    // After a failed statement PostgreSQL refuses others until the transaction is rolled back, and
    // the next attempt or call needs this same connection.
    std::string ignored;
    db.run("ROLLBACK", {}, &ignored);
    return std::nullopt;
}

std::optional<size_t> PgEventStore::store(const CollectBatch& batch, std::string* error) {
    std::lock_guard lock(mutex_);
    if (!connected(error)) return std::nullopt;
    // Taken once, so the partitions made here and the days computed in each attempt come from the
    // same receipt time.
    const std::int64_t receivedMs = nowMs();
    for (const CollectedEvent& event : batch.events)
        if (!ensurePartition(eventTimeMs(event, receivedMs) / kDayMs, error)) return std::nullopt;
    for (int attempt = 1;; ++attempt) {
        error->clear();
        if (auto stored = storeOnce(batch, receivedMs, error)) return stored;
        if (attempt == kAttempts || !retryable(session_->lastState())) return std::nullopt;
    }
}

EventPage PgEventStore::events(std::int64_t after, size_t limit) {
    std::lock_guard lock(mutex_);
    EventPage page;
    std::string error;
    if (!connected(&error)) return page;
    const auto rows = session_->run(
        "SELECT arrival, id, seq, name, params_json FROM events WHERE arrival > $1 ORDER BY "
        "arrival LIMIT $2",
        {after, static_cast<std::int64_t>(limit) + 1}, &error);
    size_t paramBytes = 0;
    for (const SqlRow& row : rows.value_or(std::vector<SqlRow>{})) {
        // The query asks for one row beyond the limit to learn whether more follow. With limit 2
        // and arrivals 5, 6, 7, the third row sets nextCursor to 6 and is left out. The byte cap
        // is tested before a row is added, so a page can pass it by one event's parameters, and a
        // single large event still gets through.
        if (page.events.size() == limit || paramBytes > CollectLimits::kPageParamBytes) {
            page.nextCursor = after;
            break;
        }
        const std::string paramsText = sqlText(row[4]);
        paramBytes += paramsText.size();
        std::string reason;
        auto params = engine::parseJsonText<nlohmann::json>(paramsText, kParamsDepth, &reason);
        page.events.push_back({{"id", sqlText(row[1])},
                               {"seq", sqlInt(row[2])},
                               {"name", sqlText(row[3])},
                               {"params", params ? std::move(*params) : nlohmann::json::array()}});
        after = sqlInt(row[0]);
    }
    return page;
}

nlohmann::json PgEventStore::userProperties() {
    std::lock_guard lock(mutex_);
    nlohmann::json object = nlohmann::json::object();
    std::string error;
    if (!connected(&error)) return object;
    const auto rows =
        session_->run("SELECT name, value FROM user_properties ORDER BY name", {}, &error);
    for (const SqlRow& row : rows.value_or(std::vector<SqlRow>{}))
        object[sqlText(row[0])] = sqlText(row[1]);
    return object;
}

// The callback runs with the mutex held, so it must not call this store again: the mutex is not
// recursive.
bool PgEventStore::read(const std::function<bool(SqlSession&, std::string*)>& read,
                        std::string* error) {
    std::lock_guard lock(mutex_);
    return connected(error) && read(*session_, error);
}

}  // namespace backend
