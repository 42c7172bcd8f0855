/*
 * Builds the dashboard's JSON views from the collector's tables. Each view runs its queries on the
 * session it is given, folds the rows into arrays or maps and returns one JSON object, or nullopt
 * when a query fails, with the error string handed on to the query. Where a view needs several
 * queries, each runs only if the one before succeeded. Days are whole numbers counted from
 * 1970-01-01, and a DayRange includes both its ends. Daily series have one entry per day of the
 * range, so they line up by index with the list of dates beside them.
 */
#include "tools/backend/dashboard_api.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <vector>

#include "engine/core/json_text.h"
#include "tools/backend/dashboard_facts.h"

namespace backend {
namespace {

using Rows = std::vector<SqlRow>;

// funnelView builds both its SQL columns and its step names from this list, so a change here
// reaches both.
constexpr int kFindSteps[] = {5, 15, 30, 45};
constexpr size_t kHardest = 10;
constexpr std::uintmax_t kMaxObjectsFileBytes = 1 << 20;
constexpr int kJsonDepth = 6;

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula below free of it.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year that begins on 1 March. March becomes month 0 and January month 10, so 1
    // January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4 and
    // doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Levels in the order of their numbers: "2" before "10", "4" before "4.2".
bool levelBefore(const std::string& a, const std::string& b) {
    // Text that from_chars cannot read as a number counts as 0. The value is a decimal fraction,
    // so "4.10" is 4.1 and comes before "4.2".
    const auto number = [](const std::string& level) {
        double value = 0;
        std::from_chars(level.data(), level.data() + level.size(), value);
        return value;
    };
    const double x = number(a), y = number(b);
    // Levels of equal value, such as "4" and "4.0", fall back to text order, so different texts do
    // not compare as equal.
    return x != y ? x < y : a < b;
}

// Has the same length and order as perDay for the same range.
nlohmann::json dayList(const DayRange& range) {
    nlohmann::json days = nlohmann::json::array();
    for (std::int64_t day = range.first; day <= range.last; ++day) days.push_back(dayText(day));
    return days;
}

// One value per day of the range from rows of (day, value...), 0 where a day has none.
std::vector<double> perDay(const Rows& rows, const DayRange& range, size_t column) {
    // For days 100 to 102, a single row (101, 5) gives 0, 5, 0.
    std::vector<double> values(static_cast<size_t>(range.last - range.first + 1), 0.0);
    for (const SqlRow& row : rows) {
        const std::int64_t day = sqlInt(row[0]);
        // The check keeps the index inside the vector. Several rows for one day add up, which
        // adsView needs when it puts more than one metric under "other".
        if (day >= range.first && day <= range.last)
            values[static_cast<size_t>(day - range.first)] += sqlDouble(row[column]);
    }
    return values;
}

// The share of newly seen devices that were active exactly afterDays days after their first day;
// activity on other days does not count. A failed query gives a null JSON value, which playersView
// tests for. For days 100 to 113 and afterDays 7, the cohort is the devices first seen on days 100
// to 106.
nlohmann::json returnRate(SqlSession& db, const DayRange& range, int afterDays,
                          std::string* error) {
    // Installs early enough in the range that their day N lies within it.
    const auto rows = db.run(
        "SELECT COUNT(*), SUM(CASE WHEN EXISTS(SELECT 1 FROM dash_device_days x WHERE x.device = "
        "d.device AND x.day = d.first_ms / $3 + $4) THEN 1 ELSE 0 END) FROM dash_devices d WHERE "
        "d.first_ms BETWEEN $1 AND $2",
        {range.startMs(), range.endMs() - afterDays * kDayMs, kDayMs, std::int64_t{afterDays}},
        error);
    if (!rows) return nullptr;
    // Aggregates without GROUP BY yield one row even when no device matches, so row 0 exists
    // whenever the query succeeded.
    const std::int64_t cohort = sqlInt((*rows)[0][0]);
    const std::int64_t returned = sqlInt((*rows)[0][1]);
    // An empty cohort gets rate 0, which avoids dividing by zero; the cohort field tells it apart
    // from a cohort where nobody returned.
    return {
        {"cohort", cohort},
        {"returned", returned},
        {"rate", cohort > 0 ? static_cast<double>(returned) / static_cast<double>(cohort) : 0.0}};
}

// Seconds to the number of finds that took that long.
using Histogram = std::map<std::int64_t, std::int64_t>;

// The value at a rank (from 0) of the finds the histogram counts.
double atRank(const Histogram& histogram, std::int64_t rank) {
    // The map runs in ascending seconds, so taking each count off the rank walks the sorted finds
    // without listing them. With 3 s twice and 7 s once, ranks 0 and 1 give 3 and rank 2 gives 7.
    for (const auto& [seconds, n] : histogram) {
        if (rank < n) return static_cast<double>(seconds);
        rank -= n;
    }
    return 0;
}

// An even total averages the two middle finds: one of 4 s and one of 10 s give 7. With no finds
// the median is 0.
double median(const Histogram& histogram) {
    std::int64_t total = 0;
    for (const auto& entry : histogram) total += entry.second;
    if (total == 0) return 0;
    return total % 2 ? atRank(histogram, total / 2)
                     : (atRank(histogram, total / 2 - 1) + atRank(histogram, total / 2)) / 2;
}

// What is gathered about one object of a level: name and place from the objects file, counts and
// times from the store. Either source may be missing for an object.
struct ObjectStats {
    std::string name;
    // Set together or not at all, as fractions from 0 to 1.
    std::optional<double> x, y;
    Histogram sinceStart, sincePrevious;
    std::map<std::string, std::int64_t> counts;  // by metric of dash_object_daily
};

// The objects file: [{"object": "0", "name": "Bell", "x": 0.31, "y": 0.62}, ...], x and y as
// fractions of the thumbnail from its top left. Untrusted like any file: capped and checked.
void placeObjects(const std::filesystem::path& file, std::map<std::string, ObjectStats>* objects) {
    std::error_code ec;
    // The size is taken before ec is tested, so a missing file ends here as well. Returning early
    // leaves the map as it was, and the view goes on without names and places.
    if (file.empty() || std::filesystem::file_size(file, ec) > kMaxObjectsFileBytes || ec) return;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string reason;
    const auto list = engine::parseJsonText<nlohmann::json>(text, kJsonDepth, &reason);
    if (!list || !list->is_array()) return;
    for (const nlohmann::json& item : *list) {
        // One malformed entry is skipped without losing the rest of the list.
        if (!item.is_object() || !item.contains("object") || !item["object"].is_string()) continue;
        // The lookup creates the entry, so an object listed in the file appears in the answer even
        // if the store has no rows for it. A repeated object overwrites the earlier name or place.
        ObjectStats& stats = (*objects)[item["object"].get<std::string>()];
        if (item.contains("name") && item["name"].is_string()) stats.name = item["name"];
        // Half a position is ignored. Values outside the picture are pulled to its edge, so 1.2
        // becomes 1.
        if (item.contains("x") && item["x"].is_number() && item.contains("y") &&
            item["y"].is_number()) {
            stats.x = std::clamp(item["x"].get<double>(), 0.0, 1.0);
            stats.y = std::clamp(item["y"].get<double>(), 0.0, 1.0);
        }
    }
}

nlohmann::json objectJson(const std::string& object, const ObjectStats& stats) {
    // A metric with no rows counts as 0. The lookup uses find because operator[] would insert and
    // the map is const.
    const auto count = [&](const char* metric) {
        const auto found = stats.counts.find(metric);
        return found == stats.counts.end() ? std::int64_t{0} : found->second;
    };
    nlohmann::json item = {{"object", object},
                           {"name", stats.name},
                           {"finds", count("find")},
                           {"medianSinceStart", median(stats.sinceStart)},
                           {"medianSincePrevious", median(stats.sincePrevious)},
                           {"autoHint", count("hint")},
                           {"magnet", count("magnet")},
                           {"compass", count("compass")},
                           {"magnifier", count("magnifier")},
                           {"lastLeft", count("last")}};
    // An unknown place is sent as null, which keeps it distinct from 0, the left or top edge.
    item["x"] = stats.x ? nlohmann::json(*stats.x) : nlohmann::json();
    item["y"] = stats.y ? nlohmann::json(*stats.y) : nlohmann::json();
    return item;
}

// Returns null for a type not listed, which adsView then collects under "other".
const char* adTypeName(const std::string& type) {
    if (type == "REWARDED") return "rewarded";
    if (type == "INTER") return "interstitial";
    if (type == "BANNER") return "banner";
    if (type == "APP_OPEN") return "app open";
    return nullptr;
}

}  // namespace

std::int64_t DayRange::startMs() const {
    return first * kDayMs;
}

// The last millisecond of the last day, because the queries use BETWEEN, which includes both ends.
// For first = last = 1 the two bounds are kDayMs and 2 * kDayMs - 1.
std::int64_t DayRange::endMs() const {
    return (last + 1) * kDayMs - 1;
}

std::optional<std::int64_t> parseDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Unsigned, so a sign ("-000-06-01") is no year.
    unsigned y = 0, m = 0, d = 0;
    // Reads one fixed slice and requires that all of it be digits, so "2024-6 -01" fails although
    // it has the right length.
    const auto number = [&](size_t at, size_t length, auto* out) {
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + length, *out);
        return ec == std::errc{} && end == text.data() + at + length;
    };
    // The month must be checked before the table below is indexed with m - 1.
    if (!number(0, 4, &y) || !number(5, 2, &m) || !number(8, 2, &d) || m < 1 || m > 12 || d < 1)
        return std::nullopt;
    // February has 29 here, and common years are ruled out separately: 2023-02-29 and 1900-02-29
    // are refused, 2000-02-29 is accepted.
    constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap)) return std::nullopt;
    return daysFromCivil(y, m, d);
}

