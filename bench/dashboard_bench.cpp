// The operator's side at scale: a seeded history of about a million events (the players of
// tests/support/simulated_history.h; HOG_DASHBOARD_BENCH_EVENTS sets another size) stored
// through the collector's store into SQLite and into PostgreSQL (a cluster of the bench's own),
// each beside a bare insert of the same rows in the same batches (one transaction per batch, a
// table with the id as its key and nothing else: no facts, no partitions); then every dashboard
// endpoint asked five times of hog-backend over each store, and the slowest median and the
// slowest single answer reported.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/backend_process.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/simulated_history.h"
#include "tools/backend/collector.h"
#include "tools/backend/dashboard_facts.h"
#include "tools/backend/pg_event_store.h"
#include "tools/backend/pg_session.h"
#include "tools/backend/sqlite_session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAsks = 5;

std::filesystem::path freshDir(const std::string& name) {
    const auto dir = std::filesystem::path(HOG_BUILD_DIR) / "bench-dashboard" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

size_t targetEvents() {
    const char* text = std::getenv("HOG_DASHBOARD_BENCH_EVENTS");
    return text ? static_cast<size_t>(std::strtoull(text, nullptr, 10)) : 1'000'000;
}

std::int64_t today() {
    return backend::nowMs() / backend::kDayMs;
}

// Enough players for the target, judged from a sample of them.
const hogtest::SimulatedHistory& history() {
    static const hogtest::SimulatedHistory made = [] {
        const hogtest::HistoryShape sample{42, 200, today() - 29, 28};
        const size_t perSample = hogtest::simulateHistory(sample).events;
        hogtest::HistoryShape shape = sample;
        shape.players = static_cast<int>(targetEvents() * 200 / std::max<size_t>(perSample, 1)) + 1;
        return hogtest::simulateHistory(shape);
    }();
    return made;
}

hogtest::PgCluster& cluster() {
    static hogtest::PgCluster shared;
    return shared;
}

std::string sqliteFile(const char* name) {
    static std::map<std::string, std::string> files;
    if (!files.count(name)) files[name] = (freshDir(name) / "collector.sqlite").string();
    return files[name];
}

std::string pgDatabase(const char* name) {
    static std::map<std::string, std::string> databases;
    if (!databases.count(name)) databases[name] = cluster().freshDatabase(name);
    return databases[name];
}

// Stores every batch; seconds spent in the store's calls only (parsing stays outside).
double storeAll(backend::EventStore& store) {
    double seconds = 0;
    std::string error;
    for (const std::string& body : history().batches) {
        const auto batch = backend::parseCollectBatch(body, &error);
        const auto start = Clock::now();
        if (!batch || !store.store(*batch, &error))
            std::fprintf(stderr, "bench: %s\n", error.c_str());
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds;
}

constexpr const char* kBareTable =
    "CREATE TABLE bare(id TEXT PRIMARY KEY, seq BIGINT NOT NULL, name TEXT NOT NULL, params_json "
    "TEXT NOT NULL, received_at TEXT NOT NULL, device TEXT NOT NULL, time_ms BIGINT NOT NULL, "
    "session TEXT NOT NULL)";
constexpr const char* kBareInsert =
    "INSERT INTO bare VALUES($1, $2, $3, $4, '2027-01-01T00:00:00Z', $5, $6, $7)";

// The same rows, one transaction per batch, through the same kind of session.
double bareInsertAll(backend::SqlSession& db) {
    std::string error;
    db.run(kBareTable, {}, &error);
    double seconds = 0;
    for (const std::string& body : history().batches) {
        const auto batch = backend::parseCollectBatch(body, &error);
        const auto start = Clock::now();
        db.run("BEGIN", {}, &error);
        for (const backend::CollectedEvent& e : batch->events)
            db.run(kBareInsert,
                   {e.id, e.seq, e.name, e.paramsJson, batch->device, e.timeMs, e.session}, &error);
        if (!db.run("COMMIT", {}, &error)) std::fprintf(stderr, "bench: %s\n", error.c_str());
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds;
}

void report(benchmark::State& state, double seconds, double floorSeconds) {
    const auto events = static_cast<double>(history().events);
    state.counters["events"] = events;
    state.counters["store_events_per_s"] = events / seconds;
    state.counters["bare_events_per_s"] = events / floorSeconds;
    state.counters["store_vs_bare"] = seconds / floorSeconds;
}

void BM_SqliteStore_InsertRate(benchmark::State& state) {
    for (auto _ : state) {
        backend::Collector store;
        std::string error;
        if (!store.open(sqliteFile("sqlite"), &error)) state.SkipWithError(error.c_str());
        const double seconds = storeAll(store);
        engine::SqliteConnection bare;
        bare.open((freshDir("sqlite-bare") / "bare.sqlite").string(),
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The store's own mode: WAL, synchronous=NORMAL.
        bare.exec("PRAGMA journal_mode=WAL");
        bare.exec("PRAGMA synchronous=NORMAL");
        backend::SqliteSession session(bare.handle());
        report(state, seconds, bareInsertAll(session));
    }
}

void BM_PgStore_InsertRate(benchmark::State& state) {
    for (auto _ : state) {
        backend::PgEventStore store;
        std::string error;
        if (!store.open(pgDatabase("dash"), &error)) state.SkipWithError(error.c_str());
        const double seconds = storeAll(store);
        PGconn* connection = PQconnectdb(pgDatabase("bare").c_str());
        backend::PgSession session(connection);
        report(state, seconds, bareInsertAll(session));
        PQfinish(connection);
    }
}

// Each endpoint asked kAsks times over the history's last 14 days and over all 28.
void askEverything(benchmark::State& state, const std::string& database) {
    hogtest::BackendProcess backend(hogtest::backendBinary(),
                                    {"--store", freshDir("store").string(), "--db", database});
    httplib::Client client(backend.url());
    client.set_read_timeout(120);
    std::vector<std::string> paths = {"overview", "events?limit=100"};
    const auto overview = client.Get("/dashboard/api/overview");
    const nlohmann::json known = nlohmann::json::parse(overview->body);
    const std::string last = known["lastDay"];
    const std::string first = known["firstDay"];
    for (const std::string& range :
         std::vector<std::string>{"to=" + last, "from=" + first + "&to=" + last}) {
        for (const char* view : {"players", "funnel", "boosters", "ads"})
            paths.push_back(std::string(view) + "?" + range);
        for (const auto& level : known["levels"])
            paths.push_back("difficulty?level=" + level["level"].get<std::string>() + "&" + range);
    }
    double slowestMedian = 0, slowest = 0;
    std::string slowestPath;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            std::vector<double> ms;
            for (int i = 0; i < kAsks; ++i) {
                const auto start = Clock::now();
                const auto answer = client.Get("/dashboard/api/" + path);
                ms.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!answer || answer->status != 200) state.SkipWithError(path.c_str());
            }
            std::sort(ms.begin(), ms.end());
            if (ms[kAsks / 2] > slowestMedian) {
                slowestMedian = ms[kAsks / 2];
                slowestPath = path;
            }
            slowest = std::max(slowest, ms.back());
        }
    }
    state.counters["endpoints"] = static_cast<double>(paths.size());
    state.counters["slowest_median_ms"] = slowestMedian;
    state.counters["slowest_answer_ms"] = slowest;
    state.SetLabel("slowest: " + slowestPath);
}

void BM_Dashboard_SlowestAnswer_Sqlite(benchmark::State& state) {
    askEverything(state, sqliteFile("sqlite"));
}

void BM_Dashboard_SlowestAnswer_Pg(benchmark::State& state) {
    askEverything(state, pgDatabase("dash"));
}

}  // namespace

// Insert first: the answers are asked of the stores they filled.
BENCHMARK(BM_SqliteStore_InsertRate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PgStore_InsertRate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Dashboard_SlowestAnswer_Sqlite)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Dashboard_SlowestAnswer_Pg)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
