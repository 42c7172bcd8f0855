#pragma once
// What the dashboard should show, worked out from the stored event rows alone with plain loops
// (not from the fact tables the dashboard reads), so each dashboard number can be checked
// against the rows it summarises.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hogtest {

struct StoredEvent {
    std::string device;
    std::int64_t timeMs = 0;
    std::string session;
    std::string name;
    nlohmann::json params;
};

// The value of the parameter `name` of an event as the game sends it ({"params": [[name, value],
// ...]}); null when the event has none of that name.
nlohmann::json eventParam(const nlohmann::json& event, const std::string& name);

// Every stored row of the store a --db names.
std::vector<StoredEvent> readStoredEvents(const std::string& database);

struct ExpectedDashboard {
    // The players view for the days first..last (days since 1970).
    std::vector<double> installs, active, sessions, averageSessionSeconds;
    std::int64_t day1Cohort = 0, day1Returned = 0, day7Cohort = 0, day7Returned = 0;
    // level -> players at each funnel step (started, 5, 15, 30, 45 finds, completed)
    std::map<std::string, std::vector<std::int64_t>> funnel;
    // level -> object -> {finds, autoHint, magnet, compass, magnifier, lastLeft}
    std::map<std::string, std::map<std::string, std::vector<std::int64_t>>> objects;
    // level -> object -> median seconds since the previous find
    std::map<std::string, std::map<std::string, double>> medianSincePrevious;
    // level -> booster name -> {uses, objects found}
    std::map<std::string, std::map<std::string, std::vector<std::int64_t>>> boosters;
    // ad type -> impressions per day, revenue per day
    std::map<std::string, std::vector<double>> adImpressions, adRevenue;
};

ExpectedDashboard expectDashboard(const std::vector<StoredEvent>& rows, std::int64_t firstDay,
                                  std::int64_t lastDay);

// Asks the dashboard at `backendUrl` (http://127.0.0.1:PORT) for every view of the days
// first..last and every level, and expects each number to equal the one the rows of `database`
// (the backend's --db) give.
void expectDashboardMatchesStoredRows(const std::string& backendUrl, const std::string& database,
                                      std::int64_t firstDay, std::int64_t lastDay);

// The same over the days of the stored rows, first to last.
void expectDashboardMatchesStoredRows(const std::string& backendUrl, const std::string& database);

// GET of a dashboard endpoint's JSON; null on any failure (with a test failure).
nlohmann::json dashboardApi(const std::string& backendUrl, const std::string& pathAndQuery);

}  // namespace hogtest
