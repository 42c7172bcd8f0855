#pragma once
// The fact tables the dashboard reads, kept beside the events in the same transaction as the
// events stored for the first time (so a batch sent again counts once), in SQL that SQLite and
// PostgreSQL share:
//   dash_devices(device, first_ms)                       an install: a device's first event
//   dash_device_days(device, day)                        a device active on a UTC day
//   dash_sessions(device, session, start_ms, end_ms)     a run of the game, first to last event
//   dash_device_levels(level, device, first_ms, started, max_finds, completed_ms,
//                      last_finds, last_clock, last_object)   a player's progress in a level
//   dash_object_daily(level, object, day, metric, n)     per object and day: "find", "hint",
//                                                        "magnet", "compass", "magnifier" (the
//                                                        booster that found it), "last" (the
//                                                        last object left at a completion)
//   dash_find_times(level, object, day, kind, seconds, n) how many finds took that long: kind
//                                                        "start" (the level's clock at the find)
//                                                        or "previous" (since the player's
//                                                        previous find), findTimeBucket seconds
//   dash_daily(day, level, metric, n, amount)            boosters ("booster<id>": uses, objects
//                                                        found) and ads ("ad:<type>": shows,
//                                                        revenue) per day
//   dash_user_properties(device, name, value, updated_ms)
// Days are whole days since 1970 in UTC; times are milliseconds since 1970.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/backend/collector.h"
#include "tools/backend/sql_session.h"

namespace backend {

inline constexpr std::int64_t kDayMs = 86'400'000;

std::int64_t nowMs();
// The event's own time when it is believable: after 2000 and at most a day ahead of its
// arrival (a device clock can be set anywhere); otherwise the time it arrived.
std::int64_t eventTimeMs(const CollectedEvent& event, std::int64_t receivedMs);

// Find times are counted in whole seconds below 2 minutes, 5 s steps below 10 and whole minutes
// beyond (up to a day), so a level's medians come from a few hundred rows however many finds.
std::int64_t findTimeBucket(double seconds);

// Creates the fact tables, or brings older ones up to date.
bool migrateForDashboard(SqlSession& session, std::string* error);

class FactWriter;

// The facts of a batch's events stored for the first time, gathered in memory in the batch's
// order and then written with one statement per row they touch (500 finds of one player touch
// about a hundred): a player's progress in a level is read once, counts are summed.
class BatchFacts {
public:
    BatchFacts(SqlSession& session, std::string device, std::int64_t receivedMs);
    // False with *error set when the player's progress cannot be read.
    bool add(const CollectedEvent& event, std::string* error);
    bool write(std::string* error);

private:
    // A row of dash_device_levels as the batch's events so far leave it.
    struct LevelProgress {
        bool stored = false;   // in the table, or made by this batch
        bool changed = false;  // to be written
        std::int64_t firstMs = 0;
        std::int64_t started = 0;
        std::int64_t maxFinds = 0;
        std::optional<std::int64_t> completedMs;
        std::int64_t lastFinds = 0;
        double lastClock = 0;
        std::string lastObject;
    };
    struct Count {
        std::int64_t n = 0;
        double amount = 0;
    };

    void noteDevice(const CollectedEvent& event, std::int64_t time);
    void addDaily(std::int64_t time, const std::string& level, const std::string& metric,
                  double amount);
    LevelProgress* progressIn(const std::string& level, std::string* error);
    static void raise(LevelProgress& progress, std::int64_t time, std::int64_t started,
                      std::int64_t finds, std::optional<std::int64_t> completedMs);
    static double sincePreviousFind(LevelProgress& progress, const std::string& object,
                                    std::int64_t finds, double clock);
    bool addFind(const CollectedEvent& event, const std::string& level, std::int64_t time,
                 std::string* error);
    bool addCompletion(const CollectedEvent& event, const std::string& level, std::int64_t time,
                       std::string* error);
    void writeDevice(FactWriter& write) const;
    void writeProgress(FactWriter& write, const std::string& level,
                       const LevelProgress& progress) const;

    SqlSession& session_;
    const std::string device_;
    const std::int64_t receivedMs_;
    std::optional<std::int64_t> firstMs_;  // the device's earliest event; nothing: no device
    std::set<std::int64_t> days_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> sessions_;  // first, last
    std::map<std::string, LevelProgress> levels_;
    // (level, object, day, metric) and (level, object, day, kind, seconds): n
    std::map<std::tuple<std::string, std::string, std::int64_t, std::string>, std::int64_t>
        objectDaily_;
    std::map<std::tuple<std::string, std::string, std::int64_t, std::string, std::int64_t>,
             std::int64_t>
        findTimes_;
    std::map<std::tuple<std::int64_t, std::string, std::string>, Count>
        daily_;  // day, level, metric
};

bool recordUserProperties(SqlSession& session, const std::string& device,
                          const std::vector<std::pair<std::string, std::string>>& properties,
                          std::int64_t receivedMs, std::string* error);

}  // namespace backend
