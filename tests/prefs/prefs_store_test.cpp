/*
 * Exercises PrefsStore as a typed key-value store that lives in memory and is backed by a SQLite
 * file, with save() carrying changes from one to the other. Persistence tests write through one
 * store inside a block, let it go out of scope, then open a second store on the same folder, so
 * what they read comes from the file. Where the store's own getters would prove too little, tests
 * go around it with raw SQL to inspect the table, plant rows or hold a lock. The kind and rewrite
 * tests run from case tables, and SCOPED_TRACE names the case that failed.
 */
#include "engine/prefs/prefs_store.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "prefs_test_support.h"

using engine::PrefKind;
using engine::PrefsStore;
using engine::PrefValue;
using prefs_test::query;
using prefs_test::TempDir;

namespace {

class PrefsStoreTest : public prefs_test::QuietLog {
protected:
    // GoogleTest builds a new fixture object for each test, so no saved values carry over from one
    // test to the next.
    TempDir dir;
};

TEST_F(PrefsStoreTest, FreshStoreReturnsEveryReadersDefault) {
    PrefsStore store(dir.path);
    EXPECT_EQ(store.getInt("Magnet", 5), 5);
    EXPECT_EQ(store.getInt("CURRENT_MAP_ID", 0), 0);
    // Asking again with another default shows that the read above did not store its own default of
    // 0 under the key.
    EXPECT_EQ(store.getInt("CURRENT_MAP_ID", 1), 1);
    EXPECT_EQ(store.getFloat("TOTAL_TIME", 0.5f), 0.5f);
    EXPECT_EQ(store.getString("BannerRefreshRate", "30"), "30");
    EXPECT_FALSE(store.hasKey("StandardModeOnBoarding"));
    EXPECT_EQ(store.toJson(), nlohmann::json::object());
    EXPECT_EQ(store.access(), PrefsStore::Access::ReadWrite);
    EXPECT_FALSE(prefs_test::loggedError());
}

TEST_F(PrefsStoreTest, FlagCountsAsSetByPresenceEvenWithValueZero) {
    {
        PrefsStore store(dir.path);
        store.setInt("ToReplay", 0);
        EXPECT_TRUE(store.hasKey("ToReplay"));
        store.save();
    }
    PrefsStore store(dir.path);
    EXPECT_TRUE(store.hasKey("ToReplay"));
    store.deleteKey("ToReplay");
    EXPECT_FALSE(store.hasKey("ToReplay"));
}

struct TypedCase {
    const char* key;
    PrefValue value;
    const char* sqlType;  // what sqlite3's typeof() shows for the stored value
};

// Each value read back through every getter: its own kind gives the value, the others their
// default.
void expectReadsOnlyAsItsKind(const PrefsStore& store, const TypedCase& c) {
    SCOPED_TRACE(c.key);
    const auto kind = engine::kindOf(c.value);
    // The three defaults differ from every value in the case table, so a getter that returns one
    // cannot be mistaken for a getter that found the stored value.
    const std::int32_t intDefault = -77;
    const float floatDefault = -7.5f;
    const std::string textDefault = "default";
    // No conversion between kinds is accepted: for DigitsAsText, which holds the text "42", getInt
    // must give -77 and not 42.
    EXPECT_EQ(store.getInt(c.key, intDefault),
              kind == PrefKind::Int ? std::get<std::int32_t>(c.value) : intDefault);
    EXPECT_EQ(store.getFloat(c.key, floatDefault),
              kind == PrefKind::Float ? std::get<float>(c.value) : floatDefault);
    EXPECT_EQ(store.getString(c.key, textDefault),
              kind == PrefKind::Text ? std::get<std::string>(c.value) : textDefault);
    EXPECT_TRUE(store.hasKey(c.key));
}

void write(PrefsStore& store, const TypedCase& c) {
    // The value parameter is a const reference, so without decay_t none of the is_same_v checks
    // would match and nothing would be written. The branches need if constexpr because each setter
    // call must compile only for its own type. A kind added to PrefValue needs a branch here, or
    // its cases are silently not written.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) store.setInt(c.key, v);
            if constexpr (std::is_same_v<T, float>) store.setFloat(c.key, v);
            if constexpr (std::is_same_v<T, std::string>) store.setString(c.key, v);
        },
        c.value);
}

