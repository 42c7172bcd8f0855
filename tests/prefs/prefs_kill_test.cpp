#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "engine/prefs/prefs_store.h"
#include "prefs_test_support.h"

using engine::PrefsStore;
using prefs_test::TempDir;

namespace {

constexpr int kKeysPerSave = 20;

// Saves `counter` and kKeysPerSave keys, all set to the same number, again and again, and
// reports each number on the pipe once its save has returned. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int reportFd) {
    PrefsStore store(dir);
    for (std::int32_t n = store.getInt("counter", 0) + 1;; ++n) {
        for (int k = 0; k < kKeysPerSave; ++k) store.setInt("key" + std::to_string(k), n);
        store.setInt("counter", n);
        if (!store.save()) _exit(2);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(3);
    }
}

// The last complete number on the pipe; blocks until the writer is gone.
std::int32_t lastReported(int readFd) {
    std::int32_t last = 0;
    std::int32_t n = 0;
    while (read(readFd, &n, sizeof n) == sizeof n) last = n;
    return last;
}

TEST(PrefsKill, SavedStateSurvivesSigkillAtRandomMoments) {
    engine::Log::setStderr(false);
    TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveForever(dir.path, fds[1]);
        }
        close(fds[1]);
        std::int32_t first = 0;
        ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;
        const std::int32_t saved = std::max(first, lastReported(fds[0]));
        close(fds[0]);

        engine::Log::clear();
        PrefsStore store(dir.path);
        const std::int32_t counter = store.getInt("counter", -1);
        EXPECT_GE(counter, saved);
        // A save is one transaction: every key holds the counter's value.
        for (int k = 0; k < kKeysPerSave; ++k)
            ASSERT_EQ(store.getInt("key" + std::to_string(k), -1), counter) << "key" << k;
        EXPECT_FALSE(prefs_test::loggedError());
    }
}

}  // namespace
