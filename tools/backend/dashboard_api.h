#pragma once
// The answers of the dashboard's JSON endpoints (docs/backend.md), read from the fact tables
// (dashboard_facts.h) of either store. Each takes an inclusive range of UTC days.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "tools/backend/sql_session.h"

namespace backend {

struct DayRange {
    std::int64_t first = 0;  // days since 1970-01-01
    std::int64_t last = 0;
    std::int64_t startMs() const;
    std::int64_t endMs() const;  // the last millisecond of the last day
};

// "2027-01-31" as days since 1970, or nothing for any other text.
std::optional<std::int64_t> parseDay(std::string_view text);
std::string dayText(std::int64_t day);

// Each answer, or nothing with *error set when the store fails.
using DashboardAnswer = std::optional<nlohmann::json>;
// The levels with data, and the first and last day of any activity.
DashboardAnswer dashboardOverview(SqlSession& db, std::string* error);
DashboardAnswer playersView(SqlSession& db, const DayRange& range, std::string* error);
DashboardAnswer funnelView(SqlSession& db, const DayRange& range, std::string* error);
// `objectsFile` lists the level's hidden objects and where they sit on its thumbnail (levelgen
// writes it beside the thumbnail); an empty or missing one leaves the objects unplaced.
DashboardAnswer difficultyView(SqlSession& db, const std::string& level, const DayRange& range,
                               const std::filesystem::path& objectsFile, std::string* error);
DashboardAnswer boostersView(SqlSession& db, const DayRange& range, std::string* error);
DashboardAnswer adsView(SqlSession& db, const DayRange& range, std::string* error);
DashboardAnswer latestEvents(SqlSession& db, std::int64_t limit, std::string* error);

}  // namespace backend