// The inverse of daysFromCivil, with the same years from March and eras of 400 years. The two must
// agree, or dates in requests and in answers would drift apart.
std::string dayText(std::int64_t day) {
    day += 719468;
    const std::int64_t era = (day >= 0 ? day : day - 146096) / 146097;
    const auto doe = static_cast<unsigned>(day - era * 146097);
    // Takes off the leap days passed so far, so that dividing by 365 gives the year of the era.
    // The last term covers the era's final day, which would otherwise land in year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Turns the day of the year back into a month counted from March. Day 0 arrives here with doy
    // 306, giving mp 10, d 1 and m 1, so it prints as 1970-01-01 once the year gets its 1 back for
    // January.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y + (m <= 2)), m,
                  d);
    return text;
}

DashboardAnswer dashboardOverview(SqlSession& db, std::string* error) {
    const auto days = db.run("SELECT MIN(day), MAX(day) FROM dash_device_days", {}, error);
    // Skipped when the first query failed, so one check of levels covers both.
    const auto levels =
        days ? db.run("SELECT level, COUNT(*) FROM dash_device_levels GROUP BY level", {}, error)
             : std::nullopt;
    if (!levels) return std::nullopt;
    std::vector<std::pair<std::string, std::int64_t>> sorted;
    for (const SqlRow& row : *levels) sorted.emplace_back(sqlText(row[0]), sqlInt(row[1]));
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return levelBefore(a.first, b.first); });
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [level, players] : sorted)
        list.push_back({{"level", level}, {"players", players}});
    const SqlRow& span = (*days)[0];
    // MIN and MAX over an empty table are NULL, in which case both dates are sent as null.
    const bool any = !std::holds_alternative<std::nullptr_t>(span[0]);
    return nlohmann::json{{"levels", list},
                          {"firstDay", any ? nlohmann::json(dayText(sqlInt(span[0]))) : nullptr},
                          {"lastDay", any ? nlohmann::json(dayText(sqlInt(span[1]))) : nullptr}};
}

