#include "tools/backend/dashboard_facts.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace backend {
namespace {

constexpr std::int64_t kYear2000Ms = 946'684'800'000;

constexpr const char* kFactTables[] = {
    "CREATE TABLE IF NOT EXISTS dash_devices(device TEXT PRIMARY KEY, first_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS dash_devices_by_first ON dash_devices(first_ms)",
    "CREATE TABLE IF NOT EXISTS dash_device_days(device TEXT NOT NULL, day BIGINT NOT NULL, "
    "PRIMARY KEY(device, day))",
    "CREATE INDEX IF NOT EXISTS dash_device_days_by_day ON dash_device_days(day)",
    "CREATE TABLE IF NOT EXISTS dash_sessions(device TEXT NOT NULL, session TEXT NOT NULL, "
    "start_ms BIGINT NOT NULL, end_ms BIGINT NOT NULL, PRIMARY KEY(device, session))",
    "CREATE INDEX IF NOT EXISTS dash_sessions_by_start ON dash_sessions(start_ms)",
    "CREATE TABLE IF NOT EXISTS dash_device_levels(level TEXT NOT NULL, device TEXT NOT NULL, "
    "first_ms BIGINT NOT NULL, started INTEGER NOT NULL, max_finds INTEGER NOT NULL, "
    "completed_ms BIGINT, last_finds INTEGER NOT NULL DEFAULT 0, "
    "last_clock DOUBLE PRECISION NOT NULL DEFAULT 0, last_object TEXT NOT NULL DEFAULT '', "
    "PRIMARY KEY(level, device))",
    "CREATE INDEX IF NOT EXISTS dash_device_levels_by_first ON dash_device_levels(level, "
    "first_ms)",
    "CREATE TABLE IF NOT EXISTS dash_object_daily(level TEXT NOT NULL, object TEXT NOT NULL, "
    "day BIGINT NOT NULL, metric TEXT NOT NULL, n BIGINT NOT NULL, "
    "PRIMARY KEY(level, day, object, metric))",
    "CREATE TABLE IF NOT EXISTS dash_find_times(level TEXT NOT NULL, object TEXT NOT NULL, "
    "day BIGINT NOT NULL, kind TEXT NOT NULL, seconds BIGINT NOT NULL, n BIGINT NOT NULL, "
    "PRIMARY KEY(level, day, object, kind, seconds))",
    "CREATE TABLE IF NOT EXISTS dash_daily(day BIGINT NOT NULL, level TEXT NOT NULL, "
    "metric TEXT NOT NULL, n BIGINT NOT NULL, amount DOUBLE PRECISION NOT NULL, "
    "PRIMARY KEY(day, level, metric))",
    "CREATE TABLE IF NOT EXISTS dash_user_properties(device TEXT NOT NULL, name TEXT NOT NULL, "
    "value TEXT NOT NULL, updated_ms BIGINT NOT NULL, PRIMARY KEY(device, name))",
};

const nlohmann::json* param(const CollectedEvent& event, std::string_view name) {
    for (const nlohmann::json& pair : event.params)
        if (pair.size() == 2 && pair[0].is_string() &&
            pair[0].get_ref<const std::string&>() == name)
            return &pair[1];
    return nullptr;
}

std::string textParam(const CollectedEvent& event, std::string_view name) {
    const nlohmann::json* value = param(event, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::int64_t intParam(const CollectedEvent& event, std::string_view name) {
    const nlohmann::json* value = param(event, name);
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) return static_cast<std::int64_t>(value->get<double>());
    return 0;
}

double doubleParam(const CollectedEvent& event, std::string_view name) {
    const nlohmann::json* value = param(event, name);
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    // Ad revenue comes as decimal text.
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && std::isfinite(parsed)) return parsed;
    }
    return 0;
}

class Writer {
public:
    Writer(SqlSession& session, std::string* error) : session_(session), error_(error) {}
    bool operator()(const std::string& sql, const std::vector<SqlValue>& params) {
        return ok_ && (ok_ = session_.run(sql, params, error_).has_value());
    }
    void fail() { ok_ = false; }
    std::string least() const { return session_.dialect().least; }
    std::string greatest() const { return session_.dialect().greatest; }
    bool ok() const { return ok_; }

private:
    SqlSession& session_;
    std::string* error_;
    bool ok_ = true;
};

