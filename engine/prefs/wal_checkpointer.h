#pragma once
// Copies a WAL database's log back into the database file on a worker thread, so that the
// thread that commits never pays for a checkpoint (5-13 ms on this kind of machine).
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/prefs/sqlite_connection.h"

namespace engine {

class WalCheckpointer {
public:
    explicit WalCheckpointer(std::filesystem::path databasePath);
    // Finishes a checkpoint in progress, then stops the worker.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Never waits for the checkpoint; requests made while one runs are merged into the next.
    void request();

private:
    static constexpr std::chrono::milliseconds kRest{100};

    void run();
    bool waitForRequest();
    void checkpointOnce();
    void restBetweenPasses();
    bool openConnection();

    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    // Worker only. After a failed open the worker leaves the log to the explicit checkpoints.
    SqliteConnection db_;
    bool gaveUp_ = false;
    std::thread worker_;
};

}  // namespace engine