DashboardAnswer playersView(SqlSession& db, const DayRange& range, std::string* error) {
    const std::vector<SqlValue> msRange = {range.startMs(), range.endMs(), kDayMs};
    // Integer division by the day length gives the same day numbers as the day column of
    // dash_device_days, so perDay can place both.
    const auto installs = db.run(
        "SELECT first_ms / $3, COUNT(*) FROM dash_devices WHERE first_ms BETWEEN $1 AND $2 "
        "GROUP BY first_ms / $3",
        msRange, error);
    const auto active = installs ? db.run(
                                       "SELECT day, COUNT(*) FROM dash_device_days WHERE day "
                                       "BETWEEN $1 AND $2 GROUP BY day",
                                       {range.first, range.last}, error)
                                 : std::nullopt;
    // A session belongs to the day it started on, with its full length, even if it ran past
    // midnight.
    const auto sessions =
        active ? db.run(
                     "SELECT start_ms / $3, COUNT(*), SUM(end_ms - start_ms) FROM "
                     "dash_sessions WHERE start_ms BETWEEN $1 AND $2 GROUP BY start_ms / $3",
                     msRange, error)
               : std::nullopt;
    if (!sessions) return std::nullopt;
    const std::vector<double> counts = perDay(*sessions, range, 1);
    const std::vector<double> totals = perDay(*sessions, range, 2);
    std::vector<double> averages(counts.size());
    // From milliseconds to seconds per session: two sessions of 90000 ms in all give 45. A day
    // without sessions gets 0.
    for (size_t i = 0; i < counts.size(); ++i)
        averages[i] = counts[i] > 0 ? totals[i] / counts[i] / 1000.0 : 0.0;
    nlohmann::json day1 = returnRate(db, range, 1, error);
    // A failure of the first rate carries over as null, so the one check below covers both
    // queries.
    nlohmann::json day7 = day1.is_null() ? nullptr : returnRate(db, range, 7, error);
    if (day7.is_null()) return std::nullopt;
    return nlohmann::json{{"days", dayList(range)},
                          {"installs", perDay(*installs, range, 1)},
                          {"activePlayers", perDay(*active, range, 1)},
                          {"sessions", counts},
                          {"averageSessionSeconds", averages},
                          {"returnDay1", day1},
                          {"returnDay7", day7}};
}

