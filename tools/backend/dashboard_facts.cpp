/*
 * Folds a batch of collected events into rows of the dash_ tables. BatchFacts::add takes the
 * events one at a time, in the batch's order, and gathers them in maps keyed like the tables; the
 * one thing it reads is a player's stored progress in a level. BatchFacts::write then sends one
 * upsert per gathered row through FactWriter. Counts are added to the stored ones while progress
 * rows are replaced, so reading and writing belong in one transaction, and a second write of the
 * same object would count everything twice.
 */
#include "tools/backend/dashboard_facts.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace backend {
namespace {

// 10,957 days of 86,400,000 ms after the start of 1970, in UTC.
constexpr std::int64_t kYear2000Ms = 946'684'800'000;

// The primary keys are the conflict targets of the upserts below: a key changed here has to change
// in the matching ON CONFLICT list too, or the statement fails. Each table comes before its index,
// since they run in this order.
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

// The first parameter of that name wins. The pointer leads into the event, so it lasts as long as
// the event's parameters stay unchanged.
const nlohmann::json* param(const CollectedEvent& event, std::string_view name) {
    for (const CollectedParam& param : event.params)
        if (param.name == name) return &param.value;
    return nullptr;
}

// A missing parameter and one that is not text both give an empty string, which callers take as
// absent.
std::string textParam(const CollectedEvent& event, std::string_view name) {
    const nlohmann::json* value = param(event, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// A fraction is cut towards zero (2.9 gives 2). Numeric text gives 0 here, unlike in doubleParam.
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
        // An unmoved `end` means no number was read. Text after the number is ignored, so "0.25 x"
        // gives 0.25. "inf" and "nan" parse but are refused, because one of them would spoil the
        // summed amount of its row for good.
        if (end != text.c_str() && std::isfinite(parsed)) return parsed;
    }
    return 0;
}

}  // namespace

// Runs the statements of a batch's facts until one fails.
class FactWriter {
public:
    FactWriter(SqlSession& session, std::string* error) : session_(session), error_(error) {}
    bool operator()(const std::string& sql, const std::vector<SqlValue>& params) {
        // After a failure the left side of && stops every later statement, so *error keeps the
        // message of the first one. Callers can therefore ignore each result and ask ok() once at
        // the end.
        return ok_ && (ok_ = session_.run(sql, params, error_).has_value());
    }
    void fail() { ok_ = false; }
    // The name of the two-argument function, put before "(a, b)" in an upsert: SQLite calls the
    // pair min and max, PostgreSQL LEAST and GREATEST.
    std::string least() const { return session_.dialect().least; }
    std::string greatest() const { return session_.dialect().greatest; }
    bool ok() const { return ok_; }

private:
    SqlSession& session_;
    std::string* error_;
    bool ok_ = true;
};

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// With an arrival at 1,800,000,000,000, a time up to 1,800,086,400,000 is kept and one a
// millisecond later becomes the arrival time. Old times after 2000 are kept, so events sent days
// late still count on the day they happened.
std::int64_t eventTimeMs(const CollectedEvent& event, std::int64_t receivedMs) {
    if (event.timeMs < kYear2000Ms || event.timeMs > receivedMs + kDayMs) return receivedMs;
    return event.timeMs;
}

std::int64_t findTimeBucket(double seconds) {
    // Written as a negation so that NaN lands in bucket 0 along with zero and negative times.
    if (!(seconds > 0)) return 0;
    if (seconds < 120) return static_cast<std::int64_t>(seconds);
    // 127 s gives 25 steps of 5, so 125; 599 s gives 595.
    if (seconds < 600) return static_cast<std::int64_t>(seconds / 5) * 5;
    // 754 s gives 12 minutes, so 720. The cap comes before the cast, so even an infinite time fits
    // and lands in 86400.
    return static_cast<std::int64_t>(std::min(seconds, 86400.0) / 60) * 60;
}

bool migrateForDashboard(SqlSession& session, std::string* error) {
    for (const char* sql : kFactTables)
        if (!session.run(sql, {}, error)) return false;
    return true;
}

BatchFacts::BatchFacts(SqlSession& session, std::string device, std::int64_t receivedMs)
    : session_(session), device_(std::move(device)), receivedMs_(receivedMs) {}