TEST_F(PrefsStoreTest, ValuesKeepTheirKindInMemoryOnDiskAndInTheTable) {
    // The list goes to the edges of each kind: both ends of the 32-bit range, the smallest
    // positive float, an empty text that must still count as present, and digits that must stay
    // text.
    const std::vector<TypedCase> cases = {
        {"Music", std::int32_t{1}, "integer"},
        {"IntMin", std::numeric_limits<std::int32_t>::min(), "integer"},
        {"IntMax", std::numeric_limits<std::int32_t>::max(), "integer"},
        {"TOTAL_TIME", 12.34f, "real"},
        {"FloatTiny", std::numeric_limits<float>::denorm_min(), "real"},
        {"FloatNegative", -0.1f, "real"},
        {"InstPlacementName", std::string("level_end"), "text"},
        {"EmptyText", std::string(), "text"},
        {"DigitsAsText", std::string("42"), "text"},
    };
    {
        PrefsStore store(dir.path);
        for (const auto& c : cases) write(store, c);
        // This pass runs before save(), so it checks the values in memory; the loop over the
        // reopened store repeats it for the saved ones.
        for (const auto& c : cases) expectReadsOnlyAsItsKind(store, c);
        ASSERT_TRUE(store.save());
    }
    PrefsStore reopened(dir.path);
    for (const auto& c : cases) {
        expectReadsOnlyAsItsKind(reopened, c);
        const std::string kind = engine::toString(engine::kindOf(c.value));
        // The expected row joins both columns with a bar, so TOTAL_TIME should give float|real.
        // Keys are pasted straight into the SQL, so a case key must not contain a single quote.
        EXPECT_EQ(query(dir.prefsFile(), "SELECT kind, typeof(value) FROM prefs WHERE key = '" +
                                             std::string(c.key) + "'"),
                  std::vector<std::string>{kind + "|" + c.sqlType});
    }
}

TEST_F(PrefsStoreTest, RewritingAKeyWithAnotherKindReplacesTheOldKind) {
    {
        PrefsStore store(dir.path);
        store.setInt("BannerRefreshRate", 30);
        store.save();
        // The integer is already saved at this point, so the second save has to replace an
        // existing row and not just a pending value.
        store.setString("BannerRefreshRate", "45");
        store.save();
    }
    PrefsStore store(dir.path);
    EXPECT_EQ(store.getString("BannerRefreshRate", "30"), "45");
    // The default of 0 shows that the old 30 is gone and that the text "45" is not parsed as a
    // number.
    EXPECT_EQ(store.getInt("BannerRefreshRate", 0), 0);
}

TEST_F(PrefsStoreTest, TextsAreKeptByteForByte) {
    const std::string json =
        R"({"1":3,"2":0,"q":"say \"hi\", \\o/","u":"é✓😀","esc":"\u00e9\n\t","n":-1.5e-7})";
    // The explicit length of 10 is needed because the constructor without one would stop at the
    // zero byte and keep only "a". The bytes ff and fe are not valid UTF-8, so this value also
    // rules out any re-encoding.
    const std::string withNul("a\0b\xff\xfe tail", 10);
    {
        PrefsStore store(dir.path);
        store.setString("TOTAL_BOOSTERS", json);
        store.setString("Raw", withNul);
        store.save();
    }
    PrefsStore store(dir.path);
    EXPECT_EQ(store.getString("TOTAL_BOOSTERS", ""), json);
    EXPECT_EQ(store.getString("Raw", ""), withNul);
    EXPECT_EQ(query(dir.prefsFile(), "SELECT value FROM prefs WHERE key = 'TOTAL_BOOSTERS'"),
              std::vector<std::string>{json});
}

TEST_F(PrefsStoreTest, ReopenSeesSavedChangesAndNotUnsavedOnes) {
    {
        PrefsStore store(dir.path);
        store.setInt("CurrentLevel", 2);
        store.setInt("RemoveLoading", 1);
        store.save();
        // One overwrite, one new key and one delete follow the save, and the block ends without
        // another. All three must be lost, which also shows that destroying a store does not save
        // it.
        store.setInt("CurrentLevel", 3);
        store.setInt("Unsaved", 1);
        store.deleteKey("RemoveLoading");
    }
    PrefsStore store(dir.path);
    EXPECT_EQ(store.getInt("CurrentLevel", 0), 2);
    EXPECT_TRUE(store.hasKey("RemoveLoading"));
    EXPECT_FALSE(store.hasKey("Unsaved"));
}

TEST_F(PrefsStoreTest, DeletesReachTheFileWithTheNextSave) {
    {
        PrefsStore store(dir.path);
        for (const char* key : {"a", "b", "c"}) store.setInt(key, 1);
        store.save();
        store.deleteKey("a");
        store.save();
    }
    EXPECT_EQ(query(dir.prefsFile(), "SELECT key FROM prefs ORDER BY key"),
              (std::vector<std::string>{"b", "c"}));
    {
        PrefsStore store(dir.path);
        // deleteAll and the new key share one save, so the pending wipe must remove b and c from
        // the file without taking the later value with it.
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("b"));
        store.setInt("after", 7);
        store.save();
    }
    PrefsStore store(dir.path);
    EXPECT_EQ(store.toJson(), nlohmann::json::parse(R"({"after":{"kind":"int","value":7}})"));
}

