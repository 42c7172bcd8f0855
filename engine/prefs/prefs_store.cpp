/*
 * Keeps the preferences in a map in memory and writes changes to an SQLite file only when save()
 * runs. Setters and deletes change values_ and note the key in dirty_, or set clearAll_; save()
 * turns these marks into one transaction and clears them once it has succeeded. Opening tries the
 * file for writing, rebuilds it from the readable rows if it is damaged, reads it without writing
 * if it cannot be written, and otherwise works in memory; access_ records the result and steers
 * later saves. Commits go to a write-ahead log, which a separate checkpointer is asked to fold
 * back when it grows.
 */
#include "engine/prefs/prefs_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/damaged_file.h"
#include "engine/prefs/pref_row.h"
#include "engine/prefs/wal_checkpointer.h"

namespace engine {
namespace {

// A save waits this long for another process's lock before it gives up until the next save.
constexpr int kBusyTimeoutMs = 20;
// An explicit checkpoint may wait for the worker's one to finish.
constexpr int kCheckpointWaitMs = 2000;
// About 1 MB of log at 4 KB pages.
constexpr int kCheckpointPages = 256;

// The conflict clause needs the unique index behind the primary key on key, which checkSchema()
// insists on. Kind and value are replaced together, so a key can change from int to text.
constexpr std::string_view kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// A path as the path part of a file: URI.
std::string uriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        // In a URI, ? starts the parameters, # the fragment and % an escape, so a folder named a#1
        // must be given as a%231.
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool logHoldsFrames(const std::filesystem::path& database) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(database.string() + "-wal", ec);
    // On an error file_size returns the largest number, not 0, so a missing log is told by ec
    // alone.
    return !ec && bytes > 0;
}

// The double nearest to the float's shortest decimal form, so 0.1f dumps as 0.1.
double shortestDouble(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float.
    // Widening 0.1f directly would give 0.10000000149011612.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double out = 0;
    std::from_chars(text, end, out);
    return out;
}

nlohmann::json jsonValue(const PrefValue& value) {
    switch (kindOf(value)) {
        case PrefKind::Int:
            return std::get<std::int32_t>(value);
        case PrefKind::Float:
            return shortestDouble(std::get<float>(value));
        case PrefKind::Text:
            return std::get<std::string>(value);
    }
    return nullptr;
}

// Floats compare by their bits: 0 and -0 differ, and a NaN equals itself.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    // With a plain ==, a NaN set again and again would count as a change each time, and a change
    // from 0 to -0 would be lost.
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

PrefsStore::PrefsStore(const std::filesystem::path& dataDir) : path_(dataDir / kFileName) {
    std::error_code ec;
    // An error is not reported here: without the folder the open fails too, and openOrRecover()
    // falls back to memory.
    std::filesystem::create_directories(dataDir, ec);
    openOrRecover();
}

PrefsStore::~PrefsStore() {
    // The checkpointer goes before the last checkpoint, which in turn needs the connection still
    // open. Changes not saved by now are not written.
    checkpointer_.reset();
    checkpoint();
    closeDatabase();
}

void PrefsStore::openOrRecover() {
    std::error_code ec;
    // Asked before openFile(), which may create the file: only a file that was there before is
    // worth a read-only attempt.
    const bool existed = std::filesystem::exists(path_, ec);
    auto failure = openFile();
    if (failure && failure->damaged) {
        failure = recoverDamaged(failure->reason);
    } else if (failure && existed) {
        const std::string notWritable = failure->reason;
        closeDatabase();
        // openFile() may have loaded rows before a later step failed; the read-only pass starts
        // from an empty map.
        values_.clear();
        failure = openReadOnly();
        if (!failure) {
            becomeReadOnly(notWritable);
            return;
        }
        // The rows are read through the connection that openReadOnly() left behind, and the
        // failure stays set, so the store goes on in memory with what was salvaged.
        if (failure->damaged) {
            takeValues(salvageRows(db_.handle()).values);
            failure->reason += "; it cannot be moved aside (" + notWritable + "), and " +
                               std::to_string(values_.size()) + " of its rows were read";
        }
    }
    if (failure) {
        fallBackToMemory(failure->reason);
        return;
    }
    access_ = Access::ReadWrite;
    startCheckpointer();
}

// Call this right after the failing step: the connection's message describes its latest call only.
// Without a connection the code's general text is used.
std::optional<PrefsStore::OpenFailure> PrefsStore::failure(int rc, const std::string& what) const {
    return OpenFailure{isDamageCode(rc),
                       what + ": " + (db_ ? db_.errorMessage() : sqlite3_errstr(rc))};
}

// Opens the database and runs the steps in order until one fails. A failure leaves the connection
// open, because salvageRows() may still read through it; the callers close it.
std::optional<PrefsStore::OpenFailure> PrefsStore::open(const std::string& name, int flags,
                                                        std::initializer_list<OpenStep> steps) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec);
    const int rc = db_.open(name, flags);
    if (rc != SQLITE_OK) {
        // The low byte is the primary code: SQLITE_CANTOPEN_ISDIR is 526, and 526 & 0xff is 14,
        // SQLITE_CANTOPEN. With something already at the path this counts as damage and leads to
        // moving it aside; with nothing there it does not.
        const bool unreadable = existed && (rc & 0xff) == SQLITE_CANTOPEN;
        return OpenFailure{unreadable || isDamageCode(rc),
                           std::string("cannot be opened: ") + sqlite3_errstr(rc)};
    }
    // SQLite opens a write-protected file for reading only, without an error; its first read
    // would create a log beside it that stays write-protected after the file no longer is.
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db_.handle(), "main") == 1)
        return OpenFailure{false, "is write-protected"};
    // Set before the steps, so that they too wait briefly for a lock held by another process.
    sqlite3_busy_timeout(db_.handle(), kBusyTimeoutMs);
    for (const OpenStep step : steps)
        if (auto failed = (this->*step)()) return failed;
    return std::nullopt;
}