DashboardAnswer funnelView(SqlSession& db, const DayRange& range, std::string* error) {
    // A device that has finds but no recorded start still counts as started, so the first step is
    // not smaller than the find steps after it.
    std::string sql = "SELECT level, SUM(CASE WHEN started > 0 OR max_finds > 0 THEN 1 ELSE 0 END)";
    for (const int step : kFindSteps)
        sql += ", SUM(CASE WHEN max_finds >= " + std::to_string(step) + " THEN 1 ELSE 0 END)";
    // The range selects on first_ms, not on when progress was made, so a device that met the level
    // within the range counts with all it has reached since.
    sql +=
        ", SUM(CASE WHEN completed_ms IS NULL THEN 0 ELSE 1 END) FROM dash_device_levels "
        "WHERE first_ms BETWEEN $1 AND $2 GROUP BY level";
    const auto rows = db.run(sql, {range.startMs(), range.endMs()}, error);
    if (!rows) return std::nullopt;
    std::vector<SqlRow> sorted = *rows;
    std::sort(sorted.begin(), sorted.end(), [](const SqlRow& a, const SqlRow& b) {
        return levelBefore(sqlText(a[0]), sqlText(b[0]));
    });
    // The names must keep the order of the SQL columns: started, the find steps, completed. The
    // braces make this an array with one string.
    nlohmann::json steps = {"started"};
    for (const int step : kFindSteps) steps.push_back(std::to_string(step) + " finds");
    steps.push_back("completed");
    nlohmann::json levels = nlohmann::json::array();
    for (const SqlRow& row : sorted) {
        nlohmann::json counts = nlohmann::json::array(), drops = nlohmann::json::array();
        for (size_t i = 1; i < row.size(); ++i) {
            counts.push_back(sqlInt(row[i]));
            // Loss from one step to the next, so there is one drop fewer than counts: 100, 80, 60
            // give 20, 20. Completion does not depend on max_finds in the query, so the last drop
            // can be negative.
            if (i > 1) drops.push_back(sqlInt(row[i - 1]) - sqlInt(row[i]));
        }
        levels.push_back({{"level", sqlText(row[0])}, {"players", counts}, {"drops", drops}});
    }
    return nlohmann::json{{"steps", steps}, {"levels", levels}};
}

