#include "tools/backend/dashboard_facts.h"

#include <chrono>
#include <cstdlib>

namespace backend {
namespace {

constexpr std::int64_t kYear2000Ms = 946'684'800'000;

constexpr const char* kSchema[] = {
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
    "completed_ms BIGINT, PRIMARY KEY(level, device))",
    "CREATE INDEX IF NOT EXISTS dash_device_levels_by_first ON dash_device_levels(level, "
    "first_ms)",
    "CREATE TABLE IF NOT EXISTS dash_object_events(level TEXT NOT NULL, object TEXT NOT NULL, "
    "device TEXT NOT NULL, time_ms BIGINT NOT NULL, kind TEXT NOT NULL, "
    "map_time_s DOUBLE PRECISION NOT NULL, map_objects INTEGER NOT NULL, "
    "booster INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS dash_object_events_by_level ON dash_object_events(level, "
    "time_ms)",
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

void recordObjectEvent(Writer& write, const std::string& device, const CollectedEvent& event,
                       std::int64_t time, const char* kind) {
    write(
        "INSERT INTO dash_object_events(level, object, device, time_ms, kind, map_time_s, "
        "map_objects, booster) VALUES($1, $2, $3, $4, $5, $6, $7, $8)",
        {textParam(event, "MAP_ID"), textParam(event, "OBJECT_ID"), device, time, std::string(kind),
         doubleParam(event, "MAP_TIME") * 60, intParam(event, "MAP_OBJECTS"),
         intParam(event, "BOOSTER_ID")});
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

bool migrateForDashboard(SqlSession& session, std::string* error) {
    for (const char* sql : kSchema)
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
        recordLevel(write, device, level, time, 0, intParam(event, "MAP_OBJECTS"), time);
    else if (event.name == "OBJECT_FOUND" && !level.empty()) {
        if (known)
            recordLevel(write, device, level, time, 0, intParam(event, "MAP_OBJECTS"), nullptr);
        recordObjectEvent(write, device, event, time, "F");
    } else if (event.name == "AUTO_HINT" && !level.empty())
        recordObjectEvent(write, device, event, time, "H");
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