// The order matters: configure() is the first step that writes, and it creates the table that
// loadValues() and prepareStatements() need.
std::optional<PrefsStore::OpenFailure> PrefsStore::openFile() {
    // The checks only read: a file that fails them is moved aside as it was found.
    return open(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                {&PrefsStore::checkIntegrity, &PrefsStore::checkSchema, &PrefsStore::configure,
                 &PrefsStore::loadValues, &PrefsStore::prepareStatements});
}

// This run's values were read while the file could not be written.
std::optional<PrefsStore::OpenFailure> PrefsStore::openForWriting() {
    // There is no loadValues() here: it adds each valid row whose key is missing from values_, and
    // so would bring back keys deleted since the start.
    return open(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                {&PrefsStore::checkIntegrity, &PrefsStore::checkSchema, &PrefsStore::configure,
                 &PrefsStore::prepareStatements});
}

// Without write access SQLite reads a log through the shared-memory index beside it, which
// readonly_shm lets it read without writing. Without a log the database file holds every save;
// it is then read as unchanging, which creates no log beside it (SQLite would give a new log the
// file's permissions, so one beside a write-protected file would stay write-protected).
std::optional<PrefsStore::OpenFailure> PrefsStore::openReadOnly() {
    std::error_code ec;
    const std::string uri = "file://" + uriPath(std::filesystem::absolute(path_, ec).string()) +
                            (logHoldsFrames(path_) ? "?mode=ro&readonly_shm=1" : "?immutable=1");
    // configure() is left out because it writes, so the prefs table may be missing and
    // loadValuesIfAny() has to look first.
    return open(
        uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
        {&PrefsStore::checkIntegrity, &PrefsStore::checkSchema, &PrefsStore::loadValuesIfAny});
}