void recordDevice(Writer& write, const std::string& device, const CollectedEvent& event,
                  std::int64_t time) {
    write(
        "INSERT INTO dash_devices(device, first_ms) VALUES($1, $2) ON CONFLICT(device) DO "
        "UPDATE SET first_ms = " +
            write.least() + "(dash_devices.first_ms, excluded.first_ms)",
        {device, time});
    write("INSERT INTO dash_device_days(device, day) VALUES($1, $2) ON CONFLICT DO NOTHING",
          {device, time / kDayMs});
    if (!event.session.empty())
        write(
            "INSERT INTO dash_sessions(device, session, start_ms, end_ms) VALUES($1, $2, $3, "
            "$3) ON CONFLICT(device, session) DO UPDATE SET start_ms = " +
                write.least() + "(dash_sessions.start_ms, excluded.start_ms), end_ms = " +
                write.greatest() + "(dash_sessions.end_ms, excluded.end_ms)",
            {device, event.session, time});
}

// started, finds and completion are each the most any event has shown.
void recordLevel(Writer& write, const std::string& device, const std::string& level,
                 std::int64_t time, std::int64_t started, std::int64_t finds,
                 const SqlValue& completed) {
    write(
        "INSERT INTO dash_device_levels(level, device, first_ms, started, max_finds, "
        "completed_ms) VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT(level, device) DO UPDATE SET "
        "first_ms = " +
            write.least() +
            "(dash_device_levels.first_ms, excluded.first_ms), started = " + write.greatest() +
            "(dash_device_levels.started, excluded.started), max_finds = " + write.greatest() +
            "(dash_device_levels.max_finds, excluded.max_finds), completed_ms = "
            "COALESCE(" +
            write.least() +
            "(dash_device_levels.completed_ms, excluded.completed_ms), "
            "dash_device_levels.completed_ms, excluded.completed_ms)",
        {level, device, time, started, finds, completed});
}

void addDaily(Writer& write, std::int64_t time, const std::string& level, const std::string& metric,
              double amount) {
    write(
        "INSERT INTO dash_daily(day, level, metric, n, amount) VALUES($1, $2, $3, 1, $4) "
        "ON CONFLICT(day, level, metric) DO UPDATE SET n = dash_daily.n + 1, "
        "amount = dash_daily.amount + excluded.amount",
        {time / kDayMs, level, metric, amount});
}

void addObjectDaily(Writer& write, const std::string& level, const std::string& object,
                    std::int64_t time, const char* metric) {
    write(
        "INSERT INTO dash_object_daily(level, object, day, metric, n) VALUES($1, $2, $3, $4, 1) "
        "ON CONFLICT(level, day, object, metric) DO UPDATE SET n = dash_object_daily.n + 1",
        {level, object, time / kDayMs, std::string(metric)});
}

void addFindTime(Writer& write, const std::string& level, const std::string& object,
                 std::int64_t time, const char* kind, double seconds) {
    write(
        "INSERT INTO dash_find_times(level, object, day, kind, seconds, n) VALUES($1, $2, $3, $4, "
        "$5, 1) ON CONFLICT(level, day, object, kind, seconds) DO UPDATE SET "
        "n = dash_find_times.n + 1",
        {level, object, time / kDayMs, std::string(kind), findTimeBucket(seconds)});
}

// The wait since the player's previous find in the level, from the level's clock at each find
// (MAP_TIME): the device's batches come in the order it logged them, so its previous find is
// stored already. A first find (MAP_OBJECTS 1, also after a replay reset the count) waits since
// the level's start; so does one that arrives after a later find of the same player.
std::optional<double> sincePreviousFind(Writer& write, SqlSession& session,
                                        const std::string& device, const std::string& level,
                                        const std::string& object, std::int64_t finds, double clock,
                                        std::string* error) {
    const auto last = session.run(
        "SELECT last_finds, last_clock FROM dash_device_levels WHERE level = $1 AND device = $2",
        {level, device}, error);
    if (!last || last->empty()) return std::nullopt;
    const std::int64_t lastFinds = sqlInt((*last)[0][0]);
    const double lastClock = sqlDouble((*last)[0][1]);
    if (finds != 1 && finds <= lastFinds) return clock;
    write(
        "UPDATE dash_device_levels SET last_finds = $3, last_clock = $4, last_object = $5 WHERE "
        "level = $1 AND device = $2",
        {level, device, finds, clock, object});
    return finds == 1 || clock < lastClock ? clock : clock - lastClock;
}

