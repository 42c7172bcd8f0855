// A data folder that cannot be written: read-only, or on a full disk. The saved values still
// show, a save is never reported as done while it cannot be made, and saving works again once
// the folder can be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "engine/prefs/prefs_store.h"
#include "prefs_test_support.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
using prefs_test::TempDir;

namespace {

enum class Unwritable { ReadOnlyFolder, WriteProtectedFile, FullDisk };

// Root ignores permissions: a root test gives the files to nobody, and its child becomes nobody,
// whom they stop.
constexpr uid_t kNobody = 65534;

void giveToNobody(const std::filesystem::path& dir) {
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
}

// Makes this process unable to write into `dir` and returns the call that lifts that again.
std::function<void()> stopWrites(Unwritable how, const std::filesystem::path& dir) {
    if (how != Unwritable::FullDisk) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            ADD_FAILURE() << "cannot become user nobody";
        const bool folder = how == Unwritable::ReadOnlyFolder;
        const auto target = folder ? dir : dir / PrefsStore::kFileName;
        chmod(target.c_str(), folder ? 0555 : 0444);
        return [target, folder] { chmod(target.c_str(), folder ? 0755 : 0644); };
    }
    // A file-size limit of 0 fails every write that grows a file, as a full disk does, for root
    // too; the signal it sends would end the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{0, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    return [limit] { setrlimit(RLIMIT_FSIZE, &limit); };
}

// Runs `body` in a child process that cannot write into `dir`; the child reports its failures
// as any test does, and the test fails with them.
void runUnwritable(Unwritable how, const std::filesystem::path& dir,
                   const std::function<void(const std::function<void()>& makeWritable)>& body) {
    if (how != Unwritable::FullDisk && geteuid() == 0) giveToNobody(dir);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body(stopWrites(how, dir));
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(dir.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child that could not write failed, status " << status;
}

size_t errorsContaining(const std::string& part) {
    size_t count = 0;
    for (const auto& entry : Log::entries())
        count += entry.level == LogLevel::Error && entry.message.find(part) != std::string::npos;
    return count;
}

struct UnwritableCase {
    const char* name;
    Unwritable how;
    // The last run was killed: its last save is in the log beside the database file.
    bool logLeft;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableFolder : public prefs_test::QuietLog,
                         public ::testing::WithParamInterface<UnwritableCase> {
protected:
    // The progress a player saved in the last run.
    void saveProgress() {
        TempDir running;
        PrefsStore store(running.path);
        store.setInt("CurrentLevel", 4);
        store.setInt("Magnet", 2);
        ASSERT_TRUE(store.save());
        if (GetParam().logLeft) {
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::copy_file(running.prefsFile().string() + suffix,
                                           dir.prefsFile().string() + suffix);
            ASSERT_GT(std::filesystem::file_size(dir.prefsFile().string() + "-wal"), 0u);
        } else {
            PrefsStore(running.path).checkpoint();
            std::filesystem::copy_file(running.prefsFile(), dir.prefsFile());
        }
    }
    TempDir dir;
};

TEST_P(UnwritableFolder, ShowsTheSavedValuesAndSavesOnceItCanWriteAgain) {
    saveProgress();
    runUnwritable(GetParam().how, dir.path, [&](const auto& makeWritable) {
        Log::clear();
        PrefsStore store(dir.path);
        EXPECT_EQ(store.access(), PrefsStore::Access::ReadOnly);
        EXPECT_EQ(store.getInt("CurrentLevel", 0), 4);
        EXPECT_EQ(errorsContaining("Prefs: " + dir.prefsFile().string() + " cannot be written ("),
                  1u);

        store.setInt("CurrentLevel", 5);
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.save());
        EXPECT_EQ(errorsContaining("Prefs: could not save " + dir.prefsFile().string()), 1u)
            << "a save that keeps failing is logged once";
        EXPECT_EQ(store.getInt("CurrentLevel", 0), 5);

        makeWritable();
        EXPECT_TRUE(store.save());
        EXPECT_EQ(store.access(), PrefsStore::Access::ReadWrite);
    });
    Log::clear();
    PrefsStore reopened(dir.path);
    EXPECT_EQ(reopened.getInt("CurrentLevel", 0), 5);
    EXPECT_EQ(reopened.getInt("Magnet", 0), 2);
    EXPECT_FALSE(prefs_test::loggedError());
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, UnwritableFolder,
    ::testing::Values(UnwritableCase{"ReadOnlyFolder", Unwritable::ReadOnlyFolder, false},
                      // SQLite opens it for reading only, without an error.
                      UnwritableCase{"WriteProtectedFile", Unwritable::WriteProtectedFile, false},
                      UnwritableCase{"FullDisk", Unwritable::FullDisk, false},
                      UnwritableCase{"FullDiskWithALogLeft", Unwritable::FullDisk, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