std::optional<PrefsStore::OpenFailure> PrefsStore::configure() {
    SqliteStatement mode(db_.handle(), "PRAGMA journal_mode=WAL");
    if (!mode.valid()) return failure(mode.prepareResult(), "cannot be read");
    if (const int rc = mode.step(); rc != SQLITE_ROW) return failure(rc, "cannot be read");
    // SQLite does not treat a refused mode change as an error; it answers with the mode still in
    // force, so the answer has to be compared.
    if (mode.columnText(0) != "wal") return OpenFailure{false, "refuses a write-ahead log"};
    for (const char* pragma :
         {"PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0",
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value)"})
        if (const int rc = db_.exec(pragma); rc != SQLITE_OK) return failure(rc, pragma);
    // Replaces SQLite's automatic checkpoint, which would run inside a save.
    sqlite3_wal_hook(db_.handle(), &PrefsStore::onWalCommit, this);
    return std::nullopt;
}

std::optional<PrefsStore::OpenFailure> PrefsStore::checkIntegrity() {
    // quick_check would miss an index that disagrees with its table, through which a save adds a
    // second row for a key instead of replacing it.
    SqliteStatement check(db_.handle(), "PRAGMA integrity_check(1)");
    if (!check.valid()) return failure(check.prepareResult(), "cannot be checked");
    const int rc = check.step();
    // A check that cannot run is judged by its code, so a locked file is not taken for a damaged
    // one. A check that runs and answers anything but "ok" means damage.
    if (rc != SQLITE_ROW) return failure(rc, "cannot be checked");
    if (const std::string verdict = check.columnText(0); verdict != "ok")
        return OpenFailure{true, "fails its integrity check: " + verdict};
    return std::nullopt;
}

std::optional<PrefsStore::OpenFailure> PrefsStore::checkSchema() {
    SqliteStatement tables(db_.handle(), "SELECT name FROM sqlite_schema WHERE type = 'table'");
    std::vector<std::string> names;
    int rc;
    while ((rc = tables.step()) == SQLITE_ROW) names.push_back(tables.columnText(0));
    if (rc != SQLITE_DONE) return failure(rc, "cannot list its tables");
    // An empty file gets its table in configure().
    if (std::find(names.begin(), names.end(), "prefs") == names.end()) {
        // No tables at all is a new file and passes. A database with other tables only is treated
        // as damaged, so it is moved aside and not written into.
        if (names.empty()) return std::nullopt;
        return OpenFailure{true, "holds other tables but no prefs table"};
    }
    SqliteStatement info(db_.handle(), "PRAGMA table_info(prefs)");
    std::string columns;
    bool keyIsPrimary = false;
    // In table_info, column 1 is the name and column 5 the place in the primary key, counted from
    // 1, with 0 for columns outside it. A table with only key and value yields "key, value" and
    // fails the comparison below; the order of the columns counts too.
    while ((rc = info.step()) == SQLITE_ROW) {
        const std::string name = info.columnText(1);
        columns += (columns.empty() ? "" : ", ") + name;
        if (name == "key") keyIsPrimary = info.columnInt64(5) == 1;
    }
    if (rc != SQLITE_DONE) return failure(rc, "cannot read the prefs table's columns");
    if (columns != "key, kind, value" || !keyIsPrimary)
        return OpenFailure{true, "its prefs table has columns (" + columns +
                                     ") instead of (key, kind, value) keyed by key"};
    return std::nullopt;
}

std::optional<PrefsStore::OpenFailure> PrefsStore::loadValues() {
    SqliteStatement rows(db_.handle(), "SELECT key, kind, value FROM prefs");
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        const std::string key = rows.columnText(0);
        // A row that does not decode is skipped, not removed: it stays in the file until a save
        // writes that key again or follows a deleteAll().
        if (auto value = decodePrefRow(rows, 0))
            values_.emplace(key, std::move(*value));
        else
            Log::error("Prefs: " + path_.string() + ": key \"" + key + "\" of kind \"" +
                       rows.columnText(1) + "\" holds no valid value; it reads as absent");
    }
    return rc == SQLITE_DONE ? std::nullopt : failure(rc, "cannot read the prefs table");
}