// Any event of a known device counts as activity, whatever its name. Names not handled here add
// nothing more and still return true; false comes only from a failed read of the player's
// progress.
bool BatchFacts::add(const CollectedEvent& event, std::string* error) {
    const std::int64_t time = eventTimeMs(event, receivedMs_);
    const std::string level = textParam(event, "MAP_ID");
    // A batch of the older form names no device: its events count in the per-day totals only.
    const bool known = !device_.empty();
    if (known) noteDevice(event, time);
    // Without a device, starts and completions match no branch and leave no trace, because what
    // they record hangs on one player's progress.
    if (event.name == "MAP_STARTED" && known && !level.empty()) {
        LevelProgress* progress = progressIn(level, error);
        if (progress) raise(*progress, time, 1, 0, std::nullopt);
        return progress != nullptr;
    }
    if (event.name == "MAP_COMPLETED" && known && !level.empty())
        return addCompletion(event, level, time, error);
    if (event.name == "OBJECT_FOUND" && !level.empty()) return addFind(event, level, time, error);
    // These are plain counts, so they read nothing and cannot fail. A BOOSTER_USED with BOOSTER_ID
    // 2 and BOOSTER_OBJECTS 3 adds 1 to n and 3 to amount of "booster2". Ads are kept under the
    // empty level, since level is part of the key and cannot be NULL.
    if (event.name == "AUTO_HINT" && !level.empty())
        ++objectDaily_[{level, textParam(event, "OBJECT_ID"), time / kDayMs, "hint"}];
    else if (event.name == "BOOSTER_USED")
        addDaily(time, level, "booster" + std::to_string(intParam(event, "BOOSTER_ID")),
                 static_cast<double>(intParam(event, "BOOSTER_OBJECTS")));
    else if (event.name == "AD_WATCHED")
        addDaily(time, "", "ad:" + textParam(event, "AD_TYPE"), doubleParam(event, "REVENUE"));
    return true;
}

void BatchFacts::noteDevice(const CollectedEvent& event, std::int64_t time) {
    // Being set also tells write() that there is a device to write.
    firstMs_ = std::min(firstMs_.value_or(time), time);
    days_.insert(time / kDayMs);
    if (event.session.empty()) return;
    // A new session starts with both ends at this event; for a known one try_emplace changes
    // nothing and the two lines below widen the span. Events may thus come in any order of time.
    auto [span, fresh] = sessions_.try_emplace(event.session, time, time);
    span->second.first = std::min(span->second.first, time);
    span->second.second = std::max(span->second.second, time);
}

void BatchFacts::addDaily(std::int64_t time, const std::string& level, const std::string& metric,
                          double amount) {
    // A key seen for the first time starts from a zero Count.
    Count& count = daily_[{time / kDayMs, level, metric}];
    ++count.n;
    count.amount += amount;
}

// The player's progress in the level as the events so far leave it, read the first time the
// batch touches the level.
BatchFacts::LevelProgress* BatchFacts::progressIn(const std::string& level, std::string* error) {
    // Map nodes do not move, so a pointer handed out earlier stays valid when other levels are
    // added.
    if (auto it = levels_.find(level); it != levels_.end()) return &it->second;
    const auto rows = session_.run(
        "SELECT first_ms, started, max_finds, completed_ms, last_finds, last_clock, last_object "
        "FROM dash_device_levels WHERE level = $1 AND device = $2",
        {level, device_}, error);
    if (!rows) return nullptr;
    LevelProgress progress;
    // A level without a row is cached too, with `stored` false, so it is not queried again.
    if (!rows->empty()) {
        const SqlRow& row = rows->front();
        progress.stored = true;
        progress.firstMs = sqlInt(row[0]);
        progress.started = sqlInt(row[1]);
        progress.maxFinds = sqlInt(row[2]);
        // NULL means not completed yet and has to stay apart from a time of 0, as addCompletion
        // tests for its absence.
        if (!std::holds_alternative<std::nullptr_t>(row[3])) progress.completedMs = sqlInt(row[3]);
        progress.lastFinds = sqlInt(row[4]);
        progress.lastClock = sqlDouble(row[5]);
        progress.lastObject = sqlText(row[6]);
    }
    return &levels_.emplace(level, std::move(progress)).first->second;
}

