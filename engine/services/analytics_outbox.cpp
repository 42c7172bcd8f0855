#include "engine/services/analytics_outbox.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/prefs/damaged_file.h"
#include "engine/prefs/wal_checkpointer.h"

namespace engine {
namespace {

constexpr int kBusyTimeoutMs = 20;
// Drops past the cap are logged at the first and then at every this many.
constexpr std::uint64_t kDropLogInterval = 1000;

// The log grows by a page or two per event; past this many pages the worker copies it back.
constexpr int kCheckpointPages = 256;

// Version 1: events keyed by seq alone (the rowid), with the highest seq ever removed kept in
// removed_through, so that numbering goes on rising after the outbox empties. Version 0 files
// numbered events with AUTOINCREMENT and kept a unique index on the id; both cost each commit.
constexpr int kSchemaVersion = 1;
// Lacks the time and session columns: addEventColumns adds them to new and migrated tables alike.
constexpr const char* kEventsTable =
    "CREATE TABLE IF NOT EXISTS events(seq INTEGER PRIMARY KEY, id TEXT NOT NULL, "
    "name TEXT NOT NULL, params_json TEXT NOT NULL, bytes INTEGER NOT NULL)";
// The last statement gives removed_through its single row; without one the later UPDATEs would
// change nothing.
constexpr const char* kSchema[] = {
    ("CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL, "
     "revision INTEGER NOT NULL)"),
    "CREATE TABLE IF NOT EXISTS removed_through(seq INTEGER NOT NULL)",
    "INSERT INTO removed_through(seq) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM removed_through)",
};
// A version 0 file keeps its events and their numbers; the next number follows the last one
// AUTOINCREMENT handed out, even when those events are gone.
constexpr const char* kMigrationFromVersion0[] = {
    ("CREATE TABLE events_v1(seq INTEGER PRIMARY KEY, id TEXT NOT NULL, name TEXT NOT NULL, "
     "params_json TEXT NOT NULL, bytes INTEGER NOT NULL)"),
    "INSERT INTO events_v1 SELECT seq, id, name, params_json, bytes FROM events ORDER BY seq",
    ("UPDATE removed_through SET seq = MAX(seq, COALESCE((SELECT seq FROM sqlite_sequence "
     "WHERE name = 'events'), 0))"),
    "DROP TABLE events",
    "ALTER TABLE events_v1 RENAME TO events",
};

// Every version's events gain the time and session columns when they lack them; rows of files
// written before events carried them read as time 0 (unknown) and no session.
int addEventColumns(SqliteConnection& db) {
    for (const char* column :
         {"logged_ms INTEGER NOT NULL DEFAULT 0", "session TEXT NOT NULL DEFAULT ''"}) {
        const std::string name(column, std::string_view(column).find(' '));
        // Preparing fails when the column is missing, so validity alone answers and nothing is
        // stepped.
        SqliteStatement probe(db.handle(), "SELECT " + name + " FROM events LIMIT 0");
        if (probe.valid()) continue;
        // Each ALTER commits by itself; if the process ends between the two, the next open probes
        // again and adds the one still missing.
        if (const int rc =
                db.exec(("ALTER TABLE events ADD COLUMN " + std::string(column)).c_str());
            rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

std::string sqliteReason(const SqliteConnection& db, int rc) {
    return db ? db.errorMessage() : sqlite3_errstr(rc);
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& file, Cap cap)
    : file_(file), cap_(cap) {
    open();
}

AnalyticsOutbox::~AnalyticsOutbox() {
    closeDatabase();
}

void AnalyticsOutbox::open() {
    if (file_.empty()) {
        openInMemory("");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string reason;
    const int rc = openAt(file_.string(), &reason);
    if (rc == SQLITE_OK) return;
    // Only codes that isDamageCode accepts move the file; for any other the file stays in place
    // and this run uses memory.
    if (isDamageCode(rc)) {
        setAsideAndReopen(reason);
        return;
    }
    openInMemory(reason);
}

int AnalyticsOutbox::openAt(const std::string& name, std::string* reason) {
    int rc = db_.open(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (rc != SQLITE_OK) {
        *reason = std::string("cannot be opened: ") + sqlite3_errstr(rc);
        return rc;
    }
    sqlite3_busy_timeout(db_.handle(), kBusyTimeoutMs);
    {
        // The full check, which also finds an index that disagrees with its table.
        SqliteStatement check(db_.handle(), "PRAGMA integrity_check(1)");
        rc = check.valid() ? check.step() : check.prepareResult();
        if (rc != SQLITE_ROW) {
            *reason = "cannot be checked: " + sqliteReason(db_, rc);
            db_.close();
            return rc;
        }
        if (const std::string verdict = check.columnText(0); verdict != "ok") {
            *reason = "fails its integrity check: " + verdict;
            db_.close();
            return SQLITE_CORRUPT;
        }
    }
    // Checkpoints run on a worker (see wal_checkpointer.h), never inside an event's commit.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0"}) {
        if ((rc = db_.exec(sql)) != SQLITE_OK) break;
    }
    // The order matters: the migration rebuilds events without the added columns, so they come
    // after it, and insert_ and oldest_ name those columns, so they can be prepared only then.
    if (rc == SQLITE_OK) rc = setUpSchema();
    if (rc == SQLITE_OK) rc = addEventColumns(db_);
    if (rc == SQLITE_OK) rc = prepare();
    if (rc == SQLITE_OK) rc = readTotals();
    // If the file's highest number is 41, nextSeq_ is 42 and appendedHere holds from 42 on.
    firstSeqAppendedHere_ = nextSeq_;
    if (rc != SQLITE_OK) {
        *reason = "cannot be set up: " + sqliteReason(db_, rc);
        closeDatabase();
        return rc;
    }
    if (name != ":memory:") {
        checkpointer_ = std::make_unique<WalCheckpointer>(name);
        sqlite3_wal_hook(db_.handle(), &AnalyticsOutbox::onWalCommit, this);
    }
    return rc;
}

// SQLite calls this after a commit with the number of pages now in the log. It only asks the
// worker for a checkpoint; a return other than SQLITE_OK would make the committing statement
// report an error.
int AnalyticsOutbox::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* outbox = static_cast<AnalyticsOutbox*>(self);
    if (pages >= kCheckpointPages && outbox->checkpointer_) outbox->checkpointer_->request();
    return SQLITE_OK;
}

void AnalyticsOutbox::closeDatabase() {
    // The worker goes first, before the file is closed and perhaps moved by setAsideAndReopen.
    checkpointer_.reset();
    // SQLite does not fully close a connection that still has prepared statements. A new statement
    // member belongs in this list and in the one in prepare.
    for (SqliteStatement* statement :
         {&begin_, &commit_, &rollback_, &insert_, &dropOldest_, &oldest_, &upsertProperty_,
          &properties_, &ackEvents_, &ackProperty_, &noteRemoved_})
        *statement = SqliteStatement();
    db_.close();
}

// In one transaction, so a file is either still version 0 or fully version 1.
int AnalyticsOutbox::setUpSchema() {
    SqliteStatement version(db_.handle(), "PRAGMA user_version");
    int rc = version.valid() ? version.step() : version.prepareResult();
    if (rc != SQLITE_ROW) return rc;
    const std::int64_t found = version.columnInt64(0);
    version = SqliteStatement();
    if (found >= kSchemaVersion) return SQLITE_OK;
    // A new file also has user_version 0, so the events table tells it from a version 0 file.
    SqliteStatement oldEvents(
        db_.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'events'");
    rc = oldEvents.valid() ? oldEvents.step() : oldEvents.prepareResult();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    const bool migrate = rc == SQLITE_ROW;
    // Released first, because SQLite refuses to drop a table while a read on the same connection
    // is unfinished.
    oldEvents = SqliteStatement();
    if ((rc = db_.exec("BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
    if (!migrate) rc = db_.exec(kEventsTable);
    for (const char* sql : kSchema)
        if (rc == SQLITE_OK) rc = db_.exec(sql);
    // The last AUTOINCREMENT number is read before DROP TABLE, which deletes it: with events 7 and
    // 8 left and 12 handed out, removed_through becomes 12 and numbering goes on at 13.
    if (migrate)
        for (const char* sql : kMigrationFromVersion0)
            if (rc == SQLITE_OK) rc = db_.exec(sql);
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (rc == SQLITE_OK) rc = db_.exec(setVersion.c_str());
    if (rc == SQLITE_OK) rc = db_.exec("COMMIT");
    if (rc != SQLITE_OK) db_.exec("ROLLBACK");
    return rc;
}

int AnalyticsOutbox::prepare() {
    sqlite3* db = db_.handle();
    // IMMEDIATE takes the write lock at the start, so a busy database fails here and not halfway
    // through the work.
    begin_ = SqliteStatement(db, "BEGIN IMMEDIATE");
    commit_ = SqliteStatement(db, "COMMIT");
    rollback_ = SqliteStatement(db, "ROLLBACK");
    insert_ = SqliteStatement(db,
                              "INSERT INTO events(seq, id, name, params_json, bytes, logged_ms, "
                              "session) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    dropOldest_ = SqliteStatement(
        db, "DELETE FROM events WHERE seq = (SELECT MIN(seq) FROM events) RETURNING bytes");
    oldest_ =
        SqliteStatement(db,
                        "SELECT seq, id, name, params_json, bytes, logged_ms, session FROM events "
                        "ORDER BY seq LIMIT ?1");
    upsertProperty_ = SqliteStatement(
        db,
        "INSERT INTO user_properties(name, value, revision) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(name) DO UPDATE SET value = excluded.value, revision = excluded.revision");
    properties_ =
        SqliteStatement(db, "SELECT name, value, revision FROM user_properties ORDER BY name");
    ackEvents_ = SqliteStatement(db, "DELETE FROM events WHERE seq <= ?1 RETURNING bytes");
    // The two-argument MAX keeps the mark from going back when a lower number is acknowledged
    // later.
    noteRemoved_ = SqliteStatement(db, "UPDATE removed_through SET seq = MAX(seq, ?1)");
    ackProperty_ =
        SqliteStatement(db, "DELETE FROM user_properties WHERE name = ?1 AND revision = ?2");
    for (const SqliteStatement* statement :
         {&begin_, &commit_, &rollback_, &insert_, &dropOldest_, &oldest_, &upsertProperty_,
          &properties_, &ackEvents_, &ackProperty_, &noteRemoved_})
        if (!statement->valid()) return statement->prepareResult();
    return SQLITE_OK;
}

int AnalyticsOutbox::readTotals() {
    // Without GROUP BY the aggregates give one row even for an empty table, and COALESCE turns
    // their NULLs into 0. The next number follows the larger of the highest stored seq and the
    // removed mark: events 5 to 7 with mark 4 give 8, and so does an empty table with mark 7.
    SqliteStatement totals(
        db_.handle(),
        "SELECT COUNT(*), COALESCE(SUM(bytes), 0), "
        "(SELECT COALESCE(MAX(revision), 0) FROM user_properties), "
        "MAX(COALESCE(MAX(seq), 0), (SELECT COALESCE(MAX(seq), 0) FROM removed_through)) "
        "FROM events");
    const int rc = totals.valid() ? totals.step() : totals.prepareResult();
    if (rc != SQLITE_ROW) return rc;
    count_ = static_cast<size_t>(totals.columnInt64(0));
    bytes_ = static_cast<size_t>(totals.columnInt64(1));
    nextRevision_ = totals.columnInt64(2) + 1;
    nextSeq_ = totals.columnInt64(3) + 1;
    return SQLITE_OK;
}

void AnalyticsOutbox::setAsideAndReopen(const std::string& reason) {
    closeDatabase();
    std::string moveError;
    const auto aside = moveAsideDamaged(file_, &moveError);
    if (!aside) {
        openInMemory(reason + "; it cannot be moved aside (" + moveError + ")");
        return;
    }
    Log::error("Analytics outbox " + file_.string() + " " + reason + "; moved aside to " +
               aside->string() + ", its events are not sent");
    std::string freshReason;
    if (openAt(file_.string(), &freshReason) != SQLITE_OK) openInMemory(freshReason);
}

void AnalyticsOutbox::openInMemory(const std::string& reason) {
    if (!reason.empty())
        Log::error("Analytics outbox " + file_.string() + " " + reason +
                   "; this run's events are kept in memory only");
    // Stays set for the object's life; write checks it so that file_ is not moved aside for an
    // error in memory.
    inMemory_ = true;
    std::string memoryReason;
    if (openAt(":memory:", &memoryReason) != SQLITE_OK)
        Log::error("Analytics outbox in memory " + memoryReason + "; no event can be kept");
}

int AnalyticsOutbox::inTransaction(const std::function<int()>& work) {
    if (!db_) return SQLITE_MISUSE;
    int rc = begin_.run();
    if (rc == SQLITE_DONE) rc = work();
    if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = commit_.run();
    if (rc == SQLITE_DONE) return SQLITE_OK;
    rollback_.run();
    // The work may already have changed the counters for rows that the rollback took away.
    readTotals();
    return rc;
}

bool AnalyticsOutbox::write(const std::string& what, const std::function<int()>& work) {
    int rc = inTransaction(work);
    if (rc != SQLITE_OK && isDamageCode(rc) && !inMemory_) {
        // The work runs again on newly prepared statements, so it must bind everything anew and
        // read nextSeq_ and nextRevision_ at that moment, not capture them beforehand.
        setAsideAndReopen("was damaged while writing " + what + " (" + sqliteReason(db_, rc) + ")");
        rc = inTransaction(work);
    }
    if (rc != SQLITE_OK) {
        Log::error("Analytics outbox cannot store " + what + ": " + sqliteReason(db_, rc));
        return false;
    }
    return true;
}

int AnalyticsOutbox::insertEvent(const std::string& id, const std::string& name,
                                 const std::string& params, const Stamp& stamp) {
    // The size the cap counts, without the session; it is stored so that removal subtracts the
    // same amount.
    const size_t size = id.size() + name.size() + params.size();
    // Numbered here and not by SQLite, which would start again at 1 once the table is empty.
    insert_.bind(1, nextSeq_);
    insert_.bind(2, std::string_view(id));
    insert_.bind(3, std::string_view(name));
    insert_.bind(4, std::string_view(params));
    insert_.bind(5, static_cast<std::int64_t>(size));
    insert_.bind(6, stamp.loggedAtMs);
    insert_.bind(7, std::string_view(stamp.session));
    const int rc = insert_.run();
    if (rc != SQLITE_DONE) return rc;
    ++nextSeq_;
    ++count_;
    bytes_ += size;
    return SQLITE_OK;
}

int AnalyticsOutbox::dropOldest() {
    const int rc = dropOldest_.step();
    if (rc != SQLITE_ROW) {
        dropOldest_.reset();
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;  // counted events that are not there
    }
    const auto size = static_cast<size_t>(dropOldest_.columnInt64(0));
    dropOldest_.run();
    --count_;
    bytes_ -= std::min(bytes_, size);
    ++dropped_;
    return SQLITE_OK;
}

bool AnalyticsOutbox::append(const std::string& id, const std::string& name,
                             const std::string& paramsJson, const Stamp& stamp) {
    const std::uint64_t droppedBefore = dropped_;
    const bool stored = write("event '" + name + "'", [&] {
        int rc = insertEvent(id, name, paramsJson, stamp);
        // The new event counts too: with a cap of 10000 events, the 10001st drops one. The test
        // for count_ > 1 spares the newest even if it alone exceeds the byte cap; that also keeps
        // MAX(seq) intact, so drops need no entry in removed_through.
        while (rc == SQLITE_OK && count_ > 1 && (count_ > cap_.events || bytes_ > cap_.bytes))
            rc = dropOldest();
        return rc;
    });
    // The rollback undid the drops, and readTotals cannot restore dropped_ because it is not
    // stored.
    if (!stored) dropped_ = droppedBefore;
    logDrops(droppedBefore);
    return stored;
}

void AnalyticsOutbox::logDrops(std::uint64_t before) const {
    // One append can drop several events, so each number passed is tested: from 998 to 1002 the
    // loop logs at 1000 and stops.
    for (std::uint64_t n = before + 1; n <= dropped_; ++n) {
        if (n == 1 || n % kDropLogInterval == 0) {
            Log::warning("Analytics outbox is full (" + std::to_string(cap_.events) +
                         " events or " + std::to_string(cap_.bytes) +
                         " bytes): the oldest events are dropped, " + std::to_string(n) +
                         " so far");
            return;
        }
    }
}

bool AnalyticsOutbox::setProperty(const std::string& name, const std::string& value) {
    // lastSet_ is empty at the start of a run, so the first set writes even a value the file
    // already has.
    if (auto known = lastSet_.find(name); known != lastSet_.end() && known->second == value)
        return true;
    const bool stored = write("user property '" + name + "'", [&] {
        upsertProperty_.bind(1, std::string_view(name));
        upsertProperty_.bind(2, std::string_view(value));
        upsertProperty_.bind(3, nextRevision_);
        const int rc = upsertProperty_.run();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
    if (stored) {
        ++nextRevision_;
        lastSet_[name] = value;
    }
    return stored;
}

// The totals follow the rows removed, so an acknowledgement costs the batch, not the queue.
// A failed transaction reads the totals again (see inTransaction).
int AnalyticsOutbox::removeEventsThrough(std::int64_t throughSeq) {
    ackEvents_.bind(1, throughSeq);
    int rc;
    while ((rc = ackEvents_.step()) == SQLITE_ROW) {
        const auto size = static_cast<size_t>(ackEvents_.columnInt64(0));
        count_ -= std::min<size_t>(count_, 1);
        bytes_ -= std::min(bytes_, size);
    }
    ackEvents_.reset();
    if (rc != SQLITE_DONE) return rc;
    // Noted for the time when no rows are left: after events 1 to 5 are acknowledged through 5,
    // the next run starts at 6.
    noteRemoved_.bind(1, throughSeq);
    return noteRemoved_.run();
}

std::vector<AnalyticsOutbox::Event> AnalyticsOutbox::oldest(size_t maxEvents, size_t maxBytes) {
    std::vector<Event> events;
    if (!db_ || maxEvents == 0) return events;
    oldest_.bind(1, static_cast<std::int64_t>(maxEvents));
    size_t bytes = 0;
    while (oldest_.step() == SQLITE_ROW) {
        const auto size = static_cast<size_t>(oldest_.columnInt64(4));
        // With maxBytes 100, rows of 60 and 50 give one event, and a first row of 200 is still
        // returned; otherwise it would block the queue.
        if (!events.empty() && bytes + size > maxBytes) break;
        bytes += size;
        events.push_back({oldest_.columnInt64(0),
                          oldest_.columnText(1),
                          oldest_.columnText(2),
                          oldest_.columnText(3),
                          {oldest_.columnInt64(5), oldest_.columnText(6)}});
    }
    // The break leaves the statement in the middle of a read, and an open read can keep a
    // checkpoint from completing.
    oldest_.reset();
    return events;
}

std::vector<AnalyticsOutbox::Property> AnalyticsOutbox::pendingProperties() {
    std::vector<Property> properties;
    if (!db_) return properties;
    while (properties_.step() == SQLITE_ROW)
        properties.push_back(
            {properties_.columnText(0), properties_.columnText(1), properties_.columnInt64(2)});
    properties_.reset();
    return properties;
}

bool AnalyticsOutbox::acknowledge(std::int64_t throughSeq,
                                  const std::vector<Property>& properties) {
    return write("an acknowledgement", [&] {
        int rc = removeEventsThrough(throughSeq);
        for (const Property& property : properties) {
            // Both steps report success as SQLITE_DONE, also when no row matched: a property sent
            // at revision 3 and set again at 4 stays pending.
            if (rc != SQLITE_DONE) break;
            ackProperty_.bind(1, std::string_view(property.name));
            ackProperty_.bind(2, property.revision);
            rc = ackProperty_.run();
        }
        return rc;
    });
}

}  // namespace engine