// A file that is read only may be empty or new.
std::optional<PrefsStore::OpenFailure> PrefsStore::loadValuesIfAny() {
    // checkSchema() lets a file without tables pass, and a SELECT on the missing table would be an
    // error where an empty store is meant.
    SqliteStatement table(db_.handle(),
                          "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
    const int rc = table.step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) return failure(rc, "cannot list its tables");
    return loadValues();
}

std::optional<PrefsStore::OpenFailure> PrefsStore::prepareStatements() {
    // BEGIN IMMEDIATE takes the write lock at the start, so another process's lock is met there
    // and not halfway through the changes.
    const std::pair<SqliteStatement*, std::string_view> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, kUpsertSql},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"}};
    for (const auto& [statement, sql] : statements) {
        *statement = SqliteStatement(db_.handle(), sql);
        if (!statement->valid()) return failure(statement->prepareResult(), "cannot be written");
    }
    return std::nullopt;
}

void PrefsStore::takeValues(std::vector<std::pair<std::string, PrefValue>> rows) {
    // loadValues() may have filled part of the map before it met the damage, and emplace() would
    // keep those entries over the salvaged ones.
    values_.clear();
    for (auto& [key, value] : rows) values_.emplace(std::move(key), std::move(value));
}

std::optional<PrefsStore::OpenFailure> PrefsStore::recoverDamaged(const std::string& reason) {
    // Reads the rows while the damaged file is still open, since replaceDamaged() closes and
    // renames it. The fresh file has no rows to load, so values_ keeps what was salvaged and is
    // then written out in full. If that write fails the marks remain, and the store still counts
    // as open.
    SalvagedRows rows = salvageRows(db_.handle());
    takeValues(std::move(rows.values));
    std::string fresh = "started a fresh store with the " + std::to_string(values_.size()) +
                        " rows that could be read";
    if (rows.unreadable) fresh += " (" + std::to_string(rows.unreadable) + " held no valid value)";
    if (!rows.stopped.empty()) fresh += "; reading stopped at: " + rows.stopped;
    if (auto failed = replaceDamaged(reason, fresh)) return failed;
    markAllDirty();
    if (writeChanges() != SQLITE_OK)
        Log::error("Prefs: could not write the kept rows into " + path_.string() + ": " +
                   lastError_ + "; they go with the next save");
    return std::nullopt;
}

std::optional<PrefsStore::OpenFailure> PrefsStore::replaceDamaged(const std::string& reason,
                                                                  const std::string& fresh) {
    // No connection may hold the files while they are renamed and a new database is made under the
    // old name.
    closeDatabase();
    std::string error;
    const auto aside = moveAsideDamaged(path_, &error);
    // Both callers answer any failure from here by falling back to memory, so a replacement is not
    // tried a second time in the same pass.
    if (!aside) return OpenFailure{false, "damaged (" + reason + ") and not moved aside: " + error};
    Log::error("Prefs: " + path_.string() + " is damaged (" + reason + "); moved it aside to " +
               aside->string() + " and " + fresh);
    return openFile();
}

void PrefsStore::becomeReadOnly(const std::string& reason) {
    // The values are in memory; an open connection would only hold on to the log's files.
    closeDatabase();
    // This state makes the next save with changes go through reopenForWriting().
    access_ = Access::ReadOnly;
    Log::error("Prefs: " + path_.string() + " cannot be written (" + reason +
               "); its saved values are read, saves cannot be made, and each save tries again");
}

void PrefsStore::fallBackToMemory(const std::string& reason) {
    // Only the connection goes: values_ stays, so reads keep answering with whatever was loaded or
    // set.
    closeDatabase();
    access_ = Access::MemoryOnly;
    Log::error("Prefs: cannot use " + path_.string() + ": " + reason +
               "; this run's preferences are kept in memory only");
}

void PrefsStore::closeDatabase() {
    checkpointer_.reset();
    // Prepared statements belong to their connection and have to be finalized before it closes.
    // Assigning empty ones also allows this to run on a store that is already closed.
    for (auto* statement : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_})
        *statement = SqliteStatement();
    db_.close();
}