// The first time, and started, finds and completion each the most any event has shown.
void BatchFacts::raise(LevelProgress& progress, std::int64_t time, std::int64_t started,
                       std::int64_t finds, std::optional<std::int64_t> completedMs) {
    progress.changed = true;
    // A fresh record takes the values as they are: its default firstMs of 0 would otherwise win
    // the min below.
    if (!progress.stored) {
        progress.stored = true;
        progress.firstMs = time;
        progress.started = started;
        progress.maxFinds = finds;
        progress.completedMs = completedMs;
        return;
    }
    progress.firstMs = std::min(progress.firstMs, time);
    progress.started = std::max(progress.started, started);
    progress.maxFinds = std::max(progress.maxFinds, finds);
    // The earliest completion stays, even if it arrives after a later one; events that are no
    // completion leave it alone.
    if (completedMs)
        progress.completedMs = std::min(progress.completedMs.value_or(*completedMs), *completedMs);
}

// The wait since the player's previous find in the level, from the level's clock at each find
// (MAP_TIME): the device's batches come in the order it logged them, so its previous find is
// known already. A first find (MAP_OBJECTS 1, also after a replay reset the count) waits since
// the level's start; so does one that arrives after a later find of the same player.
double BatchFacts::sincePreviousFind(LevelProgress& progress, const std::string& object,
                                     std::int64_t finds, double clock) {
    // With 5 finds known, a find numbered 4 or 5 arrives late: it returns its own clock and leaves
    // the last find as it was, so the next wait is still measured from find 5.
    if (finds != 1 && finds <= progress.lastFinds) return clock;
    const double lastClock = progress.lastClock;
    progress.lastFinds = finds;
    progress.lastClock = clock;
    progress.lastObject = object;
    // A find at 150 s after one at 90 s waited 60 s. If the clock went back, say to 20 s, the wait
    // is 20 rather than -130.
    return finds == 1 || clock < lastClock ? clock : clock - lastClock;
}

bool BatchFacts::addFind(const CollectedEvent& event, const std::string& level, std::int64_t time,
                         std::string* error) {
    const std::string object = textParam(event, "OBJECT_ID");
    const std::int64_t day = time / kDayMs;
    ++objectDaily_[{level, object, day, "find"}];
    static const char* kBoosters[] = {nullptr, "magnet", "compass", "magnifier"};
    // A missing BOOSTER_ID reads as 0 and adds no booster row; the range check also keeps the null
    // entry of kBoosters from being used.
    if (const std::int64_t booster = intParam(event, "BOOSTER_ID"); booster >= 1 && booster <= 3)
        ++objectDaily_[{level, object, day, kBoosters[booster]}];
    // A batch of the older form names no device, so no previous find of the player is known.
    if (device_.empty()) return true;
    LevelProgress* progress = progressIn(level, error);
    if (!progress) return false;
    const std::int64_t finds = intParam(event, "MAP_OBJECTS");
    // MAP_TIME is in minutes: 1.5 becomes 90 s.
    const double clock = doubleParam(event, "MAP_TIME") * 60;
    raise(*progress, time, 0, finds, std::nullopt);
    // Each find is counted under both kinds. Finds 1 and 2 at 90 s and 150 s add to "start" 90 and
    // 150, and to "previous" 90 and 60.
    ++findTimes_[{level, object, day, "start", findTimeBucket(clock)}];
    const double wait = sincePreviousFind(*progress, object, finds, clock);
    ++findTimes_[{level, object, day, "previous", findTimeBucket(wait)}];
    return true;
}

// A first completion: the player's last find was the last object left.
bool BatchFacts::addCompletion(const CollectedEvent& event, const std::string& level,
                               std::int64_t time, std::string* error) {
    LevelProgress* progress = progressIn(level, error);
    if (!progress) return false;
    // Has to be read before raise(), which sets completedMs. Later completions of a replayed level
    // then add no further "last".
    const bool firstCompletion = progress->stored && !progress->completedMs;
    const std::string lastObject = progress->lastObject;
    raise(*progress, time, 0, intParam(event, "MAP_OBJECTS"), time);
    if (firstCompletion && !lastObject.empty())
        ++objectDaily_[{level, lastObject, time / kDayMs, "last"}];
    return true;
}

