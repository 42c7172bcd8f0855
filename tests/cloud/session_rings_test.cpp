// The session and day rings and their averages, on a real store with a settable clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/prefs/prefs.h"
#include "engine/services/settable_device.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"

namespace {

using engine::Prefs;
using FirebaseMgr::FirebaseManager;
namespace keys = game::keys;

class SessionRings : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a store;
        // leftovers of an earlier run are removed before the store opens.
        dir_ = std::filesystem::temp_directory_path() /
               ("cloud-rings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Prefs::open(dir_);
        auto owned = std::make_unique<engine::SettableDevice>();
        // The raw pointer is taken before the move hands the device over, so launchAt can still
        // set its clock. It must not be used after TearDown replaces the device.
        device_ = owned.get();
        engine::setDevice(std::move(owned));
    }
    void TearDown() override {
        engine::setDevice(nullptr);
        Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    // The clock has to be set first, because Startup applies the session and day rules to the
    // current time.
    void launchAt(double utcSeconds) {
        device_->facts.utcSeconds = utcSeconds;
        FirebaseManager::Startup();
    }
    // A missing session count reads as -1, distinct from slot 0, but a missing day count reads as
    // 0, the same as the first slot.
    static int session() { return Prefs::getInt(keys::SessionCount, -1); }
    static int day() { return Prefs::getInt(keys::DayCount, 0); }

    static constexpr double kFirst = 1700000000;
    std::filesystem::path dir_;
    engine::SettableDevice* device_ = nullptr;
};

TEST_F(SessionRings, TheSessionRingAdvancesEveryLaunchAndTheDayRingAfterMoreThanADay) {
    // Set beforehand so that the check below shows the launch removing the key.
    Prefs::setInt(keys::SessionRatingShown, 1);
    launchAt(kFirst);
    EXPECT_EQ(Prefs::getString(keys::CurrentTimestamp, ""), "1700000000");
    EXPECT_EQ(session(), 1);
    EXPECT_EQ(day(), 0);
    EXPECT_FALSE(Prefs::hasKey(keys::SessionRatingShown));

    struct Step {
        double sinceFirst;
        int session, day;
        const char* why;
    };
    // Sessions run 1, 2, 0, 1, 2 around three slots. The stored timestamp moves only when a new
    // day starts: had the launch at 86400 moved it, the one at 86401 would be a second later, not
    // a new day. The last step takes the day from 1 past 2 to 0.
    const Step steps[] = {
        {36000, 2, 0, "ten hours later: the same day"},
        {86400, 0, 0, "exactly a day: still the same day"},
        {86401, 1, 1, "a day and a second: a new day"},
        {86401 + 3 * 86400, 2, 0, "three days on: the ring skips a slot"},
    };
    for (const Step& s : steps) {
        launchAt(kFirst + s.sinceFirst);
        EXPECT_EQ(session(), s.session) << s.why;
        EXPECT_EQ(day(), s.day) << s.why;
    }
    EXPECT_EQ(Prefs::getString(keys::CurrentTimestamp, ""),
              std::to_string(static_cast<int64_t>(kFirst + 86401 + 3 * 86400)));
}

TEST_F(SessionRings, ADamagedTimestampStartsANewDayTwoSlotsOnAndAClockSetBackDoesNot) {
    Prefs::setString(keys::CurrentTimestamp, "yesterday");
    launchAt(kFirst);
    EXPECT_EQ(day(), 2);
    EXPECT_EQ(Prefs::getString(keys::CurrentTimestamp, ""), "1700000000");
    // More than two days back gives a negative difference, which does not count as a new day.
    launchAt(kFirst - 200000);
    EXPECT_EQ(day(), 2);
}

TEST_F(SessionRings, AveragesCountOnlyTheSlotsThatAreNotZero) {
    // With no slot filled the average is 0, not a division by zero.
    EXPECT_FLOAT_EQ(FirebaseManager::GetAverageSessionLength(), 0);
    const float sessions[] = {30, 0, 90};
    for (int i = 0; i < 3; ++i) Prefs::setFloat(keys::sessionLength(i), sessions[i]);
    // (30 + 90) / 2 = 60; counting the empty slot would give 40.
    EXPECT_FLOAT_EQ(FirebaseManager::GetAverageSessionLength(), 60);
    Prefs::setFloat(keys::dayLength(2), 45);
    EXPECT_FLOAT_EQ(FirebaseManager::GetAveragePlayTime(), 45);
}

}  // namespace
