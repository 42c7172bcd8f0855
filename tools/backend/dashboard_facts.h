#pragma once
// The fact tables the dashboard reads, kept beside the events in the same transaction as each
// event stored for the first time (so a batch sent again counts once), in SQL that SQLite and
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
#include <string>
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

bool recordFacts(SqlSession& session, const std::string& device, const CollectedEvent& event,
                 std::int64_t receivedMs, std::string* error);
bool recordUserProperties(SqlSession& session, const std::string& device,
                          const std::vector<std::pair<std::string, std::string>>& properties,
                          std::int64_t receivedMs, std::string* error);

}  // namespace backend
