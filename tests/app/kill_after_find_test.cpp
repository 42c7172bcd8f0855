// A find reaches the disk in the frame it is made: a player's process killed right after a tap
// keeps the object found on the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

using nlohmann::json;

// The stored value of a key as another process reads the store, or -1 while it is absent.
int storedInt(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select value from prefs where key = ?", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

class KillAfterFind : public HogProcessTest {
protected:
    json listObjects() {
        // Objects get their indexes in the level's first frame. Found objects are restored only
        // once the first-level tutorial is over.
        HogRun r = runScript(
            "set-pref StandardModeOnBoarding int 1\nframes 2\nlist-objects objects.json\nquit\n",
            {"--scene", "1"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return json::parse(read("objects.json"));
    }
};

TEST_F(KillAfterFind, TheFindIsRestoredOnTheNextRun) {
    const json before = listObjects();
    ASSERT_GT(before.size(), 7u);
    const std::string group = before[7]["group"];
    const int index = before[7]["index"];
    const std::string key = "Level 1" + group + std::to_string(index);

    // The script taps the object and then idles for a long while; the process is killed as soon
    // as the find is visible in the store.
    const auto script = write("find.script", "frames 2\ntap-object " + group + " " +
                                                 std::to_string(index) + "\nwait 86400\nquit\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::filesystem::current_path(dir());
        freopen("/dev/null", "w", stderr);
        execl(HOG_BINARY, HOG_BINARY, "--headless", "--data", dataDir().c_str(), "--scene", "1",
              "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto file = dataDir() / "prefs.sqlite";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    while (storedInt(file, key) != 1 && std::chrono::steady_clock::now() < deadline &&
           !(ended = waitpid(child, &status, WNOHANG) == child))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the find was stored";

    EXPECT_EQ(storedInt(file, key), 1);
    const json after = listObjects();
    EXPECT_EQ(after.size(), before.size() - 1);
    for (const auto& o : after)
        EXPECT_FALSE(o["group"] == group && o["index"] == index) << "restored as unfound: " << key;
}

}  // namespace
}  // namespace hogtest
