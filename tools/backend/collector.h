#pragma once
// The analytics collector of the reference backend: what the game's analytics client sends,
// stored in an SQLite database of its own.
//   POST /collect                 {"device", "events": [{"id", "seq", "name", "time", "session",
//                                 "params"}], "userProperties": {name: value}} (device, time
//                                 and session optional); stored in one transaction, an id already
//                                 stored is skipped; answers {"acknowledged": n, "stored": new}
//   GET  /collect/events          [{"id", "seq", "name", "params": [[name, value], ...]}, ...]
//                                 in the order they first arrived, which is the game's order;
//                                 one page of ?limit=N (at most and by default kPageEvents) after
//                                 ?after=CURSOR, the next page's cursor in a Next-Cursor header
//   GET  /collect/user-properties {name: value}
// Request bodies are capped in size and checked against the analytics limits before anything
// is stored; a body that breaks one is refused whole with 400 and the reason.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/sqlite_connection.h"
#include "engine/prefs/sqlite_statement.h"
#include "tools/backend/event_store.h"

namespace engine {
class WalCheckpointer;
}

namespace backend {

class SqliteSession;

// One of an event's parameters, as the body held it.
struct CollectedParam {
    std::string name;
    nlohmann::json value;  // text, integer, double or null
    bool operator==(const CollectedParam&) const = default;
};

struct CollectedEvent {
    std::string id;
    std::int64_t seq = 0;
    std::string name;
    std::vector<CollectedParam> params;  // in the body's order
    std::string paramsJson;              // what is stored: the params' text as the body held it
    std::int64_t timeMs = 0;  // the device's clock at logging, ms since 1970 UTC; 0: not sent
    std::string session;      // the run of the game that logged it; empty: not sent
};

struct CollectBatch {
    std::string device;  // empty: a batch of the older form, which named no device
    std::vector<CollectedEvent> events;
    std::vector<std::pair<std::string, std::string>> userProperties;
};

struct CollectLimits {
    static constexpr size_t kBodyBytes = size_t{2} << 20;
    static constexpr size_t kEvents = 1000;
    static constexpr size_t kIdBytes = 64;
    static constexpr size_t kProperties = 100;
    static constexpr size_t kPageEvents = 10'000;
    // A page also ends once its parameters' text passes this.
    static constexpr size_t kPageParamBytes = size_t{8} << 20;
    // Batches parsed at once: each parse holds the batch's events until they are stored, which
    // is one at a time anyway.
    static constexpr std::ptrdiff_t kParsedAtOnce = 2;
};

struct EventPage {
    nlohmann::json events = nlohmann::json::array();
    std::optional<std::int64_t> nextCursor;  // nothing on the last page
};

// The batch in a request body, or nothing with *error set (collect_batch_parser.cpp).
std::optional<CollectBatch> parseCollectBatch(std::string_view body, std::string* error);

// The embedded store: one SQLite file; made by mountCollector() or openEventStore().
class Collector : public EventStore {
public:
    Collector();
    ~Collector() override;
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    bool open(const std::filesystem::path& database, std::string* error);

    std::optional<size_t> store(const CollectBatch& batch, std::string* error) override;
    EventPage events(std::int64_t after, size_t limit) override;
    nlohmann::json userProperties() override;
    bool read(const std::function<bool(SqlSession&, std::string*)>& read,
              std::string* error) override;

private:
    bool setUpSchema();
    static int onWalCommit(void* self, sqlite3*, const char*, int pages);
    // The log is copied back once it holds this many pages (about a megabyte).
    static constexpr int kCheckpointPages = 256;
    std::string failure(const char* what) const;

    std::mutex mutex_;  // the server answers on several threads; SQLite is used by one at a time
    engine::SqliteConnection db_;
    engine::SqliteStatement insertEvent_;  // goes before db_
    // The fact tables' statements, kept prepared from one batch to the next; goes before db_.
    std::unique_ptr<SqliteSession> facts_;
    std::unique_ptr<engine::WalCheckpointer> checkpointer_;
};

// The three routes over any store; it must outlive the server's handling of requests. Batches
// parsed at once are bounded (CollectLimits::kParsedAtOnce).
void mountCollectorRoutes(httplib::Server& server, EventStore& store);

// Opens (or creates) the database and mounts the three routes on `server`. The collector must
// outlive the server's handling of requests. Nothing, with *error set, when the database
// cannot be opened.
std::unique_ptr<Collector> mountCollector(httplib::Server& server,
                                          const std::filesystem::path& database,
                                          std::string* error);

}  // namespace backend
