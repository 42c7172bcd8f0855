// The device services: the desktop device's lasting id, memory and vibration; random numbers
// from a seed; the UTC text.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/desktop_device.h"
#include "engine/services/settable_device.h"
#include "tests/support/scene_harness.h"

namespace hogtest {
namespace {

using engine::DesktopDevice;
using engine::Log;
using engine::SettableDevice;

// Stands in for a motor. The device owns it, so the calls go to a list the test owns and can still
// read.
class RecordingHaptics final : public engine::Haptics {
public:
    RecordingHaptics(bool works, std::vector<int>* calls) : works_(works), calls_(calls) {}
    // Records the call even when it reports failure, so the test can tell a motor that was tried
    // and failed from one never asked.
    bool rumble(int milliseconds) override {
        calls_->push_back(milliseconds);
        return works_;
    }

private:
    bool works_;
    // Not owned; the list must outlive the device that holds this object.
    std::vector<int>* calls_;
};

// The harness gives a temp folder and a clean log; its runtime is not needed here.
class DeviceTest : public SceneHarness {
protected:
    std::filesystem::path idFile() { return tempDir() / "device-id"; }
    // Returns the first line without its newline, or an empty string when there is no file.
    std::string readIdFile() {
        std::ifstream in(idFile());
        std::string text;
        std::getline(in, text);
        return text;
    }
};

TEST_F(DeviceTest, TheDesktopIdIsMadeOnceAndKeptAcrossRuns) {
    struct Case {
        const char* what;
        std::string earlierFile;  // "" writes none
        bool damaged;
    };
    // A kept id is exactly 32 lowercase hex digits. One digit more makes it damaged, and so does
    // the megabyte of "a", although each of its characters is a valid digit.
    const Case cases[] = {
        {"first run", "", false},
        {"an id of an earlier run", "0123456789abcdef0123456789abcdef\n", false},
        {"not an id", "not an id\n", true},
        {"an id with more after it", "0123456789abcdef0123456789abcdef0\n", true},
        {"a huge file", std::string(1 << 20, 'a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the file and the log carry over between cases, so each case clears them before it
        // writes its own file.
        std::filesystem::remove(idFile());
        Log::clear();
        if (!c.earlierFile.empty()) std::ofstream(idFile(), std::ios::binary) << c.earlierFile;
        // The device is gone at the end of this statement, so the id must already be in the file
        // when it is read below.
        const std::string id = DesktopDevice(idFile(), 1, nullptr).uniqueId();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        if (!c.damaged && !c.earlierFile.empty()) {
            EXPECT_EQ(id + "\n", c.earlierFile);
        }
        // Checked in both directions: a first run or a good file must not warn.
        EXPECT_EQ(Log::contains(
                      "Device id file " + idFile().string() + " is damaged; a new id replaces it",
                      engine::LogLevel::Warning),
                  c.damaged);
        EXPECT_EQ(readIdFile(), id);
        // The other seed would make a different id, so an equal one must come from the file.
        EXPECT_EQ(DesktopDevice(idFile(), 2, nullptr).uniqueId(), id) << "the next run";
    }
}

TEST_F(DeviceTest, AnIdThatCannotBeStoredStillServesThisRun) {
    // The parent folder does not exist, so the file cannot be created.
    const std::filesystem::path unwritable = tempDir() / "no such folder" / "device-id";
    const std::string id = DesktopDevice(unwritable, 1, nullptr).uniqueId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(Log::contains("Device id file " + unwritable.string() +
                                  " cannot be written; the id will differ in the next run",
                              engine::LogLevel::Error));
}

TEST_F(DeviceTest, DesktopVibrationRumblesWhereItCanAndLogsOtherwise) {
    struct Case {
        const char* what;
        bool hasMotor, motorWorks;
        std::vector<int> rumbles;
        bool logged;
    };
    // The log line is the fallback: it appears without a motor, and also after a motor was tried
    // and failed.
    const Case cases[] = {
        {"a motor", true, true, {100}, false},
        {"a motor that fails", true, false, {100}, true},
        {"no motor", false, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        std::vector<int> rumbles;
        DesktopDevice device(
            idFile(), 1,
            c.hasMotor ? std::make_unique<RecordingHaptics>(c.motorWorks, &rumbles) : nullptr);
        device.vibrate(100);
        // Zero must neither reach the motor, where it would add a second entry to the list, nor be
        // logged.
        device.vibrate(0);  // nothing to do
        EXPECT_EQ(rumbles, c.rumbles);
        EXPECT_EQ(Log::contains("vibrate 100 ms", engine::LogLevel::Info), c.logged);
        EXPECT_FALSE(Log::contains("vibrate 0 ms"));
    }
}

TEST_F(DeviceTest, DesktopMemoryCountsTheSystemAndWhatTheProcessAllocates) {
    DesktopDevice device(idFile(), 1, nullptr);
    // 64 MiB, a floor any machine running the tests exceeds.
    EXPECT_GT(device.systemMemoryBytes(), uint64_t{64} << 20);
    const uint64_t before = device.allocatedBytes();
    // 32 MiB, large enough to stand out from other allocations. Filling the block makes its memory
    // really used.
    constexpr size_t kBlock = size_t{32} << 20;
    std::vector<char> block(kBlock, 'x');
    EXPECT_GE(device.allocatedBytes(), before + kBlock);
    // Reading the block after the measurement keeps it in use until then.
    EXPECT_EQ(block.back(), 'x');
    EXPECT_LT(device.allocatedBytes(), device.systemMemoryBytes());
}

// Alternates fractional and whole draws, 40 values in all, so the comparison covers both kinds
// from one sequence. Whole numbers below 1000 are exact as floats.
std::vector<float> draws(engine::Device& device) {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(device.range(-2.0f, 3.0f));
        out.push_back(static_cast<float>(device.range(0, 1000)));
    }
    return out;
}

TEST(DeviceRandom, ASeedGivesTheSameDraws) {
    SettableDevice a(42), b(42), other(43);
    const std::vector<float> first = draws(a);
    EXPECT_EQ(first, draws(b));
    EXPECT_NE(first, draws(other));
    // Reseeding restarts the whole sequence, however many values were drawn before.
    a.reseed(42);
    EXPECT_EQ(draws(a), first);
}

TEST(DeviceRandom, DrawsStayInTheirRangesAndReachEveryWholeNumber) {
    SettableDevice device(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 1000; ++i) {
        // A fractional draw may equal its upper end; a whole one stays below it, so range(0, 3)
        // gives 0, 1 or 2.
        const float f = device.range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        const int n = device.range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        ++seen[static_cast<size_t>(n)];
    }
    // 1000 draws over three values average about 333 each, so 250 leaves room for chance, and the
    // fixed seed makes the counts repeatable.
    for (int count : seen) EXPECT_GT(count, 250);
    EXPECT_EQ(device.range(5, 5), 5) << "an empty range";
    // With the ends reversed the first one is returned, as for an empty range.
    EXPECT_EQ(device.range(7, 2), 7);
    EXPECT_EQ(device.range(1.5f, 1.5f), 1.5f);
    // The width of this range, 4294967295, does not fit an int, so it must be computed in a wider
    // or unsigned type.
    const int wide = device.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(DeviceClock, TheUtcTextHasWholeSecondsInTheFormatsRange) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded: 1700000000.9 still gives second 20. Negative, huge and
    // not-a-number times give an empty text.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1700000000.9, "2023-11-14T22:13:20Z"},
        {-1, ""},
        {1e300, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    SettableDevice device;
    for (const Case& c : cases) {
        device.facts.utcSeconds = c.seconds;
        EXPECT_EQ(device.utcIsoText(), c.text) << c.seconds;
    }
}

}  // namespace
}  // namespace hogtest
