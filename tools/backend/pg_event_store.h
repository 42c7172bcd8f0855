#pragma once
// The collector's store in PostgreSQL (`hog-backend --db postgresql://...`), which any number of
// collector processes share. The backend creates and migrates the schema itself (under an
// advisory lock, so processes starting together do not race). Events are partitioned by the
// UTC day of their own time (events_YYYYMMDD, made on first use); event_ids(id) holds every id
// stored, so an event sent again, to any process, on any day's partition, is stored once: the
// id's insert waits for a concurrent transaction holding the same id and then skips it.
// Deadlocks between processes writing the same fact rows are retried here.
#include <libpq-fe.h>

#include <memory>
#include <mutex>
#include <set>

#include "tools/backend/collector.h"
#include "tools/backend/event_store.h"
#include "tools/backend/pg_session.h"

namespace backend {

class PgEventStore : public EventStore {
public:
    static constexpr int kSchemaVersion = 1;

    ~PgEventStore() override;
    bool open(const std::string& uri, std::string* error);

    std::optional<size_t> store(const CollectBatch& batch, std::string* error) override;
    // Pages by arrival number; a page read while other processes commit may pass over an
    // event whose number was drawn before and committed after, which a later read shows.
    EventPage events(std::int64_t after, size_t limit) override;
    nlohmann::json userProperties() override;
    bool read(const std::function<bool(SqlSession&, std::string*)>& read,
              std::string* error) override;

private:
    bool migrate(std::string* error);
    bool ensurePartition(std::int64_t day, std::string* error);
    std::optional<size_t> storeOnce(const CollectBatch& batch, std::int64_t receivedMs,
                                    std::string* error);
    // A connection that answers, reconnecting once after it was lost.
    bool connected(std::string* error);

    std::mutex mutex_;  // one connection per process, used by one request at a time
    PGconn* connection_ = nullptr;
    std::unique_ptr<PgSession> session_;
    std::set<std::int64_t> partitions_;
};

}  // namespace backend
