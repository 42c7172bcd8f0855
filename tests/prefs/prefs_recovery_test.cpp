#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/prefs_store.h"
#include "prefs_test_support.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
using prefs_test::query;
using prefs_test::readBytes;
using prefs_test::TempDir;
using prefs_test::writeBytes;

namespace {

std::vector<std::filesystem::path> damagedFiles(const TempDir& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-"))
            found.push_back(entry.path());
    return found;
}

bool loggedErrorContaining(const std::string& part) {
    for (const auto& entry : Log::entries())
        if (entry.level == LogLevel::Error && entry.message.find(part) != std::string::npos)
            return true;
    return false;
}

void fillStore(const TempDir& dir, int keys) {
    PrefsStore store(dir.path);
    for (int i = 0; i < keys; ++i)
        store.setString("key" + std::to_string(i),
                        std::string(100, static_cast<char>('a' + i % 26)));
    store.save();
}

class PrefsRecovery : public prefs_test::QuietLog {};

struct DamageCase {
    const char* name;
    std::function<void(const TempDir&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFileTest : public prefs_test::QuietLog,
                        public ::testing::WithParamInterface<DamageCase> {
protected:
    TempDir dir;
};

TEST_P(DamagedFileTest, IsMovedAsideUnchangedAndAFreshStoreWorks) {
    GetParam().damage(dir);
    const std::string original = readBytes(dir.prefsFile());
    {
        PrefsStore store(dir.path);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.toJson(), nlohmann::json::object());
        store.setInt("Music", 0);
        EXPECT_TRUE(store.save());
    }
    const auto aside = damagedFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readBytes(aside[0]) == original) << "the moved file differs from the damaged one";
    EXPECT_TRUE(loggedErrorContaining("Prefs: " + dir.prefsFile().string() + " is damaged ("));
    EXPECT_TRUE(loggedErrorContaining("moved it aside to " + aside[0].string()));

    Log::clear();
    PrefsStore reopened(dir.path);
    EXPECT_EQ(reopened.getInt("Music", 1), 0);
    EXPECT_FALSE(prefs_test::loggedError());
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedFileTest,
    ::testing::Values(DamageCase{"GarbageBytes",
                                 [](const TempDir& dir) {
                                     std::string bytes(8192, '\0');
                                     for (size_t i = 0; i < bytes.size(); ++i)
                                         bytes[i] = static_cast<char>(i * 131 + 7);
                                     writeBytes(dir.prefsFile(), bytes);
                                 }},
                      DamageCase{"TruncatedDatabase",
                                 [](const TempDir& dir) {
                                     fillStore(dir, 500);
                                     std::filesystem::resize_file(
                                         dir.prefsFile(),
                                         std::filesystem::file_size(dir.prefsFile()) / 2);
                                 }},
                      DamageCase{"PrefsTableWithOtherColumns",
                                 [](const TempDir& dir) {
                                     query(dir.prefsFile(),
                                           "CREATE TABLE prefs(name TEXT, data BLOB)");
                                 }},
                      DamageCase{"OtherTablesOnly",
                                 [](const TempDir& dir) {
                                     query(dir.prefsFile(),
                                           "CREATE TABLE scores(level INT, points INT)");
                                 }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PrefsRecovery, DamageAtTwoOpensInOneSecondKeepsBothFiles) {
    TempDir dir;
    for (int round = 0; round < 2; ++round) {
        writeBytes(dir.prefsFile(),
                   "not a database, round " + std::to_string(round) + std::string(4096, 'x'));
        PrefsStore store(dir.path);
    }
    EXPECT_EQ(damagedFiles(dir).size(), 2u);
}

// A second connection holds the write lock, as the sqlite3 shell would inside a transaction.
TEST_F(PrefsRecovery, FailedSaveIsLoggedKeepsItsChangesAndGoesWithTheNextSave) {
    TempDir dir;
    PrefsStore store(dir.path);
    store.setInt("Magnet", 5);
    ASSERT_TRUE(store.save());

    sqlite3* locker = nullptr;
    sqlite3_open(dir.prefsFile().c_str(), &locker);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_TRUE(store.save()) << "nothing changed, so no transaction and no lock are needed";
    EXPECT_FALSE(prefs_test::loggedError());

    store.setInt("Magnet", 4);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(loggedErrorContaining("Prefs: could not save " + dir.prefsFile().string() +
                                      ": database is locked"));
    EXPECT_EQ(store.getInt("Magnet", 0), 4);

    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(query(dir.prefsFile(), "SELECT value FROM prefs WHERE key = 'Magnet'"),
              std::vector<std::string>{"4"});
    EXPECT_TRUE(damagedFiles(dir).empty());
}

// The store's pages are damaged on disk while it runs; another connection's commit makes the
// store drop its cached pages, so its next save reads the damage.
TEST_F(PrefsRecovery, DamageFoundAtSaveMovesTheFileAsideAndKeepsThisRunsValues) {
    TempDir dir;
    fillStore(dir, 200);
    {
        PrefsStore store(dir.path);
        store.setInt("CurrentLevel", 3);
        ASSERT_TRUE(store.save());
        store.checkpoint();
        {
            std::fstream file(dir.prefsFile(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(4096);
            file << std::string(3 * 4096, '\x5a');
        }
        query(dir.prefsFile(), "PRAGMA user_version = 9");

        store.setInt("Music", 0);
        EXPECT_TRUE(store.save());
        EXPECT_TRUE(loggedErrorContaining("is damaged (a save failed: "));
        EXPECT_EQ(damagedFiles(dir).size(), 1u);
    }
    PrefsStore reopened(dir.path);
    EXPECT_EQ(reopened.getInt("CurrentLevel", 0), 3);
    EXPECT_EQ(reopened.getInt("Music", 1), 0);
    EXPECT_EQ(reopened.getString("key7", ""), std::string(100, 'h'));
}

TEST_F(PrefsRecovery, UnusableFolderKeepsValuesInMemoryForTheRun) {
    TempDir dir;
    writeBytes(dir.path / "file", "x");
    PrefsStore store(dir.path / "file");
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(loggedErrorContaining("this run's preferences are kept in memory only"));
    store.setInt("Sound", 0);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.getInt("Sound", 1), 0);
}

}  // namespace
