/*
 * Damages preference files in many ways and checks what PrefsStore rescues when it opens or saves
 * them. Most tests build a sound database, break chosen bytes or pages with the helpers here, then
 * open a store on it. They expect the damaged file to be moved aside, a fresh one to hold the rows
 * that could be read, and the log to tell how many. The rest cover a locked database and a folder
 * that cannot be used, where the values must live on in memory.
 */
#include <nlohmann/json.hpp>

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

// The directory is listed in no particular order, so callers use the count, or an entry when there
// is just one.
std::vector<std::filesystem::path> damagedFiles(const TempDir& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-"))
            found.push_back(entry.path());
    return found;
}

// Looks through all entries since the last Log::clear(), so a test with two phases must clear the
// log between them.
bool loggedErrorContaining(const std::string& part) {
    for (const auto& entry : Log::entries())
        if (entry.level == LogLevel::Error && entry.message.find(part) != std::string::npos)
            return true;
    return false;
}

// The value follows from the key's number, so a rescued row can be checked without a copy: key7
// holds 100 times 'h', and key26 starts over at 'a'. The length spreads the rows over several
// pages.
std::string filledValue(int i) {
    return std::string(100, static_cast<char>('a' + i % 26));
}

// The store is destroyed on return, so callers damage the file with no connection of this store
// open on it.
void fillStore(const TempDir& dir, int keys) {
    PrefsStore store(dir.path);
    for (int i = 0; i < keys; ++i) store.setString("key" + std::to_string(i), filledValue(i));
    store.save();
}

// Must match the page size of the database, or the helpers would look for page types and write
// garbage at the wrong offsets.
constexpr size_t kPageBytes = 4096;

// The numbers of the pages whose b-tree page type byte is `type` (page 1 is the schema).
std::vector<size_t> pagesOfType(const std::filesystem::path& file, char type) {
    const std::string bytes = readBytes(file);
    std::vector<size_t> pages;
    // Skips page 1, where the file header comes before the type byte. Pages count from 1, so
    // offset 8192 is page 3.
    for (size_t start = kPageBytes; start < bytes.size(); start += kPageBytes)
        if (bytes[start] == type) pages.push_back(start / kPageBytes + 1);
    return pages;
}

// The type bytes of SQLite's b-tree pages. Rows live in the table leaves; index pages hold just
// keys and rowids, so losing them loses no row.
constexpr char kTableLeaf = 0x0d;
constexpr char kIndexLeaf = 0x0a;
constexpr char kIndexInterior = 0x02;

void overwritePage(const std::filesystem::path& file, size_t page) {
    std::string garbage(kPageBytes, '\0');
    // The pattern wraps at 256 and starts 7, 138, 13. A first byte of 7 is not a b-tree page type,
    // so SQLite rejects the page when it reads it.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
    // Opened for reading as well, because opening for output alone would empty the file.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>((page - 1) * kPageBytes));
    out << garbage;
}

// Takes the count from the caller, so the number in the log is checked against the rows really
// found.
bool loggedKeptRows(size_t rows) {
    return loggedErrorContaining("started a fresh store with the " + std::to_string(rows) +
                                 " rows that could be read");
}

class PrefsRecovery : public prefs_test::QuietLog {};

// How many of fillStore's rows can still be read after the damage.
enum class Readable { None, Some, All };

// The damage function gets an empty folder and has to create the database file itself, whole or
// broken.
struct DamageCase {
    const char* name;
    std::function<void(const TempDir&)> damage;
    Readable readable;
};

// GoogleTest finds this by argument lookup and shows the case's name instead of the raw bytes of
// the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFileTest : public prefs_test::QuietLog,
                        public ::testing::WithParamInterface<DamageCase> {
protected:
    TempDir dir;
};

// 500 values of 100 bytes fill more than 12 pages, so half a file still holds some of the rows but
// not all.
constexpr int kFilledKeys = 500;

