/*
 * Works out what the dashboard should show from the raw event rows, with plain maps in memory, and
 * compares that with what the backend answers over HTTP. Rows are read in arrival order, summed up
 * by expectDashboard() for an inclusive range of UTC days, and checked panel by panel with gtest
 * expectations. The sums look at rows outside the range too, because first visits, earlier finds
 * and completions decide how a row inside it counts.
 */
#include "tests/support/stored_rows.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/backend/event_store.h"

namespace hogtest {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Parameters are [name, value] pairs, and the first match wins. The pointer leads into the event
// and lasts only as long as it.
const nlohmann::json* param(const StoredEvent& e, const std::string& name) {
    for (const auto& p : e.params)
        if (p[0] == name) return &p[1];
    return nullptr;
}

// A missing parameter and one that is not a string both give "", which callers treat as absent.
std::string text(const StoredEvent& e, const std::string& name) {
    const auto* v = param(e, name);
    return v && v->is_string() ? v->get<std::string>() : "";
}

// A number sent as text counts as 0 here, unlike in number().
std::int64_t integer(const StoredEvent& e, const std::string& name) {
    const auto* v = param(e, name);
    return v && v->is_number() ? v->get<std::int64_t>() : 0;
}

double number(const StoredEvent& e, const std::string& name) {
    const auto* v = param(e, name);
    if (v && v->is_number()) return v->get<double>();
    // Revenue arrives as text such as "0.0123". Text that is not a number makes stod throw.
    if (v && v->is_string()) return std::stod(v->get<std::string>());
    return 0;
}

// The dashboard counts find times in these steps (findTimeBucket).
std::int64_t bucket(double seconds) {
    // Each value drops to the lower edge of its step, of 1, 5 or 60 seconds: 119.9 gives 119, 127
    // gives 125 and 659 gives 600. Anything over a day counts as one day.
    if (seconds <= 0) return 0;
    if (seconds < 120) return static_cast<std::int64_t>(seconds);
    if (seconds < 600) return static_cast<std::int64_t>(seconds / 5) * 5;
    return static_cast<std::int64_t>(std::min(seconds, 86400.0) / 60) * 60;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two, so 3 and 8 give
// 5.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

// The event must have "params"; a name it lacks gives a null value.
nlohmann::json eventParam(const nlohmann::json& event, const std::string& name) {
    for (const nlohmann::json& pair : event["params"])
        if (pair[0] == name) return pair[1];
    return nullptr;
}

std::vector<StoredEvent> readStoredEvents(const std::string& database) {
    std::string error;
    auto store = backend::openEventStore(database, &error);
    if (!store) throw std::runtime_error(error);
    std::vector<StoredEvent> rows;
    const bool read = store->read(
        [&](backend::SqlSession& db, std::string* failure) {
            // In the order they arrived: PostgreSQL numbers arrivals, SQLite's rowid follows them.
            constexpr const char* kSelect =
                "SELECT device, time_ms, session, name, params_json FROM events ORDER BY ";
            // A store without an arrival column fails the first query. That message is thrown
            // away, and only a failure of the second one is reported.
            std::string ignored;
            auto found = db.run(std::string(kSelect) + "arrival", {}, &ignored);
            if (!found) found = db.run(std::string(kSelect) + "rowid", {}, failure);
            if (!found) return false;
            // The selected columns stand in the order of StoredEvent's fields.
            for (const auto& row : *found)
                rows.push_back({backend::sqlText(row[0]), backend::sqlInt(row[1]),
                                backend::sqlText(row[2]), backend::sqlText(row[3]),
                                nlohmann::json::parse(backend::sqlText(row[4]))});
            return true;
        },
        &error);
    if (!read) throw std::runtime_error(error);
    return rows;
}

ExpectedDashboard expectDashboard(const std::vector<StoredEvent>& all, std::int64_t firstDay,
                                  std::int64_t lastDay) {
    std::vector<StoredEvent> rows = all;
    // The sort must be stable: a level's last find and its completion can share a millisecond, and
    // the find has to stay first.
    std::stable_sort(rows.begin(), rows.end(), [](const StoredEvent& a, const StoredEvent& b) {
        return a.device != b.device ? a.device < b.device : a.timeMs < b.timeMs;
    });
    // Both ends count, so days 10 to 12 make three.
    const auto days = static_cast<size_t>(lastDay - firstDay + 1);
    const auto inRange = [&](std::int64_t ms) {
        return ms / kDayMs >= firstDay && ms / kDayMs <= lastDay;
    };
    // Only for times that passed inRange; an earlier day would wrap around to a huge index.
    const auto slot = [&](std::int64_t ms) { return static_cast<size_t>(ms / kDayMs - firstDay); };
    ExpectedDashboard x;
    x.installs.assign(days, 0);
    x.active.assign(days, 0);
    x.sessions.assign(days, 0);
    x.averageSessionSeconds.assign(days, 0);
    std::map<std::string, std::int64_t> firstSeen;
    std::map<std::string, std::set<std::int64_t>> activeDays;
    std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>> sessions;
    // The starting values make the first minimum work and mark a level as not completed.
    struct Progress {
        std::int64_t first = INT64_MAX;
        bool started = false;
        std::int64_t finds = 0;
        std::int64_t completed = -1;
    };
    std::map<std::string, std::map<std::string, Progress>> levels;  // level -> device
    for (const StoredEvent& e : rows) {
        // Rows are in time order per device, so the first one seen is the earliest. One before the
        // range keeps the device from counting as an install.
        if (!firstSeen.count(e.device)) firstSeen[e.device] = e.timeMs;
        activeDays[e.device].insert(e.timeMs / kDayMs);
        auto& s = sessions[{e.device, e.session}];
        // A new map entry is all zeros, which marks a session not seen before.
        if (s.first == 0) s = {e.timeMs, e.timeMs};
        s.second = std::max(s.second, e.timeMs);
        const std::string level = text(e, "MAP_ID");
        if (level.empty()) continue;
        if (e.name != "MAP_STARTED" && e.name != "OBJECT_FOUND" && e.name != "MAP_COMPLETED")
            continue;
        Progress& p = levels[level][e.device];
        p.first = std::min(p.first, e.timeMs);
        p.started |= e.name == "MAP_STARTED";
        // The highest count reached is kept, so a repeated or late event cannot lower it.
        if (e.name != "MAP_STARTED") p.finds = std::max(p.finds, integer(e, "MAP_OBJECTS"));
        if (e.name == "MAP_COMPLETED" && p.completed < 0) p.completed = e.timeMs;
    }
    for (const auto& [device, first] : firstSeen) {
        if (inRange(first)) ++x.installs[slot(first)];
        for (const auto& [afterDays, cohort, returned] :
             {std::tuple{1, &x.day1Cohort, &x.day1Returned},
              std::tuple{7, &x.day7Cohort, &x.day7Returned}}) {
            // A device joins only if its return day still lies in the range: for days 0 to 13, the
            // day 7 cohort takes installs up to day 6.
            if (first / kDayMs < firstDay || first / kDayMs > lastDay - afterDays) continue;
            ++*cohort;
            // Only play on exactly that day counts as a return, not play on a later one.
            if (activeDays[device].count(first / kDayMs + afterDays)) ++*returned;
        }
    }
    for (const auto& [device, set] : activeDays)
        for (const std::int64_t day : set)
            if (day >= firstDay && day <= lastDay) ++x.active[static_cast<size_t>(day - firstDay)];
    std::vector<double> totals(days, 0);
    for (const auto& [key, span] : sessions) {
        // A session belongs wholly to the day it began. One with a single event has length 0 and
        // still lowers the average.
        if (key.second.empty() || !inRange(span.first)) continue;
        ++x.sessions[slot(span.first)];
        totals[slot(span.first)] += static_cast<double>(span.second - span.first) / 1000;
    }
    for (size_t i = 0; i < days; ++i)
        x.averageSessionSeconds[i] = x.sessions[i] > 0 ? totals[i] / x.sessions[i] : 0;
    for (const auto& [level, devices] : levels) {
        // The steps are started, 5, 15, 30 and 45 finds, and completed. A device with 32 finds and
        // no completion adds 1, 1, 1, 1, 0, 0.
        std::vector<std::int64_t> steps(6, 0);
        for (const auto& [device, p] : devices) {
            // The device's first event on the level decides whether it counts; its progress may
            // come from after the range.
            if (!inRange(p.first)) continue;
            steps[0] += p.started || p.finds > 0;
            for (size_t i = 0; i < 4; ++i)
                steps[i + 1] += p.finds >= std::vector<int>{5, 15, 30, 45}[i];
            steps[5] += p.completed >= 0;
        }
        x.funnel[level] = steps;
    }
    // Objects: each device's finds in time order, as its batches arrived; a wait counts on the
    // day of its find.
    std::map<std::string, std::map<std::string, std::vector<double>>> sincePrevious;
    struct LastFind {
        std::int64_t finds = 0;
        double clock = 0;
        std::string object;
        bool completed = false;
    };
    std::map<std::pair<std::string, std::string>, LastFind> last;  // level, device
    const auto counts = [&](const std::string& level, const std::string& object) -> auto& {
        // The six counts are finds, automatic hints, magnet, compass, magnifier and how often the
        // object was the last one found. Resizing fills a new entry with zeros and leaves an
        // existing one as it is.
        auto& c = x.objects[level][object];
        c.resize(6, 0);
        return c;
    };
    for (const StoredEvent& e : rows) {
        const std::string level = text(e, "MAP_ID");
        const std::string object = text(e, "OBJECT_ID");
        LastFind& state = last[{level, e.device}];
        if (e.name == "OBJECT_FOUND" && !level.empty()) {
            const std::int64_t finds = integer(e, "MAP_OBJECTS");
            // MAP_TIME is in minutes, waits are in seconds.
            const double clock = number(e, "MAP_TIME") * 60;
            double wait = clock;
            // Find 4 at 60 seconds after find 3 at 42 gives a wait of 18. A count of 1 begins the
            // level anew, so its wait is the whole clock. A count that does not go forward leaves
            // the state alone and also takes the whole clock.
            if (finds == 1 || finds > state.finds) {
                if (finds != 1 && clock >= state.clock) wait = clock - state.clock;
                state = {finds, clock, object, state.completed};
            }
            // Left only after the state is updated, so the first find inside the range knows the
            // one before it.
            if (!inRange(e.timeMs)) continue;
            auto& c = counts(level, object);
            ++c[0];
            const std::int64_t booster = integer(e, "BOOSTER_ID");
            // Boosters 1 to 3 go to places 2 to 4; 0 means none was used.
            if (booster >= 1 && booster <= 3) ++c[static_cast<size_t>(booster) + 1];
            sincePrevious[level][object].push_back(static_cast<double>(bucket(wait)));
        }
        if (e.name == "MAP_COMPLETED" && !level.empty() && !state.completed) {
            // Set before the range is checked, so a completion before the range stops a later one
            // from counting.
            state.completed = true;
            if (inRange(e.timeMs) && !state.object.empty()) ++counts(level, state.object)[5];
        }
        if (!inRange(e.timeMs)) continue;
        if (e.name == "AUTO_HINT" && !level.empty()) ++counts(level, object)[1];
        if (e.name == "BOOSTER_USED") {
            static const char* kNames[] = {"", "magnet", "compass", "magnifier"};
            const std::int64_t id = integer(e, "BOOSTER_ID");
            // Keeps the index into kNames valid.
            if (id < 1 || id > 3) continue;
            auto& b = x.boosters[level][kNames[id]];
            b.resize(2, 0);
            ++b[0];
            b[1] += integer(e, "BOOSTER_OBJECTS");
        }
        if (e.name == "AD_WATCHED") {
            const std::string type = text(e, "AD_TYPE");
            const std::string name = type == "REWARDED" ? "rewarded"
                                     : type == "INTER"  ? "interstitial"
                                     : type == "BANNER" ? "banner"
                                                        : "other";
            // Both maps get their entry together, so each type with impressions also has revenue
            // to look up. Days without ads stay 0.
            x.adImpressions[name].resize(days, 0);
            x.adRevenue[name].resize(days, 0);
            ++x.adImpressions[name][slot(e.timeMs)];
            x.adRevenue[name][slot(e.timeMs)] += number(e, "REVENUE");
        }
    }
    for (const auto& [level, objects] : sincePrevious)
        for (const auto& [object, values] : objects)
            x.medianSincePrevious[level][object] = median(values);
    return x;
}

// A failed request is recorded as a test failure and gives null. An ASSERT would not compile here,
// since the function returns a value.
nlohmann::json dashboardApi(const std::string& backendUrl, const std::string& pathAndQuery) {
    httplib::Client client(backendUrl);
    client.set_read_timeout(60);
    const auto answer = client.Get("/dashboard/api/" + pathAndQuery);
    EXPECT_TRUE(answer && answer->status == 200)
        << pathAndQuery << ": " << (answer ? answer->body : httplib::to_string(answer.error()));
    return answer && answer->status == 200 ? nlohmann::json::parse(answer->body) : nullptr;
}

namespace {

// Day 0 gives 1970-01-01 and day 19723 gives 2024-01-01, whatever the local time zone.
std::string dayOf(std::int64_t day) {
    const std::time_t seconds = static_cast<std::time_t>(day * 86400);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

void expectNear(const nlohmann::json& shown, const std::vector<double>& expected,
                const std::string& what) {
    // Stops before the loop can index past the shorter list. It leaves only this helper; the
    // caller goes on with its next check.
    ASSERT_EQ(shown.size(), expected.size()) << what;
    // The tolerance grows with the value: an expected 1000 allows a difference of 0.000002.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(shown[i].get<double>(), expected[i], 1e-6 + 1e-9 * std::abs(expected[i]))
            << what << " day " << i;
}

}  // namespace

void expectDashboardMatchesStoredRows(const std::string& backendUrl, const std::string& database,
                                      std::int64_t firstDay, std::int64_t lastDay) {
    const ExpectedDashboard x = expectDashboard(readStoredEvents(database), firstDay, lastDay);
    const std::string range = "from=" + dayOf(firstDay) + "&to=" + dayOf(lastDay);
    const nlohmann::json players = dashboardApi(backendUrl, "players?" + range);
    ASSERT_FALSE(players.is_null());
    expectNear(players["installs"], x.installs, "installs");
    expectNear(players["activePlayers"], x.active, "active players");
    expectNear(players["sessions"], x.sessions, "sessions");
    expectNear(players["averageSessionSeconds"], x.averageSessionSeconds, "session length");
    EXPECT_EQ(players["returnDay1"]["cohort"], x.day1Cohort);
    EXPECT_EQ(players["returnDay1"]["returned"], x.day1Returned);
    EXPECT_EQ(players["returnDay7"]["cohort"], x.day7Cohort);
    EXPECT_EQ(players["returnDay7"]["returned"], x.day7Returned);

    const nlohmann::json funnel = dashboardApi(backendUrl, "funnel?" + range);
    // Maps make the comparison independent of the order in which the levels are listed.
    std::map<std::string, std::vector<std::int64_t>> shownFunnel;
    for (const auto& level : funnel["levels"])
        shownFunnel[level["level"]] = level["players"].get<std::vector<std::int64_t>>();
    std::map<std::string, std::vector<std::int64_t>> expectedFunnel;
    // Levels that nobody began within the range are left out of the expectation.
    for (const auto& [level, steps] : x.funnel)
        if (steps[0] > 0) expectedFunnel[level] = steps;
    EXPECT_EQ(shownFunnel, expectedFunnel);

    // Asked without a range, as it only supplies the levels to go through.
    const nlohmann::json overview = dashboardApi(backendUrl, "overview");
    for (const auto& item : overview["levels"]) {
        const std::string level = item["level"];
        const nlohmann::json map =
            dashboardApi(backendUrl, "difficulty?level=" + level + "&" + range);
        std::map<std::string, std::vector<std::int64_t>> shown;
        std::map<std::string, double> medians;
        for (const auto& o : map["objects"]) {
            if (o["finds"] == 0 && o["autoHint"] == 0) continue;  // placed, never found
            shown[o["object"]] = {o["finds"],   o["autoHint"],  o["magnet"],
                                  o["compass"], o["magnifier"], o["lastLeft"]};
            // Objects with hints but no finds have no waits, so they have no median to compare.
            if (o["finds"] != 0) medians[o["object"]] = o["medianSincePrevious"];
        }
        // A level without counted events in the range is compared with an empty map.
        const auto expected = x.objects.count(level)
                                  ? x.objects.at(level)
                                  : std::map<std::string, std::vector<std::int64_t>>();
        EXPECT_EQ(shown, expected) << "level " << level;
        for (const auto& [object, median] : medians)
            EXPECT_NEAR(median, x.medianSincePrevious.at(level).at(object), 1e-6)
                << "level " << level << " object " << object;
        EXPECT_LE(map["hardest"].size(), 10u);
    }

    const nlohmann::json boosters = dashboardApi(backendUrl, "boosters?" + range);
    std::map<std::string, std::map<std::string, std::vector<std::int64_t>>> shownBoosters;
    // The answer is laid out in columns: position i in each booster's lists belongs to level i.
    // Unused pairs are skipped because the expected map has no entry for them.
    for (size_t i = 0; i < boosters["levels"].size(); ++i)
        for (const auto& b : boosters["boosters"])
            if (b["uses"][i] != 0)
                shownBoosters[boosters["levels"][i]][b["booster"]] = {b["uses"][i],
                                                                      b["objectsFound"][i]};
    EXPECT_EQ(shownBoosters, x.boosters);

    const nlohmann::json ads = dashboardApi(backendUrl, "ads?" + range);
    for (const auto& [type, values] : x.adImpressions) {
        expectNear(ads["types"][type]["impressions"], values, "impressions of " + type);
        expectNear(ads["types"][type]["revenue"], x.adRevenue.at(type), "revenue of " + type);
    }
}

void expectDashboardMatchesStoredRows(const std::string& backendUrl, const std::string& database) {
    const std::vector<StoredEvent> rows = readStoredEvents(database);
    // With no rows there would be no first or last one to dereference below.
    ASSERT_FALSE(rows.empty());
    const auto [first, last] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const StoredEvent& a, const StoredEvent& b) { return a.timeMs < b.timeMs; });
    // The range runs from the day of the earliest row to that of the latest, so every stored row
    // falls inside it.
    expectDashboardMatchesStoredRows(backendUrl, database, first->timeMs / kDayMs,
                                     last->timeMs / kDayMs);
}

}  // namespace hogtest