void PrefsStore::startCheckpointer() {
    checkpointer_ = std::make_unique<WalCheckpointer>(path_);
}

// SQLite calls this inside each commit with the number of pages now in the whole log, not those
// just added: at 255 nothing happens, from 256 on each commit asks for a checkpoint. It only asks,
// since the work would delay the save. The checkpointer is still null while recovery writes its
// rows. A result other than SQLITE_OK would be reported as an error of the commit.
int PrefsStore::onWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<PrefsStore*>(self);
    if (pages >= kCheckpointPages && store->checkpointer_) store->checkpointer_->request();
    return SQLITE_OK;
}

const PrefValue* PrefsStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

template <class T>
const T* PrefsStore::findAs(std::string_view key) const {
    // A value of another kind is not converted: after setInt("a", 3), getFloat("a", 1) returns 1,
    // although hasKey("a") is true.
    const PrefValue* value = find(key);
    return value ? std::get_if<T>(value) : nullptr;
}

std::int32_t PrefsStore::getInt(std::string_view key, std::int32_t def) const {
    const auto* value = findAs<std::int32_t>(key);
    return value ? *value : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
    const auto* value = findAs<float>(key);
    return value ? *value : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    const auto* value = findAs<std::string>(key);
    return value ? *value : std::string(def);
}

bool PrefsStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void PrefsStore::setInt(std::string_view key, std::int32_t value) {
    put(key, value);
}

void PrefsStore::setFloat(std::string_view key, float value) {
    put(key, value);
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

void PrefsStore::put(std::string_view key, PrefValue value) {
    // The kind is part of the comparison, so setting float 1 over int 1 is a change, and from then
    // on getInt() returns its default.
    const auto it = values_.find(key);
    // Game code rewrites some flags every frame; only a real change costs a transaction.
    if (it != values_.end() && sameValue(it->second, value)) return;
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    markDirty(key);
}

void PrefsStore::markDirty(std::string_view key) {
    // Only the key is noted; writeKey() looks up the value at save time, so ten changes to one key
    // cost one write. Looking first avoids building a string for a key already noted.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefsStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // A key that is marked but no longer in values_ is what tells writeKey() to delete the row.
    markDirty(key);
}

void PrefsStore::deleteAll() {
    values_.clear();
    // Earlier marks are pointless once all rows go. Keys set afterwards are marked anew and
    // written after the wipe: set a, deleteAll, set b leaves only b.
    dirty_.clear();
    clearAll_ = true;
}

bool PrefsStore::save() {
    if (dirty_.empty() && !clearAll_) return true;
    if (access_ == Access::MemoryOnly) {
        // No later save could write these changes, so the marks are dropped while the values stay
        // readable.
        dirty_.clear();
        clearAll_ = false;
        return false;
    }
    int rc = access_ == Access::ReadOnly ? reopenForWriting() : SQLITE_OK;
    if (rc == SQLITE_OK) rc = writeChanges();
    // Covers damage met while reopening as well as while writing. The rewrite is tried once per
    // save, and its own result decides what follows.
    if (isDamageCode(rc)) rc = rewriteIntoFreshFile(lastError_);
    if (rc == SQLITE_OK) {
        if (saveFailing_) Log::info("Prefs: saving to " + path_.string() + " works again");
        saveFailing_ = false;
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    // Logs only the first of a run of failures, as a game may save often. A fall back to memory
    // has already logged its own message.
    if (!saveFailing_ && access_ != Access::MemoryOnly)
        Log::error("Prefs: could not save " + path_.string() + ": " + lastError_ +
                   "; the changes stay in memory and go with the next save");
    saveFailing_ = true;
    return false;
}

int PrefsStore::reopenForWriting() {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec);
    if (auto failed = openForWriting()) {
        lastError_ = failed->reason;
        // Checks can find damage without any SQLite error code, so all damage is returned as
        // SQLITE_CORRUPT, which sends save() on to the rewrite. The connection is left for
        // replaceDamaged() to close.
        if (failed->damaged) return SQLITE_CORRUPT;
        closeDatabase();
        return SQLITE_CANTOPEN;
    }
    // A file removed meanwhile is made again with every value.
    if (!existed) markAllDirty();
    access_ = Access::ReadWrite;
    startCheckpointer();
    return SQLITE_OK;
}

void PrefsStore::markAllDirty() {
    // Marks of deleted keys stay in the set beside these, so their rows are still removed.
    for (const auto& entry : values_) dirty_.insert(entry.first);
}

int PrefsStore::writeChanges() {
    const int rc = writeTransaction();
    if (rc == SQLITE_OK) return rc;
    // Taken before the rollback, whose own result would replace the message. A transaction left
    // open would make the next BEGIN fail.
    lastError_ = db_.errorMessage();
    // Some errors roll back on their own; others leave the transaction open.
    if (!sqlite3_get_autocommit(db_.handle())) rollback_.run();
    return rc;
}

int PrefsStore::writeTransaction() {
    // A statement that ran to its end gives SQLITE_DONE, not SQLITE_OK; only the final return
    // translates it. Any early return leaves the rollback to writeChanges().
    int rc = begin_.run();
    if (rc != SQLITE_DONE) return rc;
    // The wipe comes before the keys, or it would remove the rows written for them.
    if (clearAll_ && (rc = eraseAll_.run()) != SQLITE_DONE) return rc;
    for (const auto& key : dirty_)
        if ((rc = writeKey(key)) != SQLITE_DONE) return rc;
    rc = commit_.run();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PrefsStore::writeKey(const std::string& key) {
    const PrefValue* value = find(key);
    if (!value) {
        // Deleting a row the file never had also ends in SQLITE_DONE, so a key set and deleted
        // between two saves is no error.
        erase_.bind(1, std::string_view(key));
        return erase_.run();
    }
    upsert_.bind(1, std::string_view(key));
    upsert_.bind(2, std::string_view(toString(kindOf(*value))));
    // SQLite stores only 8-byte floating-point numbers; widening a finite float is exact, so it
    // narrows back to the same value. The value column has no declared type, so SQLite keeps what
    // is bound: the text "12" stays a text.
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                upsert_.bind(3, static_cast<double>(v));
            else if constexpr (std::is_same_v<T, std::string>)
                upsert_.bind(3, std::string_view(v));
            else
                upsert_.bind(3, v);
        },
        *value);
    return upsert_.run();
}