TEST_P(DamagedFileTest, IsMovedAsideUnchangedAndAFreshStoreKeepsTheRowsThatCanBeRead) {
    GetParam().damage(dir);
    // Read after the damage and before the store opens, as the opening moves the file.
    const std::string original = readBytes(dir.prefsFile());
    size_t kept = 0;
    {
        PrefsStore store(dir.path);
        EXPECT_EQ(store.access(), PrefsStore::Access::ReadWrite);
        const nlohmann::json values = store.toJson();
        // Whatever was rescued must be right, however little it is: key37 gives 37, and 37 % 26 =
        // 11 gives 'l'.
        for (const auto& [key, entry] : values.items())
            EXPECT_EQ(entry["value"], filledValue(std::stoi(key.substr(3)))) << key;
        kept = values.size();
        // Shows that the fresh store takes writes, and accounts for the one extra entry expected
        // after reopening.
        store.setInt("Music", 0);
        EXPECT_TRUE(store.save());
    }
    switch (GetParam().readable) {
        case Readable::None:
            EXPECT_EQ(kept, 0u);
            break;
        case Readable::Some:
            EXPECT_GT(kept, 0u);
            EXPECT_LT(kept, static_cast<size_t>(kFilledKeys));
            break;
        case Readable::All:
            EXPECT_EQ(kept, static_cast<size_t>(kFilledKeys));
            break;
    }
    const auto aside = damagedFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    // Compared as a bool, so a failure does not print the contents of both files.
    EXPECT_TRUE(readBytes(aside[0]) == original) << "the moved file differs from the damaged one";
    EXPECT_TRUE(loggedErrorContaining("Prefs: " + dir.prefsFile().string() + " is damaged ("));
    EXPECT_TRUE(loggedErrorContaining("moved it aside to " + aside[0].string()));
    EXPECT_TRUE(loggedKeptRows(kept));

    // From here on the log covers the second opening alone, which must find nothing to complain
    // about in the fresh file.
    Log::clear();
    PrefsStore reopened(dir.path);
    EXPECT_EQ(reopened.getInt("Music", 1), 0);
    EXPECT_EQ(reopened.toJson().size(), kept + 1) << "the kept rows were written to the file";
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
                                 },
                                 Readable::None},
                      DamageCase{"TruncatedDatabase",
                                 [](const TempDir& dir) {
                                     fillStore(dir, kFilledKeys);
                                     // Cutting at half the size takes whole pages away, so the
                                     // database refers to pages that are no longer there.
                                     std::filesystem::resize_file(
                                         dir.prefsFile(),
                                         std::filesystem::file_size(dir.prefsFile()) / 2);
                                 },
                                 Readable::Some},
                      DamageCase{"GarbageOnTheKeyIndexPages",
                                 [](const TempDir& dir) {
                                     fillStore(dir, kFilledKeys);
                                     // Both levels of the index are destroyed and the table pages
                                     // stay whole, so every row can still be read by scanning the
                                     // table.
                                     for (char type : {kIndexLeaf, kIndexInterior})
                                         for (size_t page : pagesOfType(dir.prefsFile(), type))
                                             overwritePage(dir.prefsFile(), page);
                                 },
                                 Readable::All},
                      DamageCase{"PrefsTableWithOtherColumns",
                                 [](const TempDir& dir) {
                                     // A sound SQLite file, but its table lacks the columns the
                                     // store reads. It is treated like damage and set aside.
                                     query(dir.prefsFile(),
                                           "CREATE TABLE prefs(name TEXT, data BLOB)");
                                 },
                                 Readable::None},
                      DamageCase{"OtherTablesOnly",
                                 [](const TempDir& dir) {
                                     // Also sound, with no prefs table at all; it is set aside
                                     // too, so the other program's data is not lost.
                                     query(dir.prefsFile(),
                                           "CREATE TABLE scores(level INT, points INT)");
                                 },
                                 Readable::None}),
    [](const auto& test) { return std::string(test.param.name); });

// The rows are read in the table's order up to the damaged page, and from the end back to it.
TEST_F(PrefsRecovery, RowsOnBothSidesOfADamagedPageAreKept) {
    TempDir dir;
    fillStore(dir, kFilledKeys);
    // Both end keys are read before the damage, while the table can still be walked from end to
    // end.
    const auto first = query(dir.prefsFile(), "SELECT key FROM prefs ORDER BY rowid LIMIT 1");
    const auto last = query(dir.prefsFile(), "SELECT key FROM prefs ORDER BY rowid DESC LIMIT 1");
    const auto leaves = pagesOfType(dir.prefsFile(), kTableLeaf);
    // With three or more leaves the middle one has a leaf on each side: of 3, index 1 is
    // overwritten.
    ASSERT_GE(leaves.size(), 3u);
    overwritePage(dir.prefsFile(), leaves[leaves.size() / 2]);

    PrefsStore store(dir.path);
    EXPECT_EQ(store.getString(first.at(0), ""), filledValue(std::stoi(first[0].substr(3))));
    EXPECT_EQ(store.getString(last.at(0), ""), filledValue(std::stoi(last[0].substr(3))));
    // The overwritten page held rows of its own, and those cannot come back.
    EXPECT_LT(store.toJson().size(), static_cast<size_t>(kFilledKeys));
    EXPECT_TRUE(loggedKeptRows(store.toJson().size()));
}

