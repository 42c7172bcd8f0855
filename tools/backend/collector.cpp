#include "tools/backend/collector.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>

#include "engine/core/json_text.h"
#include "engine/prefs/sqlite_statement.h"
#include "engine/prefs/wal_checkpointer.h"
#include "tools/backend/dashboard_facts.h"
#include "tools/backend/sqlite_session.h"

namespace backend {
namespace {

using engine::SqliteStatement;

// Stored parameters are a list of small lists; a little room beyond.
constexpr int kStoredParamsMaxDepth = 6;

// The query parameter `name` as a whole number of 0 to `max` into *value, which keeps its value
// when the parameter is absent; false when it is not such a number.
bool readNumber(const httplib::Request& request, const char* name, std::int64_t max,
                std::int64_t* value) {
    if (!request.has_param(name)) return true;
    const std::string text = request.get_param_value(name);
    std::int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc{} || end != text.data() + text.size() || parsed < 0 || parsed > max)
        return false;
    *value = parsed;
    return true;
}

// Holds one of the collector's parse places for a scope.
class ParseSlot {
public:
    explicit ParseSlot(std::counting_semaphore<CollectLimits::kParsedAtOnce>& places)
        : places_(places) {
        places_.acquire();
    }
    ~ParseSlot() { places_.release(); }
    ParseSlot(const ParseSlot&) = delete;
    ParseSlot& operator=(const ParseSlot&) = delete;

private:
    std::counting_semaphore<CollectLimits::kParsedAtOnce>& places_;
};

// Gives the time to the second in a fixed-width form, so comparing two stamps as text also orders
// them in time.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills a local struct, where gmtime would share one buffer between threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

// Reads the connection's latest error, so call it before running another statement on db_.
std::string Collector::failure(const char* what) const {
    return std::string(what) + ": " + db_.errorMessage();
}

namespace {

// Version 1 keys events by their arrival (the rowid) with the id in a unique index beside it: an
// insert appends to the table, and only the narrow index takes the random ids. Version 0 had the
// id as the table's key, so each insert landed at a random place of the whole table.
constexpr int kSchemaVersion = 1;
constexpr const char* kEventsTable =
    "CREATE TABLE IF NOT EXISTS events(arrival INTEGER PRIMARY KEY, id TEXT NOT NULL, "
    "seq INTEGER NOT NULL, name TEXT NOT NULL, params_json TEXT NOT NULL, "
    "received_at TEXT NOT NULL)";
constexpr const char* kSchema[] = {
    "CREATE UNIQUE INDEX IF NOT EXISTS events_by_id ON events(id)",
    ("CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL, "
     "updated_at TEXT NOT NULL)"),
};
// The rows keep their arrival numbers, so the order and any cursor a reader holds stay valid.
constexpr const char* kMigrationFromVersion0[] = {
    ("CREATE TABLE events_v1(arrival INTEGER PRIMARY KEY, id TEXT NOT NULL, "
     "seq INTEGER NOT NULL, name TEXT NOT NULL, params_json TEXT NOT NULL, "
     "received_at TEXT NOT NULL)"),
    ("INSERT INTO events_v1 SELECT rowid, id, seq, name, params_json, received_at FROM events "
     "ORDER BY rowid"),
    "DROP TABLE events",
    "ALTER TABLE events_v1 RENAME TO events",
};

// One event; an id already stored is skipped, which sqlite3_changes() then tells.
constexpr const char* kInsertEvent =
    "INSERT INTO events(id, seq, name, params_json, received_at, device, time_ms, session) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(id) DO NOTHING";

// Files from before batches named their device and times gain the columns, empty and 0, and
// the dashboard's fact tables.
bool setUpDashboard(sqlite3* db, std::string* error) {
    if (!addMissingColumns(db, "events",
                           {"device TEXT NOT NULL DEFAULT ''", "time_ms INTEGER NOT NULL DEFAULT 0",
                            "session TEXT NOT NULL DEFAULT ''"},
                           error))
        return false;
    SqliteSession session(db);
    return migrateForDashboard(session, error) &&
           session.run("CREATE INDEX IF NOT EXISTS events_by_time ON events(time_ms)", {}, error);
}

}  // namespace

bool Collector::open(const std::filesystem::path& database, std::string* error) {
    if (const int rc = db_.open(database.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        rc != SQLITE_OK) {
        *error =
            "Collector database " + database.string() + " cannot be opened: " + sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(db_.handle(), 1000);
    // A worker copies the log back (see wal_checkpointer.h), so no POST waits for a checkpoint.
    // The id index takes every new id at a random place; 32 MiB of page cache hold it for about
    // half a million events, so it does not fall back on the disk as it grows.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                            "PRAGMA wal_autocheckpoint=0", "PRAGMA cache_size=-32768"}) {
        if (db_.exec(sql) != SQLITE_OK) {
            *error = "Collector database " + database.string() + " " + failure(sql);
            return false;
        }
    }
    if (!setUpSchema()) {
        *error = "Collector database " + database.string() + " " + failure("cannot be set up");
        return false;
    }
    if (!setUpDashboard(db_.handle(), error)) {
        *error = "Collector database " + database.string() + " " + *error;
        return false;
    }
    insertEvent_ = SqliteStatement(db_.handle(), kInsertEvent);
    if (!insertEvent_.valid()) {
        *error = "Collector database " + database.string() + " " + failure("cannot insert events");
        return false;
    }
    facts_ = std::make_unique<SqliteSession>(db_.handle(), SqliteSession::Statements::Kept);
    checkpointer_ = std::make_unique<engine::WalCheckpointer>(database);
    sqlite3_wal_hook(db_.handle(), &Collector::onWalCommit, this);
    return true;
}

int Collector::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* collector = static_cast<Collector*>(self);
    if (pages >= kCheckpointPages) collector->checkpointer_->request();
    return SQLITE_OK;
}

Collector::Collector() = default;
Collector::~Collector() = default;

// In one transaction, so a file is either still version 0 or fully version 1.
bool Collector::setUpSchema() {
    SqliteStatement version(db_.handle(), "PRAGMA user_version");
    if (version.step() != SQLITE_ROW) return false;
    const std::int64_t found = version.columnInt64(0);
    version = SqliteStatement();
    if (found >= kSchemaVersion) return true;
    SqliteStatement oldEvents(
        db_.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'events'");
    const int rc = oldEvents.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
    const bool migrate = rc == SQLITE_ROW;
    oldEvents = SqliteStatement();
    bool ok = db_.exec("BEGIN IMMEDIATE") == SQLITE_OK;
    if (!ok) return false;
    if (migrate)
        for (const char* sql : kMigrationFromVersion0) ok = ok && db_.exec(sql) == SQLITE_OK;
    ok = ok && db_.exec(kEventsTable) == SQLITE_OK;
    for (const char* sql : kSchema) ok = ok && db_.exec(sql) == SQLITE_OK;
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    ok = ok && db_.exec(setVersion.c_str()) == SQLITE_OK && db_.exec("COMMIT") == SQLITE_OK;
    if (!ok) db_.exec("ROLLBACK");
    return ok;
}

std::optional<size_t> Collector::store(const CollectBatch& batch, std::string* error) {
    std::lock_guard lock(mutex_);
    const std::string now = utcNow();
    if (db_.exec("BEGIN IMMEDIATE") != SQLITE_OK) {
        *error = failure("BEGIN");
        return std::nullopt;
    }
    bool ok = true;
    size_t stored = 0;
    const std::int64_t receivedMs = nowMs();
    SqliteSession& facts = *facts_;
    if (!batch.events.empty()) {
        // One insert an event, prepared once: a statement of all the batch's rows could only
        // name the new ones through RETURNING, which cost a third of its time.
        BatchFacts newFacts(facts, batch.device, receivedMs);
        for (size_t i = 0; ok && i < batch.events.size(); ++i) {
            const CollectedEvent& event = batch.events[i];
            insertEvent_.bind(1, std::string_view(event.id));
            insertEvent_.bind(2, event.seq);
            insertEvent_.bind(3, std::string_view(event.name));
            insertEvent_.bind(4, std::string_view(event.paramsJson));
            insertEvent_.bind(5, std::string_view(now));
            insertEvent_.bind(6, std::string_view(batch.device));
            insertEvent_.bind(7, eventTimeMs(event, receivedMs));
            insertEvent_.bind(8, std::string_view(event.session));
            ok = insertEvent_.run() == SQLITE_DONE;
            // Facts only for events stored now, in the batch's order, so a retried batch counts
            // once.
            if (ok && sqlite3_changes(db_.handle()) == 1) {
                ++stored;
                ok = newFacts.add(event, error);
            }
        }
        ok = ok && newFacts.write(error);
    }
    SqliteStatement upsertProperty(
        db_.handle(),
        "INSERT INTO user_properties(name, value, updated_at) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(name) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at");
    ok = ok && upsertProperty.valid();
    for (size_t i = 0; ok && i < batch.userProperties.size(); ++i) {
        upsertProperty.bind(1, std::string_view(batch.userProperties[i].first));
        upsertProperty.bind(2, std::string_view(batch.userProperties[i].second));
        upsertProperty.bind(3, std::string_view(now));
        ok = upsertProperty.run() == SQLITE_DONE;
    }
    ok = ok && recordUserProperties(facts, batch.device, batch.userProperties, receivedMs, error);
    if (ok && db_.exec("COMMIT") == SQLITE_OK) return stored;
    if (error->empty()) *error = failure("storing the batch");
    db_.exec("ROLLBACK");
    return std::nullopt;
}

EventPage Collector::events(std::int64_t after, size_t limit) {
    std::lock_guard lock(mutex_);
    EventPage page;
    SqliteStatement rows(db_.handle(),
                         "SELECT arrival, id, seq, name, params_json FROM events "
                         "WHERE arrival > ?1 ORDER BY arrival LIMIT ?2");
    rows.bind(1, after);
    rows.bind(2, static_cast<std::int64_t>(limit) + 1);
    size_t paramBytes = 0;
    while (rows.step() == SQLITE_ROW) {
        if (page.events.size() == limit || paramBytes > CollectLimits::kPageParamBytes) {
            page.nextCursor = after;
            break;
        }
        const std::string paramsText = rows.columnText(4);
        paramBytes += paramsText.size();
        std::string reason;
        auto params =
            engine::parseJsonText<nlohmann::json>(paramsText, kStoredParamsMaxDepth, &reason);
        page.events.push_back({{"id", rows.columnText(1)},
                               {"seq", rows.columnInt64(2)},
                               {"name", rows.columnText(3)},
                               {"params", params ? std::move(*params) : nlohmann::json::array()}});
        after = rows.columnInt64(0);
    }
    return page;
}

nlohmann::json Collector::userProperties() {
    std::lock_guard lock(mutex_);
    nlohmann::json object = nlohmann::json::object();
    SqliteStatement rows(db_.handle(), "SELECT name, value FROM user_properties ORDER BY name");
    while (rows.step() == SQLITE_ROW) object[rows.columnText(0)] = rows.columnText(1);
    return object;
}

bool Collector::read(const std::function<bool(SqlSession&, std::string*)>& read,
                     std::string* error) {
    std::lock_guard lock(mutex_);
    SqliteSession session(db_.handle());
    return read(session, error);
}

namespace {

// The routes' state: the store and the bound on parsed batches in memory at once.
struct CollectRoutes {
    explicit CollectRoutes(EventStore& s) : store(s) {}

    // The answer to a POST /collect body, with *status set unless it is 200.
    nlohmann::json collect(std::string_view body, int* status) {
        std::string error;
        std::optional<size_t> acknowledged;
        std::optional<size_t> stored;
        {
            // The slot bounds how many parsed batches are in memory at once; each goes within it.
            ParseSlot slot(parsing);
            const auto batch = parseCollectBatch(body, &error);
            if (batch) {
                acknowledged = batch->events.size();
                stored = store.store(*batch, &error);
            }
        }
        if (!acknowledged) {
            *status = body.size() > CollectLimits::kBodyBytes ? 413 : 400;
            return nlohmann::json{{"error", error}};
        }
        if (!stored) {
            *status = 500;
            return nlohmann::json{{"error", error}};
        }
        return nlohmann::json{{"acknowledged", *acknowledged}, {"stored", *stored}};
    }

    EventStore& store;
    std::counting_semaphore<CollectLimits::kParsedAtOnce> parsing{CollectLimits::kParsedAtOnce};
};

}  // namespace

void mountCollectorRoutes(httplib::Server& server, EventStore& store) {
    constexpr const char* kJson = "application/json";
    // A reason may quote the bytes that broke the parse, which need not be UTF-8.
    const auto dump = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    auto routes = std::make_shared<CollectRoutes>(store);
    server.Post("/collect",
                [routes, dump](const httplib::Request& request, httplib::Response& response) {
                    int status = 200;
                    const auto answer = routes->collect(request.body, &status);
                    response.status = status;
                    response.set_content(dump(answer), kJson);
                });
    server.Get("/collect/events", [routes, dump](const httplib::Request& request,
                                                 httplib::Response& response) {
        std::int64_t after = 0;
        std::int64_t limit = CollectLimits::kPageEvents;
        if (!readNumber(request, "after", INT64_MAX, &after) ||
            !readNumber(request, "limit", CollectLimits::kPageEvents, &limit) || limit == 0) {
            response.status = 400;
            response.set_content(dump({{"error", "after must be a cursor and limit 1 to " +
                                                     std::to_string(CollectLimits::kPageEvents)}}),
                                 kJson);
            return;
        }
        EventPage page = routes->store.events(after, static_cast<size_t>(limit));
        if (page.nextCursor) response.set_header("Next-Cursor", std::to_string(*page.nextCursor));
        response.set_content(dump(page.events), kJson);
    });
    server.Get("/collect/user-properties",
               [routes, dump](const httplib::Request&, httplib::Response& response) {
                   response.set_content(dump(routes->store.userProperties()), kJson);
               });
}

std::unique_ptr<Collector> mountCollector(httplib::Server& server,
                                          const std::filesystem::path& database,
                                          std::string* error) {
    auto collector = std::make_unique<Collector>();
    if (!collector->open(database, error)) return nullptr;
    mountCollectorRoutes(server, *collector);
    return collector;
}

}  // namespace backend
