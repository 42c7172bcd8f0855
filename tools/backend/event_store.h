#pragma once
// Where the collector keeps what the game sends: SQLite embedded (collector.h), or PostgreSQL
// shared by any number of collector processes (pg_event_store.h). Both store a batch exactly
// once by event id, keep the fact tables the dashboard reads (dashboard_facts.h) in the same
// transaction, and answer the dashboard's queries.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tools/backend/sql_session.h"

namespace backend {

struct CollectBatch;
struct EventPage;

class EventStore {
public:
    virtual ~EventStore() = default;
    // The number of events new to the store, or nothing with *error set.
    virtual std::optional<size_t> store(const CollectBatch& batch, std::string* error) = 0;
    // [{"id", "seq", "name", "params"}, ...] in the order they first arrived: at most `limit`
    // of them after the cursor `after` (0: from the first), with the next page's cursor.
    virtual EventPage events(std::int64_t after, size_t limit) = 0;
    // {name: value}: the latest value of each, over every device.
    virtual nlohmann::json userProperties() = 0;
    // Runs `read` on a session that only reads; false with *error set when none can be had.
    virtual bool read(const std::function<bool(SqlSession&, std::string*)>& read,
                      std::string* error) = 0;
};

// True for a PostgreSQL connection URI (postgresql://... or postgres://...).
bool isPostgresUri(const std::string& database);

// The store a --db names: a PostgreSQL URI, or else an SQLite file (created when missing).
// Nothing, with *error set, when it cannot be opened or set up.
std::unique_ptr<EventStore> openEventStore(const std::string& database, std::string* error);

}  // namespace backend
