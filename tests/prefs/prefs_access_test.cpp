/*
 * Tests the static Prefs front both with no store open and with one open on a temporary folder.
 * Writes go to the open store and reach the disk on save(), so the tests close or reopen the
 * folder to see what was really kept.
 */
#include "engine/prefs/prefs.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "prefs_test_support.h"

using engine::Prefs;

namespace {

class PrefsAccess : public prefs_test::QuietLog {
protected:
    // Prefs is shared by the whole process, so a store left open would leak into the next test.
    // TearDown() also runs before dir is destroyed.
    void TearDown() override { Prefs::close(); }
    prefs_test::TempDir dir;
};

TEST_F(PrefsAccess, ClosedStoreReadsDefaultsAndDropsWrites) {
    Prefs::close();
    Prefs::setInt("Magnet", 9);
    Prefs::setString("RewardedAdType", "Magnet");
    EXPECT_FALSE(Prefs::isOpen());
    // The default differs from the 9 just written, so a write that was kept would show.
    EXPECT_EQ(Prefs::getInt("Magnet", 5), 5);
    EXPECT_EQ(Prefs::getFloat("TOTAL_TIME", 0.25f), 0.25f);
    EXPECT_EQ(Prefs::getString("RewardedAdType", ""), "");
    EXPECT_FALSE(Prefs::hasKey("Magnet"));
    EXPECT_FALSE(Prefs::save());
    EXPECT_EQ(Prefs::toJson(), nlohmann::json::object());
}

TEST_F(PrefsAccess, DelegatesToTheStoreOfTheOpenedFolder) {
    Prefs::open(dir.path);
    Prefs::setInt("activeLevels", 2);
    Prefs::setFloat("DayLength0", 61.5f);
    Prefs::setString("objsByCompass", R"({"id1":4})");
    Prefs::setInt("FiveObjs", 1);
    Prefs::deleteKey("FiveObjs");
    EXPECT_TRUE(Prefs::save());
    Prefs::setInt("Unsaved", 1);

    // Opening again replaces the store: what was not saved is gone.
    Prefs::open(dir.path);
    EXPECT_EQ(Prefs::store()->filePath(), dir.prefsFile());
    EXPECT_EQ(Prefs::getInt("activeLevels", 1), 2);
    EXPECT_EQ(Prefs::getFloat("DayLength0", 0), 61.5f);
    EXPECT_EQ(Prefs::getString("objsByCompass", ""), R"({"id1":4})");
    EXPECT_FALSE(Prefs::hasKey("FiveObjs"));
    EXPECT_FALSE(Prefs::hasKey("Unsaved"));

    Prefs::deleteAll();
    // Without this save the reopened folder would still hold the values saved earlier.
    Prefs::save();
    Prefs::close();
    Prefs::open(dir.path);
    EXPECT_EQ(Prefs::toJson(), nlohmann::json::object());
}

}  // namespace