void recordFind(Writer& write, SqlSession& session, const std::string& device,
                const CollectedEvent& event, std::int64_t time, std::string* error) {
    const std::string level = textParam(event, "MAP_ID");
    const std::string object = textParam(event, "OBJECT_ID");
    const std::int64_t finds = intParam(event, "MAP_OBJECTS");
    const double clock = doubleParam(event, "MAP_TIME") * 60;
    addObjectDaily(write, level, object, time, "find");
    static const char* kBoosters[] = {nullptr, "magnet", "compass", "magnifier"};
    if (const std::int64_t booster = intParam(event, "BOOSTER_ID"); booster >= 1 && booster <= 3)
        addObjectDaily(write, level, object, time, kBoosters[booster]);
    // A batch of the older form names no device, so no previous find of the player is known.
    if (device.empty() || !write.ok()) return;
    recordLevel(write, device, level, time, 0, finds, nullptr);
    addFindTime(write, level, object, time, "start", clock);
    if (!write.ok()) return;
    if (const auto wait =
            sincePreviousFind(write, session, device, level, object, finds, clock, error))
        addFindTime(write, level, object, time, "previous", *wait);
}

// A first completion: the player's last find was the last object left.
void recordCompletion(Writer& write, SqlSession& session, const std::string& device,
                      const CollectedEvent& event, std::int64_t time, std::string* error) {
    const std::string level = textParam(event, "MAP_ID");
    const auto before = session.run(
        "SELECT completed_ms, last_object FROM dash_device_levels WHERE level = $1 AND device = "
        "$2",
        {level, device}, error);
    if (!before) return write.fail();
    recordLevel(write, device, level, time, 0, intParam(event, "MAP_OBJECTS"), time);
    if (before->empty() || !std::holds_alternative<std::nullptr_t>((*before)[0][0])) return;
    if (const std::string last = sqlText((*before)[0][1]); !last.empty())
        addObjectDaily(write, level, last, time, "last");
}

}  // namespace

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t eventTimeMs(const CollectedEvent& event, std::int64_t receivedMs) {
    if (event.timeMs < kYear2000Ms || event.timeMs > receivedMs + kDayMs) return receivedMs;
    return event.timeMs;
}

std::int64_t findTimeBucket(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds < 120) return static_cast<std::int64_t>(seconds);
    if (seconds < 600) return static_cast<std::int64_t>(seconds / 5) * 5;
    return static_cast<std::int64_t>(std::min(seconds, 86400.0) / 60) * 60;
}

bool migrateForDashboard(SqlSession& session, std::string* error) {
    for (const char* sql : kFactTables)
        if (!session.run(sql, {}, error)) return false;
    return true;
}

bool recordFacts(SqlSession& session, const std::string& device, const CollectedEvent& event,
                 std::int64_t receivedMs, std::string* error) {
    Writer write(session, error);
    const std::int64_t time = eventTimeMs(event, receivedMs);
    const std::string level = textParam(event, "MAP_ID");
    // A batch of the older form names no device: its events count in the per-day totals only.
    const bool known = !device.empty();
    if (known) recordDevice(write, device, event, time);
    if (event.name == "MAP_STARTED" && known && !level.empty())
        recordLevel(write, device, level, time, 1, 0, nullptr);
    else if (event.name == "MAP_COMPLETED" && known && !level.empty())
        recordCompletion(write, session, device, event, time, error);
    else if (event.name == "OBJECT_FOUND" && !level.empty())
        recordFind(write, session, device, event, time, error);
    else if (event.name == "AUTO_HINT" && !level.empty())
        addObjectDaily(write, level, textParam(event, "OBJECT_ID"), time, "hint");
    else if (event.name == "BOOSTER_USED")
        addDaily(write, time, level, "booster" + std::to_string(intParam(event, "BOOSTER_ID")),
                 static_cast<double>(intParam(event, "BOOSTER_OBJECTS")));
    else if (event.name == "AD_WATCHED")
        addDaily(write, time, "", "ad:" + textParam(event, "AD_TYPE"),
                 doubleParam(event, "REVENUE"));
    return write.ok();
}

bool recordUserProperties(SqlSession& session, const std::string& device,
                          const std::vector<std::pair<std::string, std::string>>& properties,
                          std::int64_t receivedMs, std::string* error) {
    Writer write(session, error);
    for (const auto& [name, value] : properties)
        write(
            "INSERT INTO dash_user_properties(device, name, value, updated_ms) VALUES($1, $2, "
            "$3, $4) ON CONFLICT(device, name) DO UPDATE SET value = excluded.value, "
            "updated_ms = excluded.updated_ms",
            {device, name, value, receivedMs});
    return write.ok();
}

}  // namespace backend