bool BatchFacts::write(std::string* error) {
    FactWriter write(session_, error);
    // Without a device firstMs_ is empty, and writeDevice would dereference it.
    if (firstMs_) writeDevice(write);
    for (const auto& [level, progress] : levels_)
        if (progress.changed) writeProgress(write, level, progress);
    // `excluded` is the row the INSERT tried to add: a stored n of 7 and a batch count of 3 become
    // 10.
    for (const auto& [key, n] : objectDaily_) {
        const auto& [level, object, day, metric] = key;
        write(
            "INSERT INTO dash_object_daily(level, object, day, metric, n) VALUES($1, $2, $3, $4, "
            "$5) ON CONFLICT(level, day, object, metric) DO UPDATE SET "
            "n = dash_object_daily.n + excluded.n",
            {level, object, day, metric, n});
    }
    for (const auto& [key, n] : findTimes_) {
        const auto& [level, object, day, kind, seconds] = key;
        write(
            "INSERT INTO dash_find_times(level, object, day, kind, seconds, n) VALUES($1, $2, $3, "
            "$4, $5, $6) ON CONFLICT(level, day, object, kind, seconds) DO UPDATE SET "
            "n = dash_find_times.n + excluded.n",
            {level, object, day, kind, seconds, n});
    }
    for (const auto& [key, count] : daily_) {
        const auto& [day, level, metric] = key;
        write(
            "INSERT INTO dash_daily(day, level, metric, n, amount) VALUES($1, $2, $3, $4, $5) "
            "ON CONFLICT(day, level, metric) DO UPDATE SET n = dash_daily.n + excluded.n, "
            "amount = dash_daily.amount + excluded.amount",
            {day, level, metric, count.n, count.amount});
    }
    return write.ok();
}

void BatchFacts::writeDevice(FactWriter& write) const {
    // A batch that arrives late with older events moves the first time back, not forward.
    write(
        "INSERT INTO dash_devices(device, first_ms) VALUES($1, $2) ON CONFLICT(device) DO "
        "UPDATE SET first_ms = " +
            write.least() + "(dash_devices.first_ms, excluded.first_ms)",
        {device_, *firstMs_});
    for (const std::int64_t day : days_)
        write("INSERT INTO dash_device_days(device, day) VALUES($1, $2) ON CONFLICT DO NOTHING",
              {device_, day});
    // A session may be spread over several batches: a stored span of 100 to 200 and a batch span
    // of 150 to 260 become 100 to 260.
    for (const auto& [session, span] : sessions_)
        write(
            "INSERT INTO dash_sessions(device, session, start_ms, end_ms) VALUES($1, $2, $3, "
            "$4) ON CONFLICT(device, session) DO UPDATE SET start_ms = " +
                write.least() + "(dash_sessions.start_ms, excluded.start_ms), end_ms = " +
                write.greatest() + "(dash_sessions.end_ms, excluded.end_ms)",
            {device_, session, span.first, span.second});
}

// The row as this batch leaves it: it was read in the same transaction, so it replaces the
// stored one.
void BatchFacts::writeProgress(FactWriter& write, const std::string& level,
                               const LevelProgress& progress) const {
    // Stays NULL until the level is completed, which is how progressIn reads it back. The last
    // find's columns let the next batch measure its first wait from this batch's last find.
    SqlValue completed = nullptr;
    if (progress.completedMs) completed = *progress.completedMs;
    write(
        "INSERT INTO dash_device_levels(level, device, first_ms, started, max_finds, "
        "completed_ms, last_finds, last_clock, last_object) VALUES($1, $2, $3, $4, $5, $6, $7, "
        "$8, $9) ON CONFLICT(level, device) DO UPDATE SET first_ms = excluded.first_ms, "
        "started = excluded.started, max_finds = excluded.max_finds, "
        "completed_ms = excluded.completed_ms, last_finds = excluded.last_finds, "
        "last_clock = excluded.last_clock, last_object = excluded.last_object",
        {level, device_, progress.firstMs, progress.started, progress.maxFinds, completed,
         progress.lastFinds, progress.lastClock, progress.lastObject});
}

// Statements run in list order, so of two entries with the same name the later one stays. An empty
// list writes nothing and succeeds.
bool recordUserProperties(SqlSession& session, const std::string& device,
                          const std::vector<std::pair<std::string, std::string>>& properties,
                          std::int64_t receivedMs, std::string* error) {
    FactWriter write(session, error);
    for (const auto& [name, value] : properties)
        write(
            "INSERT INTO dash_user_properties(device, name, value, updated_ms) VALUES($1, $2, "
            "$3, $4) ON CONFLICT(device, name) DO UPDATE SET value = excluded.value, "
            "updated_ms = excluded.updated_ms",
            {device, name, value, receivedMs});
    return write.ok();
}

}  // namespace backend