TEST_F(PrefsStoreTest, JsonDumpNamesKindsAndShowsFloatsInTheirShortForm) {
    PrefsStore store(dir.path);
    store.setInt("Music", 0);
    store.setFloat("InterstitialInterval", 0.1f);
    store.setString("ADS_REVENUE", "0.25");
    // The JSON library sorts object keys, so the order here differs from the order of the setters.
    // Widened to double, 0.1f would print as 0.10000000149011612, so the dump has to shorten it to
    // 0.1.
    EXPECT_EQ(store.toJson().dump(), R"({"ADS_REVENUE":{"kind":"text","value":"0.25"},)"
                                     R"("InterstitialInterval":{"kind":"float","value":0.1},)"
                                     R"("Music":{"kind":"int","value":0}})");
}

TEST_F(PrefsStoreTest, RowsThatDoNotMatchTheirKindReadAsAbsentAndAreLogged) {
    {
        // Opening and saving a store first creates the table that the raw INSERT below relies on.
        PrefsStore store(dir.path);
        store.setInt("good", 1);
        store.save();
    }
    // 4294967296 is 2 to the power 32, one more than 32 bits can hold, so cutting it down would
    // wrongly read as 0. The row named whole is the counterexample: an integer 2 under kind float
    // is a valid value.
    query(dir.prefsFile(),
          "INSERT INTO prefs VALUES ('textInInt', 'int', 'x'), ('big', 'int', 4294967296), "
          "('odd', 'blob', 1), ('whole', 'float', 2)");
    PrefsStore store(dir.path);
    EXPECT_EQ(store.getInt("good", 0), 1);
    EXPECT_EQ(store.getFloat("whole", 0), 2.0f);
    const std::pair<const char*, const char*> broken[] = {
        {"textInInt", "int"}, {"big", "int"}, {"odd", "blob"}};
    for (const auto& [key, kind] : broken) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        EXPECT_TRUE(engine::Log::contains("Prefs: " + dir.prefsFile().string() + ": key \"" + key +
                                              "\" of kind \"" + kind +
                                              "\" holds no valid value; it reads as absent",
                                          engine::LogLevel::Error))
            << key;
    }
}

// The first step is saved normally and the second under the lock; writes says whether that second
// save is expected to need a transaction.
struct RewriteCase {
    const char* name;
    std::function<void(PrefsStore&)> first;
    std::function<void(PrefsStore&)> second;
    bool writes;
};

// Another connection holds the write lock while the second value is saved: a save that needs
// no transaction succeeds, one that starts a transaction fails on the lock.
TEST_F(PrefsStoreTest, SaveWritesOnlyValuesThatChanged) {
    // Zero and minus zero compare equal with ==, yet the change must be written, so value equality
    // alone does not decide. Deleting a key and setting it to the same value also counts as a
    // change.
    const std::vector<RewriteCase> cases = {
        {"same int", [](auto& s) { s.setInt("k", 1); }, [](auto& s) { s.setInt("k", 1); }, false},
        {"same float", [](auto& s) { s.setFloat("k", 0.5f); },
         [](auto& s) { s.setFloat("k", 0.5f); }, false},
        {"same text", [](auto& s) { s.setString("k", "a"); },
         [](auto& s) { s.setString("k", "a"); }, false},
        {"other int", [](auto& s) { s.setInt("k", 1); }, [](auto& s) { s.setInt("k", 2); }, true},
        {"zero to minus zero", [](auto& s) { s.setFloat("k", 0.0f); },
         [](auto& s) { s.setFloat("k", -0.0f); }, true},
        {"same digits, other kind", [](auto& s) { s.setInt("k", 5); },
         [](auto& s) { s.setString("k", "5"); }, true},
        {"deleted, then the same value again", [](auto& s) { s.setInt("k", 1); },
         [](auto& s) {
             s.deleteKey("k");
             s.setInt("k", 1);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the key k, so each gets its own folder and starts with no saved value.
        TempDir caseDir;
        PrefsStore store(caseDir.path);
        c.first(store);
        ASSERT_TRUE(store.save());

        sqlite3* locker = nullptr;
        sqlite3_open(caseDir.prefsFile().c_str(), &locker);
        // BEGIN IMMEDIATE takes the write lock at once, whereas a plain BEGIN would wait for the
        // first write and leave the store free to save.
        ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        c.second(store);
        // For "same int" writes is false, so save() must return true despite the lock; for "other
        // int" it must return false.
        EXPECT_EQ(store.save(), !c.writes);
        // The lock has to be released before the last save, which must then succeed in every case.
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
        EXPECT_TRUE(store.save()) << "a change left unsaved by the lock goes with the next save";
    }
}

}  // namespace
