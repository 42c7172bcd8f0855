#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>

#include "engine/prefs/prefs_store.h"
#include "prefs_test_support.h"

using engine::PrefsStore;
using prefs_test::TempDir;

namespace {

class PrefsCheckpoint : public prefs_test::QuietLog {
protected:
    std::uintmax_t walBytes() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(dir.path / "prefs.sqlite-wal", ec);
        return ec ? 0 : size;
    }
    // Whether the worker has copied every frame of the log into the database, as the shared
    // wal-index holds it: its header's mxFrame (byte 16) equals the checkpoint's nBackfill
    // (byte 96), both native 32-bit numbers. The next commit then starts the log over.
    bool logFullyCopied() const {
        std::ifstream shm(dir.path / "prefs.sqlite-shm", std::ios::binary);
        std::uint32_t frames = 0, copied = 0;
        shm.seekg(16);
        shm.read(reinterpret_cast<char*>(&frames), sizeof frames);
        shm.seekg(96);
        shm.read(reinterpret_cast<char*>(&copied), sizeof copied);
        return shm && frames > 0 && copied == frames;
    }
    TempDir dir;
};

void saveManyFrames(PrefsStore& store, int saves) {
    for (int n = 0; n < saves; ++n) {
        for (int k = 0; k < 20; ++k) store.setInt("key" + std::to_string(k), n);
        store.save();
    }
}

// A log restarts from its start only when a save finds it fully copied, so the game's pauses
// between frames let it stay small; saves back to back outrun the worker and only add to it.
TEST_F(PrefsCheckpoint, WorkerLetsTheLogStartOverBetweenFrames) {
    constexpr std::uintmax_t kFrameBytes = 4096 + 24;
    PrefsStore store(dir.path);
    saveManyFrames(store, 300);
    const auto afterFirstBurst = walBytes();
    // Frames with a save each until the worker has copied the log, however long a loaded
    // machine takes to schedule it. The log is looked at a frame's pause after a save, never
    // straight after one (that save's own frame would not be copied yet); the bound, in real
    // time, only ends a run that would otherwise hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    saveManyFrames(store, 1);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (logFullyCopied() || std::chrono::steady_clock::now() >= deadline) break;
        saveManyFrames(store, 1);
    }
    ASSERT_TRUE(logFullyCopied()) << "the worker never copied the log between frames";
    saveManyFrames(store, 300);
    EXPECT_LT(walBytes(), afterFirstBurst + 100 * kFrameBytes)
        << "the second burst was appended to the first instead of starting the log over";
    EXPECT_FALSE(prefs_test::loggedError());
}

TEST_F(PrefsCheckpoint, ExplicitCheckpointLeavesEverythingInTheDatabaseFile) {
    PrefsStore store(dir.path);
    saveManyFrames(store, 50);
    store.checkpoint();
    EXPECT_EQ(walBytes(), 0u);

    // The database file alone, without its log, holds the last save.
    TempDir copy;
    std::filesystem::copy_file(dir.prefsFile(), copy.prefsFile());
    EXPECT_EQ(PrefsStore(copy.path).getInt("key19", -1), 49);
}

}  // namespace