int PrefsStore::rewriteIntoFreshFile(const std::string& reason) {
    if (auto failed = replaceDamaged("a save failed: " + reason,
                                     "started a fresh store with this run's values")) {
        fallBackToMemory(failed->reason);
        return SQLITE_CANTOPEN;
    }
    access_ = Access::ReadWrite;
    startCheckpointer();
    // The fresh file is empty: this run's values all go into it.
    clearAll_ = false;
    markAllDirty();
    // If this fails, the marks set above remain and the next save() writes them into the new file.
    return writeChanges();
}

void PrefsStore::checkpoint() {
    // In the other two states the connection is closed.
    if (access_ != Access::ReadWrite) return;
    sqlite3_busy_timeout(db_.handle(), kCheckpointWaitMs);
    // TRUNCATE copies the whole log into the database and cuts the log to zero bytes. It has to
    // wait for other connections using the log, hence the longer timeout around it; the short one
    // is restored so that a later save cannot stall for two seconds.
    const int rc = sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                             nullptr, nullptr);
    sqlite3_busy_timeout(db_.handle(), kBusyTimeoutMs);
    if (rc != SQLITE_OK)
        Log::warning("Prefs: checkpoint of " + path_.string() + " failed: " + db_.errorMessage());
}

nlohmann::json PrefsStore::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    // Built from memory, so unsaved changes are included. An entry looks like "volume": {"kind":
    // "float", "value": 0.1}.
    for (const auto& [key, value] : values_)
        out[key] = {{"kind", toString(kindOf(value))}, {"value", jsonValue(value)}};
    return out;
}

}  // namespace engine
