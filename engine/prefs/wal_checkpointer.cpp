#include "engine/prefs/wal_checkpointer.h"

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_connection.h"

namespace engine {

WalCheckpointer::WalCheckpointer(std::filesystem::path databasePath)
    : path_(std::move(databasePath)), worker_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

bool WalCheckpointer::waitForRequest() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    requested_ = false;
    return !stopping_;
}

void WalCheckpointer::run() {
    while (waitForRequest()) {
        checkpointOnce();
        restBetweenPasses();
    }
}

// Saves back to back outrun any checkpoint; passes without a pause would keep the disk busy
// with syncs under every save.
void WalCheckpointer::restBetweenPasses() {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, kRest, [this] { return stopping_; });
}

void WalCheckpointer::checkpointOnce() {
    if (gaveUp_ || (!db_ && !openConnection())) return;
    // PASSIVE never blocks the committing thread; frames it cannot copy yet wait for the next
    // request.
    const int rc = sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        Log::warning("Prefs: checkpoint of " + path_.string() + " failed: " + db_.errorMessage());
}

bool WalCheckpointer::openConnection() {
    // A connection of its own: SQLite connections are not shared between threads here.
    if (const int rc = db_.open(path_.string(), SQLITE_OPEN_READWRITE); rc != SQLITE_OK) {
        Log::warning("Prefs: checkpoints of " + path_.string() + " are off: " + sqlite3_errstr(rc));
        gaveUp_ = true;
        return false;
    }
    // A connection learns that the file is in WAL mode from its first read; until then a
    // checkpoint silently does nothing.
    if (const int rc = db_.exec("SELECT count(*) FROM sqlite_schema"); rc != SQLITE_OK) {
        Log::warning("Prefs: checkpoints of " + path_.string() + " are off: " + db_.errorMessage());
        db_.close();
        gaveUp_ = true;
        return false;
    }
    return true;
}

}  // namespace engine