// Gives the first row of table leaf `page` the rowid `rowid`; both below 128, so the rowid is
// one varint byte before and after and the page stays well formed.
void setFirstRowid(const std::filesystem::path& file, size_t page, unsigned char rowid) {
    std::string bytes = readBytes(file);
    const size_t start = (page - 1) * kPageBytes;
    // A leaf's header takes 8 bytes, then come two-byte cell offsets, high byte first. The first
    // belongs to the row with the lowest rowid; bytes 0x0e 0x9a would put its cell 3738 bytes into
    // the page.
    const size_t firstCell = start + (static_cast<unsigned char>(bytes[start + 8]) << 8 |
                                      static_cast<unsigned char>(bytes[start + 9]));
    // A cell starts with its payload size as a varint, whose bytes have the high bit set except
    // for the last. The rowid follows it.
    size_t at = firstCell;
    while (static_cast<unsigned char>(bytes[at]) & 0x80) ++at;  // the payload size
    ++at;
    // A larger rowid would take two bytes, and changing just the first would shift the meaning of
    // the rest. A failure here leaves this helper only, not the calling test.
    ASSERT_LT(static_cast<unsigned char>(bytes[at]), 0x80);
    bytes[at] = static_cast<char>(rowid);
    writeBytes(file, bytes);
}

// A leaf that repeats an earlier row's rowid for a row of its own leaves every row readable by
// a plain scan, and so every row is kept.
TEST_F(PrefsRecovery, ARowThatRepeatsAnEarlierRowidIsKeptWithAllTheOthers) {
    TempDir dir;
    // Few enough rows to keep the rowids below 128, as setFirstRowid() needs, and enough to fill
    // three leaves.
    constexpr int kKeys = 120;
    fillStore(dir, kKeys);
    const auto leaves = pagesOfType(dir.prefsFile(), kTableLeaf);
    ASSERT_GE(leaves.size(), 3u);
    // Rowid 5 already belongs to a row in an earlier leaf, so it now occurs twice and the third
    // leaf starts out of order.
    setFirstRowid(dir.prefsFile(), leaves[2], 5);
    // NOT INDEXED makes SQLite count the table's rows rather than the entries of the key index.
    ASSERT_EQ(query(dir.prefsFile(), "SELECT count(*) FROM prefs NOT INDEXED"),
              std::vector<std::string>{std::to_string(kKeys)});
    // Adding 0 keeps SQLite from seeking the rowid in the tree, which would find one row at most;
    // the scan meets both.
    ASSERT_EQ(query(dir.prefsFile(), "SELECT count(*) FROM prefs NOT INDEXED WHERE rowid + 0 = 5"),
              std::vector<std::string>{"2"});

    PrefsStore store(dir.path);
    EXPECT_EQ(damagedFiles(dir).size(), 1u) << "the rowid out of order is found at open";
    EXPECT_EQ(store.toJson().size(), static_cast<size_t>(kKeys));
    for (int i = 0; i < kKeys; ++i)
        EXPECT_EQ(store.getString("key" + std::to_string(i), ""), filledValue(i)) << i;
    EXPECT_TRUE(loggedKeptRows(kKeys));
}

constexpr int kIndexedKeys = 50;

