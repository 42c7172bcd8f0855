#pragma once
// The analytics client's durable outbox: one SQLite file in the data folder holding the events
// not yet acknowledged by the collector, in the order they were logged, and the user properties
// set since they were last acknowledged. Every event is committed in a transaction of its own
// (WAL, synchronous=NORMAL: it survives the process being killed); a worker thread copies the
// log back into the file, so commits never wait for a checkpoint. Past the cap the oldest
// events are dropped, counted and logged. A damaged file is logged and moved aside (see
// engine/prefs/damaged_file.h) and a fresh one takes its place; a file that cannot be opened at
// all leaves an outbox in memory for this run. Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_connection.h"
#include "engine/prefs/sqlite_statement.h"

namespace engine {

class WalCheckpointer;

class AnalyticsOutbox {
public:
    static constexpr const char* kFileName = "analytics-outbox.sqlite";

    struct Cap {
        size_t events = 10'000;
        size_t bytes = size_t{5} << 20;  // of ids, names and parameter texts
    };
    // When and in which run of the game an event was logged.
    struct Stamp {
        std::int64_t loggedAtMs = 0;  // the device's UTC clock; 0: unknown
        std::string session;          // the run's id; empty: unknown
    };
    struct Event {
        std::int64_t seq = 0;  // rises with every event logged into this file, for its life
        std::string id;
        std::string name;
        std::string paramsJson;
        Stamp stamp;
    };
    struct Property {
        std::string name;
        std::string value;
        std::int64_t revision = 0;  // rises with every change, so an acknowledgement of an
                                    // older value leaves a newer one pending
    };

    // An empty path keeps the outbox in memory.
    AnalyticsOutbox(const std::filesystem::path& file, Cap cap);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // False when it could not be stored (logged); the event is lost then, as it would be
    // without a disk.
    bool append(const std::string& id, const std::string& name, const std::string& paramsJson,
                const Stamp& stamp);
    bool setProperty(const std::string& name, const std::string& value);

    // The oldest events, at most maxEvents of them and about maxBytes (always at least one).
    std::vector<Event> oldest(size_t maxEvents, size_t maxBytes);
    std::vector<Property> pendingProperties();
    // Deletes the events up to throughSeq and the properties still at the revision sent.
    bool acknowledge(std::int64_t throughSeq, const std::vector<Property>& properties);

    // Whether the event was appended by this object (rather than read from an earlier run's
    // file, which may have been changed outside the game).
    bool appendedHere(const Event& event) const { return event.seq >= firstSeqAppendedHere_; }

    size_t count() const { return count_; }
    size_t bytes() const { return bytes_; }
    std::uint64_t dropped() const { return dropped_; }
    bool inMemory() const { return inMemory_; }

private:
    // SQLITE_OK, or the error with the transaction rolled back and the totals read again.
    int inTransaction(const std::function<int()>& work);
    // Runs a write; a damaged file is moved aside and the write tried once more on a fresh one.
    bool write(const std::string& what, const std::function<int()>& work);
    void open();
    // SQLITE_OK or the error, with *reason set.
    int openAt(const std::string& name, std::string* reason);
    int setUpSchema();
    int prepare();
    int readTotals();
    int removeEventsThrough(std::int64_t throughSeq);
    void closeDatabase();
    static int onWalCommit(void* self, sqlite3*, const char*, int pages);
    int insertEvent(const std::string& id, const std::string& name, const std::string& params,
                    const Stamp& stamp);
    int dropOldest();
    void logDrops(std::uint64_t before) const;
    void setAsideAndReopen(const std::string& reason);
    void openInMemory(const std::string& reason);

    std::filesystem::path file_;
    Cap cap_;
    SqliteConnection db_;
    SqliteStatement begin_, commit_, rollback_, insert_, dropOldest_, oldest_, upsertProperty_,
        properties_, ackEvents_, ackProperty_, noteRemoved_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    bool inMemory_ = false;
    size_t count_ = 0;
    size_t bytes_ = 0;
    std::uint64_t dropped_ = 0;
    std::int64_t nextRevision_ = 1;
    std::int64_t nextSeq_ = 1;
    std::int64_t firstSeqAppendedHere_ = 1;
    // The value each property was last set to in this run, so that setting it again writes nothing.
    std::map<std::string, std::string, std::less<>> lastSet_;
};

}  // namespace engine
