#pragma once
// The game's saved state: a typed key-value store in one SQLite file, `prefs.sqlite` in the data
// folder, table prefs(key TEXT PRIMARY KEY, kind TEXT, value) with kind 'int', 'float' or 'text'.
//
// Reads come from memory. Writes and deletes change memory and mark the key (a write of the value
// a key already holds changes nothing); save() writes every marked key in one transaction. The
// database runs in WAL mode with synchronous=NORMAL: a commit is in the kernel's page cache when
// save() returns, so it survives the process being killed (not a power cut, which may lose the last
// commits but never corrupts the file). Automatic checkpoints are off; a worker thread checkpoints
// once the log grows, and checkpoint() does it at once (the app calls it when it goes to the
// background or quits).
//
// A damaged or unreadable file (the full integrity check runs at open; it takes about 0.1 ms for
// a few hundred keys) is moved aside (see damaged_file.h), logged as an error, and a fresh store
// starts with every row that could still be read from it. A file that cannot be written (a
// read-only folder, a full disk) is read without writing, so the saved values show; every save
// tries to write again and fails until it can. If no file can be read at all, this run's values
// live in memory only. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/sqlite_connection.h"
#include "engine/prefs/sqlite_statement.h"

namespace engine {

class WalCheckpointer;

class PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens or creates dataDir/prefs.sqlite; creates dataDir when missing.
    explicit PrefsStore(const std::filesystem::path& dataDir);
    // Checkpoints but does not save: unsaved changes are dropped, as after a kill.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key stored with another kind reads as the default.
    std::int32_t getInt(std::string_view key, std::int32_t def) const;
    float getFloat(std::string_view key, float def) const;
    std::string getString(std::string_view key, std::string_view def) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the changes since the last save in one transaction; nothing to write, no
    // transaction. False when they could not be written: they stay in memory and go with the
    // next save.
    bool save();
    // Copies the log into the database file now.
    void checkpoint();

    // {key: {"kind": "int"|"float"|"text", "value": ...}}. Texts are not checked for UTF-8:
    // dump() with error_handler_t::replace where they may come from outside.
    nlohmann::json toJson() const;

    enum class Access {
        ReadWrite,
        // The file's values were read; saves fail until the file can be written again.
        ReadOnly,
        // No file could be read: this run's values are kept in memory only.
        MemoryOnly,
    };

    const std::filesystem::path& filePath() const { return path_; }
    Access access() const { return access_; }

private:
    struct OpenFailure {
        bool damaged;
        std::string reason;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    using OpenStep = std::optional<OpenFailure> (PrefsStore::*)();
    void openOrRecover();
    std::optional<OpenFailure> open(const std::string& name, int flags,
                                    std::initializer_list<OpenStep> steps);
    std::optional<OpenFailure> openFile();
    std::optional<OpenFailure> openForWriting();
    std::optional<OpenFailure> openReadOnly();
    std::optional<OpenFailure> configure();
    std::optional<OpenFailure> checkIntegrity();
    std::optional<OpenFailure> checkSchema();
    std::optional<OpenFailure> loadValues();
    std::optional<OpenFailure> loadValuesIfAny();
    std::optional<OpenFailure> prepareStatements();
    std::optional<OpenFailure> failure(int rc, const std::string& what) const;
    // Replaces this run's values.
    void takeValues(std::vector<std::pair<std::string, PrefValue>> rows);
    // Moves the open damaged file aside and starts a fresh one with its readable rows.
    std::optional<OpenFailure> recoverDamaged(const std::string& reason);
    // Moves the file aside and opens a fresh one in its place; `fresh` tells what goes in it.
    std::optional<OpenFailure> replaceDamaged(const std::string& reason, const std::string& fresh);
    void becomeReadOnly(const std::string& reason);
    void fallBackToMemory(const std::string& reason);
    void closeDatabase();
    void startCheckpointer();
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

    const PrefValue* find(std::string_view key) const;
    template <class T>
    const T* findAs(std::string_view key) const;
    void put(std::string_view key, PrefValue value);
    void markDirty(std::string_view key);

    // SQLITE_OK or the error, with lastError_ set and the transaction rolled back.
    int writeChanges();
    int writeTransaction();
    int writeKey(const std::string& key);
    int rewriteIntoFreshFile(const std::string& reason);
    // SQLITE_OK once a read-only store's file can be written, or the error with lastError_ set.
    int reopenForWriting();
    void markAllDirty();

    std::filesystem::path path_;
    Access access_ = Access::MemoryOnly;
    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;
    bool clearAll_ = false;
    bool saveFailing_ = false;
    std::string lastError_;

    SqliteConnection db_;
    SqliteStatement begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
};

}  // namespace engine