// 50 int keys fill one page of rows and then one page of the key index, the file's last. Cutting
// the last byte zeroes the end of that page: every page is still a sound tree, so quick_check
// passes, but rows are missing from the index.
void makeStoreWithACutKeyIndex(const TempDir& dir) {
    {
        // Closed before the cut, so that the file is complete and its last page is the index page.
        PrefsStore store(dir.path);
        for (int i = 0; i < kIndexedKeys; ++i) store.setInt("key" + std::to_string(i), i);
        ASSERT_TRUE(store.save());
    }
    std::filesystem::resize_file(dir.prefsFile(), std::filesystem::file_size(dir.prefsFile()) - 1);
    // quick_check does not compare the index with the table, while integrity_check does. The two
    // results together prove that the damage is of the kind that just the full check finds.
    ASSERT_EQ(query(dir.prefsFile(), "PRAGMA quick_check"), std::vector<std::string>{"ok"});
    ASSERT_NE(query(dir.prefsFile(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Opens a store first, so any recovery happens here, and then looks at the file itself. Key i must
// hold offset + i: with offset 100, key7 holds 107.
void expectEveryKeyOnceWith(const TempDir& dir, int offset) {
    PrefsStore store(dir.path);
    for (int i = 0; i < kIndexedKeys; ++i)
        EXPECT_EQ(store.getInt("key" + std::to_string(i), -1), offset + i) << "key" << i;
    // Equal counts mean that no key has a second row; the query helper joins the two columns with
    // a bar.
    EXPECT_EQ(query(dir.prefsFile(), "SELECT count(*), count(DISTINCT key) FROM prefs"),
              std::vector<std::string>{"50|50"});
    EXPECT_EQ(query(dir.prefsFile(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Through the damaged index an upsert misses the key's row and adds a second one, which the next
// start reads past.
TEST_F(PrefsRecovery, DamagedKeyIndexIsFoundAtOpenSoTheNextSaveIsKept) {
    TempDir dir;
    makeStoreWithACutKeyIndex(dir);
    {
        PrefsStore store(dir.path);
        EXPECT_TRUE(loggedKeptRows(kIndexedKeys));
        // Values other than those already in the file, so an old row that wins at the next start
        // would show: key7 goes from 7 to 107.
        for (int i = 0; i < kIndexedKeys; ++i) store.setInt("key" + std::to_string(i), 100 + i);
        ASSERT_TRUE(store.save());
    }
    // Counted before the next opening, so the one file comes from the first opening and not from
    // the save.
    EXPECT_EQ(damagedFiles(dir).size(), 1u);
    expectEveryKeyOnceWith(dir, 100);
}

// A store saved through its damaged index before the damage was looked for: of a key's two rows
// the later one holds the saved value.
TEST_F(PrefsRecovery, OfTwoRowsForOneKeyTheLaterIsKept) {
    TempDir dir;
    makeStoreWithACutKeyIndex(dir);
    std::string upserts;
    for (int i = 0; i < kIndexedKeys; ++i)
        upserts += "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', 'int', " +
                   std::to_string(100 + i) +
                   ") ON CONFLICT(key) DO UPDATE SET value = excluded.value;";
    query(dir.prefsFile(), upserts);
    // Without at least one doubled key the test would pass without checking which row wins.
    ASSERT_GT(std::stoi(query(dir.prefsFile(), "SELECT count(*) FROM prefs").at(0)), kIndexedKeys)
        << "the damaged index did not let a second row in";
    // No store has opened the file since the cut, so the opening inside this call does the rescue
    // and has to choose between the rows.
    expectEveryKeyOnceWith(dir, 100);
}

TEST_F(PrefsRecovery, DamageAtTwoOpensInOneSecondKeepsBothFiles) {
    TempDir dir;
    // The second round writes its garbage over the fresh database of the first. Both openings
    // usually fall in the same second, so a name made from the time alone would let the second
    // file replace the first.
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
    // IMMEDIATE takes the write lock at once, without writing anything.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_TRUE(store.save()) << "nothing changed, so no transaction and no lock are needed";
    EXPECT_FALSE(prefs_test::loggedError());

    store.setInt("Magnet", 4);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(loggedErrorContaining("Prefs: could not save " + dir.prefsFile().string() +
                                      ": database is locked"));
    // The failed save leaves the new value in memory, still marked as unsaved.
    EXPECT_EQ(store.getInt("Magnet", 0), 4);

    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    // Nothing is set again before this save, so the 4 that reaches the file comes from the change
    // that failed earlier.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(query(dir.prefsFile(), "SELECT value FROM prefs WHERE key = 'Magnet'"),
              std::vector<std::string>{"4"});
    // A lock is no damage, so the file must stay in place.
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
        // Brings the pages from the log into the database file; pages still in the log would be
        // read from there, and the damage below would go unseen.
        store.checkpoint();
        {
            std::fstream file(dir.prefsFile(), std::ios::in | std::ios::out | std::ios::binary);
            // Overwrites pages 2 to 4. Page 1 with the header and the schema stays whole, so the
            // next statement can still open the file and commit.
            file.seekp(4096);
            file << std::string(3 * 4096, '\x5a');
        }
        query(dir.prefsFile(), "PRAGMA user_version = 9");

        store.setInt("Music", 0);
        // Succeeds although the old file is broken, because the values held in memory go into a
        // fresh file.
        EXPECT_TRUE(store.save());
        EXPECT_TRUE(loggedErrorContaining("is damaged (a save failed: "));
        EXPECT_EQ(damagedFiles(dir).size(), 1u);
    }
    PrefsStore reopened(dir.path);
    EXPECT_EQ(reopened.getInt("CurrentLevel", 0), 3);
    EXPECT_EQ(reopened.getInt("Music", 1), 0);
    // This key was loaded at open and not changed since, so the rescue covers all values of the
    // run and not just the unsaved ones; 'h' is filledValue(7).
    EXPECT_EQ(reopened.getString("key7", ""), std::string(100, 'h'));
}

TEST_F(PrefsRecovery, UnusableFolderKeepsValuesInMemoryForTheRun) {
    TempDir dir;
    // An ordinary file stands where the store expects a folder, so no database can be created
    // inside it.
    writeBytes(dir.path / "file", "x");
    PrefsStore store(dir.path / "file");
    EXPECT_EQ(store.access(), PrefsStore::Access::MemoryOnly);
    EXPECT_TRUE(loggedErrorContaining("this run's preferences are kept in memory only"));
    store.setInt("Sound", 0);
    // In this mode save() reports failure, but the value stays readable for as long as the store
    // lives.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.getInt("Sound", 1), 0);
}

}  // namespace
