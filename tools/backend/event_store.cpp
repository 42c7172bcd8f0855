/*
 * Chooses the store by the form of the database text: a PostgreSQL URI opens a PgEventStore,
 * anything else goes to Collector as an SQLite file.
 */
#include "tools/backend/event_store.h"

#include "tools/backend/collector.h"
#include "tools/backend/pg_event_store.h"

namespace backend {

bool isPostgresUri(const std::string& database) {
    // The match is case-sensitive and needs the whole prefix, slashes included.
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<EventStore> openEventStore(const std::string& database, std::string* error) {
    if (isPostgresUri(database)) {
        auto store = std::make_unique<PgEventStore>();
        if (!store->open(database, error)) return nullptr;
        return store;
    }
    auto store = std::make_unique<Collector>();
    if (!store->open(database, error)) return nullptr;
    return store;
}

}  // namespace backend