// Joins three sources by object: the objects file, the daily counts and the find times. An object
// found in just one of them is still listed, with zeros, an empty name or a null place for the
// rest.
DashboardAnswer difficultyView(SqlSession& db, const std::string& level, const DayRange& range,
                               const std::filesystem::path& objectsFile, std::string* error) {
    const std::vector<SqlValue> params = {level, range.first, range.last};
    const auto counts = db.run(
        "SELECT object, metric, SUM(n) FROM dash_object_daily WHERE level = $1 AND day BETWEEN "
        "$2 AND $3 GROUP BY object, metric",
        params, error);
    const auto times =
        counts ? db.run(
                     "SELECT object, kind, seconds, SUM(n) FROM dash_find_times WHERE level = "
                     "$1 AND day BETWEEN $2 AND $3 GROUP BY object, kind, seconds",
                     params, error)
               : std::nullopt;
    if (!times) return std::nullopt;
    std::map<std::string, ObjectStats> objects;
    placeObjects(objectsFile, &objects);
    for (const SqlRow& row : *counts)
        objects[sqlText(row[0])].counts[sqlText(row[1])] += sqlInt(row[2]);
    for (const SqlRow& row : *times) {
        ObjectStats& stats = objects[sqlText(row[0])];
        // Any kind other than "start" goes into the times since the previous find.
        Histogram& histogram = sqlText(row[1]) == "start" ? stats.sinceStart : stats.sincePrevious;
        histogram[sqlInt(row[2])] += sqlInt(row[3]);
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [object, stats] : objects) list.push_back(objectJson(object, stats));
    // The map ordered the objects as text, with "10" before "2"; this puts them in order of
    // number. Text without a leading number counts as 0.
    std::sort(list.begin(), list.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const auto number = [](const nlohmann::json& item) {
            const auto& text = item["object"].get_ref<const std::string&>();
            long value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        };
        return number(a) < number(b);
    });
    // The hardest: the longest wait since the previous find, among objects anyone found.
    nlohmann::json hardest = nlohmann::json::array();
    for (const nlohmann::json& item : list)
        if (item["finds"].get<size_t>() > 0) hardest.push_back(item);
    // The stable sort keeps objects with equal medians in the number order of the list.
    std::stable_sort(
        hardest.begin(), hardest.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
            return a["medianSincePrevious"].get<double>() > b["medianSincePrevious"].get<double>();
        });
    if (hardest.size() > kHardest) hardest.erase(hardest.begin() + kHardest, hardest.end());
    return nlohmann::json{{"level", level}, {"objects", list}, {"hardest", hardest}};
}

DashboardAnswer boostersView(SqlSession& db, const DayRange& range, std::string* error) {
    const auto rows = db.run(
        "SELECT level, metric, SUM(n), SUM(amount) FROM dash_daily WHERE day BETWEEN $1 AND $2 "
        "AND metric IN ('booster1', 'booster2', 'booster3') GROUP BY level, metric",
        {range.first, range.last}, error);
    if (!rows) return std::nullopt;
    std::vector<std::string> levels;
    // Collects each level once, whichever booster it came from, so the series of all three
    // boosters share one axis.
    for (const SqlRow& row : *rows)
        if (std::find(levels.begin(), levels.end(), sqlText(row[0])) == levels.end())
            levels.push_back(sqlText(row[0]));
    // Must come before the counting below, which uses positions in this list as indexes.
    std::sort(levels.begin(), levels.end(), levelBefore);
    // The answer has these three boosters in this order, with zeros for one that has no rows.
    const std::pair<const char*, const char*> kBoosters[] = {
        {"booster1", "magnet"}, {"booster2", "compass"}, {"booster3", "magnifier"}};
    nlohmann::json boosters = nlohmann::json::array();
    for (const auto& [metric, name] : kBoosters) {
        std::vector<std::int64_t> uses(levels.size(), 0), found(levels.size(), 0);
        for (const SqlRow& row : *rows) {
            if (sqlText(row[1]) != metric) continue;
            // The level is certain to be found, because the list was built from these same rows.
            const auto at = static_cast<size_t>(
                std::find(levels.begin(), levels.end(), sqlText(row[0])) - levels.begin());
            uses[at] += sqlInt(row[2]);
            found[at] += sqlInt(row[3]);
        }
        boosters.push_back({{"booster", name}, {"uses", uses}, {"objectsFound", found}});
    }
    return nlohmann::json{{"levels", levels}, {"boosters", boosters}};
}

DashboardAnswer adsView(SqlSession& db, const DayRange& range, std::string* error) {
    const auto rows = db.run(
        "SELECT day, metric, SUM(n), SUM(amount) FROM dash_daily WHERE day BETWEEN $1 AND $2 AND "
        "level = '' GROUP BY day, metric",
        {range.first, range.last}, error);
    if (!rows) return std::nullopt;
    std::map<std::string, Rows> byType;
    for (const SqlRow& row : *rows) {
        const std::string metric = sqlText(row[1]);
        // Other metrics in the table are passed over. The prefix is three characters long, so
        // "ad:REWARDED" is looked up as "REWARDED".
        if (!metric.starts_with("ad:")) continue;
        const char* name = adTypeName(metric.substr(3));
        byType[name ? name : "other"].push_back(row);
    }
    nlohmann::json types = nlohmann::json::object();
    // The bare lookup creates an empty entry, so these three types are in the answer with zeros
    // even without rows. "app open" and "other" appear only when there is data.
    for (const char* name : {"rewarded", "interstitial", "banner"}) byType[name];
    for (const auto& [name, typeRows] : byType) {
        Rows shows, revenue;
        for (const SqlRow& row : typeRows) {
            // perDay wants the day in column 0, so each value is paired with its day and read as
            // column 1.
            shows.push_back({row[0], row[2]});
            revenue.push_back({row[0], row[3]});
        }
        types[name] = {{"impressions", perDay(shows, range, 1)},
                       {"revenue", perDay(revenue, range, 1)}};
    }
    return nlohmann::json{{"days", dayList(range)}, {"types", types}};
}

// Newest first. The limit goes to the query as given; its bounds are the caller's to check.
DashboardAnswer latestEvents(SqlSession& db, std::int64_t limit, std::string* error) {
    const auto rows = db.run(
        "SELECT id, device, time_ms, name, params_json FROM events ORDER BY time_ms DESC LIMIT "
        "$1",
        {limit}, error);
    if (!rows) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (const SqlRow& row : *rows) {
        std::string reason;
        // Parameters are stored as text. If they cannot be parsed, the event is still listed, with
        // an empty array in their place.
        auto params = engine::parseJsonText<nlohmann::json>(sqlText(row[4]), kJsonDepth, &reason);
        list.push_back({{"id", sqlText(row[0])},
                        {"device", sqlText(row[1])},
                        {"time", sqlInt(row[2])},
                        {"name", sqlText(row[3])},
                        {"params", params ? std::move(*params) : nlohmann::json::array()}});
    }
    return nlohmann::json{{"events", list}};
}

}  // namespace backend
